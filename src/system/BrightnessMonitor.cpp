/*
 * Keeps one published brightness level in step with a backlight that the desktop can also change.
 * The level arrives by three paths: the timed poll, a brightness key and setBrightness(). All
 * three update lastReported_, against which the poll measures change, so a level already published
 * is not reported twice. Writes run on the executor one at a time, and while one is under way the
 * poll stands aside.
 */
#include "system/BrightnessMonitor.h"

#include "platform/MediaKeySource.h"

#include <algorithm>
#include <cmath>

#include "base/Executor.h"
#include "base/Scheduler.h"
#include "base/Shared.h"
#include "platform/BacklightDevice.h"

namespace nuvora {

namespace {
// NaN becomes 0.
float clampUnit(float v) {
    // std::min returns its first argument when the comparison fails, so NaN passes through here
    // and the next line turns it into 0.
    v = std::min(v, 1.0f);
    return v >= 0.0f ? v : 0.0f;
}
}  // namespace

BrightnessMonitor& BrightnessMonitor::shared() { return Shared<BrightnessMonitor>::get(); }

BrightnessMonitor::BrightnessMonitor(BacklightDevice& display, MediaKeySource& keys, Scheduler& scheduler,
                                     Executor& executor)
    : display_(display), scheduler_(scheduler), executor_(executor), keys_(keys) {
    hasDisplay_ = display_.find();
    if (std::optional<float> level = readCachedBrightness()) {
        brightness = *level;
        lastReported_ = *level;
    }
    isInitialized_ = true;
    pollTimer_ = scheduler_.everySeconds(
        pollInterval, lifetime_.guard([this] { scheduler_.post(lifetime_.guard([this] { poll(); })); }));
    keys_.grab(MediaKeyGroups{.volume = false, .brightness = true});
    keyListener_ = keys_.keyEvent.connect(lifetime_.guard([this](const MediaKeyEvent& e) { handleKeyEvent(e); }));
}

BrightnessMonitor::~BrightnessMonitor() { keys_.ungrab(); }

std::optional<float> BrightnessMonitor::readCachedBrightness() {
    if (!hasDisplay_) return std::nullopt;
    std::optional<float> level = display_.read();
    if (!level) return std::nullopt;
    return clampUnit(*level);
}

void BrightnessMonitor::poll() {
    // Until our own write lands the display still shows the old level.
    if (!hasDisplay_ || isWriting_) return;
    const std::optional<float> level = readCachedBrightness();
    // The comparison is with the last reported level, not the last reading, so slow drift adds up:
    // from 0.500, a reading of 0.506 stays quiet and 0.512 is reported.
    if (!level || std::fabs(*level - lastReported_) <= changeThreshold) return;
    brightness = *level;
    lastReported_ = *level;
    if (isInitialized_ && onBrightnessChanged) onBrightnessChanged(*level);
}

void BrightnessMonitor::handleKeyEvent(const MediaKeyEvent& event) {
    if (!event.isPress) return;
    float step = 0;
    if (event.key == MediaKey::brightnessUp) {
        step = keyStep;
    } else if (event.key == MediaKey::brightnessDown) {
        step = -keyStep;
    } else {
        return;
    }
    scheduler_.post(lifetime_.guard([this, step] { applyKey(step); }));
}

void BrightnessMonitor::applyKey(float step) {
    // The display already shows this key's change; a write of ours still on
    // its way counts as what the display shows.
    std::optional<float> level = isWriting_ ? std::optional<float>(brightness.get()) : readCachedBrightness();
    // Without a reading the step is added to the published level: 0.75 and one key up give 0.8125.
    const float published = level ? *level : clampUnit(brightness.get() + step);
    brightness = published;
    lastReported_ = published;
    if (onBrightnessChanged) onBrightnessChanged(published);
}

void BrightnessMonitor::setBrightness(float level) {
    level = std::min(level, 1.0f);
    // Written as a negation so that NaN, which fails every comparison, also becomes the minimum.
    if (!(level >= minimumLevel)) level = minimumLevel;
    brightness = level;
    lastReported_ = level;
    if (!hasDisplay_) return;
    if (isWriting_) {
        waitingLevel_ = level;
    } else {
        startWrite(level);
    }
}

void BrightnessMonitor::startWrite(float level) {
    isWriting_ = true;
    // The worker gets the device pointer and the level, not this; only the guarded completion
    // touches the monitor.
    BacklightDevice* display = &display_;
    executor_.run(TaskPriority::userInitiated, [display, level] { return display->write(level); },
                  lifetime_.guard([this](std::optional<float> set) {
                      isWriting_ = false;
                      if (waitingLevel_) {
                          const float next = *waitingLevel_;
                          waitingLevel_.reset();
                          startWrite(next);
                          return;
                      }
                      // The display's nearest step: reading it back is no change.
                      if (set) lastReported_ = clampUnit(*set);
                  }));
}

}  // namespace nuvora
