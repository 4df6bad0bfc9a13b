#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "platform/Workspace.h"
#include "ui/View.h"
#include "views/expanded/ExpandedFrame.h"

namespace nuvora {

class IslandViewModel;

// The app switcher's panel: a sideways row of the running applications,
// the frontmost one marked; a click brings one to the front. The list is
// read from the workspace each time the panel is built.
struct NuvoSwitcherExpandedView {
    const IslandViewModel& viewModel;
    const expanded::Frame& frame;

    ui::View body() const;

    // The applications that get a cell, in the workspace's order: those with
    // a user interface of their own, this program left out. An application
    // without an identifier stays unless this program has none either.
    static std::vector<RunningApplication> shownApplications(const std::vector<RunningApplication>& running,
                                                             const QString& ownApplicationID);
    // Only an application with an identifier can be the frontmost one.
    static bool isFrontmost(const RunningApplication& app, const QString& frontmostApplicationID);
    // "App" for an application without a name.
    static QString label(const RunningApplication& app);

    // A cell's action names its process.
    static QString activationAction(qint64 processID);
    static std::optional<qint64> activatedProcess(const QString& action);

    static inline const QString kListID = QStringLiteral("switcher-list");
    static QString cellID(qint64 processID) { return QStringLiteral("switcher-cell-") + QString::number(processID); }
};

}  // namespace nuvora
