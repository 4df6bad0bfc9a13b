#pragma once

#include <QString>
#include <QUrl>

namespace nuvora {

// The desktop's answers about the three permissions the program needs, and
// the ways to ask for them. The quick checks are for the main thread; the
// others may block and run off it.
class PermissionProbe {
public:
    virtual ~PermissionProbe() = default;

    // Quick: may this process watch and take keyboard input?
    virtual bool isAccessibilityTrusted() = 0;
    // Quick: may it capture the screen, as far as is known without asking?
    virtual bool preflightScreenCapture() = 0;
    // Blocking: does a capture of the shareable content list a display?
    virtual bool shareableContentHasDisplay() = 0;
    // Blocking: may it send automation events to the application, asking the
    // user first when askUser is set?
    virtual bool mayAutomate(const QString& applicationID, bool askUser) = 0;

    // Shows the desktop's own prompt for input access, where it has one.
    virtual void promptForAccessibility() = 0;
    // Asks the desktop for screen capture; the answer comes with a later check.
    virtual void requestScreenCapture() = 0;
    // Opens the desktop's privacy settings page at address, where it has one.
    virtual void openSettingsPane(const QUrl& address) = 0;
};

}  // namespace nuvora
