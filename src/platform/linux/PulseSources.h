#pragma once

#include <optional>
#include <vector>

namespace nuvora::pulse {

// One source of a PulseAudio server as it is now.
struct SourceState {
    bool isMonitor = false;  // the monitor of a sink
    bool isRunning = false;  // something records from it
};

// The sources of the server (PULSE_SERVER, or the usual one), asked on a
// connection of its own that waits at most timeoutMs; nothing when there is
// no server or it does not answer in time. Blocking; any thread.
std::optional<std::vector<SourceState>> listSources(int timeoutMs = 2000);

}  // namespace nuvora::pulse
