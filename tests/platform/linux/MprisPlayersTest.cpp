/*
 * Checks the Linux media backends against real D-Bus traffic: a private bus, players in processes
 * of their own, and two connections, one for the code under test and one for the test itself.
 * Commands go out through the backends and are confirmed from the other side, by asking the player
 * what it was called with or by running playerctl. News travels the other way, from a player's
 * signal to the monitor's track or to a notification. Nearly all of this is asynchronous, so the
 * tests turn the event loop until a condition holds. The last part repeats it with mpv playing a
 * generated tone.
 */
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

#include "base/Clock.h"
#include "base/QtScheduler.h"
#include "base/ThreadPoolExecutor.h"
#include "media/MediaMonitor.h"
#include "model/AppSettings.h"
#include "platform/linux/LinuxRunningApps.h"
#include "platform/linux/MprisClient.h"
#include "platform/linux/MprisMediaRemote.h"
#include "platform/linux/MprisPlayerNotifications.h"
#include "platform/linux/MprisScriptBridge.h"
#include "support/FakeAccessibilityTree.h"
#include "support/FakeAudioDeviceState.h"
#include "support/FakeHttpClient.h"
#include "support/FakeMediaKeyPoster.h"
#include "support/FakeSettingsBackend.h"
#include "support/FakeWorkspace.h"
#include "support/PrivateDBus.h"

namespace nuvora::testing {
namespace {

const QString kSpotifyBus = QStringLiteral("org.mpris.MediaPlayer2.spotify");

// A bus of our own with players on it, each a process of its own.
class MprisBus : public ::testing::Test {
protected:
    // The bus has to run before anything connects to it. The two connections count as different
    // senders there, which lets a test play a stranger to the code that uses the island's.
    void SetUp() override {
        QString why;
        ASSERT_TRUE(bus.start(&why)) << why.toStdString();
        island = bus.connect(QStringLiteral("island"));
        outside = bus.connect(QStringLiteral("outside"));
        ASSERT_TRUE(island.isConnected() && outside.isConnected());
        env = QProcessEnvironment::systemEnvironment();
        // Child processes find the session bus through this variable. Without it they would join
        // the desktop's own bus.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    }
    // Ends the players while the bus still runs, and waits for each so that none is left when its
    // QProcess is destroyed.
    void TearDown() override {
        for (auto& p : processes) {
            p->kill();
            p->waitForFinished(5000);
        }
    }

    // The reference stays valid when more processes are started, because the vector holds pointers
    // and only those move as it grows.
    QProcess& start(const QString& program, const QStringList& args) {
        processes.push_back(std::make_unique<QProcess>());
        QProcess& p = *processes.back();
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(program, args);
        // ASSERT cannot be used in a function that returns a value, so a failed start is recorded
        // and the test goes on.
        EXPECT_TRUE(p.waitForStarted(5000)) << program.toStdString();
        return p;
    }

    // The tests' own player under the given name, once it owns it.
    QProcess& startPlayer(const QString& name, const QStringList& more = {}) {
        QProcess& p = start(QStringLiteral(NUVORA_MPRIS_PLAYER), QStringList{QStringLiteral("--name"), name} + more);
        // Waits in slices of 50 ms, with the event loop turning in between. Once the line is there
        // the player owns its name, and calls to it will find it.
        EXPECT_TRUE(pumpUntil([&] { return p.canReadLine() || p.waitForReadyRead(50); }, 10000));
        EXPECT_EQ(p.readLine().trimmed(), QByteArray("ready"));
        return p;
    }

    // Speaks to the test player through an interface of its own, next to the MPRIS one. The call
    // blocks for up to five seconds, and a failure comes back as an error message that the caller
    // has to look at.
    QDBusMessage control(const QString& name, const char* method, const QVariantList& args = {}) {
        QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.mpris.MediaPlayer2.") + name,
                                                        QStringLiteral("/org/mpris/MediaPlayer2"),
                                                        QStringLiteral("org.nuvora.TestPlayer"), QLatin1String(method));
        m.setArguments(args);
        return outside.call(m, QDBus::Block, 5000);
    }
    QStringList callsOf(const QString& name) {
        const QDBusMessage reply = control(name, "Calls");
        return reply.arguments().isEmpty() ? QStringList() : reply.arguments().front().toStringList();
    }
    // The length is in microseconds, as in MPRIS: 215000000 stands for 215 seconds.
    void announce(const QString& name, const char* status, const char* title, const char* artist, qlonglong us) {
        control(name, "Announce",
                {QString::fromLatin1(status), QString::fromLatin1(title), QString::fromLatin1(artist),
                 QStringLiteral("Album"), us});
    }

