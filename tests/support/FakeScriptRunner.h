#pragma once

#include <QStringList>

#include <mutex>

#include "platform/ScriptRunner.h"

namespace nuvora::testing {

// Records the scripts it is asked to run and answers a set reply.
class FakeScriptRunner final : public ScriptRunner {
public:
    std::optional<QString> run(const QString& script) override {
        std::lock_guard lock(mutex_);
        scripts_ << script;
        return reply;
    }
    QStringList scripts() const {
        std::lock_guard lock(mutex_);
        return scripts_;
    }

    std::optional<QString> reply;

private:
    mutable std::mutex mutex_;
    QStringList scripts_;
};

}  // namespace nuvora::testing
