/*
 * Checks the expanded sports and flight panels by laying them out and reading the nodes that
 * result: texts, fonts, colours and frames. A test writes an activity to the view model, or
 * nullopt to get the built-in sample, opens the panel through the shared fixture and looks nodes
 * up by text, id or symbol. The flight bar also depends on the motion object, which keeps its
 * value from one layout to the next. It therefore has to be reset, or stepped on purpose, before
 * the width of the fill means anything.
 */
#include <gtest/gtest.h>

#include <limits>

#include "support/ExpandedPanelFixture.h"
#include "views/expanded/ZazedOzudiFlightExpandedView.h"
#include "views/expanded/ZazedOzudiSportsExpandedView.h"

namespace nuvora::testing {
namespace {

using Sports = ZazedOzudiSportsExpandedView;
using Flight = ZazedOzudiFlightExpandedView;
using ui::LaidOutNode;

using SportsPanelTest = ExpandedPanelFixture;

// Adds to the shared fixture what the flight bar needs: a reset of its motion and a way from the
// bar to its painted shape.
struct FlightPanelTest : ExpandedPanelFixture {
    // The panel opened anew, so its bar stands at the record's progress.
    ui::LayoutResult openAnew() {
        // Showing nothing first drops the bar's previous value. Without this, a later case in a
        // loop would spring from the progress of the case before, and a fill measured right after
        // opening would still be near the old width.
        motion.show(std::nullopt, *f.vm);
        return open(ActiveLiveActivity::flight);
    }
    static const LaidOutNode* fillOf(const LaidOutNode& bar) {
        // The node with this id need not be the painted one, so the search goes on from it to the
        // first shape, whose colour and frame are the ones drawn. The bar passed in has to contain
        // such a node.
        const LaidOutNode* fill = bar.findId(QStringLiteral("fill"));
        return fill->find([](const LaidOutNode& n) { return n.kind == ui::NodeKind::shape; });
    }
};

TEST_F(SportsPanelTest, TheLiveMatchOrTheSampleWithFixedTeamColours) {
    const Color cyan = systemColor(SystemColor::cyan);
    const struct {
        const char* name;
        std::optional<LiveSportsActivity> live;
        const char* header;
        const char* home;
        const char* away;
        // Both goals with an en dash between them and two spaces on either side of it, so 0 and 10
        // read "0  –  10".
        const char* score;
    } cases[] = {
        {"no match", std::nullopt, "Live Match • 78'", "RMA", "MCI", "2  –  1"},
        {"live, team colours given",
         LiveSportsActivity{"Serie A", "JUV", "INT", 0, 10, "45+2'", "#FF0000", "#00FF00"}, "Serie A • 45+2'", "JUV",
         "INT", "0  –  10"},
    };
    for (const auto& c : cases) {
        f.vm->activeSports = c.live;
        const auto laid = open(ActiveLiveActivity::sports);
        // The bullet and the en dash lie outside Latin-1, so header and score are decoded as
        // UTF-8. The team codes are plain ASCII, for which QLatin1String is enough.
        const LaidOutNode* header = laid.findText(QString::fromUtf8(c.header));
        ASSERT_NE(header, nullptr) << c.name;
        EXPECT_EQ(header->color, cyan) << c.name;
        EXPECT_EQ(header->font, (FontSpec{10.5, FontWeight::semibold})) << c.name;
        const LaidOutNode* score = laid.findText(QString::fromUtf8(c.score));
        ASSERT_NE(score, nullptr) << c.name;
        EXPECT_EQ(score->font, (FontSpec{26, FontWeight::bold, FontDesign::rounded, true})) << c.name;
        EXPECT_EQ(score->color, Color::white()) << c.name;
        const LaidOutNode* home = laid.findText(QLatin1String(c.home));
        const LaidOutNode* away = laid.findText(QLatin1String(c.away));
        ASSERT_TRUE(home && away) << c.name;
        EXPECT_EQ(home->color, Color::white()) << c.name;
        // The live case brings #FF0000 and #00FF00 as its team colours, yet white and cyan are
        // expected here as they are for the sample.
        EXPECT_EQ(away->color, cyan) << c.name;
        EXPECT_EQ(home->font, (FontSpec{17, FontWeight::bold, FontDesign::rounded})) << c.name;
        // The header sits above the score row.
        EXPECT_LT(header->frame.bottom(), score->frame.top()) << c.name;
    }
}

// Tabular digits and two 72-point columns: the score never moves its
// neighbours, and stays in the middle whatever the codes.
TEST_F(SportsPanelTest, TheScoreKeepsItsPlaceAndLongCodesWrapInTheirColumns) {
    // Only the codes and the goals vary. League, clock and the absent team colours stay the same,
    // so a shift in the layout can come from nothing but the codes or the digits.
    auto match = [](const char* home, const char* away, int h, int a) {
        return LiveSportsActivity{"Cup", home, away, h, a, "12'", {}, {}};
    };
    const struct {
        const char* name;
        LiveSportsActivity match;
        bool wraps;
    } cases[] = {
        {"narrow digits", match("AAA", "BBB", 1, 1), false},
        {"wide digits", match("AAA", "BBB", 8, 0), false},
        {"long codes", match("WOLVERHAMPTON", "BORUSSIA MÖNCHENGLADBACH", 1, 1), true},
    };
    // The first case's frame is the reference for the rest. A 1 is narrow in a proportional font,
    // so going from 1–1 to 8–0 would change the width if the digits were not all equally wide.
    std::optional<QRectF> firstScore;
    for (const auto& c : cases) {
        f.vm->activeSports = c.match;
        const auto laid = open(ActiveLiveActivity::sports);
        const QRectF panel = laid.findId(ExpandedContentView::panelID(ActiveLiveActivity::sports))->frame;
        const LaidOutNode* home = laid.findId(QStringLiteral("sports-home"));
        const LaidOutNode* away = laid.findId(QStringLiteral("sports-away"));
        const QRectF score = laid.findId(QStringLiteral("sports-score"))->frame;
        EXPECT_EQ(home->frame.width(), Sports::kTeamColumnWidth) << c.name;
        EXPECT_EQ(away->frame.width(), Sports::kTeamColumnWidth) << c.name;
        EXPECT_DOUBLE_EQ(home->frame.left(), panel.left() + 6) << c.name;
        EXPECT_DOUBLE_EQ(away->frame.right(), panel.right() - 6) << c.name;
        // The middle is checked against the panel and not against the columns, with half a point
        // allowed for rounding.
        EXPECT_NEAR(score.center().x(), panel.center().x(), 0.5) << c.name;
        if (!firstScore) firstScore = score;
        EXPECT_DOUBLE_EQ(score.width(), firstScore->width()) << c.name;
        EXPECT_DOUBLE_EQ(score.left(), firstScore->left()) << c.name;
        const LaidOutNode* code = home->findText(c.match.homeTeam);
        ASSERT_NE(code, nullptr) << c.name;
        // Because the column keeps its width, a long code has to go over to further lines, while a
        // three-letter code stays on one.
        EXPECT_EQ(code->lineCount > 1, c.wraps) << c.name;
        EXPECT_LE(code->frame.width(), Sports::kTeamColumnWidth) << c.name;
    }
}

TEST_F(FlightPanelTest, TheLiveFlightOrTheSampleWithAGreenStatus) {
    const Color green = systemColor(SystemColor::green);
    const struct {
        const char* name;
        std::optional<LiveFlightActivity> live;
        const char* code;
        const char* gate;
        const char* origin;
        const char* destination;
        // The expected filled share of the bar. Without a live flight it is the sample's 0.62.
        double fill;
    } cases[] = {
        {"no flight", std::nullopt, "VN 214", "Gate 12 • On Time", "SGN", "HAN", 0.62},
        {"delayed", LiveFlightActivity{"BA 117", "LHR", "JFK", "Gate A10", "Delayed", 0.1, "09:40"}, "BA 117",
         "Gate A10 • Delayed", "LHR", "JFK", 0.1},
        {"cancelled", LiveFlightActivity{"AF 6", "CDG", "NCE", "Gate 3", "Cancelled", 0, {}}, "AF 6",
         "Gate 3 • Cancelled", "CDG", "NCE", 0},
    };
    for (const auto& c : cases) {
        f.vm->activeFlight = c.live;
        const auto laid = openAnew();
        const LaidOutNode* code = laid.findText(QLatin1String(c.code));
        ASSERT_NE(code, nullptr) << c.name;
        EXPECT_EQ(code->font, (FontSpec{12.5, FontWeight::bold})) << c.name;
        const LaidOutNode* gate = laid.findText(QString::fromUtf8(c.gate));
        ASSERT_NE(gate, nullptr) << c.name;
        // Green is expected for "Delayed" and "Cancelled" too: the colour does not follow the
        // status text.
        EXPECT_EQ(gate->color, green) << c.name;
        for (const char* route : {c.origin, c.destination}) {
            const LaidOutNode* text = laid.findText(QLatin1String(route));
            ASSERT_NE(text, nullptr) << c.name;
            EXPECT_EQ(text->font, (FontSpec{20, FontWeight::bold, FontDesign::rounded})) << c.name;
        }
        const LaidOutNode* bar = laid.findId(QStringLiteral("flight-bar"));
        const LaidOutNode* fill = fillOf(*bar);
        EXPECT_EQ(fill->color, systemColor(SystemColor::indigo)) << c.name;
        EXPECT_DOUBLE_EQ(fill->frame.height(), Flight::kBarHeight) << c.name;
        // The bar's width depends on the codes beside it, so the expected fill is worked out from
        // the bar as laid out and not from a fixed number.
        EXPECT_DOUBLE_EQ(fill->frame.width(), InteractiveProgressBar::fillWidth(bar->frame.width(), c.fill, 4))
            << c.name;
        EXPECT_EQ(bar->action, QString()) << c.name;  // it only shows
        // The airplane stands at this same point, so the check covers the symbol as well as the
        // bar beneath it.
        EXPECT_FALSE(laid.hitTest(bar->frame.center()).has_value()) << c.name;
    }
}

// The fill is held to 0...1 and the airplane keeps to the middle of the bar,
// which takes whatever the two codes leave.
TEST_F(FlightPanelTest, TheAirplaneStaysInTheMiddleAndTheBarKeepsBetweenTheCodes) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* origin;
        const char* destination;
        // The first value goes into the record as it is, the second is what the bar should show:
        // -0.4 and NaN give 0, 1.7 gives 1, and values within the range pass unchanged.
        double progress, fill;
    } cases[] = {{"SGN", "HAN", -0.4, 0},        {"SGN", "HAN", 0, 0},      {"SGN", "HAN", 0.5, 0.5},
                 {"SGN", "HAN", 1.7, 1},         {"SGN", "HAN", nan, 0},    {"YSSY", "KLAX", 0.3, 0.3},
                 {"Ho Chi Minh", "Ha Noi", 0.9, 0.9}};
    for (const auto& c : cases) {
        f.vm->activeFlight = LiveFlightActivity{"VN 1", c.origin, c.destination, "Gate 1", "On Time", c.progress, {}};
        const auto laid = openAnew();
        const QRectF origin = laid.findId(QStringLiteral("flight-origin"))->frame;
        const QRectF destination = laid.findId(QStringLiteral("flight-destination"))->frame;
        const LaidOutNode* bar = laid.findId(QStringLiteral("flight-bar"));
        // A gap of 12 points separates the bar from the code on each side, so wide names such as
        // "Ho Chi Minh" shorten the bar instead of running into it.
        EXPECT_DOUBLE_EQ(bar->frame.left(), origin.right() + 12) << c.origin;
        EXPECT_DOUBLE_EQ(bar->frame.right(), destination.left() - 12) << c.origin;
        const QPointF plane = laid.findSymbol(QStringLiteral("airplane"))->frame.center();
        // The airplane is compared with the centre of the whole bar and not with the end of the
        // fill, so it must hold its place at progress 0 and 1 alike.
        EXPECT_NEAR(plane.x(), bar->frame.center().x(), 1e-9) << c.origin;
        EXPECT_NEAR(plane.y(), bar->frame.center().y(), 1e-9) << c.origin;
        EXPECT_DOUBLE_EQ(fillOf(*bar)->frame.width(), InteractiveProgressBar::fillWidth(bar->frame.width(), c.fill, 4))
            << c.origin << ' ' << c.progress;
    }
}

