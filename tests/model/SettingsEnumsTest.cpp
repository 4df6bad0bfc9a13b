/*
 * Pins the strings behind the settings enums, along with their order, labels, icons and colour
 * schemes. One template runs over every member of an enum and checks that its raw string leads
 * back to it, and the other tests fix single strings and reject near misses. Changing a raw string
 * here means that text written with the old one no longer parses.
 */
#include <gtest/gtest.h>

#include "model/SettingsEnums.h"

namespace nuvora {
namespace {

// E appears in no parameter, so the caller has to name it. The way back also catches two members
// sharing one raw string, since fromRawValue can return only one of them.
template <class E>
void expectRawAndIdAgreeAndRoundTrip() {
    for (E e : allCases<E>()) {
        EXPECT_EQ(rawValue(e), enumId(e));
        EXPECT_EQ(fromRawValue<E>(rawValue(e)), e);
    }
}

TEST(SettingsEnumsTest, RawStringsRoundTripForEveryMember) {
    expectRawAndIdAgreeAndRoundTrip<IslandStyle>();
    expectRawAndIdAgreeAndRoundTrip<DisplayTargetMode>();
    expectRawAndIdAgreeAndRoundTrip<HUDBarStyle>();
    expectRawAndIdAgreeAndRoundTrip<WaveformStyle>();
    expectRawAndIdAgreeAndRoundTrip<LockScreenCardStyle>();
    expectRawAndIdAgreeAndRoundTrip<AppAppearanceMode>();
    expectRawAndIdAgreeAndRoundTrip<AppLanguage>();
    expectRawAndIdAgreeAndRoundTrip<MusicSourceFilter>();
}

// Neither case nor surrounding spaces are forgiven, and no match gives an empty optional, not a
// default member.
TEST(SettingsEnumsTest, MatchingIsExact) {
    EXPECT_EQ(fromRawValue<IslandStyle>(u"notch"), IslandStyle::notch);
    for (const char* bad : {"Notch", " notch", "notch ", ""}) {
        EXPECT_FALSE(fromRawValue<IslandStyle>(QString::fromLatin1(bad))) << '"' << bad << '"';
    }
    // The whole string is required: neither half of "YouTube / Browser" is enough.
    EXPECT_EQ(fromRawValue<MusicSourceFilter>(u"YouTube / Browser"), MusicSourceFilter::browser);
    EXPECT_FALSE(fromRawValue<MusicSourceFilter>(u"YouTube"));
    EXPECT_FALSE(fromRawValue<MusicSourceFilter>(u"Browser"));
    EXPECT_EQ(fromRawValue<DisplayTargetMode>(u"Follow Active Screen"), DisplayTargetMode::followActive);
    // The name of the enumerator is not its raw string.
    EXPECT_FALSE(fromRawValue<DisplayTargetMode>(u"followActive"));
}

TEST(SettingsEnumsTest, OrdersAndTexts) {
    // Array equality is positional, so this fixes the order as well as the members.
    EXPECT_EQ(allCases<HUDBarStyle>(),
              (std::array{HUDBarStyle::white, HUDBarStyle::accent, HUDBarStyle::glow, HUDBarStyle::decibel}));
    EXPECT_EQ(allCases<IslandStyle>()[0], IslandStyle::island);
    EXPECT_EQ(allCases<AppLanguage>(), (std::array{AppLanguage::vi, AppLanguage::en}));
    EXPECT_EQ(rawValue(MusicSourceFilter::appleMusic), QStringLiteral("Apple Music"));
    EXPECT_EQ(rawValue(MusicSourceFilter::simpMusic), QStringLiteral("SimpMusic"));
    EXPECT_EQ(rawValue(WaveformStyle::gradient), QStringLiteral("Gradient"));
    EXPECT_EQ(rawValue(LockScreenCardStyle::frosted), QStringLiteral("Frosted"));
    EXPECT_EQ(shortLabel(AppLanguage::vi), QStringLiteral("VI"));
    EXPECT_EQ(shortLabel(AppLanguage::en), QStringLiteral("EN"));
    EXPECT_EQ(colorScheme(AppAppearanceMode::light), ColorScheme::light);
    EXPECT_EQ(colorScheme(AppAppearanceMode::dark), ColorScheme::dark);
    EXPECT_EQ(styleTitle(IslandStyle::island), QStringLiteral("Floating Island (iPhone)"));
    EXPECT_EQ(styleSubtitle(IslandStyle::notch), QStringLiteral("Anchored to top bezel with Notch-safe horizontal wings"));
    EXPECT_EQ(styleIconName(IslandStyle::notch), QStringLiteral("macbook"));
    EXPECT_EQ(styleIconName(IslandStyle::island), QStringLiteral("capsule.fill"));
}

}  // namespace
}  // namespace nuvora
