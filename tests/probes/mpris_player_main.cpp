// A small media player on the session bus for the tests and the smoke run:
// it owns org.mpris.MediaPlayer2.<name>, answers the MPRIS interfaces, notes
// every command it gets, and is driven from outside through
// org.nuvora.TestPlayer (Announce, Calls, Hang, Quit).
//   mpris_player --name spotify [--status Playing --title T --artist A --album B --length-us N --url U]

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QTimer>

#include <cstdio>

namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kControl = QStringLiteral("org.nuvora.TestPlayer");

// One virtual object answers every interface on the path, with handleMessage doing the dispatch by
// interface and member. The public fields are the whole player state: main fills them before
// registering the object, and later messages change them.
class Player final : public QDBusVirtualObject {
public:
    QString name;
    QString status = QStringLiteral("Stopped");
    QString title;
    QString artist;
    QString album;
    QString url;  // the page or file it plays, when it tells
    qlonglong lengthUs = 0;
    qlonglong positionUs = 0;
    // Holds the player and root commands in order of arrival, each as the member name followed by
    // its arguments; control and property calls are not noted.
    QStringList calls;
    bool hung = false;

    // Only the interface elements are given here, as QtDBus places them inside the node element of
    // its introspection reply.
    QString introspect(const QString&) const override {
        return QStringLiteral("<interface name=\"org.mpris.MediaPlayer2\"/><interface name=\"org.mpris.MediaPlayer2.Player\"/>"
                              "<interface name=\"org.nuvora.TestPlayer\"/>");
    }

