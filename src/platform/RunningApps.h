#pragma once

#include <QImage>
#include <QString>

#include <optional>

#include <vector>

#include "base/Signal.h"

namespace nuvora {

// One running application under the identifier the island's tables use.
struct RunningApp {
    QString bundleID;
    QString localizedName;  // may be empty
    qint64 processID = 0;   // 0 when unknown
};

// The applications running now, and the news of one quitting.
class RunningApps {
public:
    virtual ~RunningApps() = default;
    // Safe to call from any thread.
    virtual std::vector<RunningApp> runningApplications() const = 0;
    // The application's icon; main thread only.
    virtual std::optional<QImage> iconOf(const QString& bundleID) const = 0;
    // Fires on the main thread when an application quits.
    Signal<RunningApp> applicationTerminated;
};

}  // namespace nuvora
