/*
 * Checks the clipboard history panel from the copy to the click. Copies go into a fake pasteboard,
 * the monitor's poll turns them into history entries, and the panel shows the newest six as rows
 * whose actions carry the entry's id. Clicking a row writes that entry back, collapses the island
 * and shows a notice. Most tests use the laid-out panel and perform actions directly; the
 * scrolling test builds the whole island view, because scroll offsets and pointer hits live there.
 */
#include <gtest/gtest.h>

#include "support/ExpandedPanelFixture.h"
#include "views/expanded/NuvoPasteExpandedView.h"
#include "window/IslandContainerView.h"

namespace nuvora::testing {
namespace {

using Paste = NuvoPasteExpandedView;
using ui::LaidOutNode;

struct ClipboardPanelTest : ExpandedPanelFixture {
    // Copies as another program would, each seen by the monitor's poll.
    void copy(const QString& text) {
        f.pasteboard.copy(text);
        // One poll period passes after each copy, so copies made in a row become separate history
        // entries.
        f.monitorScheduler.advanceSeconds(0.75);
    }
    void copyImage() {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        f.pasteboard.copyImage(image);
        f.monitorScheduler.advanceSeconds(0.75);
    }
    static std::vector<const LaidOutNode*> rows(const ui::LayoutResult& laid) {
        // A row is recognised by an action that decodes to an entry id, which leaves out the Clear
        // button. The rows come in the order of the layout tree.
        return laid.root.findAll([](const LaidOutNode& n) { return Paste::entryOfAction(n.action).has_value(); });
    }
    const HUDAlert::Notification* notice() const {
        // Gives null both when no alert is showing and when the alert is of another kind, so
        // callers assert on it before reading.
        const HUDAlert* alert = f.presentation().alert();
        return alert ? alert->as<HUDAlert::Notification>() : nullptr;
    }
};

TEST_F(ClipboardPanelTest, TheListShowsTheNewestSixAndClearOnlyWithHistory) {
    // The cases sit on both sides of each limit: no history, one entry, exactly six, and twice as
    // many as the panel shows.
    const struct {
        int copies;
        int rows;
    } cases[] = {{0, 0}, {1, 1}, {6, 6}, {12, 6}};
    for (const auto& c : cases) {
        // Starts each case from an empty history, since the fixture is shared by the whole loop.
        f.clipboard.clearHistory();
        for (int i = 0; i < c.copies; ++i) copy(QStringLiteral("text %1").arg(i));
        const auto laid = open(ActiveLiveActivity::clipboard);
        const LaidOutNode* title = laid.findText(QStringLiteral("Clipboard History"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->color, systemColor(SystemColor::blue));
        const auto shown = rows(laid);
        // Asserted, so the loop below cannot run with a wrong number of rows. The history itself
        // may be longer than the list: 12 copies still give 6 rows.
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(c.rows)) << c.copies;
        const bool empty = c.copies == 0;
        EXPECT_EQ(laid.findAction(Paste::kClearAction) != nullptr, !empty) << c.copies;
        EXPECT_EQ(laid.findText(QStringLiteral("Copy any text or image (⌘C) to see history here")) != nullptr, empty);
        EXPECT_EQ(laid.findId(Paste::kListID) != nullptr, !empty);
        // Newest first, in the order of the history.
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(Paste::entryOfAction(shown[i]->action), f.clipboard.history.get()[i].id);
            // Texts are numbered from 0 in the order of copying. With 12 copies, row 0 holds "text
            // 11" and row 5 holds "text 6".
            EXPECT_TRUE(shown[i]->texts().contains(QStringLiteral("text %1").arg(c.copies - 1 - int(i))));
            if (i > 0) {
                // Neighbouring rows stand 5 apart; the tolerance absorbs floating-point rounding
                // in the frames.
                EXPECT_NEAR(shown[i]->frame.top() - shown[i - 1]->frame.bottom(), 5, 1e-6);
            }
        }
        // Closes the panel so the next case opens it afresh.
        f.vm->collapse();
        f.advance(1);
    }
}

TEST_F(ClipboardPanelTest, ARowShowsItsKindAndAOneLineTitleOnAFaintPlate) {
    // The image is copied first, so it is the older entry and ends up in the second row.
    copyImage();
    // 300 wide letters cannot fit the row, which forces the title to be cut and not wrapped.
    copy(QString(300, u'w'));
    const auto laid = open(ActiveLiveActivity::clipboard);
    const auto shown = rows(laid);
    ASSERT_EQ(shown.size(), 2u);
    const LaidOutNode* text = shown[0]->find([](const LaidOutNode& n) { return n.kind == ui::NodeKind::text; });
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->lineCount, 1);
    EXPECT_TRUE(text->truncated);
    EXPECT_NE(shown[0]->findSymbol(QStringLiteral("doc.text")), nullptr);
    EXPECT_NE(shown[1]->findSymbol(QStringLiteral("photo")), nullptr);
    EXPECT_NE(shown[1]->findText(QStringLiteral("Copied Image")), nullptr);
    // The plate is the first node in the row that is a shape and really carries one.
    const LaidOutNode* plate =
        shown[0]->find([](const LaidOutNode& n) { return n.kind == ui::NodeKind::shape && n.shape() != nullptr; });
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->color, Color::white(0.09));
    EXPECT_EQ(plate->frame, shown[0]->frame) << "the whole plate is the button";
}

