#pragma once

class QWindow;

namespace nuvora {

// How the program shows itself to the desktop beside the island: with its
// windows listed in the taskbar (regular) or kept out of it (accessory).
enum class ActivationPolicy { regular, accessory };

class AppPresence {
public:
    virtual ~AppPresence() = default;

    virtual ActivationPolicy activationPolicy() const = 0;
    // Applies the policy to every window handed to addWindow(), now and later.
    virtual void setActivationPolicy(ActivationPolicy policy) = 0;
    // Brings the program's windows to the front, ignoring other applications.
    virtual void activate() = 0;
    // A top-level window of ours that the policy governs until it is destroyed.
    // Hand it over before it is first shown.
    virtual void addWindow(QWindow* window) = 0;
};

}  // namespace nuvora
