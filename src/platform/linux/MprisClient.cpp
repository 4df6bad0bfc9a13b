#include "platform/linux/MprisClient.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>

#include <cmath>

#include "platform/linux/ApplicationIdentity.h"

namespace nuvora {

namespace {

// Nested dictionaries arrive still marshalled.
QVariantMap asMap(const QVariant& v) {
    if (v.canConvert<QDBusArgument>()) {
        const QDBusArgument arg = v.value<QDBusArgument>();
        if (arg.currentType() == QDBusArgument::MapType) return qdbus_cast<QVariantMap>(arg);
        return {};
    }
    if (v.typeId() == QMetaType::QVariantMap) return v.toMap();
    return {};
}

QVariant unwrap(const QVariant& v) {
    if (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>()) {
        return v.value<QDBusVariant>().variant();
    }
    return v;
}

std::optional<qint64> integerOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d) || d > 9.0e18 || d < -9.0e18) return std::nullopt;
        return static_cast<qint64>(d);
    }
    default: return std::nullopt;
    }
}

QStringList textsOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QStringList) return v.toStringList();
    if (v.typeId() == QMetaType::QString) return {v.toString()};
    if (v.canConvert<QDBusArgument>()) {
        const QDBusArgument arg = v.value<QDBusArgument>();
        if (arg.currentType() == QDBusArgument::ArrayType) return qdbus_cast<QStringList>(arg);
    }
    return {};
}

QString textOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) return v.toString();
    if (v.userType() == qMetaTypeId<QDBusObjectPath>()) return v.value<QDBusObjectPath>().path();
    return {};
}

}  // namespace

void MprisPlayerState::merge(const QVariantMap& properties) {
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const QVariant value = unwrap(it.value());
        if (it.key() == QLatin1String("PlaybackStatus")) {
            status = textOf(value);
        } else if (it.key() == QLatin1String("Position")) {
            positionMicroseconds = integerOf(value);
        } else if (it.key() == QLatin1String("Metadata")) {
            // A new metadata set replaces the old one whole.
            const QVariantMap meta = asMap(value);
            auto field = [&meta](const char* key) { return unwrap(meta.value(QLatin1String(key))); };
            title = textOf(field("xesam:title"));
            artists = textsOf(field("xesam:artist"));
            album = textOf(field("xesam:album"));
            lengthMicroseconds = integerOf(field("mpris:length"));
            trackID = textOf(field("mpris:trackid"));
            url = textOf(field("xesam:url"));
            artURL = textOf(field("mpris:artUrl"));
        }
    }
}

QString MprisClient::playerName(const QString& busName) {
    const QLatin1String prefix(kPrefix);
    if (!busName.startsWith(prefix) || busName.size() == prefix.size()) return {};
    QString name = busName.mid(prefix.size());
    // Players running more than once add ".instance<n>" (or similar) after their name.
    if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot > 0) name.truncate(dot);
    return name;
}

QString MprisClient::identityOfBusName(const QString& busName) {
    const QString name = playerName(busName);
    if (name.isEmpty()) return {};
    const QString known = ApplicationIdentity::knownIdentifier(name);
    return known.isEmpty() ? name : known;
}

QStringList MprisClient::players(int timeoutMs) const {
    const QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    const QDBusMessage reply = bus_.call(request, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    QStringList names;
    for (const QString& name : reply.arguments().front().toStringList()) {
        if (!playerName(name).isEmpty()) names << name;
    }
    names.sort();
    return names;
}

QString MprisClient::identityOf(const QString& busName, int timeoutMs) const {
    const QString name = playerName(busName);
    if (name.isEmpty()) return {};
    if (const QString known = ApplicationIdentity::knownIdentifier(name); !known.isEmpty()) return known;
    // Browsers share one player name; the owning process tells them apart.
    const QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"))
                                 << busName;
    const QDBusMessage reply = bus_.call(request, QDBus::Block, timeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        const uint pid = reply.arguments().front().toUInt();
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (pid > 0 && comm.open(QIODevice::ReadOnly)) {
            const QString process = QString::fromUtf8(comm.readAll()).trimmed();
            if (const QString known = ApplicationIdentity::knownIdentifier(process); !known.isEmpty()) return known;
        }
    }
    return name;
}

QStringList MprisClient::playersOf(const QString& identity, int timeoutMs) const {
    QStringList matching;
    if (identity.isEmpty()) return matching;
    for (const QString& name : players(timeoutMs)) {
        if (identityOf(name, timeoutMs) == identity) matching << name;
    }
    return matching;
}

std::optional<MprisPlayerState> MprisClient::state(const QString& busName, int timeoutMs) const {
    const QDBusMessage request =
        QDBusMessage::createMethodCall(busName, QLatin1String(kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
                                       QStringLiteral("GetAll"))
        << QLatin1String(kPlayerInterface);
    const QDBusMessage reply = bus_.call(request, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    MprisPlayerState state;
    state.merge(asMap(reply.arguments().front()));
    return state;
}

bool MprisClient::call(const QString& busName, const char* interface, const QString& method,
                       const QVariantList& arguments, int timeoutMs) const {
    QDBusMessage request =
        QDBusMessage::createMethodCall(busName, QLatin1String(kObjectPath), QLatin1String(interface), method);
    request.setArguments(arguments);
    const QDBusMessage reply = bus_.call(request, QDBus::Block, timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace nuvora
