#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "platform/SingleInstance.h"

namespace nuvora {

// The running instance owns a well-known name on the bus and exports Reopen;
// a later launch finds the name taken and calls Reopen on its owner.
class DBusSingleInstance final : public SingleInstance {
public:
    static constexpr auto kServiceName = "app.nuvora.Island";
    static constexpr auto kObjectPath = "/app/nuvora/Island";
    static constexpr auto kInterface = "app.nuvora.Island";

    explicit DBusSingleInstance(QDBusConnection bus, QString serviceName = QString::fromLatin1(kServiceName));
    ~DBusSingleInstance() override;
    DBusSingleInstance(const DBusSingleInstance&) = delete;
    DBusSingleInstance& operator=(const DBusSingleInstance&) = delete;

    // Needs a connected bus. The call to a running owner waits at most
    // kReopenTimeoutMs, handling events meanwhile; an owner that does not answer
    // still counts as running.
    Claim claim(std::function<void()> onReopen) override;

    static constexpr int kReopenTimeoutMs = 3000;

private:
    QDBusConnection bus_;
    QString serviceName_;
    std::unique_ptr<QObject> receiver_;
    bool ownsName_ = false;
};

// The D-Bus guard on a connected bus, else the local-socket one at socketPath.
std::unique_ptr<SingleInstance> makeSingleInstance(const QDBusConnection& bus, const QString& socketPath);

}  // namespace nuvora
