/*
 * Turns a live activity into the content of the expanded island. body() picks the panel for the
 * activity, hands it the view model and, where the panel takes one, the host's frame, then labels
 * the result with panelID() and pads it with insets(). Both switches run over the same activities,
 * so a new activity needs a case in each. Neither has a default: an unhandled value would leave an
 * empty panel or an empty id.
 */
#include "views/expanded/ExpandedContentView.h"

#include <cmath>

#include "core/IslandViewModel.h"
#include "model/AppSettings.h"
#include "views/expanded/NuvoDropExpandedView.h"
#include "views/expanded/NuvoPasteExpandedView.h"
#include "views/expanded/NuvoSwitcherExpandedView.h"
#include "views/expanded/ZazedOzudiCallExpandedView.h"
#include "views/expanded/NuvoGlanceExpandedView.h"
#include "views/expanded/ZazedOzudiDownloadExpandedView.h"
#include "views/expanded/ZazedOzudiFlightExpandedView.h"
#include "views/expanded/ZazedOzudiMediaExpandedView.h"
#include "views/expanded/ZazedOzudiScreenRecordingExpandedView.h"
#include "views/expanded/ZazedOzudiSportsExpandedView.h"
#include "views/expanded/ZazedOzudiTimerExpandedView.h"

namespace nuvora {

using namespace ui;

// A NaN, infinite or negative height counts as 0. The finite test is needed because std::max(NaN,
// 0.0) returns NaN. With a height of 32 the first inset is 40 in notch style; with -5 or NaN it is
// 8; in island style it is 16 whatever the height.
EdgeInsets ExpandedContentView::insets(IslandStyle style, double notchHeight) {
    const double notch = std::isfinite(notchHeight) ? std::max(notchHeight, 0.0) : 0.0;
    return EdgeInsets{style == IslandStyle::notch ? notch + 8 : 16, 10, 14, 10};
}

// The names are written out by hand and nothing ties them to the classes, so renaming a panel type
// leaves its id as it was until this is changed too.
QString ExpandedContentView::panelID(ActiveLiveActivity activity) {
    switch (activity) {
    case ActiveLiveActivity::media: return QStringLiteral("ZazedOzudiMediaExpandedView");
    case ActiveLiveActivity::timer: return QStringLiteral("ZazedOzudiTimerExpandedView");
    case ActiveLiveActivity::call: return QStringLiteral("ZazedOzudiCallExpandedView");
    case ActiveLiveActivity::screenRecording: return QStringLiteral("ZazedOzudiScreenRecordingExpandedView");
    case ActiveLiveActivity::download: return QStringLiteral("ZazedOzudiDownloadExpandedView");
    case ActiveLiveActivity::clipboard: return QStringLiteral("NuvoPasteExpandedView");
    case ActiveLiveActivity::dropShelf: return QStringLiteral("NuvoDropExpandedView");
    case ActiveLiveActivity::appSwitcher: return QStringLiteral("NuvoSwitcherExpandedView");
    case ActiveLiveActivity::glance: return QStringLiteral("NuvoGlanceExpandedView");
    case ActiveLiveActivity::sports: return QStringLiteral("ZazedOzudiSportsExpandedView");
    case ActiveLiveActivity::flight: return QStringLiteral("ZazedOzudiFlightExpandedView");
    }
    return {};
}

ui::View ExpandedContentView::body() const {
    View panel;
    switch (activity) {
    case ActiveLiveActivity::media: panel = ZazedOzudiMediaExpandedView{viewModel, frame}.body(); break;
    // The timer panel, like the sports one below, is built without frame, so the host's build time
    // and animated values do not reach it this way.
    case ActiveLiveActivity::timer: panel = ZazedOzudiTimerExpandedView{viewModel, viewModel.timer}.body(); break;
    case ActiveLiveActivity::call: panel = ZazedOzudiCallExpandedView{viewModel, frame}.body(); break;
    case ActiveLiveActivity::screenRecording:
        panel = ZazedOzudiScreenRecordingExpandedView{viewModel, viewModel.privacy, frame}.body();
        break;
    case ActiveLiveActivity::download:
        panel = ZazedOzudiDownloadExpandedView{viewModel, viewModel.download, frame}.body();
        break;
    case ActiveLiveActivity::appSwitcher: panel = NuvoSwitcherExpandedView{viewModel, frame}.body(); break;
    case ActiveLiveActivity::clipboard: panel = NuvoPasteExpandedView{viewModel, frame}.body(); break;
    case ActiveLiveActivity::dropShelf: panel = NuvoDropExpandedView{viewModel, frame}.body(); break;
    case ActiveLiveActivity::glance: panel = NuvoGlanceExpandedView{viewModel, viewModel.weather, frame}.body(); break;
    case ActiveLiveActivity::sports: panel = ZazedOzudiSportsExpandedView{viewModel}.body(); break;
    case ActiveLiveActivity::flight: panel = ZazedOzudiFlightExpandedView{viewModel, frame}.body(); break;
    }
    // The id is set before the padding and the frame, so it names the panel itself and not the
    // padded container around it.
    return panel.id(panelID(activity))
        .padding(insets(viewModel.settings.style(), viewModel.hardwareNotchHeight.get()))
        .frame({.maxWidth = infinity, .maxHeight = infinity});
}

}  // namespace nuvora
