#include "platform/linux/PulseAudioSystem.h"

#include <QMetaObject>

#include <pulse/pulseaudio.h>

#include "platform/linux/PulseConnection.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace nuvora {

namespace {

float toLevel(const pa_cvolume& v) { return float(pa_cvolume_max(&v)) / float(PA_VOLUME_NORM); }

pa_volume_t toPulse(float level) {
    const double raw = std::clamp(double(level), 0.0, 1.0) * double(PA_VOLUME_NORM);
    return pa_volume_t(std::lround(raw));
}

// Scales all channels together, so the balance between them stays.
pa_cvolume scaled(pa_cvolume v, float level) {
    const pa_volume_t target = toPulse(level);
    if (pa_cvolume_max(&v) == PA_VOLUME_MUTED) return *pa_cvolume_set(&v, v.channels, target);
    return *pa_cvolume_scale(&v, target);
}

QString text(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

// The server thread's first report, handed to a constructor that waits for it.
template <class State>
class FirstReport {
public:
    void offer(const State& s) {
        std::lock_guard lock(mutex_);
        if (state_) return;
        state_ = s;
        ready_.notify_all();
    }
    std::optional<State> waitFor(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        ready_.wait_for(lock, limit, [this] { return state_.has_value(); });
        return state_;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::optional<State> state_;
};
}  // namespace

// Everything here is touched on libpulse's thread, or on the main thread with
// the thread's lock held.
struct PulseAudioSystem::Pulse {
    explicit Pulse(std::function<void(State)> reporter) : report(std::move(reporter)) {}

    std::function<void(State)> report;
    std::uint64_t writes = 0;

    // The default devices as last read, for writes that keep the balance.
    QString sinkName;
    pa_cvolume sinkVolume{};
    QString sourceName;
    pa_cvolume sourceVolume{};

    // One reading of the server at a time; events during it ask for another.
    bool reading = false;
    bool readAgain = false;
    State partial;
    QString pendingSource;

    // Last: its thread stops before the rest goes.
    PulseConnection connection{
        "Nuvora Island", "nuvora-pulse",
        pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER),
        {[this](pa_context*) { read(); }, [this](pa_context*) { read(); }, [this] { lost(); }}};

    pa_context* context() const { return connection.context(); }

    void lost() {
        reading = readAgain = false;
        sinkName.clear();
        sourceName.clear();
        State none;
        none.writesBefore = writes;
        report(none);
    }

    void read() {
        pa_context* context = this->context();
        if (!context) return;
        if (reading) {
            readAgain = true;
            return;
        }
        pa_operation* op = pa_context_get_server_info(context, &Pulse::onServer, this);
        if (!op) return;
        pa_operation_unref(op);
        reading = true;
        partial = State{};
        partial.connected = true;
        partial.writesBefore = writes;
    }

    void readSource() {
        if (!pendingSource.isEmpty()) {
            const QByteArray name = pendingSource.toUtf8();
            if (pa_operation* op =
                    pa_context_get_source_info_by_name(context(), name.constData(), &Pulse::onSource, this)) {
                pa_operation_unref(op);
                return;
            }
        }
        finishRead();
    }

    void finishRead() {
        reading = false;
        report(partial);
        if (std::exchange(readAgain, false)) read();
    }

    static void onServer(pa_context* c, const pa_server_info* info, void* userdata) {
        auto* self = static_cast<Pulse*>(userdata);
        if (c != self->context()) return;
        self->pendingSource = info ? text(info->default_source_name) : QString();
        const QByteArray sink = info && info->default_sink_name ? QByteArray(info->default_sink_name) : QByteArray();
        if (!sink.isEmpty()) {
            if (pa_operation* op = pa_context_get_sink_info_by_name(c, sink.constData(), &Pulse::onSink, self)) {
                pa_operation_unref(op);
                return;
            }
        }
        self->sinkName.clear();
        self->readSource();
    }

    static void onSink(pa_context* c, const pa_sink_info* info, int eol, void* userdata) {
        auto* self = static_cast<Pulse*>(userdata);
        if (c != self->context()) return;
        if (eol != 0) {
            if (!self->partial.output) self->sinkName.clear();
            self->readSource();
            return;
        }
        if (!info) return;
        // Headphones and speakers are often two ports of one sink; the port
        // then names the device.
        const bool portNames = info->active_port && info->n_ports > 1;
        QString id = text(info->name);
        if (info->active_port) id += QLatin1Char('#') + text(info->active_port->name);
        QString name = portNames ? text(info->active_port->description) : text(info->description);
        if (name.isEmpty()) name = text(info->name);
        self->partial.output = AudioOutputDevice{id, name};
        self->partial.outputVolume = toLevel(info->volume);
        self->partial.outputMuted = info->mute != 0;
        self->sinkName = text(info->name);
        self->sinkVolume = info->volume;
    }

    static void onSource(pa_context* c, const pa_source_info* info, int eol, void* userdata) {
        auto* self = static_cast<Pulse*>(userdata);
        if (c != self->context()) return;
        if (eol != 0) {
            if (!self->partial.input) self->sourceName.clear();
            self->finishRead();
            return;
        }
        if (!info) return;
        self->partial.input = true;
        self->partial.inputVolume = toLevel(info->volume);
        self->partial.inputMuted = info->mute != 0;
        self->sourceName = text(info->name);
        self->sourceVolume = info->volume;
    }

    // Main thread, lock held: a write, then a fresh reading that reports it.
    template <class Write>
    bool write(Write issue) {
        pa_context* context = this->context();
        if (!context || pa_context_get_state(context) != PA_CONTEXT_READY) return false;
        pa_operation* op = issue();
        if (!op) return false;
        pa_operation_unref(op);
        ++writes;
        read();
        return true;
    }
};

PulseAudioSystem::PulseAudioSystem() {
    auto first = std::make_shared<FirstReport<State>>();
    pulse_ = std::make_unique<Pulse>([this, first](State s) {
        first->offer(s);
        QMetaObject::invokeMethod(
            &receiver_, [this, s = std::move(s)] { apply(s); }, Qt::QueuedConnection);
    });
    if (!pulse_->connection.running()) return;
    // Readers right after construction see the real devices, not a blank that
    // would later look like a device change. Bounded, for a server that hangs.
    if (std::optional<State> s = first->waitFor(std::chrono::milliseconds(1000))) apply(*s);
}

PulseAudioSystem::~PulseAudioSystem() = default;

void PulseAudioSystem::apply(const State& s) {
    // A reading begun before our latest write would undo what it wrote; a
    // newer reading follows every write.
    if (s.writesBefore < writes_) return;
    const State old = std::exchange(state_, s);
    if (old.output != s.output) {
        defaultOutputChanged.notify();
    } else if (s.output && (old.outputVolume != s.outputVolume || old.outputMuted != s.outputMuted)) {
        outputLevelChanged.notify();
    }
}

std::optional<AudioOutputDevice> PulseAudioSystem::defaultOutput() const { return state_.output; }

std::optional<float> PulseAudioSystem::outputVolume() const {
    if (!state_.output) return std::nullopt;
    return state_.outputVolume;
}

std::optional<bool> PulseAudioSystem::outputMuted() const {
    if (!state_.output) return std::nullopt;
    return state_.outputMuted;
}

bool PulseAudioSystem::hasInput() const { return state_.input; }

std::optional<float> PulseAudioSystem::inputVolume() const {
    if (!state_.input) return std::nullopt;
    return state_.inputVolume;
}

bool PulseAudioSystem::setOutputVolume(float volume) { return writeDevice(Device::sink, volume, std::nullopt); }
bool PulseAudioSystem::setOutputMuted(bool muted) { return writeDevice(Device::sink, std::nullopt, muted); }
bool PulseAudioSystem::setInputVolume(float volume) { return writeDevice(Device::source, volume, std::nullopt); }
bool PulseAudioSystem::setInputMuted(bool muted) { return writeDevice(Device::source, std::nullopt, muted); }

// Writes either a volume (all channels scaled together) or a mute to the
// default sink or source, and keeps what was written as the current state.
bool PulseAudioSystem::writeDevice(Device device, std::optional<float> volume, std::optional<bool> muted) {
    const bool sink = device == Device::sink;
    if (!(sink ? state_.output.has_value() : state_.input)) return false;
    if (volume && !std::isfinite(*volume)) return false;
    Pulse& p = *pulse_;
    QString& name = sink ? p.sinkName : p.sourceName;
    pa_cvolume& current = sink ? p.sinkVolume : p.sourceVolume;
    float written = 0;
    const bool ok = p.connection.locked([&] {
        if (name.isEmpty() || (volume && current.channels == 0)) return false;
        const QByteArray target = name.toUtf8();
        const char* n = target.constData();
        if (volume) {
            const pa_cvolume v = scaled(current, *volume);
            if (!p.write([&] {
                    return sink ? pa_context_set_sink_volume_by_name(p.context(), n, &v, nullptr, nullptr)
                                : pa_context_set_source_volume_by_name(p.context(), n, &v, nullptr, nullptr);
                }))
                return false;
            current = v;
            written = toLevel(v);
        } else {
            const int m = *muted ? 1 : 0;
            if (!p.write([&] {
                    return sink ? pa_context_set_sink_mute_by_name(p.context(), n, m, nullptr, nullptr)
                                : pa_context_set_source_mute_by_name(p.context(), n, m, nullptr, nullptr);
                }))
                return false;
        }
        writes_ = p.writes;
        return true;
    });
    if (!ok) return false;
    if (volume) (sink ? state_.outputVolume : state_.inputVolume) = written;
    else (sink ? state_.outputMuted : state_.inputMuted) = *muted;
    return true;
}

}  // namespace nuvora
