#include "platform/linux/DBusSingleInstance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <utility>

#include "platform/linux/LocalSocketSingleInstance.h"

namespace nuvora {

namespace {

// The exported object: its one slot is the Reopen method.
class ReopenReceiver final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.nuvora.Island")

public:
    explicit ReopenReceiver(std::function<void()> onReopen) : onReopen_(std::move(onReopen)) {}

public Q_SLOTS:
    void Reopen() {  // named as the method on the bus
        if (onReopen_) onReopen_();
    }

private:
    std::function<void()> onReopen_;
};

}  // namespace

DBusSingleInstance::DBusSingleInstance(QDBusConnection bus, QString serviceName)
    : bus_(std::move(bus)), serviceName_(std::move(serviceName)) {}

DBusSingleInstance::~DBusSingleInstance() {
    if (!ownsName_) return;
    bus_.unregisterObject(QString::fromLatin1(kObjectPath));
    bus_.unregisterService(serviceName_);
}

SingleInstance::Claim DBusSingleInstance::claim(std::function<void()> onReopen) {
    if (!bus_.isConnected()) return Claim::first;
    // The object goes up before the name, so a caller that sees the name can
    // always reach Reopen.
    receiver_ = std::make_unique<ReopenReceiver>(std::move(onReopen));
    const QString path = QString::fromLatin1(kObjectPath);
    const bool exported = bus_.registerObject(path, receiver_.get(), QDBusConnection::ExportAllSlots);
    if (exported && bus_.registerService(serviceName_)) {
        ownsName_ = true;
        return Claim::first;
    }
    if (exported) bus_.unregisterObject(path);
    receiver_.reset();

    QDBusConnectionInterface* names = bus_.interface();
    if (names == nullptr || !names->isServiceRegistered(serviceName_).value()) return Claim::first;
    const QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName_, path, QString::fromLatin1(kInterface), QStringLiteral("Reopen"));
    // Events keep flowing while it waits, so an owner in this same process
    // (as in tests) can answer.
    bus_.call(call, QDBus::BlockWithGui, kReopenTimeoutMs);
    return Claim::alreadyRunning;
}

std::unique_ptr<SingleInstance> makeSingleInstance(const QDBusConnection& bus, const QString& socketPath) {
    if (bus.isConnected()) return std::make_unique<DBusSingleInstance>(bus);
    return std::make_unique<LocalSocketSingleInstance>(socketPath);
}

std::unique_ptr<SingleInstance> makeLinuxSingleInstance() {
    return makeSingleInstance(QDBusConnection::sessionBus(), LocalSocketSingleInstance::defaultSocketPath());
}

}  // namespace nuvora

#include "DBusSingleInstance.moc"