    // What playerctl, from outside the program, says of a player.
    QString playerctl(const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("playerctl"), args);
        // Gives an empty text when the tool does not finish in time. The callers ask again in a
        // loop, so one slow answer does no harm.
        if (!p.waitForFinished(5000)) return {};
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    PrivateDBus bus;
    // QDBusConnection has no default constructor. These two begin as unconnected placeholders and
    // are replaced in SetUp.
    QDBusConnection island{QString()};
    QDBusConnection outside{QString()};
    QProcessEnvironment env;
    std::vector<std::unique_ptr<QProcess>> processes;
};

// The island's media monitor on real time, with the Linux backends on the bus.
struct LiveMonitor {
    explicit LiveMonitor(QDBusConnection bus)
        : notifications(bus), apps(bus), bridge(bus), remote(bus),
          monitor(MediaMonitor::Dependencies{settings, scheduler, clock, executor, bridge, notifications, apps, remote,
                                             keys, workspace, accessibility, QString(), device, {}, http}) {}
    // Runs before any member is destroyed, so background work that still uses the bridge or the
    // monitor finishes first.
    ~LiveMonitor() { executor.waitForDone(); }

    QtScheduler scheduler;
    SystemClock clock;
    ThreadPoolExecutor executor;
    FakeSettingsBackend store;
    AppSettings settings{store};
    MprisPlayerNotifications notifications;
    LinuxRunningApps apps;
    MprisScriptBridge bridge;
    MprisMediaRemote remote;
    FakeMediaKeyPoster keys;
    FakeWorkspace workspace;
    FakeAccessibilityTree accessibility;
    FakeAudioDeviceState device;
    FakeHttpClient http;
    // Declared last, so that everything it is built from exists before it and outlives it.
    MediaMonitor monitor;

