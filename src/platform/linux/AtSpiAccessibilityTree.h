#pragma once

#include <QDBusConnection>
#include <QString>

#include <map>
#include <mutex>
#include <optional>

#include "platform/AccessibilityTree.h"
#include "platform/linux/AtSpiCalls.h"

namespace nuvora {

class AtSpiElement;

// Other applications' windows over AT-SPI2. The accessibility bus is the one
// AT_SPI_BUS_ADDRESS names, else the one org.a11y.Bus gives on the session
// bus (never started by asking: applications start it when they need it);
// the registry there lists the applications, each found by the process
// behind its bus name. Where no accessibility bus answers, nothing is trusted
// and every reader on top answers nothing, quietly; each later use tries to
// reach the bus again. All calls block for a bounded time (see AtSpiCalls):
// use it from the background executor only.
class AtSpiAccessibilityTree final : public AccessibilityTree {
public:
    explicit AtSpiAccessibilityTree(QDBusConnection sessionBus = QDBusConnection::sessionBus(),
                                    AtSpiCalls::Limits limits = {});
    ~AtSpiAccessibilityTree() override;
    AtSpiAccessibilityTree(const AtSpiAccessibilityTree&) = delete;
    AtSpiAccessibilityTree& operator=(const AtSpiAccessibilityTree&) = delete;

    // Whether an accessibility bus answers.
    bool isTrusted() const override;
    // The window the application marks active; null when none is.
    std::shared_ptr<AccessibilityElement> mainWindow(qint64 processID) const override;
    // The application's shown top-level windows, in its own order.
    std::vector<std::shared_ptr<AccessibilityElement>> windows(qint64 processID) const override;

private:
    std::vector<std::shared_ptr<AtSpiElement>> shownWindows(qint64 processID) const;
    std::optional<QDBusConnection> accessibilityBus() const;
    QString busAddress() const;
    std::optional<quint32> processOf(const QDBusConnection& bus, const QString& name) const;

    QDBusConnection session_;
    AtSpiCalls::Limits limits_;
    QString connectionName_;
    mutable std::mutex mutex_;
    mutable bool connected_ = false;
    mutable std::map<QString, quint32> processes_;  // unique bus name -> process id
};

}  // namespace nuvora
