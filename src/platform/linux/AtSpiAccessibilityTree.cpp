#include "platform/linux/AtSpiAccessibilityTree.h"

#include <atomic>
#include <limits>
#include <set>

#include "platform/linux/AtSpiElement.h"

namespace nuvora {

namespace {

const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

QString nextConnectionName() {
    static std::atomic<int> count{0};
    return QStringLiteral("nuvora-atspi-%1").arg(++count);
}

}  // namespace

AtSpiAccessibilityTree::AtSpiAccessibilityTree(QDBusConnection sessionBus, AtSpiCalls::Limits limits)
    : session_(std::move(sessionBus)), limits_(limits), connectionName_(nextConnectionName()) {}

AtSpiAccessibilityTree::~AtSpiAccessibilityTree() {
    if (connected_) QDBusConnection::disconnectFromBus(connectionName_);
}

QString AtSpiAccessibilityTree::busAddress() const {
    const QString fromEnvironment = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    const auto args = AtSpiCalls(session_, QStringLiteral("org.a11y.Bus"), limits_)
                          .call(QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
                                QStringLiteral("GetAddress"));
    if (!args || args->isEmpty() || args->front().typeId() != QMetaType::QString) return {};
    return args->front().toString();
}

std::optional<QDBusConnection> AtSpiAccessibilityTree::accessibilityBus() const {
    std::lock_guard lock(mutex_);
    if (connected_) {
        QDBusConnection bus(connectionName_);
        if (bus.isConnected()) return bus;
        // The bus went away (the session's accessibility service restarted).
        QDBusConnection::disconnectFromBus(connectionName_);
        connected_ = false;
        processes_.clear();
    }
    const QString address = busAddress();
    if (address.isEmpty()) return std::nullopt;
    QDBusConnection bus = QDBusConnection::connectToBus(address, connectionName_);
    connected_ = true;
    if (bus.isConnected()) return bus;
    QDBusConnection::disconnectFromBus(connectionName_);
    connected_ = false;
    return std::nullopt;
}

bool AtSpiAccessibilityTree::isTrusted() const { return accessibilityBus().has_value(); }

std::optional<quint32> AtSpiAccessibilityTree::processOf(const QDBusConnection& bus, const QString& name) const {
    {
        std::lock_guard lock(mutex_);
        if (auto it = processes_.find(name); it != processes_.end()) return it->second;
    }
    // The bus itself answers this, never the application behind the name.
    const auto args = AtSpiCalls(bus, QStringLiteral("org.freedesktop.DBus"), limits_)
                          .call(QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
                                QStringLiteral("GetConnectionUnixProcessID"), {name});
    if (!args || args->isEmpty()) return std::nullopt;
    bool ok = false;
    const quint32 pid = args->front().toUInt(&ok);
    if (!ok) return std::nullopt;
    std::lock_guard lock(mutex_);
    // A unique name is never given twice, so its process stays the same.
    if (name.startsWith(QLatin1Char(':'))) processes_[name] = pid;
    return pid;
}

std::vector<std::shared_ptr<AccessibilityElement>> AtSpiAccessibilityTree::windows(qint64 processID) const {
    const auto shown = shownWindows(processID);
    return {shown.begin(), shown.end()};
}

std::vector<std::shared_ptr<AtSpiElement>> AtSpiAccessibilityTree::shownWindows(qint64 processID) const {
    if (processID <= 0) return {};
    const auto bus = accessibilityBus();
    if (!bus) return {};
    const auto args = AtSpiCalls(*bus, kRegistry, limits_)
                          .call(kRootPath, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren"));
    if (!args || args->isEmpty()) return {};
    const auto applications = AtSpiCalls::references(args->front(), std::numeric_limits<std::size_t>::max());
    {
        // Forget the processes of applications that have left.
        std::set<QString> present;
        for (const auto& app : applications) present.insert(app.service);
        std::lock_guard lock(mutex_);
        std::erase_if(processes_, [&](const auto& entry) { return !present.count(entry.first); });
    }
    std::vector<std::shared_ptr<AtSpiElement>> out;
    for (const auto& app : applications) {
        if (processOf(*bus, app.service) != quint32(processID)) continue;
        const AtSpiElement root(std::make_shared<AtSpiCalls>(*bus, app.service, limits_), app.path);
        for (auto& window : root.childElements(AtSpiElement::Listing::evenIfHidden)) {
            if (window->isShown()) out.push_back(std::move(window));
        }
    }
    return out;
}

std::shared_ptr<AccessibilityElement> AtSpiAccessibilityTree::mainWindow(qint64 processID) const {
    for (auto& window : shownWindows(processID)) {
        if (window->isActive()) return window;
    }
    return nullptr;
}

}  // namespace nuvora
