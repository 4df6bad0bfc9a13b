#pragma once

#include <QString>
#include <QStringList>

#include "platform/Workspace.h"

namespace nuvora::testing {

// A frontmost application the test sets and activations it fires; records
// what is opened and answers with openResult.
class FakeWorkspace final : public Workspace {
public:
    QString frontmostApplicationID() const override { return frontmost; }
    bool openApplication(const QString& applicationID) override {
        openedApplications.append(applicationID);
        return openResult;
    }

    // Brings id to the front and tells the observers, as the desktop would.
    void activate(const QString& id) {
        frontmost = id;
        applicationActivated.notify(id);
    }

    QString frontmost;
    bool openResult = true;
    QStringList openedApplications;
};

}  // namespace nuvora::testing
