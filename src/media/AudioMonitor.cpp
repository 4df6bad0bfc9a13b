#include "media/AudioMonitor.h"

#include <algorithm>
#include <cmath>

#include "base/Executor.h"
#include "base/Scheduler.h"
#include "base/Shared.h"
#include "platform/AudioSystem.h"
#include "platform/ScriptRunner.h"

namespace nuvora {

namespace {
constexpr float changeThreshold = 0.008f;
constexpr float keptInputFloor = 0.05f;
constexpr float restoredInputMinimum = 0.5f;

bool mentionsSpeakers(const QString& name) { return name.toLower().contains(QStringLiteral("speakers")); }
}  // namespace

AudioMonitor& AudioMonitor::shared() { return Shared<AudioMonitor>::get(); }

AudioMonitor::AudioMonitor(AudioSystem& audio, Scheduler& scheduler, Executor& executor, ScriptRunner& scripts)
    : audio_(audio), scheduler_(scheduler), executor_(executor), scripts_(scripts) {
    refreshCurrentDevice(false);
    readVolumeAndMute(false);
    isInitialized_ = true;

    // Listeners and the poll hand their work to a later main-loop turn, so a
    // burst of notifications never re-enters a reading.
    deviceListener_ = audio_.defaultOutputChanged.connect([this] {
        scheduler_.post(lifetime_.guard([this] {
            refreshCurrentDevice(true);
            readVolumeAndMute(false);  // a device switch raises no volume callback
        }));
    });
    levelListener_ = audio_.outputLevelChanged.connect(
        [this] { scheduler_.post(lifetime_.guard([this] { readVolumeAndMute(true); })); });
    pollTimer_ = scheduler_.everySeconds(pollInterval, lifetime_.guard([this] {
        scheduler_.post(lifetime_.guard([this] { readVolumeAndMute(true); }));
    }));
}

AudioMonitor::~AudioMonitor() = default;

void AudioMonitor::refreshCurrentDevice(bool notify) {
    std::optional<AudioOutputDevice> device = audio_.defaultOutput();
    if (!device || device->id.isEmpty() || device->id == currentDeviceId_) return;

    const QString previousName = previousDeviceName_;
    currentDeviceId_ = device->id;
    const QString name = device->name.isEmpty() ? QStringLiteral("Audio Output") : device->name;
    outputDeviceName = name;
    previousDeviceName_ = name;

    if (!notify || !isInitialized_) return;
    if (mentionsSpeakers(name) && !previousName.isEmpty() && !mentionsSpeakers(previousName)) {
        if (onOutputDeviceDisconnected) onOutputDeviceDisconnected(previousName);
    } else if (onOutputDeviceChanged) {
        onOutputDeviceChanged(name);
    }
}

void AudioMonitor::readVolumeAndMute(bool notify) {
    if (currentDeviceId_.isEmpty()) return;
    std::optional<float> raw = audio_.outputVolume();
    if (!raw || !std::isfinite(*raw)) return;
    const bool muted = audio_.outputMuted().value_or(false);

    // A boosted output (above 100 %) reads as 100 %, and changes are measured
    // in what is reported, so a boost that holds is no change.
    const float level = std::clamp(*raw, 0.0f, 1.0f);
    const bool changed = std::fabs(level - lastReportedVolume_) > changeThreshold || muted != lastReportedMute_;
    isBoosted_ = *raw > 1.0f;
    volume = level;
    isMuted = muted;
    if (!changed) return;
    lastReportedVolume_ = level;
    lastReportedMute_ = muted;
    if (notify && isInitialized_ && onVolumeChanged) onVolumeChanged(level, muted);
}

void AudioMonitor::setVolume(float level) {
    if (currentDeviceId_.isEmpty() || !std::isfinite(level)) return;
    const float v = std::clamp(level, 0.0f, 1.0f);
    if (!audio_.setOutputVolume(v)) return;
    // The listener and the poll that follow then see no change.
    volume = v;
    lastReportedVolume_ = v;
    isBoosted_ = false;
    if (v > 0 && isMuted.get()) setMuted(false);
}

void AudioMonitor::setMuted(bool muted) {
    const bool written = !currentDeviceId_.isEmpty() && audio_.setOutputMuted(muted);
    isMuted = muted;
    lastReportedMute_ = muted;
    if (!written) {
        runScript(muted ? QStringLiteral("set volume with output muted")
                        : QStringLiteral("set volume without output muted"));
    }
}

void AudioMonitor::setInputMuted(bool muted) {
    // The level to come back to is read before anything mutes the input, since
    // a muted input may read as silent.
    if (muted && audio_.hasInput()) {
        if (std::optional<float> current = audio_.inputVolume(); current && *current > keptInputFloor) {
            savedInputVolume_ = *current;
        }
    }
    const long scriptLevel = muted ? 0L : std::lround(std::max(savedInputVolume_ * 100.0f, 50.0f));
    runScript(QStringLiteral("set volume input volume %1").arg(scriptLevel));

    if (!audio_.hasInput()) return;
    audio_.setInputMuted(muted);
    audio_.setInputVolume(muted ? 0.0f : std::max(savedInputVolume_, restoredInputMinimum));
}

void AudioMonitor::runScript(QString script) {
    executor_.dispatch(
        TaskPriority::userInitiated, [&scripts = scripts_, script = std::move(script)] { scripts.run(script); },
        nullptr);
}

}  // namespace nuvora
