#pragma once

#include <QString>

#include <optional>

namespace nuvora {

// Runs a desktop automation script and answers its text output; nothing when
// the script could not run. Blocks until the script ends, so callers run it on
// a background thread; implementations are safe to call from any thread.
class ScriptRunner {
public:
    virtual ~ScriptRunner() = default;
    virtual std::optional<QString> run(const QString& script) = 0;
};

}  // namespace nuvora
