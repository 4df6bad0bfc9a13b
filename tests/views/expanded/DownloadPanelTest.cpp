/*
 * Covers the download panel: how a record's flags and progress become a look, how the ring is
 * drawn and animated, and what the close button does. The look and the tool tips are computed from
 * the record alone, so they are checked directly as well as through the laid-out nodes. The ring's
 * drawn length comes from the fixture's motion object, which springs towards the record's progress
 * and has to be stepped by hand.
 */
#include <gtest/gtest.h>

#include <limits>

#include "support/ExpandedPanelFixture.h"
#include "views/expanded/ZazedOzudiDownloadExpandedView.h"

namespace nuvora::testing {
namespace {

using Download = ZazedOzudiDownloadExpandedView;
using ui::LaidOutNode;

struct DownloadPanelTest : ExpandedPanelFixture {
    // The name and detail text are fixed, so cases differ only in progress and flags. The flags
    // are independent, which lets a test build overlapping states such as completed and cancelled.
    static LiveDownloadActivity record(double progress, bool completed = false, bool cancelled = false,
                                       bool paused = false) {
        LiveDownloadActivity d;
        d.fileName = QStringLiteral("ubuntu.iso");
        d.detailText = QStringLiteral("120 MB / 4 GB");
        d.progress = progress;
        d.isCompleted = completed;
        d.isCancelled = cancelled;
        d.isPaused = paused;
        return d;
    }
    static const LaidOutNode* buttonSymbol(const ui::LayoutResult& laid, const QString& action) {
        const LaidOutNode* button = laid.findAction(action);
        // A missing button is a valid answer here: finished downloads have no pause button, and
        // the table below expects null for them.
        if (!button) return nullptr;
        return button->find([](const LaidOutNode& n) { return n.kind == ui::NodeKind::symbol; });
    }
};

TEST_F(DownloadPanelTest, EachStateHasItsRingLineAndButtons) {
    const Color red = systemColor(SystemColor::red);
    // The rows also fix which flag wins. Cancelled beats completed and paused, as the row with all
    // three set still shows the xmark. No record at all looks like a running download.
    const struct {
        const char* name;
        std::optional<LiveDownloadActivity> download;
        const char* ring;
        Color accent;
        Color line;
        const char* pause;  // nullptr: no pause/resume button
        const char* closeHelp;
        Color closeTint;
    } cases[] = {
        {"downloading", record(0.4), "arrow.down", systemColor(SystemColor::cyan), Color::white(0.6), "pause.fill",
         "Cancel Download", red},
        {"paused", record(0.4, false, false, true), "pause.fill", systemColor(SystemColor::orange), Color::white(0.6),
         "play.fill", "Cancel Download", red},
        {"completed", record(1, true), "checkmark", systemColor(SystemColor::green), Color::white(0.6), nullptr,
         "Dismiss", Color::white(0.8)},
        {"cancelled", record(0.4, false, true), "xmark", red, red.withOpacity(0.9), nullptr, "Dismiss",
         Color::white(0.8)},
        {"completed and cancelled", record(1, true, true, true), "xmark", red, red.withOpacity(0.9), nullptr, "Dismiss",
         Color::white(0.8)},
        {"none", std::nullopt, "arrow.down", systemColor(SystemColor::cyan), Color::white(0.6), "pause.fill",
         "Cancel Download", red},
    };
    // The panel is opened once; each case then only swaps the record and lays the panel out again.
    open(ActiveLiveActivity::download);
    for (const auto& c : cases) {
        f.download.activeDownload = c.download;
        const auto laid = lay(ActiveLiveActivity::download);
        const Download::Look look = Download::look(c.download);
        EXPECT_EQ(look.symbol, QLatin1String(c.ring)) << c.name;
        EXPECT_EQ(look.accent, c.accent) << c.name;
        const LaidOutNode* ringSymbol = laid.findSymbol(QLatin1String(c.ring));
        ASSERT_NE(ringSymbol, nullptr) << c.name;
        EXPECT_EQ(laid.findId(QStringLiteral("download-detail"))->color, c.line) << c.name;
        const LaidOutNode* pause = buttonSymbol(laid, Download::kPauseAction);
        // Compares presence with presence, so a pause button that should not be there fails as
        // well as one that is missing.
        EXPECT_EQ(pause != nullptr, c.pause != nullptr) << c.name;
        if (pause && c.pause) {
            EXPECT_EQ(pause->symbol, QLatin1String(c.pause)) << c.name;
        }
        ASSERT_NE(laid.findAction(Download::kRevealAction), nullptr) << c.name;
        EXPECT_EQ(buttonSymbol(laid, Download::kCloseAction)->color, c.closeTint) << c.name;
        EXPECT_EQ(Download::toolTip(Download::kCloseAction, c.download), QLatin1String(c.closeHelp)) << c.name;
        EXPECT_EQ(Download::toolTip(Download::kRevealAction, c.download), QStringLiteral("Show in Finder"));
    }
    // The table's last case left no record, so this layout shows the default name.
    EXPECT_TRUE(lay(ActiveLiveActivity::download).texts().contains(QStringLiteral("Downloading...")));
    // Without a record there is no progress to read, and the ring stands at half.
    EXPECT_EQ(Download::look(std::nullopt).progress, 0.5);
    EXPECT_EQ(Download::toolTip(Download::kPauseAction, record(0.2, false, false, true)),
              QStringLiteral("Resume Download"));
}

// The drawn length is held between 0.06 and 1: 0.03 is raised to 0.06 and 1.7 is cut to 1. NaN
// needs its own case because every ordering comparison with it is false, so a plain clamp would
// let it through.
TEST_F(DownloadPanelTest, TheRingKeepsAFloorAndNeverPassesAWholeTurn) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double progress, trim;
    } cases[] = {{0, 0.06}, {0.03, 0.06}, {0.5, 0.5}, {1, 1}, {1.7, 1}, {-1, 0.06}, {nan, 0.06}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Download::look(record(c.progress)).ringTrim, c.trim) << c.progress;
}

