#pragma once

#include <functional>
#include <memory>

namespace nuvora {

// One running program per user session: a second launch asks the running one
// to reopen, then ends.
class SingleInstance {
public:
    enum class Claim { first, alreadyRunning };

    virtual ~SingleInstance() = default;

    // Becomes the running instance, whose onReopen each later launch calls on
    // the main thread; or, when another instance runs, asks it to reopen and
    // answers alreadyRunning. When neither can be arranged the program runs
    // anyway: first, without reopen.
    virtual Claim claim(std::function<void()> onReopen) = 0;
};

// Over the session bus when there is one, else over a local socket in the
// user's runtime folder.
std::unique_ptr<SingleInstance> makeLinuxSingleInstance();

}  // namespace nuvora