TEST_F(FlightPanelTest, TheBarSpringsToANewProgress) {
    f.vm->activeFlight = LiveFlightActivity{"VN 1", "SGN", "HAN", "Gate 1", "On Time", 0.2, {}};
    open(ActiveLiveActivity::flight);
    // Opening puts the bar straight at the record's value. Only a change that arrives while the
    // panel is showing is animated.
    EXPECT_DOUBLE_EQ(*motion.flightBar(), 0.2);
    f.vm->activeFlight = LiveFlightActivity{"VN 1", "SGN", "HAN", "Gate 1", "On Time", 0.8, {}};
    // The panel is already showing, so the new record gives the bar a new target and leaves it at
    // 0.2 for the moment.
    motion.show(ActiveLiveActivity::flight, *f.vm);
    motion.step(0.05);
    const double mid = *motion.flightBar();
    EXPECT_GT(mid, 0.2);
    EXPECT_LT(mid, 0.8);
    EXPECT_TRUE(motion.isAnimating());
    // Laid out in the middle of the spring: the fill has to match the motion's present value and
    // not the 0.8 already in the record.
    const auto moving = lay(ActiveLiveActivity::flight);
    const LaidOutNode* bar = moving.findId(QStringLiteral("flight-bar"));
    EXPECT_DOUBLE_EQ(fillOf(*bar)->frame.width(),
                     InteractiveProgressBar::fillWidth(bar->frame.width(), *motion.flightBar(), 4));
    // Three seconds are ample for the spring to settle. It may end within a thousandth of the
    // target, but must then report that it is at rest.
    motion.step(3);
    EXPECT_NEAR(*motion.flightBar(), 0.8, 1e-3);
    EXPECT_FALSE(motion.isAnimating());
}

}  // namespace
}  // namespace nuvora::testing
