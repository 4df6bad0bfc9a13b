#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace nuvora {

// One window of another application: who owns it and its title.
struct OwnedWindow {
    QString owner;
    QString title;
    friend bool operator==(const OwnedWindow&, const OwnedWindow&) = default;
};

// The desktop's application windows, in the window manager's order. Blocking;
// safe to call from any thread. Nothing when the list is unavailable.
class WindowList {
public:
    virtual ~WindowList() = default;
    virtual std::optional<std::vector<OwnedWindow>> windows() = 0;
};

}  // namespace nuvora
