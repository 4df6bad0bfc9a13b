#include "platform/linux/PulseSources.h"

#include <pulse/pulseaudio.h>

namespace nuvora::pulse {

namespace {

struct Reading {
    bool timedOut = false;
    bool listed = false;
    std::vector<SourceState> sources;
};

void onTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata) {
    static_cast<Reading*>(userdata)->timedOut = true;
}

void onSource(pa_context*, const pa_source_info* info, int eol, void* userdata) {
    auto* r = static_cast<Reading*>(userdata);
    if (eol != 0) {
        r->listed = true;
        return;
    }
    if (info) r->sources.push_back({info->monitor_of_sink != PA_INVALID_INDEX, info->state == PA_SOURCE_RUNNING});
}

}  // namespace

std::optional<std::vector<SourceState>> listSources(int timeoutMs) {
    Reading r;
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop) return std::nullopt;
    pa_mainloop_api* api = pa_mainloop_get_api(loop);
    timeval deadline{};
    pa_timeval_add(pa_gettimeofday(&deadline), pa_usec_t(timeoutMs) * PA_USEC_PER_MSEC);
    pa_time_event* timer = api->time_new(api, &deadline, &onTimeout, &r);

    pa_context* context = pa_context_new(api, "Nuvora Island");
    if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        pa_operation* op = nullptr;
        while (!r.timedOut && !r.listed) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (!PA_CONTEXT_IS_GOOD(state)) break;
            if (state == PA_CONTEXT_READY && !op) {
                op = pa_context_get_source_info_list(context, &onSource, &r);
                if (!op) break;
            }
            if (pa_mainloop_iterate(loop, 1, nullptr) < 0) break;
        }
        if (op) {
            if (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_operation_cancel(op);
            pa_operation_unref(op);
        }
        pa_context_disconnect(context);
    }
    if (context) pa_context_unref(context);
    api->time_free(timer);
    pa_mainloop_free(loop);
    if (!r.listed) return std::nullopt;
    return std::move(r.sources);
}

}  // namespace nuvora::pulse