TEST_F(DownloadPanelTest, TheRingSpringsToANewProgress) {
    f.download.activeDownload = record(0.2);
    open(ActiveLiveActivity::download);
    // The first value shown is taken at once; the spring applies to later changes.
    EXPECT_DOUBLE_EQ(*motion.downloadRing(), 0.2);
    f.download.activeDownload = record(0.8);
    // Hands the motion its new target. Nothing moves until step is called with a time.
    motion.show(ActiveLiveActivity::download, *f.vm);
    motion.step(0.05);
    const double mid = *motion.downloadRing();
    EXPECT_GT(mid, 0.2);
    EXPECT_LT(mid, 0.8);
    const auto moving = lay(ActiveLiveActivity::download);
    // The arc must follow the moving value and not the record, which already says 0.8.
    EXPECT_DOUBLE_EQ(moving.findId(QStringLiteral("ring-arc"))->shape()->trimTo(), *motion.downloadRing());
    // A spring closes in on its target gradually, so after 3 s the value is compared with a
    // tolerance.
    motion.step(3);
    EXPECT_NEAR(*motion.downloadRing(), 0.8, 1e-3);
}

TEST_F(DownloadPanelTest, ALongNameIsCutAndTheButtonsKeepTheirSize) {
    LiveDownloadActivity d = record(0.3);
    d.fileName = QString(200, u'x') + QStringLiteral(".zip");
    f.download.activeDownload = d;
    const auto laid = open(ActiveLiveActivity::download);
    // The lookup goes by the node's full text, so it finds the name even though only a part of it
    // is drawn.
    const LaidOutNode* name = laid.findText(d.fileName);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->truncated);
    EXPECT_EQ(name->lineCount, 1);
    for (const QString& action : {Download::kPauseAction, Download::kRevealAction, Download::kCloseAction}) {
        // The long name has to give way: no button may be squeezed below 30 by 30.
        EXPECT_EQ(laid.findAction(action)->frame.size(), QSizeF(30, 30));
    }
}

TEST_F(DownloadPanelTest, CloseDismissesAFinishedDownloadButCancelsARunningOne) {
    f.download.activeDownload = record(1, true);
    open(ActiveLiveActivity::download);
    const int haptics = f.hapticCount();
    EXPECT_TRUE(actions.perform(Download::kCloseAction));
    EXPECT_EQ(f.hapticCount(), haptics + 1);
    EXPECT_FALSE(f.download.activeDownload.get().has_value());
    EXPECT_FALSE(f.presentation().isExpanded());

    // For a running download the same button must leave the panel open, in contrast to the
    // finished one above, which clears the record and collapses.
    f.download.activeDownload = record(0.4);
    open(ActiveLiveActivity::download);
    EXPECT_TRUE(actions.perform(Download::kCloseAction));
    EXPECT_EQ(f.presentation(), IslandPresentationState::expanded(ActiveLiveActivity::download));
}

}  // namespace
}  // namespace nuvora::testing
