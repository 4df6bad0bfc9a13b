#pragma once

#include <functional>
#include <optional>

#include "base/Lifetime.h"
#include "base/Published.h"
#include "base/Task.h"
#include "platform/MediaKeySource.h"

namespace nuvora {

class BacklightDevice;
class MediaKeySource;
class Executor;
class Scheduler;

// Follows the display brightness: polls the backlight every 0.75 s, reads it
// back after each brightness key the desktop also acts on, and sets it on
// request. The display is looked up once; the constructor's reading is silent.
class BrightnessMonitor final {
public:
    // keys is a watch of the brightness keys of its own (the desktop keeps
    // acting on them); the monitor asks it for nothing else.
    BrightnessMonitor(BacklightDevice& display, MediaKeySource& keys, Scheduler& scheduler, Executor& executor);
    ~BrightnessMonitor();
    BrightnessMonitor(const BrightnessMonitor&) = delete;
    BrightnessMonitor& operator=(const BrightnessMonitor&) = delete;

    static BrightnessMonitor& shared();

    Published<float> brightness{0.75f};  // 0...1

    // The level after a polled change of more than 0.01, and after every
    // brightness key, changed or not. Never for setBrightness().
    std::function<void(float level)> onBrightnessChanged;

    // Clamps to 0.02...1, publishes the level and writes it to the display;
    // the poll that reads it back stays quiet. Raises no callback.
    void setBrightness(float level);

    // A key seen system-wide while the desktop still acts on it. Presses of
    // the brightness keys read the level back on the next turn and report it;
    // other keys and releases are ignored.
    void handleKeyEvent(const MediaKeyEvent& event);

    bool hasDisplay() const { return hasDisplay_; }

    static constexpr double pollInterval = 0.75;
    static constexpr float changeThreshold = 0.01f;
    static constexpr float keyStep = 1.0f / 16;
    static constexpr float minimumLevel = 0.02f;

private:
    std::optional<float> readCachedBrightness();
    void poll();
    void applyKey(float step);
    void startWrite(float level);

    BacklightDevice& display_;
    Scheduler& scheduler_;
    Executor& executor_;
    bool hasDisplay_ = false;
    float lastReported_ = -1.0f;
    bool isInitialized_ = false;
    // One write at a time; a level asked for meanwhile replaces any other
    // waiting one, so the last level asked for is the one that stays.
    bool isWriting_ = false;
    std::optional<float> waitingLevel_;
    TaskSlot pollTimer_;
    MediaKeySource& keys_;
    Connection keyListener_;
    Lifetime lifetime_;
};

}  // namespace nuvora
