#pragma once

#include <QString>


#include "base/Signal.h"

namespace nuvora {

// Running applications as the island needs them: which one is in front, and
// opening one by its identifier. Identifiers are the application identities the
// island's tables use (for example "com.spotify.client"); the Linux side maps
// what the desktop reports onto them.
class Workspace {
public:
    virtual ~Workspace() = default;
    // The identifier of the frontmost application; empty when none or unknown.
    virtual QString frontmostApplicationID() const = 0;
    // Fires with the new identifier each time another application comes to the
    // front, and with an empty one when nothing is in front any more.
    Signal<QString> applicationActivated;
    // Brings the application to the front, starting it if needed; false when it
    // is not installed.
    virtual bool openApplication(const QString& applicationID) = 0;
};

}  // namespace nuvora
