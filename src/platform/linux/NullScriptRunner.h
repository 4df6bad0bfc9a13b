#pragma once

#include "platform/ScriptRunner.h"

namespace nuvora {

// Linux desktops have no system-wide automation scripting: nothing runs.
class NullScriptRunner final : public ScriptRunner {
public:
    std::optional<QString> run(const QString&) override { return std::nullopt; }
};

}  // namespace nuvora
