/*
 * Draws the clipboard history as a short list and turns a click on a row into a copy. Each row
 * carries an action string with its entry's id; perform reads the id back, searches the current
 * history for it, puts the entry on the clipboard, closes the island and raises a notice. Clear
 * travels the same way as a fixed string. No state is kept here between builds.
 */
#include "views/expanded/NuvoPasteExpandedView.h"

#include <algorithm>

#include "core/IslandViewModel.h"
#include "services/ClipboardMonitor.h"

namespace nuvora {

namespace {

using namespace ui;

const QString kCopyPrefix = QStringLiteral("clipboard.copy:");

// Without history an empty view takes the place of Clear, so there is no clear action to click.
View header(bool hasHistory) {
    return HStack(VAlign::center, std::nullopt,
                  {HStack(VAlign::center, 4,
                          {Symbol(QStringLiteral("doc.on.clipboard.fill"), 12, FontWeight::semibold),
                           Text(QStringLiteral("Clipboard History"), FontSpec{12, FontWeight::semibold})})
                       .foreground(systemColor(SystemColor::blue)),
                   Spacer(),
                   hasHistory ? Text(QStringLiteral("Clear"), FontSpec{10.5})
                                    .foreground(Color::white(0.55))
                                    .action(NuvoPasteExpandedView::kClearAction)
                              : View()});
}

View row(const ClipboardEntry& entry) {
    // Text wins when an entry holds both text and an image. An entry with neither also gets the
    // document symbol.
    const bool isImage = !entry.text && entry.image;
    return HStack(VAlign::center, 8,
                  {Symbol(isImage ? QStringLiteral("photo") : QStringLiteral("doc.text"), 11)
                       .foreground(Color::white(0.6)),
                   Text(entry.previewTitle(), FontSpec{11.5, FontWeight::medium})
                       .foreground(Color::white())
                       .lineLimit(1),
                   Spacer()})
        .padding(EdgeInsets::symmetric(10, 6))
        .background(RoundedRectangle(9, CornerStyle::continuous).fill(Color::white(0.09)))
        .action(NuvoPasteExpandedView::copyAction(entry.id))
        .id(entry.id.toString(QUuid::WithoutBraces));
}

}  // namespace

// Uses the entry's id and not its row number, because a new copy may shift the rows between
// drawing and click.
QString NuvoPasteExpandedView::copyAction(const QUuid& entry) {
    return kCopyPrefix + entry.toString(QUuid::WithoutBraces);
}

// Gives nothing both for a foreign action and for one whose id does not parse, since fromString
// answers bad text with the null id. perform treats the two alike, as not its own.
std::optional<QUuid> NuvoPasteExpandedView::entryOfAction(const QString& action) {
    if (!action.startsWith(kCopyPrefix)) return std::nullopt;
    const QUuid id = QUuid::fromString(QStringView(action).mid(kCopyPrefix.size()));
    if (id.isNull()) return std::nullopt;
    return id;
}

ui::View NuvoPasteExpandedView::body() const {
    const std::vector<ClipboardEntry>& history = viewModel.clipboard.history.get();
    View content;
    if (history.empty()) {
        content = VStack(HAlign::center, 0,
                         {Spacer(),
                          Text(QStringLiteral("Copy any text or image (⌘C) to see history here"), FontSpec{11.5})
                              .foreground(Color::white(0.5))
                              .multilineTextAlignment(TextAlignment::center),
                          Spacer()});
    } else {
        std::vector<View> rows;
        // Caps the rows without reading past the end: a history of 9 shows entries 0 to 5, one of
        // 2 shows both.
        const std::size_t shown = std::min(history.size(), kShownEntries);
        rows.reserve(shown);
        for (std::size_t i = 0; i < shown; ++i) rows.push_back(row(history[i]));
        // Kept as one image while it draws the same: the island repaints
        // while its rim breathes.
        content = ScrollView(Axis::vertical, VStack(HAlign::center, 5, std::move(rows)).drawingGroup(),
                             frame.offsetOf(kListID))
                      .id(kListID);
    }
    // The header is grouped apart from the list, so a change in one does not force the other to be
    // drawn again.
    return VStack(HAlign::center, 8, {header(!history.empty()).drawingGroup(), content}).padding(Edge::horizontal, 4);
}

// True says that the action was this panel's, even if its entry is no longer in the history. Clear
// is tested first and leaves the island open.
bool NuvoPasteExpandedView::perform(IslandViewModel& viewModel, const QString& action) {
    ClipboardMonitor& clipboard = viewModel.clipboard;
    if (action == kClearAction) {
        clipboard.clearHistory();
        return true;
    }
    const std::optional<QUuid> id = entryOfAction(action);
    if (!id) return false;
    const std::vector<ClipboardEntry>& history = clipboard.history.get();
    const auto it = std::find_if(history.begin(), history.end(), [&](const ClipboardEntry& e) { return e.id == *id; });
    if (it == history.end()) return true;  // gone since the press: nothing to copy
    // A copy, because the iterator points into the live history and the entry is needed again for
    // the notice after copyBack and collapse have run.
    const ClipboardEntry entry = *it;
    viewModel.triggerHaptic();
    clipboard.copyBack(entry);
    // An expanded island drops notices: it closes first.
    viewModel.collapse();
    viewModel.showHUD(HUDAlert::notification(QStringLiteral("Copied to Clipboard"), entry.previewTitle(),
                                             QStringLiteral("checkmark.circle.fill"), systemColor(SystemColor::green)),
                      kNoticeSeconds);
    return true;
}

}  // namespace nuvora
