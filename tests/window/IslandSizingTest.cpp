#include "window/IslandSizing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace nuvora {
namespace {

using A = ActiveLiveActivity;
using P = IslandPresentationState;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

P hud(HUDAlert alert) { return P::hud(std::move(alert)); }
HUDAlert peek() { return HUDAlert::nowPlayingPeek("Song", "Artist", std::nullopt, Color::white()); }
HUDAlert notification() { return HUDAlert::notification("Title", "Subtitle", "bell", Color::white()); }

struct Case {
    const char* name;
    IslandSizeInputs in;
    double width;
    double height;
    double radius;
};

IslandSizeInputs island(P presentation) {
    IslandSizeInputs in;
    in.presentation = std::move(presentation);
    return in;
}

IslandSizeInputs notch(P presentation, double nw = 194, double nh = 33) {
    IslandSizeInputs in = island(std::move(presentation));
    in.style = IslandStyle::notch;
    in.notchWidth = nw;
    in.notchHeight = nh;
    return in;
}

IslandSizeInputs hovered(IslandSizeInputs in) {
    in.isHovered = true;
    return in;
}
IslandSizeInputs withIndicators(IslandSizeInputs in, std::size_t n) {
    in.privacyIndicatorCount = n;
    return in;
}
IslandSizeInputs withPrimary(IslandSizeInputs in, std::optional<A> primary) {
    in.primaryActivity = primary;
    return in;
}
IslandSizeInputs scaled(IslandSizeInputs in, double scale, double widthOffset = 0, double heightOffset = 0) {
    in.sizeScale = scale;
    in.widthOffset = widthOffset;
    in.heightOffset = heightOffset;
    return in;
}

void check(const Case& c) {
    SCOPED_TRACE(c.name);
    const QSizeF size = islandTargetSize(c.in);
    EXPECT_NEAR(size.width(), c.width, 1e-9);
    EXPECT_NEAR(size.height(), c.height, 1e-9);
    EXPECT_NEAR(islandCornerRadius(c.in), c.radius, 1e-9);
}

TEST(IslandSizing, IslandStyle) {
    const Case cases[] = {
        {"idle", island(P::idle()), 122, 35, 17.5},
        {"idle hovered", hovered(island(P::idle())), 132, 37, 18.5},
        {"idle one indicator", withIndicators(island(P::idle()), 1), 142, 35, 17.5},
        {"idle two indicators", withIndicators(island(P::idle()), 2), 152, 35, 17.5},
        {"idle three indicators", withIndicators(island(P::idle()), 3), 152, 35, 17.5},
        {"compact", withPrimary(island(P::compact()), A::media), 218, 36, 18},
        {"compact hovered", hovered(island(P::compact())), 228, 38, 19},
        {"expanded media", island(P::expanded(A::media)), 368, 164, 38},
        {"expanded timer", island(P::expanded(A::timer)), 344, 84, 42},
        {"expanded call", island(P::expanded(A::call)), 356, 92, 44},
        {"expanded clipboard, media primary", withPrimary(island(P::expanded(A::clipboard)), A::media), 378, 168,
         38},
        {"expanded ignores hover", hovered(island(P::expanded(A::flight))), 368, 126, 38},
        {"volume", island(hud(HUDAlert::volume(0.5F, false))), 278, 38, 19},
        {"volume hovered", hovered(island(hud(HUDAlert::volume(0.5F, false)))), 278, 38, 19},
        {"charging", island(hud(HUDAlert::charging(80, true))), 304, 48, 24},
        {"screen lock", island(hud(HUDAlert::screenLock(true))), 152, 36, 18},
        {"peek", island(hud(peek())), 326, 58, 28},
        {"calendar", island(hud(HUDAlert::calendarAlert(UpcomingEvent{}))), 344, 66, 28},
        {"notification", island(hud(notification())), 344, 66, 28},
        {"update: notification size, short-alert radius", island(hud(HUDAlert::updateAvailable("2.0", ""))), 344,
         66, 33},
    };
    for (const Case& c : cases) check(c);
}

TEST(IslandSizing, NotchStyle) {
    const Case cases[] = {
        {"idle, no housing", notch(P::idle()), 194, 33, 11},
        {"idle hovered", hovered(notch(P::idle())), 204, 35, 11},
        {"idle ignores indicators", withIndicators(notch(P::idle()), 3), 194, 33, 11},
        {"compact music", withPrimary(notch(P::compact()), A::media), 302, 33, 11},
        {"compact timer", withPrimary(notch(P::compact()), A::timer), 342, 33, 11},
        {"compact nothing primary", notch(P::compact()), 342, 33, 11},
        {"compact music hovered", hovered(withPrimary(notch(P::compact()), A::media)), 312, 35, 11},
        {"expanded media", notch(P::expanded(A::media)), 386, 181, 26},
        {"expanded timer", notch(P::expanded(A::timer)), 368, 111, 26},
        {"volume raised to 36", notch(hud(HUDAlert::volume(0.2F, false)), 185, 32), 413, 36, 13},
        {"volume on a tall housing", notch(hud(HUDAlert::volume(0.2F, false)), 185, 38), 413, 38, 13},
        {"charging raised to 40", hovered(notch(hud(HUDAlert::charging(50, false)))), 446, 40, 13},
        {"screen lock", notch(hud(HUDAlert::screenLock(false))), 258, 33, 13},
        {"peek, narrow housing", notch(hud(peek()), 190), 352, 85, 22},
        {"peek, wide housing", notch(hud(peek()), 200), 356, 85, 22},
        {"notification", notch(hud(notification()), 200), 372, 89, 22},
        {"update", notch(hud(HUDAlert::updateAvailable("2.0", ""))), 368, 89, 13},
    };
    for (const Case& c : cases) check(c);
}

TEST(IslandSizing, ScaleAndOffsets) {
    const Case cases[] = {
        {"island idle at half scale: the minimum", scaled(island(P::idle()), 0.5), 96, 28, 14},
        {"island media scaled and offset", scaled(island(P::expanded(A::media)), 1.2, 10, -4), 451.6, 192.8, 45.6},
        {"island timer radius capped", scaled(island(P::expanded(A::timer)), 1.2), 412.8, 100.8, 44},
        {"island peek radius scaled", scaled(island(hud(peek())), 1.5), 489, 87, 42},
        {"notch idle keeps the housing", scaled(notch(P::idle()), 0.8), 194, 33, 11},
        {"notch media shrinks", scaled(notch(P::expanded(A::media)), 0.8), 308.8, 144.8, 26},
        {"notch radius unscaled", scaled(notch(P::expanded(A::media)), 1.2), 463.2, 217.2, 26},
    };
    for (const Case& c : cases) check(c);
}

TEST(IslandSizing, BadNumbersNeverReachTheSize) {
    const Case cases[] = {
        {"scale NaN", scaled(island(P::idle()), kNaN), 96, 28, 14},
        {"scale infinite", scaled(island(P::idle()), kInf), 96, 28, 14},
        {"scale negative", scaled(island(P::idle()), -1), 96, 28, 14},
        {"scale zero", scaled(island(P::idle()), 0), 96, 28, 14},
        {"width offset -inf", scaled(island(P::idle()), 1, -kInf, 0), 96, 35, 17.5},
        {"height offset NaN", scaled(island(P::idle()), 1, 0, kNaN), 122, 28, 14},
        {"offsets +inf and -inf", scaled(island(P::idle()), kInf, -kInf, kInf), 96, 28, 14},
        {"scaled radius with NaN scale", scaled(island(P::expanded(A::media)), kNaN), 96, 28, 0},
        {"scaled radius with negative scale", scaled(island(hud(peek())), -2), 96, 28, 0},
        {"notch housing NaN", notch(P::idle(), kNaN, kNaN), 194, 33, 11},
        {"notch housing negative", notch(P::compact(), -50, -1), 342, 33, 11},
        {"notch housing infinite", notch(P::expanded(A::timer), kInf, kInf), 368, 111, 26},
        {"notch scale NaN", scaled(notch(P::expanded(A::media), 200, 38), kNaN), 200, 38, 26},
    };
    for (const Case& c : cases) check(c);
}

}  // namespace
}  // namespace nuvora
