#pragma once

#include <QString>
#include <QUuid>

#include <optional>

#include "ui/View.h"
#include "views/expanded/ExpandedFrame.h"

namespace nuvora {

class IslandViewModel;

// The clipboard history's panel: a header with Clear while there is history,
// then the newest six entries in a vertical list; a row puts its entry back
// on the clipboard. Drawn from the monitor's history at each build.
struct NuvoPasteExpandedView {
    const IslandViewModel& viewModel;
    const expanded::Frame& frame;

    ui::View body() const;

    // Runs a click on one of the panel's buttons; false when the action is
    // none of this panel's (or its entry has gone meanwhile).
    static bool perform(IslandViewModel& viewModel, const QString& action);

    // The row of an entry carries the copy action with the entry's id.
    static QString copyAction(const QUuid& entry);
    static std::optional<QUuid> entryOfAction(const QString& action);

    static constexpr std::size_t kShownEntries = 6;
    static constexpr double kNoticeSeconds = 1.5;
    static inline const QString kClearAction = QStringLiteral("clipboard.clear");
    static inline const QString kListID = QStringLiteral("clipboard-list");
};

}  // namespace nuvora
