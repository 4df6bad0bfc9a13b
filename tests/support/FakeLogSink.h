#pragma once

#include <QStringList>

#include "platform/LogSink.h"

namespace nuvora::testing {

class FakeLogSink final : public LogSink {
public:
    void line(const QString& text) override { lines.append(text); }
    QStringList lines;
};

}  // namespace nuvora::testing