    bool runs(const QString& id) const {
        const auto list = apps.runningApplications();
        return std::any_of(list.begin(), list.end(), [&](const RunningApp& a) { return a.bundleID == id; });
    }
};

TEST_F(MprisBus, SpotifysAnnouncementsReachTheTrackItsCommandsReachThePlayerAndQuittingClearsIt) {
    LiveMonitor live(island);
    // Keeps every title reported, so that one shown only for a moment is still found further down.
    std::vector<QString> titles;
    Connection seen = live.monitor.track.subscribe([&](const MediaTrack& t) { titles.push_back(t.title); });

    startPlayer(QStringLiteral("spotify"));
    // Both backends listen on the same bus but learn of the player separately. Being listed as
    // running does not yet mean that its signals are accepted.
    ASSERT_TRUE(pumpUntil([&] { return live.runs(QStringLiteral("com.spotify.client")); }));
    // The owner becomes known asynchronously: announce until it is believed.
    ASSERT_TRUE(pumpUntil(
        [&] {
            announce(QStringLiteral("spotify"), "Playing", "First Song", "The Band", 215000000);
            // Gives each announcement 300 ms to arrive before the next is sent, for about ten
            // seconds in all.
            return pumpUntil([&] { return live.monitor.track->title == QLatin1String("First Song"); }, 300);
        },
        10000));
    EXPECT_EQ(live.monitor.track->artist, QStringLiteral("The Band"));
    // Microseconds have become seconds on the way: 215000000 gives 215.
    EXPECT_DOUBLE_EQ(live.monitor.track->duration, 215);
    EXPECT_TRUE(live.monitor.track->isPlaying);
    EXPECT_EQ(live.monitor.activeSourceBundleID.get(), QStringLiteral("com.spotify.client"));

    // A stranger sending the same signal is not believed; the player's own
    // announcement after it shows the stranger's has been seen.
    QDBusMessage fake = QDBusMessage::createSignal(QStringLiteral("/org/mpris/MediaPlayer2"),
                                                   QStringLiteral("org.freedesktop.DBus.Properties"),
                                                   QStringLiteral("PropertiesChanged"));
    QVariantMap meta{{QStringLiteral("xesam:title"), QStringLiteral("Planted")}};
    fake << QStringLiteral("org.mpris.MediaPlayer2.Player")
         << QVariantMap{{QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")}, {QStringLiteral("Metadata"), meta}}
         << QStringList();
    // Sent over the outside connection, whose unique bus name is not the one that owns the Spotify
    // name. That is all that sets it apart from the player's own signal.
    ASSERT_TRUE(outside.send(fake));
    // Comes surely later: the player announces only when this call reaches it, and the call leaves
    // the same connection after the planted signal.
    announce(QStringLiteral("spotify"), "Playing", "Second Song", "The Band", 100000000);
    ASSERT_TRUE(pumpUntil([&] { return live.monitor.track->title == QLatin1String("Second Song"); }));
    // Searches all titles seen and not just the current one, which the second song would have
    // replaced.
    EXPECT_EQ(std::count(titles.begin(), titles.end(), QStringLiteral("Planted")), 0);

    // The island's commands reach the player through the script bridge.
    live.monitor.nextTrack();
    ASSERT_TRUE(pumpUntil([&] { return callsOf(QStringLiteral("spotify")).contains(QStringLiteral("Next")); }));
    live.monitor.togglePlayPause();
    // Checked before the event loop turns again: the monitor flips its own state at once and does
    // not wait for the player to confirm.
    EXPECT_FALSE(live.monitor.track->isPlaying);
    ASSERT_TRUE(pumpUntil([&] { return playerctl({QStringLiteral("-p"), QStringLiteral("spotify"), QStringLiteral("status")}) ==
                                       QLatin1String("Paused"); }));
    live.monitor.seek(0.5);
    ASSERT_TRUE(pumpUntil([&] {
        // The seek takes a fraction of the track: 0.5 of 100 seconds is 50 seconds, or 50000000
        // microseconds. It also has to name the track, as SetPosition requires.
        return callsOf(QStringLiteral("spotify")).contains(QStringLiteral("SetPosition /track/1 50000000"));
    }));

    // Quitting gives up the name, and the track goes with it.
    control(QStringLiteral("spotify"), "Quit");
    // The player sends no farewell that the monitor could rely on. Losing the owner of the bus
    // name is what clears the track.
    ASSERT_TRUE(pumpUntil([&] { return live.monitor.track->title == MediaTrack::empty().title; }));
    EXPECT_TRUE(live.monitor.activeSourceBundleID.get().isEmpty());
}

TEST_F(MprisBus, TheBridgeAnswersTheSpotifyQueryAndGivesUpOnAHungPlayer) {
    startPlayer(QStringLiteral("spotify"), {QStringLiteral("--status"), QStringLiteral("Playing"), QStringLiteral("--title"),
                                            QStringLiteral("Song"), QStringLiteral("--artist"), QStringLiteral("Artist"),
                                            QStringLiteral("--album"), QStringLiteral("Album"),
                                            QStringLiteral("--length-us"), QStringLiteral("215500000")});
    MprisScriptBridge bridge(island, 800);
    // The fields are joined by "||" as the script's own answer would be, and the length is turned
    // into seconds: 215500000 becomes 215.5.
    EXPECT_EQ(bridge.run(MediaMonitor::spotifyQueryScript()), QStringLiteral("playing||Song||Artist||Album||215.5||0"));
    EXPECT_EQ(bridge.run(MediaMonitor::musicQueryScript()), std::nullopt);  // no such player here
    // A command that worked gives an empty text. No value at all means that there was no answer,
    // so the two must not be mixed up.
    EXPECT_EQ(bridge.run(QStringLiteral("tell application \"Spotify\" to set player position to 12.5")), QString());
    // 12.5 seconds become 12500000 microseconds.
    EXPECT_TRUE(callsOf(QStringLiteral("spotify")).contains(QStringLiteral("SetPosition /track/1 12500000")));
    // The bridge answers the scripts it recognises and nothing else. Other text is turned down and
    // never reaches a shell.
    EXPECT_EQ(bridge.run(QStringLiteral("do shell script \"rm -rf /\"")), std::nullopt);

    // From here on the player keeps its name but stops answering, so the query cannot fail early
    // for want of a player.
    control(QStringLiteral("spotify"), "Hang", {true});
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(bridge.run(MediaMonitor::spotifyQueryScript()), std::nullopt);
    // A loose limit for slow machines, yet well below the 25 seconds that D-Bus calls wait by
    // default.
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST_F(MprisBus, ABrowsersTabScanFindsAPlayingPageThatPublishesItsAddress) {
    const QString page = QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ");
    // Browsers add an instance to their bus name, so the scan has to match the part before it.
    // Both instances play, but only this one publishes an address.
    startPlayer(QStringLiteral("chrome.instance7"), {QStringLiteral("--status"), QStringLiteral("Playing"),
                                                     QStringLiteral("--title"), QStringLiteral("Song - YouTube"),
                                                     QStringLiteral("--url"), page});
    startPlayer(QStringLiteral("chrome.instance8"), {QStringLiteral("--status"), QStringLiteral("Playing"),
                                                     QStringLiteral("--title"), QStringLiteral("No Address")});
    MprisScriptBridge bridge(island);
    const QString chrome = MediaMonitor::chromiumTabScanScript(QStringLiteral("Google Chrome"));
    // Title and address joined by "||". The second instance adds nothing, since a page without an
    // address cannot be told apart.
    EXPECT_EQ(bridge.run(chrome), QStringLiteral("Song - YouTube||") + page);
    // An empty text, not a missing value: the scan was understood and found no such browser.
    EXPECT_EQ(bridge.run(MediaMonitor::chromiumTabScanScript(QStringLiteral("Brave Browser"))), QString());
    EXPECT_EQ(bridge.run(MediaMonitor::safariTabScanScript()), QString());

    control(QStringLiteral("chrome.instance7"), "Announce",
            {QStringLiteral("Paused"), QStringLiteral("Song - YouTube"), QString(), QString(), qlonglong(0)});
    // Needs no wait, because the announcement has been made when control returns and the bridge
    // then asks the player afresh.
    EXPECT_EQ(bridge.run(chrome), QString());  // only a page that plays
}

// A real player from the distribution: mpv with its MPRIS plugin, playing a
// generated tone whose tags name the track.
class MpvPlayer : public MprisBus {
protected:
    // The base class comes first, since mpv needs the bus and its address in the environment.
    void SetUp() override {
        MprisBus::SetUp();
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("mpv")).isEmpty()) << "mpv is not installed";
        ASSERT_TRUE(QFile::exists(QLatin1String(kPlugin))) << "mpv-mpris is not installed";
        ASSERT_TRUE(dir.isValid());
        file = dir.path() + QStringLiteral("/tone.wav");
        writeTone(file);
    }

    // Writes three seconds of mono sound with 16 bits a sample: 8000 * 3 = 24000 samples, or 48000
    // bytes. The tags are part of the file, so the title and artist expected later come from here.
    static void writeTone(const QString& path) {
        const int rate = 8000;
        QByteArray samples;
        for (int i = 0; i < rate * 3; ++i) {
            // A sine of 440 Hz. Its peak of 6000 is well within the 32767 that a signed 16-bit
            // sample can hold.
            const auto v = static_cast<qint16>(6000 * std::sin(2 * M_PI * 440 * i / rate));
            // Copies the bytes as they lie in memory. WAV wants the low byte first, so this and
            // the helpers below count on a little-endian machine.
            samples.append(reinterpret_cast<const char*>(&v), 2);
        }
        auto chunk = [](const char* id, QByteArray body) {
            // RIFF chunks start at even offsets, so an odd body gets a zero byte: "Test Tone"
            // grows from 9 bytes to 10.
            if (body.size() % 2) body.append('\0');
            // Takes exactly four characters, which is why the id "fmt " is given with its space.
            QByteArray out(id, 4);
            const auto size = static_cast<quint32>(body.size());
            out.append(reinterpret_cast<const char*>(&size), 4);
            return out + body;
        };
        auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
        auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
        // In order: plain PCM, one channel, 8000 samples a second, 8000 * 2 = 16000 bytes a
        // second, 2 bytes a frame and 16 bits a sample.
        const QByteArray format = le16(1) + le16(1) + le32(rate) + le32(rate * 2) + le16(2) + le16(16);
        const QByteArray info = QByteArray("INFO") + chunk("INAM", "Test Tone") + chunk("IART", "Nuvora Band");
        // The tags stand before the samples, so a reader meets them without going through the
        // sound first.
        const QByteArray body = QByteArray("WAVE") + chunk("fmt ", format) + chunk("LIST", info) + chunk("data", samples);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The size in the header counts from "WAVE" on, so it is 8 bytes less than the file.
        out.write(QByteArray("RIFF") + le32(static_cast<quint32>(body.size())) + body);
    }

    // Leaves the user's own configuration out and loads the MPRIS plugin by its path. The null
    // output needs no sound card, and the endless loop keeps the three seconds from running out
    // while the test still works with the player.
    QProcess& startMpv() {
        return start(QStringLiteral("mpv"), {QStringLiteral("--no-config"), QStringLiteral("--script=") + QLatin1String(kPlugin),
                                             QStringLiteral("--ao=null"), QStringLiteral("--no-video"),
                                             QStringLiteral("--loop=inf"), QStringLiteral("--really-quiet"), file});
    }

    static constexpr const char* kPlugin = "/usr/lib/mpv-mpris/mpris.so";
    QTemporaryDir dir;
    QString file;
};

TEST_F(MpvPlayer, IsSeenRunningIsReadIsCommandedAndAnnouncesAndItsQuitIsNoticed) {
    const QString name = QStringLiteral("org.mpris.MediaPlayer2.mpv");
    LinuxRunningApps apps(island);
    // Maps mpv's bus name to a notification name made up for this test, so the handler below can
    // tell its own posts by that name.
    MprisPlayerNotifications notifications(island, {{name, QStringLiteral("test.mpv"), QStringLiteral("Duration")}});
    std::vector<QVariantMap> announced;
    Connection heard = notifications.posted.connect([&](const QString& n, const QVariantMap& info) {
        if (n == QLatin1String("test.mpv")) announced.push_back(info);
    });
    std::vector<RunningApp> quit;
    Connection gone = apps.applicationTerminated.connect([&](const RunningApp& a) { quit.push_back(a); });

    startMpv();
    auto runs = [&] {
        const auto list = apps.runningApplications();
        return std::any_of(list.begin(), list.end(), [](const RunningApp& a) { return a.bundleID == QLatin1String("mpv"); });
    };
    // Starting the process is not enough: the plugin still has to load and take its name on the
    // bus.
    ASSERT_TRUE(pumpUntil(runs, 10000));

    MprisClient client(island);
    std::optional<MprisPlayerState> state;
    // The tags are read a moment after the file starts.
    ASSERT_TRUE(pumpUntil([&] {
        // Kept outside the lambda, so that the checks below look at the very answer that met the
        // condition.
        state = client.state(name, 2000);
        return state && state->status == QLatin1String("Playing") && state->title == QLatin1String("Test Tone");
    }));
    EXPECT_EQ(state->title, QStringLiteral("Test Tone"));
    EXPECT_EQ(state->artists, QStringList{QStringLiteral("Nuvora Band")});
    ASSERT_TRUE(state->lengthMicroseconds);
    // Three seconds are 3000000 microseconds. The margin of 0.1 seconds allows for how the player
    // measures the file.
    EXPECT_NEAR(static_cast<double>(*state->lengthMicroseconds), 3e6, 1e5);
    EXPECT_EQ(client.identityOf(name, 2000), QStringLiteral("mpv"));

    // Commanded the way non-scripted sources are, and checked from outside.
    MprisMediaRemote remote(island);
    // Command 1 has to leave the player paused, which playerctl confirms without going through the
    // code under test.
    ASSERT_TRUE(remote.sendCommand(1, QStringLiteral("mpv")));
    ASSERT_TRUE(pumpUntil([&] { return playerctl({QStringLiteral("-p"), QStringLiteral("mpv"), QStringLiteral("status")}) ==
                                       QLatin1String("Paused"); }));
    ASSERT_TRUE(pumpUntil([&] {
        // Looks at the latest announcement, since earlier ones from the start of playback may
        // already be in the list.
        return !announced.empty() && announced.back().value(QStringLiteral("Player State")) == QLatin1String("Paused");
    }));
    EXPECT_EQ(announced.back().value(QStringLiteral("Name")).toString(), QStringLiteral("Test Tone"));
    EXPECT_EQ(announced.back().value(QStringLiteral("Artist")).toString(), QStringLiteral("Nuvora Band"));

    ASSERT_TRUE(remote.setElapsedTime(1.5, QStringLiteral("mpv")));
    // The player is paused, so its position stays put while it is asked for. The ok flag keeps an
    // empty answer from counting as position 0.
    ASSERT_TRUE(pumpUntil([&] {
        bool ok = false;
        const double at = playerctl({QStringLiteral("-p"), QStringLiteral("mpv"), QStringLiteral("position")}).toDouble(&ok);
        return ok && std::abs(at - 1.5) < 0.3;
    }));
    // Command 0 sets it playing again. With an empty source the remote has to find the player by
    // itself.
    ASSERT_TRUE(remote.sendCommand(0, QString()));  // no source: the one player there
    ASSERT_TRUE(pumpUntil([&] { return playerctl({QStringLiteral("-p"), QStringLiteral("mpv"), QStringLiteral("status")}) ==
                                       QLatin1String("Playing"); }));
    // Unlike an empty source, a named one is binding: mpv is there, but it must not stand in for
    // Spotify.
    EXPECT_FALSE(remote.raise(QStringLiteral("com.spotify.client")));  // never another application's player
    const std::optional<RemoteTrack> playing = remote.nowPlaying(QStringLiteral("mpv"));
    ASSERT_TRUE(playing);
    EXPECT_EQ(playing->title, QStringLiteral("Test Tone"));
    EXPECT_EQ(playing->artist, QStringLiteral("Nuvora Band"));
    ASSERT_TRUE(playing->duration);
    // Here the length comes in seconds, where the client above gave microseconds.
    EXPECT_NEAR(*playing->duration, 3.0, 0.1);
    EXPECT_FALSE(remote.nowPlaying(QStringLiteral("org.videolan.vlc")));

    // Only mpv was started in this test, so it is the last process. It is asked to end and not
    // killed, so it can shut down by itself.
    processes.back()->terminate();
    ASSERT_TRUE(processes.back()->waitForFinished(5000));
    // The end of the process is known at once, but the news that its name is gone still has to
    // arrive over the bus.
    ASSERT_TRUE(pumpUntil([&] { return !quit.empty(); }, 10000));
    EXPECT_EQ(quit.front().bundleID, QStringLiteral("mpv"));
    // Whoever hears of the quit must already find the application missing from the list.
    EXPECT_FALSE(runs());
}

}  // namespace
}  // namespace nuvora::testing
