/*
 * Lays two cards side by side: the weather at a fixed width, and the next event, or a message that
 * there is none, in the space left over. Each build reads the weather snapshot and the next event
 * anew and takes the time from the frame, so nothing is stored here. A click on Join comes back as
 * an action string, from which joinedEventID recovers the event's id for the caller to act on.
 */
#include "views/expanded/NuvoGlanceExpandedView.h"

#include "core/IslandViewModel.h"
#include "services/CalendarService.h"
#include "services/WeatherService.h"

namespace nuvora {

namespace {

using namespace ui;

// The padding is applied before the background, so the rounded rectangle covers the content plus
// 10 on each side.
View card(View content) {
    return content.padding(10).background(
        RoundedRectangle(14, CornerStyle::continuous).fill(Color::white(0.08)).id(QStringLiteral("glance-card")));
}

// The fixed width is set inside the card: 146 of content and 10 of padding on both sides make a
// card 166 wide. Condition and place are held to one line, so long names do not make it taller.
View weatherCard(const WeatherSnapshot& snapshot) {
    using Glance = NuvoGlanceExpandedView;
    const View top = HStack(
        VAlign::center, 7,
        {Symbol(snapshot.symbolName, 22).foreground(snapshot.accentColor()),
         Text(Glance::temperatureText(snapshot), FontSpec{26, FontWeight::bold, FontDesign::rounded})
             .foreground(Color::white())});
    return card(VStack(HAlign::leading, 5,
                       {top,
                        Text(snapshot.condition, FontSpec{11.5, FontWeight::semibold})
                            .foreground(Color::white(0.88))
                            .lineLimit(1),
                        Text(Glance::placeText(snapshot), FontSpec{10}).foreground(Color::white(0.55)).lineLimit(1)})
                    .frame({.width = Glance::kWeatherContentWidth, .alignment = Alignment::leading})
                    .id(QStringLiteral("glance-weather")));
}

// Returns the rows unstacked, as emptyLook does, so body can put either into the same card. The
// time is passed in to make the relative text agree with the frame being drawn.
std::vector<View> eventLook(const UpcomingEvent& event, const QDateTime& now) {
    const Color accent = event.accentColor();
    // The footer is a vector because Join is added just for an event with a meeting link. The
    // spacer before it pushes the button to the far edge.
    std::vector<View> footer{Text(event.timeRangeString(), FontSpec{10.5}).foreground(Color::white(0.55)), Spacer()};
    if (event.meetingURL) {
        footer.push_back(Text(QStringLiteral("Join"), FontSpec{10, FontWeight::bold})
                             .foreground(Color::white())
                             .padding(Edge::horizontal, 9)
                             .padding(Edge::vertical, 3.5)
                             .background(Capsule(CornerStyle::continuous).fill(accent))
                             .action(NuvoGlanceExpandedView::joinAction(event)));
    }
    return {HStack(VAlign::center, 5,
                   {Circle().fill(accent).frame(6, 6),
                    Text(event.relativeTimeString(now), FontSpec{10.5, FontWeight::semibold}).foreground(accent)}),
            Text(event.title, FontSpec{13, FontWeight::semibold}).foreground(Color::white()).lineLimit(2),
            HStack(VAlign::center, std::nullopt, std::move(footer))};
}

std::vector<View> emptyLook() {
    return {Text(QStringLiteral("No Upcoming Events"), FontSpec{12.5, FontWeight::semibold}).foreground(Color::white()),
            Text(QStringLiteral("Your macOS Calendar is clear for today."), FontSpec{10.5})
                .foreground(Color::white(0.55))};
}

}  // namespace

QString NuvoGlanceExpandedView::temperatureText(const WeatherSnapshot& snapshot) {
    return QString::number(snapshot.temperatureC) + u'°';
}

QString NuvoGlanceExpandedView::placeText(const WeatherSnapshot& snapshot) {
    return snapshot.city + QStringLiteral(" • H:") + QString::number(snapshot.highC) + QStringLiteral("° L:") +
           QString::number(snapshot.lowC) + u'°';
}

QString NuvoGlanceExpandedView::joinAction(const UpcomingEvent& event) { return kJoinActionPrefix + event.id; }

// Cuts by the prefix's length instead of splitting at the colon, so an id may contain colons:
// "glance.join:a:b" gives "a:b". The bare prefix gives an empty id, not nothing.
std::optional<QString> NuvoGlanceExpandedView::joinedEventID(const QString& action) {
    if (!action.startsWith(kJoinActionPrefix)) return std::nullopt;
    return action.mid(kJoinActionPrefix.size());
}

ui::View NuvoGlanceExpandedView::body() const {
    // Asked for once and kept, so the choice between the two looks and the event drawn cannot
    // disagree.
    const std::optional<UpcomingEvent> event = viewModel.calendar.nextEvent();
    const View eventCard = card(VStack(HAlign::leading, 6, event ? eventLook(*event, frame.now) : emptyLook())
                                    .frame({.maxWidth = infinity, .alignment = Alignment::leading})
                                    .id(QStringLiteral("glance-event")));
    return HStack(VAlign::center, 12, {weatherCard(weather.current.get()), eventCard}).padding(Edge::horizontal, 4);
}

}  // namespace nuvora
