#pragma once

#include <QRect>
#include <QString>

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/DisplayMirroring.h"
#include "platform/linux/XcbDisplay.h"

namespace nuvora {

// Mirroring as RandR shows it: the main output (the primary one, else the
// first connected) is mirrored when another connected output is driven by the
// same CRTC or shows exactly the same area of the screen. Asks the server
// afresh on each reading over a connection of its own, kept between readings
// (made again after an error); no display, or no RandR, reads false.
class RandrDisplayMirroring final : public DisplayMirroring {
public:
    // displayName: the X display, empty for $DISPLAY.
    explicit RandrDisplayMirroring(QString displayName = {}) : displayName_(std::move(displayName)) {}
    ~RandrDisplayMirroring() override;
    RandrDisplayMirroring(const RandrDisplayMirroring&) = delete;
    RandrDisplayMirroring& operator=(const RandrDisplayMirroring&) = delete;

    bool isMainDisplayMirrored() override;

    struct Output {
        std::uint32_t id = 0;
        bool connected = false;
        std::uint32_t crtc = 0;  // 0: not lit
        QRect area;              // the CRTC's area of the screen
    };
    static bool isMirrored(const std::vector<Output>& outputs, std::uint32_t primary);

private:
    QString displayName_;
    std::mutex mutex_;
    std::optional<XcbDisplay> display_;
};

}  // namespace nuvora
