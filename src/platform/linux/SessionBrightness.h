#pragma once

#include <QString>

#include <cstdint>

namespace nuvora {

// Sets a backlight on behalf of the user's session, for devices whose
// brightness file only root may write. May block; any thread.
class SessionBrightness {
public:
    virtual ~SessionBrightness() = default;

    // subsystem "backlight", the device's folder name, the raw value; false
    // when refused or unreachable.
    virtual bool setBrightness(const QString& subsystem, const QString& name, std::uint32_t value) = 0;
};

}  // namespace nuvora
