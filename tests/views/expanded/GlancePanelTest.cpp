/*
 * Exercises the glance panel, a weather card beside a card for the next calendar event. Tests set
 * the weather snapshot or the event list, lay the panel out and compare texts, colours and frames.
 * The Join button's action carries the id of the event it was drawn with, and the click looks that
 * id up in the calendar's current list. Times are worded when the panel is built, so a layout
 * taken earlier keeps its old wording.
 */
#include <gtest/gtest.h>

#include "support/ExpandedPanelFixture.h"
#include "views/expanded/NuvoGlanceExpandedView.h"

namespace nuvora::testing {
namespace {

using Glance = NuvoGlanceExpandedView;
using ui::LaidOutNode;

struct GlancePanelTest : ExpandedPanelFixture {
    // Start times are relative to the fixture's clock, in seconds, and each event lasts 1800 s,
    // half an hour. Without a link the event is no meeting, and the panel shows no Join for it.
    UpcomingEvent event(const QString& id, const QString& title, qint64 startsIn,
                        std::optional<QUrl> link = std::nullopt, const QString& colorHex = QStringLiteral("#FF9F0A")) {
        const QDateTime now = f.clock.now();
        return UpcomingEvent{id, title, now.addSecs(startsIn), now.addSecs(startsIn + 1800), QStringLiteral("Work"),
                             colorHex, std::move(link), false};
    }
    static const LaidOutNode* joinButton(const ui::LayoutResult& laid) {
        // Found by an action that decodes to an event id; null when the panel shows no Join.
        return laid.root.find([](const LaidOutNode& n) { return Glance::joinedEventID(n.action).has_value(); });
    }
    // The panel's Join clicked as it was drawn.
    void clickJoin(const ui::LayoutResult& laid) {
        const LaidOutNode* join = joinButton(laid);
        // A failed assertion leaves only this helper, not the test that called it, so the caller's
        // own checks still run.
        ASSERT_NE(join, nullptr);
        // Goes through the hit test first, which proves that the button's centre really leads to
        // its action and is not covered by another node.
        ASSERT_EQ(laid.hitTest(join->frame.center()), join->action);
        EXPECT_TRUE(actions.perform(join->action));
    }
};

TEST_F(GlancePanelTest, TheWeatherCardShowsTheSnapshotAndKeepsItsWidth) {
    const Color cyan = systemColor(SystemColor::cyan);
    // Besides an ordinary snapshot, the rows cover the placeholder, temperatures below zero, an
    // accent that is no colour and so falls back to cyan, and texts far too long for the card. A
    // null place means that only the layout of that line is checked, not its wording.
    const struct {
        const char* name;
        WeatherSnapshot snapshot;
        const char* temperature;
        const char* place;
        Color accent;
    } cases[] = {
        {"before the first fetch", WeatherSnapshot::placeholder(), "27°", "Locating... • H:31° L:23°",
         *Color::fromHex(QStringLiteral("#64D2FF"))},
        {"below zero", {-4, "Light Snow", "cloud.snow.fill", -1, -12, "Oslo", "#FFFFFF"}, "-4°", "Oslo • H:-1° L:-12°",
         Color::white()},
        {"unreadable accent", {0, "Clear", "sun.max.fill", 3, 0, "Hanoi", "teal"}, "0°", "Hanoi • H:3° L:0°", cyan},
        {"long texts",
         {38, QString(80, u'w'), "cloud.fill", 40, 29, QStringLiteral("Thành phố ") + QString(60, u'x'), "#FF9F0A"},
         "38°", nullptr, *Color::fromHex(QStringLiteral("#FF9F0A"))},
    };
    for (const auto& c : cases) {
        f.weather.current = c.snapshot;  // the very service the program shares
        const auto laid = open(ActiveLiveActivity::glance);
        const LaidOutNode* symbol = laid.findSymbol(c.snapshot.symbolName);
        ASSERT_NE(symbol, nullptr) << c.name;
        EXPECT_EQ(symbol->color, c.accent) << c.name;
        EXPECT_EQ(symbol->font.size, 22) << c.name;
        const LaidOutNode* temperature = laid.findText(QString::fromUtf8(c.temperature));
        ASSERT_NE(temperature, nullptr) << c.name;
        EXPECT_EQ(temperature->font, (FontSpec{26, FontWeight::bold, FontDesign::rounded})) << c.name;
        // The place line is built from the snapshot by the panel's own function, so the same
        // string can be searched for in the layout even when it is cut there.
        const QString place = Glance::placeText(c.snapshot);
        if (c.place) {
            EXPECT_EQ(place, QString::fromUtf8(c.place)) << c.name;
        }
        // The condition and place lines never wrap.
        for (const QString& line : {c.snapshot.condition, place}) {
            const LaidOutNode* text = laid.findText(line);
            ASSERT_NE(text, nullptr) << c.name;
            EXPECT_EQ(text->lineCount, 1) << c.name;
            EXPECT_LE(text->frame.width(), Glance::kWeatherContentWidth) << c.name;
        }
        // The width is the same in every case: long texts are cut and short ones do not shrink the
        // card.
        EXPECT_EQ(laid.findId(QStringLiteral("glance-weather"))->frame.width(), Glance::kWeatherContentWidth)
            << c.name;
    }
    // The snapshot with the long texts was set last and is still current here.
    const auto last = lay(ActiveLiveActivity::glance);
    EXPECT_TRUE(last.findText(QString(80, u'w'))->truncated);
}

TEST_F(GlancePanelTest, TheEventCardShowsTheNextEventWithJoinOnlyForAMeetingLink) {
    f.vm->expand(ActiveLiveActivity::glance);
    const Color orange = *Color::fromHex(QStringLiteral("#FF9F0A"));
    // The last row gives a link only to the second event. No Join may appear for it, as the card
    // speaks for the first event alone. The colour "#12" cannot be read and falls back to blue.
    const struct {
        const char* name;
        std::vector<UpcomingEvent> events;
        bool join;
        Color accent;
    } cases[] = {
        {"with a link", {event("a", "Standup", 300, QUrl("https://meet.example.org/abc"))}, true, orange},
        {"without a link", {event("b", "Lunch", 300)}, false, orange},
        {"unreadable colour", {event("c", "Review", 300, std::nullopt, "#12")}, false, systemColor(SystemColor::blue)},
        {"the first of several", {event("d", "First", 60), event("e", "Second", 600, QUrl("https://x.org"))}, false,
         orange},
    };
    for (const auto& c : cases) {
        f.calendar.upcomingEvents = c.events;
        const UpcomingEvent& next = c.events.front();
        const auto laid = lay(ActiveLiveActivity::glance);
        // The expected wording is computed against the fixture's clock, the same time the panel is
        // built with.
        const LaidOutNode* relative = laid.findText(next.relativeTimeString(f.clock.now()));
        ASSERT_NE(relative, nullptr) << c.name;
        EXPECT_EQ(relative->color, c.accent) << c.name;
        // The dot has no id of its own, so it is picked out as the shape that measures 6 by 6.
        const LaidOutNode* dot = laid.root.find([](const LaidOutNode& n) {
            return n.kind == ui::NodeKind::shape && n.frame.size() == QSizeF(6, 6);
        });
        ASSERT_NE(dot, nullptr) << c.name;
        EXPECT_EQ(dot->color, c.accent) << c.name;
        EXPECT_NE(laid.findText(next.title), nullptr) << c.name;
        const LaidOutNode* range = laid.findText(next.timeRangeString());
        ASSERT_NE(range, nullptr) << c.name;
        EXPECT_FALSE(laid.texts().contains(QStringLiteral("No Upcoming Events"))) << c.name;

        const LaidOutNode* join = joinButton(laid);
        EXPECT_EQ(join != nullptr, c.join) << c.name;
        // Alone, the time range keeps to the leading edge of its row.
        const QRectF content = laid.findId(QStringLiteral("glance-event"))->frame;
        EXPECT_DOUBLE_EQ(range->frame.left(), content.left()) << c.name;
        if (join) {
            // The button carries the id of the event on the card; the tests of Join below depend
            // on this.
            EXPECT_EQ(Glance::joinedEventID(join->action), next.id) << c.name;
            EXPECT_EQ(join->find([](const LaidOutNode& n) { return n.kind == ui::NodeKind::shape; })->color, c.accent);
            EXPECT_NE(join->findText(QStringLiteral("Join")), nullptr);
            // At the trailing edge of the card's content.
            EXPECT_DOUBLE_EQ(join->frame.right(), content.right()) << c.name;
        }
    }

    // An empty list is a state of its own, with a text in place of the event and nothing to join.
    f.calendar.upcomingEvents = std::vector<UpcomingEvent>{};
    const auto empty = lay(ActiveLiveActivity::glance);
    EXPECT_NE(empty.findText(QStringLiteral("No Upcoming Events")), nullptr);
    EXPECT_NE(empty.findText(QStringLiteral("Your macOS Calendar is clear for today.")), nullptr);
    EXPECT_EQ(joinButton(empty), nullptr);
}

TEST_F(GlancePanelTest, WithoutCalendarAccessTheDemoEventShows) {
    // A precondition: the fixture's calendar starts out with an event nobody has set here. Without
    // it the next lines would read the title of an event that is not there.
    ASSERT_FALSE(f.calendar.upcomingEvents->empty());
    const auto laid = open(ActiveLiveActivity::glance);
    EXPECT_NE(laid.findText(f.calendar.nextEvent()->title), nullptr);
    EXPECT_NE(joinButton(laid), nullptr);
}

TEST_F(GlancePanelTest, ALongTitleWrapsToTwoLinesThenIsCut) {
    f.vm->expand(ActiveLiveActivity::glance);
    const QString longTitle = QStringLiteral("Quarterly planning with the design, platform and support teams, "
                                             "followed by questions from everyone who could not make it");
    // The second title needs more than two lines at the card's width, so it reaches the limit and
    // is cut there.
    const struct {
        QString title;
        int lines;
        bool truncated;
    } cases[] = {{QStringLiteral("Sync"), 1, false}, {longTitle, 2, true}};
    for (const auto& c : cases) {
        f.calendar.upcomingEvents = std::vector{event("t", c.title, 900)};
        const auto laid = lay(ActiveLiveActivity::glance);
        const LaidOutNode* title = laid.findText(c.title);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->lineCount, c.lines) << c.title.toStdString();
        EXPECT_EQ(title->truncated, c.truncated) << c.title.toStdString();
        // The event card takes what the weather card leaves: 4 + 166 + 12 from the left.
        const QRectF panel = laid.findId(ExpandedContentView::panelID(ActiveLiveActivity::glance))->frame;
        const QRectF card = laid.findId(QStringLiteral("glance-event"))->frame;
        // The weather card is its content, 146, plus 10 of padding on either side, which makes
        // 166. The event's content then starts at 4 + 166 + 12, plus the 10 of its own card's
        // padding: 192 from the panel's left edge.
        EXPECT_DOUBLE_EQ(card.left(), panel.left() + 4 + Glance::kWeatherContentWidth + 20 + 12 + 10);
        EXPECT_DOUBLE_EQ(card.right(), panel.right() - 4 - 10);
        // Each card is as tall as its content, the shorter centred on the taller.
        const QRectF weatherCard = laid.findId(QStringLiteral("glance-weather"))->frame;
        EXPECT_NEAR(weatherCard.center().y(), card.center().y(), 1e-9);
        // With equal heights the check of the centres would also pass for cards aligned at the
        // top, so the heights must differ for it to mean something.
        EXPECT_NE(weatherCard.height(), card.height());
    }
}

TEST_F(GlancePanelTest, TheRelativeTimeIsReadAtEachBuildAndNothingTicks) {
    // 14 * 60 + 30 is 870 s, or 14.5 minutes, shown as 14: the half minute is dropped, not rounded
    // up.
    f.calendar.upcomingEvents = std::vector{event("r", "Design Review", 14 * 60 + 30)};
    const auto first = open(ActiveLiveActivity::glance);
    EXPECT_NE(first.findText(QStringLiteral("In 14 min")), nullptr);
    EXPECT_FALSE(motion.isAnimating());
    // Nothing of the panel's own is waiting to redraw it.
    const std::size_t pending = f.scheduler.pendingCount();
    // Moves the clock alone. The number of waiting tasks must stay the same, which shows that the
    // panel has booked no refresh.
    f.clock.advance(std::chrono::minutes(5));
    EXPECT_EQ(f.scheduler.pendingCount(), pending);
    EXPECT_NE(first.findText(QStringLiteral("In 14 min")), nullptr);
    // A new build reads the clock again: 870 - 300 = 570 s, or 9.5 minutes, shown as 9.
    const auto later = lay(ActiveLiveActivity::glance);
    EXPECT_NE(later.findText(QStringLiteral("In 9 min")), nullptr);
}

TEST_F(GlancePanelTest, JoinOpensTheShownEventsLinkThenCollapsesWithoutHaptic) {
    const QUrl link(QStringLiteral("https://meet.example.org/abc-defg"));
    f.calendar.upcomingEvents = std::vector{event("m", "Standup", 300, link)};
    const auto laid = open(ActiveLiveActivity::glance);
    // Taken after opening, so a haptic given by the opening itself would not be counted against
    // the click.
    const int haptics = f.hapticCount();
    clickJoin(laid);
    // Compares the whole list, so opening the link twice fails as well.
    EXPECT_EQ(f.openedUrls, QList<QUrl>{link});
    EXPECT_FALSE(f.vm->isExpanded());
    EXPECT_EQ(f.hapticCount(), haptics);
}

// The panel does not follow the calendar, so it can show an event the list
// has since moved past: Join acts on the one drawn, or on nothing when that
// one is gone, and the island collapses either way.
TEST_F(GlancePanelTest, JoinActsOnTheEventDrawnNotOnWhateverIsNextByNow) {
    const QUrl shownLink(QStringLiteral("https://meet.example.org/shown"));
    const QUrl laterLink(QStringLiteral("https://meet.example.org/later"));
    const UpcomingEvent shown = event("shown", "Standup", 300, shownLink);
    const UpcomingEvent earlier = event("earlier", "Walk-in", 60, QUrl(QStringLiteral("https://other.example.org")));
    const UpcomingEvent later = event("later", "Retro", 3600, laterLink);
    // Each row swaps in another list between drawing and clicking. The first still holds the drawn
    // event but no longer in front, the second lacks it, and the third is empty.
    const struct {
        const char* name;
        std::vector<UpcomingEvent> listAtClick;
        QList<QUrl> opened;
    } cases[] = {
        {"another event is next now", {earlier, shown, later}, {shownLink}},
        {"the shown event is gone", {later}, {}},
        {"the calendar is empty", {}, {}},
    };
    for (const auto& c : cases) {
        f.openedUrls.clear();
        // Restores the starting list, so each case draws the same event first.
        f.calendar.upcomingEvents = std::vector{shown, later};
        // Opens the panel again, since the click in the case before collapsed it.
        const auto laid = open(ActiveLiveActivity::glance);
        f.calendar.upcomingEvents = c.listAtClick;
        // Clicks in the layout drawn before the swap, so the action still names "shown". In the
        // second case the link of "later" must not open in its place, although that event is now
        // the next one.
        clickJoin(laid);
        EXPECT_EQ(f.openedUrls, c.opened) << c.name;
        EXPECT_FALSE(f.vm->isExpanded()) << c.name;
    }
}

}  // namespace
}  // namespace nuvora::testing
