#include "platform/linux/StderrLogSink.h"

#include <cstdio>

namespace nuvora {

void StderrLogSink::line(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
}

}  // namespace nuvora
