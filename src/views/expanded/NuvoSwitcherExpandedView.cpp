/*
 * Draws one cell for each application the workspace reports as fit to show and marks the
 * frontmost. The list comes from the frame's workspace, while the frontmost identifier comes from
 * the view model. A cell's action string holds the process number, which activatedProcess recovers
 * for the caller that brings the application forward.
 */
#include "views/expanded/NuvoSwitcherExpandedView.h"

#include "core/IslandViewModel.h"

namespace nuvora {

namespace {

using namespace ui;

const QString kActivatePrefix = QStringLiteral("switcher.activate.");

View cell(const RunningApplication& app, bool frontmost) {
    const View icon = app.icon.isNull() ? View() : Image(app.icon, ContentMode::fit).frame(38, 38);
    const View name = Text(NuvoSwitcherExpandedView::label(app),
                           FontSpec{9.5, frontmost ? FontWeight::bold : FontWeight::medium})
                          .foreground(frontmost ? Color::white() : Color::white(0.68))
                          .lineLimit(1)
                          .frame({.width = 54});
    // The dot is laid out for all cells and merely clear when not frontmost, so cells do not
    // change height as the front application changes.
    const View dot = Circle().fill(frontmost ? Color::white() : Color::clear()).frame(4, 4);
    return VStack(HAlign::center, 4, {icon, name, dot})
        .padding(4)
        .background(RoundedRectangle(12, CornerStyle::continuous).fill(frontmost ? Color::white(0.14) : Color::clear()))
        .action(NuvoSwitcherExpandedView::activationAction(app.processID))
        .id(NuvoSwitcherExpandedView::cellID(app.processID));
}

}  // namespace

std::vector<RunningApplication> NuvoSwitcherExpandedView::shownApplications(
    const std::vector<RunningApplication>& running, const QString& ownApplicationID) {
    std::vector<RunningApplication> shown;
    for (const RunningApplication& app : running) {
        // Empty stands for no identifier: two missing identifiers are equal.
        if (app.regular && app.applicationID != ownApplicationID) shown.push_back(app);
    }
    return shown;
}

// Without the test for empty, an unknown frontmost identifier would equal every missing one and
// mark all those applications at once.
bool NuvoSwitcherExpandedView::isFrontmost(const RunningApplication& app, const QString& frontmostApplicationID) {
    return !app.applicationID.isEmpty() && app.applicationID == frontmostApplicationID;
}

QString NuvoSwitcherExpandedView::label(const RunningApplication& app) {
    return app.name.isEmpty() ? QStringLiteral("App") : app.name;
}

QString NuvoSwitcherExpandedView::activationAction(qint64 processID) {
    return kActivatePrefix + QString::number(processID);
}

// "switcher.activate.42" gives 42; a bare prefix or "switcher.activate.4x" fails to parse and
// gives nothing. Whether the process still runs is not checked here.
std::optional<qint64> NuvoSwitcherExpandedView::activatedProcess(const QString& action) {
    if (!action.startsWith(kActivatePrefix)) return std::nullopt;
    bool ok = false;
    const qint64 pid = QStringView(action).mid(kActivatePrefix.size()).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return pid;
}

ui::View NuvoSwitcherExpandedView::body() const {
    std::vector<View> cells;
    // Without a workspace the row is still built, just with no cells.
    if (frame.workspace != nullptr) {
        const QString& front = viewModel.frontmostBundleID.get();
        for (const RunningApplication& app :
             shownApplications(frame.workspace->runningApplications(), frame.workspace->ownApplicationID())) {
            cells.push_back(cell(app, isFrontmost(app, front)));
        }
    }
    return ScrollView(Axis::horizontal, HStack(VAlign::center, 10, std::move(cells)).padding(Edge::horizontal, 4),
                      frame.offsetOf(kListID))
        .id(kListID);
}

}  // namespace nuvora
