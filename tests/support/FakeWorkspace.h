#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "platform/Workspace.h"

namespace nuvora::testing {

// A frontmost application the test sets and activations it fires; records
// what is opened, activated and quit, and answers with openResult and running.
class FakeWorkspace final : public Workspace {
public:
    QString frontmostApplicationID() const override { return frontmost; }
    bool openApplication(const QString& applicationID) override {
        openedApplications.append(applicationID);
        return openResult;
    }

    std::vector<RunningApplication> runningApplications() const override { return running; }
    QString ownApplicationID() const override { return own; }
    bool activateApplication(qint64 processID) override {
        activatedProcesses.push_back(processID);
        for (const RunningApplication& app : running) {
            if (app.processID == processID) return true;
        }
        return false;
    }
    void quitApplication(const QString& name) override { quitApplications.append(name); }

    // Brings id to the front and tells the observers, as the desktop would.
    void activate(const QString& id) {
        frontmost = id;
        applicationActivated.notify(id);
    }

    QString frontmost;
    QString own = QStringLiteral("nuvora-island");
    bool openResult = true;
    QStringList openedApplications;
    std::vector<RunningApplication> running;
    std::vector<qint64> activatedProcesses;
    QStringList quitApplications;
};

}  // namespace nuvora::testing
