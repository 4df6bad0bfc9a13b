#include "system/SystemHUDInterceptor.h"

#include <algorithm>

#include "base/Scheduler.h"
#include "base/Shared.h"
#include "model/AppSettings.h"
#include "model/HUDAlert.h"
#include "media/AudioMonitor.h"

namespace nuvora {

SystemHUDInterceptor::SystemHUDInterceptor(Dependencies deps) : deps_(std::move(deps)) {
    keyListener_ = deps_.keys.keyEvent.connect([this](const MediaKeyEvent& e) { handle(e); });
    // The mapping moved the volume keys and they could not be taken again:
    // try once more on the next turn, then every 2 s.
    lostListener_ = deps_.keys.grabLost.connect([this] {
        installed_ = false;
        deps_.scheduler.post(lifetime_.guard([this] { start(); }));
    });
}

SystemHUDInterceptor::~SystemHUDInterceptor() {
    if (installed_) deps_.keys.ungrab();
}

SystemHUDInterceptor& SystemHUDInterceptor::shared() { return Shared<SystemHUDInterceptor>::get(); }

void SystemHUDInterceptor::start() {
    copyFlags();
    attemptInstall();
    if (!installed_) scheduleRetry();
}

void SystemHUDInterceptor::syncSettings() {
    copyFlags();
    // A grabbed key never reaches the desktop, so a group switched off must be
    // given back rather than passed through.
    if (!installed_) return;
    if (!deps_.keys.grab(wantedGroups())) {
        installed_ = false;
        scheduleRetry();
    }
}

void SystemHUDInterceptor::copyFlags() {
    interceptVolumeEnabled_ = deps_.settings.showVolumeHUD();
    interceptBrightnessEnabled_ = deps_.settings.showBrightnessHUD();
}

MediaKeyGroups SystemHUDInterceptor::wantedGroups() const {
    return MediaKeyGroups{interceptVolumeEnabled_, interceptBrightnessEnabled_};
}

// Asking again for keys already held changes nothing, so this also takes back
// whatever was lost since.
void SystemHUDInterceptor::attemptInstall() {
    copyFlags();
    installed_ = deps_.keys.grab(wantedGroups());
    if (installed_) retryTimer_.cancel();
}

void SystemHUDInterceptor::scheduleRetry() {
    if (retryTimer_.isPending()) return;
    retryTimer_ = deps_.scheduler.everySeconds(retryInterval, lifetime_.guard([this] { attemptInstall(); }));
}

SystemHUDInterceptor::KeyAction SystemHUDInterceptor::actionFor(const MediaKeyEvent& event, bool volumeEnabled,
                                                                bool brightnessEnabled) {
    const float amount = event.shift && event.alt ? fineStep : step;
    switch (event.key) {
        case MediaKey::volumeUp:
        case MediaKey::volumeDown:
        case MediaKey::mute:
            if (!volumeEnabled || !event.isPress) return {};
            return {KeyAction::Kind::volume, event.key, amount};
        case MediaKey::brightnessUp:
        case MediaKey::brightnessDown:
            if (!brightnessEnabled || !event.isPress) return {};
            return {KeyAction::Kind::brightness, event.key, event.key == MediaKey::brightnessUp ? amount : -amount};
    }
    return {};
}

// Decides at once; the change and the readout follow on a later turn.
void SystemHUDInterceptor::handle(const MediaKeyEvent& event) {
    // Until the volume keys are had, the brightness keys are the desktop's alone too.
    if (!installed_) return;
    const KeyAction a = actionFor(event, interceptVolumeEnabled_, interceptBrightnessEnabled_);
    switch (a.kind) {
        case KeyAction::Kind::none: return;
        case KeyAction::Kind::volume:
            deps_.scheduler.post(lifetime_.guard([this, a] { changeVolume(a.key, a.step); }));
            return;
        case KeyAction::Kind::brightness:
            deps_.scheduler.post(lifetime_.guard([this, a] { changeBrightness(a.step); }));
            return;
    }
}

void SystemHUDInterceptor::changeVolume(MediaKey key, float amount) {
    AudioMonitor& audio = deps_.audio();
    const double duration = deps_.settings.hudDuration();
    if (key == MediaKey::mute) {
        const bool nowMuted = !audio.isMuted.get();
        audio.setMuted(nowMuted);
        if (deps_.settings.showSilentHUD()) {
            deps_.showHUD(HUDAlert::silent(nowMuted), duration);
        } else {
            deps_.showHUD(HUDAlert::volume(audio.volume.get(), nowMuted), duration);
        }
        return;
    }
    // A press while muted unmutes first, in either direction.
    if (audio.isMuted.get()) audio.setMuted(false);
    const float current = audio.volume.get();
    if (key == MediaKey::volumeDown) {
        audio.setVolume(std::max(current - amount, 0.0f));
    } else if (!audio.isBoosted()) {
        // A step up never lowers the volume: a boosted output stays where it is.
        audio.setVolume(std::min(current + amount, 1.0f));
    }
    // Raised also when the level stayed put at either end.
    deps_.showHUD(HUDAlert::volume(audio.volume.get(), false), duration);
}

void SystemHUDInterceptor::changeBrightness(float amount) {
    deps_.setBrightness(deps_.brightness() + amount);
    deps_.showHUD(HUDAlert::brightness(deps_.brightness()), deps_.settings.hudDuration());
}

}  // namespace nuvora
