#pragma once

namespace nuvora {

class LoginItem;
class LogSink;

// Switches the program's login item on and off. The state lives with the
// desktop, not in the settings.
class LaunchAtLoginService final {
public:
    LaunchAtLoginService(LoginItem& item, LogSink& log);

    static LaunchAtLoginService& shared();

    bool isEnabled() const;
    // Registers or unregisters only when the state differs; returns the state
    // read back afterwards, so a failed change reports the old state.
    bool setEnabled(bool enabled);

private:
    LoginItem& item_;
    LogSink& log_;
};

}  // namespace nuvora
