#pragma once

#include <QStringList>

#include <map>
#include <mutex>

#include "platform/ScriptRunner.h"

namespace nuvora::testing {

// Records the scripts it is asked to run and answers the reply set for that
// exact script, else the common reply.
class FakeScriptRunner final : public ScriptRunner {
public:
    std::optional<QString> run(const QString& script) override {
        std::lock_guard lock(mutex_);
        scripts_ << script;
        if (auto it = replies.find(script); it != replies.end()) return it->second;
        return reply;
    }
    QStringList scripts() const {
        std::lock_guard lock(mutex_);
        return scripts_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        scripts_.clear();
    }

    std::optional<QString> reply;
    std::map<QString, std::optional<QString>> replies;

private:
    mutable std::mutex mutex_;
    QStringList scripts_;
};

}  // namespace nuvora::testing
