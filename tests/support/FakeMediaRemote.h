#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "platform/MediaRemote.h"

namespace nuvora::testing {

// Records what it is asked; answers `available` (false: no player took it).
class FakeMediaRemote final : public MediaRemote {
public:
    struct Call {
        QString what;  // "command", "elapsed" or "raise"
        double value = 0;
        QString source;
    };

    bool sendCommand(std::uint32_t command, const QString& source) override {
        return record({QStringLiteral("command"), static_cast<double>(command), source});
    }
    bool setElapsedTime(double seconds, const QString& source) override {
        return record({QStringLiteral("elapsed"), seconds, source});
    }
    bool raise(const QString& source) override { return record({QStringLiteral("raise"), 0, source}); }
    std::optional<RemoteTrack> nowPlaying(const QString& source) override {
        std::lock_guard lock(mutex_);
        auto it = tracks.find(source);
        if (it == tracks.end()) return std::nullopt;
        return it->second;
    }

    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    bool available = true;
    std::map<QString, RemoteTrack> tracks;  // set before the job that reads it runs

private:
    bool record(Call c) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(c));
        return available;
    }
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

}  // namespace nuvora::testing