TEST_F(ClipboardPanelTest, ARowCopiesBackThenClosesThenShowsTheNoticeAndNoCopiedNotice) {
    const struct {
        bool image;
        const char* subtitle;
    } cases[] = {{false, "hello world"}, {true, "Copied Image"}};
    for (const auto& c : cases) {
        f.clipboard.clearHistory();
        // The text has spaces at both ends and a line break inside. The notice must show it tidied
        // to "hello world", while the pasteboard must get it back unchanged.
        c.image ? copyImage() : copy(QStringLiteral("  hello\nworld "));
        // Pushes the tested entry down to the second row. The pasteboard then holds something
        // else, so the checks below can tell that the click really wrote the entry back.
        copy(QStringLiteral("newer"));
        f.advance(3);  // the copies' own notices end
        const auto laid = open(ActiveLiveActivity::clipboard);
        const auto shown = rows(laid);
        ASSERT_EQ(shown.size(), 2u);
        const int haptics = f.hapticCount();
        // Counted before the click, so exactly one write can be proven afterwards.
        const int writes = f.pasteboard.writes;
        ASSERT_TRUE(actions.perform(shown[1]->action));
        EXPECT_EQ(f.hapticCount(), haptics + 1);
        EXPECT_EQ(f.pasteboard.writes, writes + 1);
        // The picture is present only in the image case: writing a text entry back must not leave
        // an image on the pasteboard.
        EXPECT_EQ(f.pasteboard.picture.has_value(), c.image);
        if (!c.image) {
            EXPECT_EQ(f.pasteboard.text, QStringLiteral("  hello\nworld "));
        }
        ASSERT_TRUE(f.presentation().isHud()) << "collapsed first, so the notice shows";
        const HUDAlert::Notification* shownNotice = notice();
        ASSERT_NE(shownNotice, nullptr);
        EXPECT_EQ(shownNotice->title, QStringLiteral("Copied to Clipboard"));
        EXPECT_EQ(shownNotice->subtitle, QLatin1String(c.subtitle));
        EXPECT_EQ(shownNotice->icon, QStringLiteral("checkmark.circle.fill"));
        EXPECT_EQ(shownNotice->color, systemColor(SystemColor::green));

        // The write-back is seen by the next poll (0.75 s on the shared clock):
        // no entry, no "Copied" notice.
        f.monitorScheduler.advanceSeconds(0.75);
        f.advance(0.01);
        // Still the two entries from before: the panel's own write must not come back through the
        // poll as a third.
        EXPECT_EQ(f.clipboard.history.get().size(), 2u);
        const HUDAlert::Notification* still = notice();
        ASSERT_NE(still, nullptr);
        EXPECT_EQ(still->title, QStringLiteral("Copied to Clipboard"));
        // Time since the click is 0.75 + 0.01 + 0.6 = 1.36 s, still inside the notice's 1.5 s. The
        // further 0.2 s below makes it 1.56 s, and the notice is gone.
        f.advance(0.6);
        EXPECT_TRUE(f.presentation().isHud()) << "the notice lasts 1.5 s";
        f.advance(0.2);
        EXPECT_FALSE(f.presentation().isHud());
    }
}

TEST_F(ClipboardPanelTest, ClearEmptiesTheListAndLeavesThePanelOpen) {
    copy(QStringLiteral("a"));
    copy(QStringLiteral("b"));
    open(ActiveLiveActivity::clipboard);
    const int haptics = f.hapticCount();
    ASSERT_TRUE(actions.perform(Paste::kClearAction));
    // Clear gives no haptic, unlike the click on a row.
    EXPECT_EQ(f.hapticCount(), haptics);
    EXPECT_TRUE(f.clipboard.history.get().empty());
    EXPECT_EQ(f.presentation(), IslandPresentationState::expanded(ActiveLiveActivity::clipboard));
    const auto laid = lay(ActiveLiveActivity::clipboard);
    EXPECT_EQ(laid.findAction(Paste::kClearAction), nullptr);
    EXPECT_NE(laid.findText(QStringLiteral("Copy any text or image (⌘C) to see history here")), nullptr);
    // A row of an entry gone meanwhile does nothing.
    EXPECT_TRUE(actions.perform(Paste::copyAction(QUuid::createUuid())));
    EXPECT_EQ(f.hapticCount(), haptics);
    EXPECT_EQ(f.presentation(), IslandPresentationState::expanded(ActiveLiveActivity::clipboard));
}

