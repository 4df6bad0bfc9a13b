#pragma once

#include "platform/LogSink.h"

namespace nuvora {

// Log lines on standard error, where the desktop session's journal picks them up.
class StderrLogSink final : public LogSink {
public:
    void line(const QString& text) override;
};

}  // namespace nuvora