    QVariantMap metadata() const {
        QVariantMap m;
        // The track id is constant, so an Announce with a new title still carries the same id.
        m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(QStringLiteral("/track/1"))));
        m.insert(QStringLiteral("xesam:title"), title);
        // MPRIS defines xesam:artist as a list of strings, hence the one-element list.
        m.insert(QStringLiteral("xesam:artist"), QStringList{artist});
        m.insert(QStringLiteral("xesam:album"), album);
        m.insert(QStringLiteral("mpris:length"), lengthUs);
        // With no URL the key is left out altogether instead of being sent empty.
        if (!url.isEmpty()) m.insert(QStringLiteral("xesam:url"), url);
        return m;
    }

    QVariantMap playerProperties() const {
        return {{QStringLiteral("PlaybackStatus"), status},
                {QStringLiteral("Metadata"), metadata()},
                {QStringLiteral("Position"), positionUs},
                {QStringLiteral("CanControl"), true}};
    }

    // PropertiesChanged carries the interface name, the changed values and the names of
    // invalidated properties, here none. Position is not included, as MPRIS does not announce it
    // this way; a client has to read it.
    void announce(const QDBusConnection& bus) {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kProperties, QStringLiteral("PropertiesChanged"));
        signal << kPlayer
               << QVariantMap{{QStringLiteral("PlaybackStatus"), status}, {QStringLiteral("Metadata"), metadata()}}
               << QStringList();
        bus.send(signal);
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
        const QString iface = message.interface();
        const QString member = message.member();
        const QVariantList args = message.arguments();
        // The control interface is handled ahead of the hung check, so a hung player can still be
        // released, queried or told to quit.
        if (iface == kControl) {
            if (member == QLatin1String("Announce") && args.size() == 5) {
                status = args[0].toString();
                title = args[1].toString();
                artist = args[2].toString();
                album = args[3].toString();
                lengthUs = args[4].toLongLong();
                // The reply goes out before the signal, so the caller's answer precedes the change
                // it caused.
                bus.send(message.createReply());
                announce(bus);
            } else if (member == QLatin1String("Calls")) {
                bus.send(message.createReply(calls));
            } else if (member == QLatin1String("Hang")) {
                // Hang without an argument counts as false and releases the player.
                hung = !args.isEmpty() && args[0].toBool();
                bus.send(message.createReply());
            } else if (member == QLatin1String("Quit")) {
                bus.send(message.createReply());
                // The zero timer quits on a later turn of the event loop, once this handler has
                // returned with its reply sent.
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            } else {
                return false;
            }
            return true;
        }
        if (hung) {
            // Returning true claims the message, so QtDBus sends no error either and the caller
            // waits until its own timeout.
            message.setDelayedReply(true);  // and never answer
            return true;
        }
        if (iface == kProperties) {
            if (member == QLatin1String("GetAll")) {
                // value(0) yields an invalid variant when the argument is missing, so such a call
                // gets the root properties, as does any interface name other than the player's.
                const QString which = args.value(0).toString();
                QVariantMap all = which == kPlayer ? playerProperties()
                                                   : QVariantMap{{QStringLiteral("Identity"), name},
                                                                 {QStringLiteral("CanRaise"), true}};
                bus.send(message.createReply(all));
            } else if (member == QLatin1String("Get")) {
                const QVariant value = playerProperties().value(args.value(1).toString());
                // Get must answer with a D-Bus variant, so the value is wrapped in QDBusVariant;
                // sent bare, it would have its own type as the signature.
                bus.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
            } else {
                bus.send(message.createReply());
            }
            return true;
        }
        if (iface == kPlayer || iface == kRoot) {
            QString call = member;
            for (const QVariant& a : args) {
                // An object path does not convert through toString, so it is unpacked first.
                // SetPosition with /track/1 and 5000000 is noted as "SetPosition /track/1
                // 5000000".
                call += QLatin1Char(' ') + (a.userType() == qMetaTypeId<QDBusObjectPath>()
                                                ? a.value<QDBusObjectPath>().path()
                                                : a.toString());
            }
            // Noting the call before replying means a caller that has its answer will find the
            // command in Calls.
            calls << call;
            std::printf("call %s\n", qPrintable(call));
            std::fflush(stdout);
            bus.send(message.createReply());
            if (member == QLatin1String("Play") || member == QLatin1String("Pause") ||
                member == QLatin1String("PlayPause")) {
                // PlayPause pauses only from Playing; from Stopped or Paused it plays. Commands
                // such as Next are noted and answered but leave the status alone.
                const bool play = member == QLatin1String("Play") ||
                                  (member == QLatin1String("PlayPause") && status != QLatin1String("Playing"));
                status = play ? QStringLiteral("Playing") : QStringLiteral("Paused");
                announce(bus);
            } else if (member == QLatin1String("SetPosition") && args.size() == 2) {
                // The second argument is the position in microseconds; the track id before it is
                // not compared. No signal follows, but later reads of Position return the new
                // value.
                positionUs = args[1].toLongLong();
            }
            return true;
        }
        // False tells QtDBus that this object did not handle the message.
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Player player;
    const QStringList args = app.arguments();
    // Returns the argument after the key, or the fallback when the key is absent or stands last:
    // "--length-us 5000000" gives "5000000".
    auto option = [&args](const char* key, const QString& fallback) {
        const qsizetype i = args.indexOf(QLatin1String(key));
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
    player.name = option("--name", QStringLiteral("spotify"));
    player.status = option("--status", QStringLiteral("Stopped"));
    player.title = option("--title", QString());
    player.artist = option("--artist", QString());
    player.album = option("--album", QString());
    player.lengthUs = option("--length-us", QStringLiteral("0")).toLongLong();
    player.url = option("--url", QString());

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "mpris_player: no session bus\n");
        return 1;
    }
    // The object is registered before the name is taken, so a client that reacts to the name
    // appearing finds something answering at the path.
    if (!bus.registerVirtualObject(kPath, &player, QDBusConnection::SingleNode) ||
        !bus.registerService(QStringLiteral("org.mpris.MediaPlayer2.") + player.name)) {
        std::fprintf(stderr, "mpris_player: cannot take the name\n");
        return 1;
    }
    // Printed only once the name is owned, and flushed because stdout to a pipe is block-buffered;
    // whoever started the player can wait for this line.
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