// Through the island itself: a wheel or touchpad scroll over the list moves
// it (and is no swipe); clicking a row that scrolled into view copies it.
TEST_F(ClipboardPanelTest, AScrollOverTheListMovesItAndTheRowsFollow) {
    // The view gets the fixture's fakes, so a click in it reaches the same pasteboard and view
    // model the test reads.
    IslandContainerView view(*f.vm, f.spectrum, f.update, f.scheduler, f.clock,
                             ExpandedPanelActions::Platform{&f.workspace, &signaller, &f.executor});
    for (int i = 0; i < 12; ++i) copy(QStringLiteral("entry %1").arg(i));
    // Lets the notices of the copies run out before the panel is opened.
    f.advance(3);
    f.vm->expand(ActiveLiveActivity::clipboard);
    f.advance(2);
    auto laid = view.layout();
    const LaidOutNode* list = laid.findId(Paste::kListID);
    ASSERT_NE(list, nullptr);
    // A precondition for the rest: if the rows fitted, there would be no scroll range to test.
    ASSERT_GT(list->contentSize.height(), list->frame.height()) << "six rows do not fit: the list scrolls";
    // Kept as a point of its own, because the node pointers belong to the layout and must not be
    // used once laid is replaced.
    const QPointF over = list->frame.center();
    const LaidOutNode* newest = laid.findText(QStringLiteral("entry 11"));
    ASSERT_NE(newest, nullptr);
    const double before = newest->frame.top();

    // A negative vertical delta moves towards the end of the list. The offset grows by 48 and the
    // rows rise by the same 48.
    EXPECT_TRUE(view.scrolled(over, {0, -48}));  // one wheel notch down
    EXPECT_DOUBLE_EQ(view.scrollOffset(Paste::kListID), 48);
    laid = view.layout();
    newest = laid.findText(QStringLiteral("entry 11"));
    ASSERT_NE(newest, nullptr);
    EXPECT_DOUBLE_EQ(newest->frame.top(), before - 48);

    // Far past the end: held at the last row.
    EXPECT_TRUE(view.scrolled(over, {0, -2000}));
    laid = view.layout();
    list = laid.findId(Paste::kListID);
    ASSERT_NE(list, nullptr);
    // The largest offset is the content's height less the visible height, so the end of the
    // content rests on the list's lower edge.
    EXPECT_DOUBLE_EQ(view.scrollOffset(Paste::kListID), list->contentSize.height() - list->frame.height());
    // The newest six of entries 0 to 11 are 11 down to 6, which makes "entry 6" the last row.
    const LaidOutNode* last = laid.findText(QStringLiteral("entry 6"));
    ASSERT_NE(last, nullptr);
    EXPECT_LE(last->frame.bottom(), list->frame.bottom() + 1e-6);

    // Cleared while scrolled, the open panel redraws at once; a new copy then
    // shows at the list's top, not scrolled out of sight.
    int repaints = 0;
    const Connection repaint = view.needsDisplay.connect([&repaints] { ++repaints; });
    // Keeps the repaint count as it stood right after the clearing, so the redraw caused by the
    // next copy can be told apart from it.
    const auto cleared = [&] {
        f.clipboard.clearHistory();
        return repaints;
    }();
    EXPECT_GT(cleared, 0);
    copy(QStringLiteral("fresh"));
    EXPECT_GT(repaints, cleared);
    laid = view.layout();
    list = laid.findId(Paste::kListID);
    const LaidOutNode* fresh = laid.findText(QStringLiteral("fresh"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(fresh, nullptr);
    // An offset left over from the longer list would put the single new row above the list's top
    // edge.
    EXPECT_GE(fresh->frame.top(), list->frame.top());
    for (int i = 0; i < 12; ++i) copy(QStringLiteral("entry %1").arg(i));
    laid = view.layout();
    list = laid.findId(Paste::kListID);
    ASSERT_NE(list, nullptr);
    last = laid.findText(QStringLiteral("entry 6"));
    ASSERT_NE(last, nullptr);

    // The last row, scrolled into view, copies its own entry.
    const QPointF row = QPointF(list->frame.center().x(), last->frame.center().y());
    // Press and release at one point make a click; moving between them could be taken for a
    // gesture.
    view.pointerPressed(row);
    view.pointerReleased(row);
    EXPECT_EQ(f.pasteboard.text, QStringLiteral("entry 6"));
    EXPECT_FALSE(f.presentation().isExpanded());
}

}  // namespace
}  // namespace nuvora::testing
