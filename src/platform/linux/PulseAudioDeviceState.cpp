#include "platform/linux/PulseAudioDeviceState.h"

#include "platform/linux/PulseConnection.h"

namespace nuvora {

// Touched only on libpulse's thread.
struct PulseAudioDeviceState::Pulse {
    explicit Pulse(std::shared_ptr<std::atomic<bool>> state) : running(std::move(state)) {}

    std::shared_ptr<std::atomic<bool>> running;
    // Last: its thread stops before the rest goes.
    PulseConnection connection{"Nuvora Island output state", "nuvora-sink-state",
                               static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER),
                               {[this](pa_context* c) { read(c); }, [this](pa_context* c) { read(c); },
                                [this] { running->store(false); }}};

    void read(pa_context* c) {
        if (pa_operation* op = pa_context_get_server_info(c, &Pulse::onServer, this)) pa_operation_unref(op);
    }

    static void onServer(pa_context* c, const pa_server_info* info, void* userdata) {
        auto* self = static_cast<Pulse*>(userdata);
        if (c != self->connection.context()) return;
        if (!info || !info->default_sink_name) {
            self->running->store(false);
            return;
        }
        if (pa_operation* op = pa_context_get_sink_info_by_name(c, info->default_sink_name, &Pulse::onSink, self)) {
            pa_operation_unref(op);
        }
    }

    static void onSink(pa_context* c, const pa_sink_info* info, int eol, void* userdata) {
        auto* self = static_cast<Pulse*>(userdata);
        if (c != self->connection.context()) return;
        if (eol < 0) self->running->store(false);
        if (eol != 0 || !info) return;
        self->running->store(info->state == PA_SINK_RUNNING);
    }
};

PulseAudioDeviceState::PulseAudioDeviceState()
    : running_(std::make_shared<std::atomic<bool>>(false)), pulse_(std::make_unique<Pulse>(running_)) {}

PulseAudioDeviceState::~PulseAudioDeviceState() = default;

}  // namespace nuvora
