#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

#include "base/Signal.h"

namespace nuvora {

// A live search of the user's home for files whose names end in a partial
// download extension, as a desktop search index keeps it.
class PartialDownloadQuery {
public:
    struct Hit {
        std::optional<QString> path;
        std::optional<QDateTime> contentChanged;
    };
    virtual ~PartialDownloadQuery() = default;
    virtual void start() = 0;
    virtual std::vector<Hit> results() const = 0;
    // While off, the results hold still and updated does not fire.
    virtual void setUpdatesEnabled(bool enabled) = 0;
    // On the main thread, when the first gathering ends and at every update.
    Signal<> updated;
};

}  // namespace nuvora
