#pragma once

#include <QString>

#include <cstdint>
#include <memory>

#include "platform/BacklightDevice.h"

namespace nuvora {

class SessionBrightness;

// A display backlight of /sys/class/backlight. Devices driven by the
// firmware come first, then platform drivers, then raw graphics registers
// (the order the kernel recommends). The brightness file is written directly
// when we may; otherwise, or when that write fails, the session sets it.
class SysfsBacklight final : public BacklightDevice {
public:
    explicit SysfsBacklight(std::unique_ptr<SessionBrightness> session,
                            QString root = QStringLiteral("/sys/class/backlight"));
    ~SysfsBacklight() override;

    bool find() override;
    std::optional<float> read() override;
    std::optional<float> write(float level) override;

    // The device found (its folder name); empty before find() or when none.
    const QString& deviceName() const { return name_; }

private:
    struct Raw {
        std::int64_t level;
        std::int64_t max;
    };
    std::optional<Raw> readRaw(const QString& dir) const;
    bool writeFile(const QString& path, std::int64_t value) const;

    std::unique_ptr<SessionBrightness> session_;
    QString root_;
    // Settled by find() and only read afterwards, so write() may run on
    // another thread.
    QString name_;
    QString dir_;
};

}  // namespace nuvora
