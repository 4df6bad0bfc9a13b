#pragma once

#include <QStringList>
#include <QUrl>

#include <map>
#include <vector>

#include "platform/PermissionProbe.h"

namespace nuvora::testing {

// Answers the test sets, and a record of what was asked.
struct FakePermissionProbe final : PermissionProbe {
    bool trusted = false;
    bool preflight = false;
    bool hasDisplay = false;
    std::map<QString, bool> automationAllowed;  // by application id; missing: refused

    int shareableContentChecks = 0;
    QStringList automationAsked;  // "id" or "id?" when the user was asked
    int accessibilityPrompts = 0;
    int screenCaptureRequests = 0;
    std::vector<QUrl> openedPanes;

    bool isAccessibilityTrusted() override { return trusted; }
    bool preflightScreenCapture() override { return preflight; }
    bool shareableContentHasDisplay() override {
        ++shareableContentChecks;
        return hasDisplay;
    }
    bool mayAutomate(const QString& applicationID, bool askUser) override {
        automationAsked << (askUser ? applicationID + QLatin1Char('?') : applicationID);
        const auto it = automationAllowed.find(applicationID);
        return it != automationAllowed.end() && it->second;
    }
    void promptForAccessibility() override { ++accessibilityPrompts; }
    void requestScreenCapture() override { ++screenCaptureRequests; }
    void openSettingsPane(const QUrl& address) override { openedPanes.push_back(address); }
};

}  // namespace nuvora::testing
