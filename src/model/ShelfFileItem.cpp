#include "model/ShelfFileItem.h"

#include <QFileIconProvider>
#include <QFileInfo>

namespace nuvora {

QIcon ShelfFileItem::icon() const {
    // A file that has gone still gets the icon its name suggests.
    return QFileIconProvider().icon(QFileInfo(url.toLocalFile()));
}

}  // namespace nuvora
