#pragma once

#include <QUrl>

namespace nuvora {

// A quick look at a file in the desktop's previewer, without opening it in an
// editor. Returns at once; a preview that cannot be shown shows nothing.
class FilePreviewer {
public:
    virtual ~FilePreviewer() = default;
    virtual void preview(const QUrl& file) = 0;
};

}  // namespace nuvora
