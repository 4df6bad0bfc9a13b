#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <span>

namespace nuvora {

// The choices of the settings that are not plain Booleans, numbers or texts.
// Each member's raw string is its stored form, so members, order and raw strings
// are stored data: capitals, spaces and the slash included.

enum class IslandStyle { island, notch };
enum class DisplayTargetMode { mainDisplay, followActive, specificDisplay };
enum class HUDBarStyle { white, accent, glow, decibel };
enum class WaveformStyle { monochrome, colored, gradient };
enum class LockScreenCardStyle { glass, clear, frosted };
enum class AppAppearanceMode { dark, light };
enum class AppLanguage { vi, en };
enum class MusicSourceFilter { all, appleMusic, spotify, browser, simpMusic };

template <class E>
struct EnumMember {
    E value;
    const char* raw;
};

template <class E>
struct EnumTable;

template <>
struct EnumTable<IslandStyle> {
    static constexpr std::array<EnumMember<IslandStyle>, 2> members{{
        {IslandStyle::island, "island"},
        {IslandStyle::notch, "notch"},
    }};
};
template <>
struct EnumTable<DisplayTargetMode> {
    static constexpr std::array<EnumMember<DisplayTargetMode>, 3> members{{
        {DisplayTargetMode::mainDisplay, "Main Display"},
        {DisplayTargetMode::followActive, "Follow Active Screen"},
        {DisplayTargetMode::specificDisplay, "Specific Display"},
    }};
};
template <>
struct EnumTable<HUDBarStyle> {
    static constexpr std::array<EnumMember<HUDBarStyle>, 4> members{{
        {HUDBarStyle::white, "White"},
        {HUDBarStyle::accent, "Accent"},
        {HUDBarStyle::glow, "Glow"},
        {HUDBarStyle::decibel, "Decibel"},
    }};
};
template <>
struct EnumTable<WaveformStyle> {
    static constexpr std::array<EnumMember<WaveformStyle>, 3> members{{
        {WaveformStyle::monochrome, "Monochrome"},
        {WaveformStyle::colored, "Colored"},
        {WaveformStyle::gradient, "Gradient"},
    }};
};
template <>
struct EnumTable<LockScreenCardStyle> {
    static constexpr std::array<EnumMember<LockScreenCardStyle>, 3> members{{
        {LockScreenCardStyle::glass, "Glass"},
        {LockScreenCardStyle::clear, "Clear"},
        {LockScreenCardStyle::frosted, "Frosted"},
    }};
};
template <>
struct EnumTable<AppAppearanceMode> {
    static constexpr std::array<EnumMember<AppAppearanceMode>, 2> members{{
        {AppAppearanceMode::dark, "dark"},
        {AppAppearanceMode::light, "light"},
    }};
};
template <>
struct EnumTable<AppLanguage> {
    static constexpr std::array<EnumMember<AppLanguage>, 2> members{{
        {AppLanguage::vi, "vi"},
        {AppLanguage::en, "en"},
    }};
};
template <>
struct EnumTable<MusicSourceFilter> {
    static constexpr std::array<EnumMember<MusicSourceFilter>, 5> members{{
        {MusicSourceFilter::all, "All"},
        {MusicSourceFilter::appleMusic, "Apple Music"},
        {MusicSourceFilter::spotify, "Spotify"},
        {MusicSourceFilter::browser, "YouTube / Browser"},
        {MusicSourceFilter::simpMusic, "SimpMusic"},
    }};
};

// The member's stored string.
template <class E>
QString rawValue(E value) {
    for (const auto& m : EnumTable<E>::members) {
        if (m.value == value) return QString::fromLatin1(m.raw);
    }
    return {};
}

// Identifies the member in lists and pickers; the same as its raw string.
template <class E>
QString enumId(E value) {
    return rawValue(value);
}

// The member whose raw string equals text exactly (case and spaces count).
template <class E>
std::optional<E> fromRawValue(QStringView text) {
    for (const auto& m : EnumTable<E>::members) {
        if (text == QLatin1String(m.raw)) return m.value;
    }
    return std::nullopt;
}

// All members in declaration order.
template <class E>
constexpr auto allCases() {
    std::array<E, EnumTable<E>::members.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = EnumTable<E>::members[i].value;
    return out;
}

// Further texts of the island style.
QString styleTitle(IslandStyle style);
QString styleSubtitle(IslandStyle style);
QString styleIconName(IslandStyle style);

enum class ColorScheme { dark, light };
ColorScheme colorScheme(AppAppearanceMode mode);

// "VI" / "EN": the label of the language switch.
QString shortLabel(AppLanguage language);

}  // namespace nuvora
