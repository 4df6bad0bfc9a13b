#pragma once

#include <QString>

#include "platform/PermissionProbe.h"

namespace nuvora {

// X11 grants nothing per application: input can be watched and taken and
// other windows driven wherever the X display can be reached, and the screen
// capture the island needs (the system audio) works wherever the sound
// server has a monitor source to read. There are no privacy panes to open or
// prompts to show.
class LinuxPermissionProbe final : public PermissionProbe {
public:
    // displayName: the X display, empty for $DISPLAY.
    explicit LinuxPermissionProbe(QString displayName = {});

    bool isAccessibilityTrusted() override { return displayReachable_; }
    bool preflightScreenCapture() override { return false; }
    bool shareableContentHasDisplay() override;
    bool mayAutomate(const QString& applicationID, bool askUser) override;
    void promptForAccessibility() override {}
    void requestScreenCapture() override {}
    void openSettingsPane(const QUrl&) override {}

private:
    bool displayReachable_ = false;
};

}  // namespace nuvora
