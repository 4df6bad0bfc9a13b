#include "views/expanded/ExpandedContentView.h"

namespace nuvora {

ui::View ExpandedContentView::body() const {
    using namespace ui;
    return VStack(HAlign::center, 8,
                  {Symbol(iconName(activity), 26, FontWeight::semibold).foreground(accentColor(activity)),
                   Text(caseName(activity), FontSpec{13, FontWeight::semibold}).foreground(Color::white(0.9))})
        .frame({.maxWidth = infinity, .maxHeight = infinity});
}

}  // namespace nuvora
