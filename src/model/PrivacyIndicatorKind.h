#pragma once

#include <array>

#include "model/SettingsEnums.h"

namespace nuvora {

// One privacy dot. Lists of kinds are drawn with the raw value as each item's
// identity (enumId), so the raw strings are part of the drawing's identity.
enum class PrivacyIndicatorKind { camera, mic, location, screenRecording };

template <>
struct EnumTable<PrivacyIndicatorKind> {
    static constexpr std::array<EnumMember<PrivacyIndicatorKind>, 4> members{{
        {PrivacyIndicatorKind::camera, "camera"},
        {PrivacyIndicatorKind::mic, "mic"},
        {PrivacyIndicatorKind::location, "location"},
        {PrivacyIndicatorKind::screenRecording, "screenRecording"},
    }};
};

}  // namespace nuvora
