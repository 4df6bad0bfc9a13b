#pragma once

#include "platform/Relauncher.h"

namespace nuvora {

// A second instance would only hand over to this one and end (one program a
// session), and nothing on X11 needs a restart to take effect: the relaunch
// never starts, so this instance keeps running.
class NullRelauncher final : public Relauncher {
public:
    bool startNewInstance() override { return false; }
};

}  // namespace nuvora
