#pragma once

#include <QPointer>
#include <QWindow>

#include <memory>
#include <vector>

#include "platform/AppPresence.h"

namespace nuvora {

class X11TaskbarHint;

// The accessory policy keeps our windows out of the taskbar with
// _NET_WM_STATE_SKIP_TASKBAR; the regular one lets them in. It starts as an
// accessory, as the program starts in the background. Only where Qt runs on
// X11 (XWayland included) are hints written; elsewhere the policy is kept
// and activation still raises the windows.
class X11AppPresence final : public AppPresence {
public:
    X11AppPresence();
    ~X11AppPresence() override;
    X11AppPresence(const X11AppPresence&) = delete;
    X11AppPresence& operator=(const X11AppPresence&) = delete;

    ActivationPolicy activationPolicy() const override { return policy_; }
    void setActivationPolicy(ActivationPolicy policy) override;
    // Raises and activates the visible windows, the one shown last on top.
    // The window manager's focus-stealing rules have the last word.
    void activate() override;
    void addWindow(QWindow* window) override;

    // The windows still alive, in the order they were added.
    std::vector<QWindow*> windows() const;

private:
    class ShowWatcher;
    void apply(QWindow& window, bool aboutToMap);
    void prune();

    ActivationPolicy policy_ = ActivationPolicy::accessory;
    std::vector<QPointer<QWindow>> windows_;
    std::unique_ptr<X11TaskbarHint> hint_;
    std::unique_ptr<QObject> watcher_;
};

}  // namespace nuvora
