#include "window/CompactContentView.h"

#include "core/IslandViewModel.h"
#include "window/IdleIslandContent.h"

namespace nuvora {

ui::View CompactContentView::body() const {
    using namespace ui;
    const auto activity = viewModel.primaryActivity();
    if (!activity) return IdleIslandContent{viewModel, style}.body();
    return HStack(VAlign::center, 6,
                  {Symbol(iconName(*activity), 13, FontWeight::semibold).foreground(accentColor(*activity)), Spacer(0),
                   Text(caseName(*activity), FontSpec{12, FontWeight::semibold}).foreground(Color::white(0.85))})
        .frame({.maxWidth = infinity, .maxHeight = infinity});
}

}  // namespace nuvora
