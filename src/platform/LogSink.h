#pragma once

#include <QString>

namespace nuvora {

// Where the program's few log lines go.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void line(const QString& text) = 0;
};

}  // namespace nuvora
