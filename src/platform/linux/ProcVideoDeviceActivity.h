#pragma once

#include <QString>

#include "platform/ActivitySensor.h"

namespace nuvora {

// A camera is in use while some process holds a video capture device open:
// a /proc/<pid>/fd link that points at /dev/video*. V4L2 itself cannot say.
// Other users' processes are not visible without privileges. Where no
// /dev/video* exists, nothing is scanned.
class ProcVideoDeviceActivity final : public ActivitySensor {
public:
    explicit ProcVideoDeviceActivity(QString root = QStringLiteral("/proc"),
                                     QString devicePrefix = QStringLiteral("/dev/video"))
        : root_(std::move(root)), devicePrefix_(std::move(devicePrefix)) {}
    bool isInUse() override;

private:
    QString root_;
    QString devicePrefix_;
};

}  // namespace nuvora
