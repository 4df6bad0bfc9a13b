#pragma once

#include <QString>

#include "platform/BrowserPages.h"
#include "platform/linux/ChildProcess.h"

namespace nuvora {

// Finds the browser's process in /proc (as ProcRunningApplications names
// processes) and starts its own executable with the address as the one
// argument: a running browser opens it in a tab.
class ProcBrowserPages final : public BrowserPages {
public:
    explicit ProcBrowserPages(QString root = QStringLiteral("/proc"), StartProcess start = detachedStart())
        : root_(std::move(root)), start_(std::move(start)) {}
    bool openPage(const QString& applicationID, const QString& address) override;

private:
    QString root_;
    StartProcess start_;
};

}  // namespace nuvora
