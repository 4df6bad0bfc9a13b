#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/linux/DBusScreenSaverEvents.h"
#include "platform/linux/FreedesktopSoundPlayer.h"
#include "support/PrivateDBus.h"

namespace nuvora::testing {
namespace {

class DBusScreenSaverEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString why;
        if (!bus.start(&why)) GTEST_SKIP() << why.toStdString();
        island = bus.connect(QStringLiteral("island"));
        locker = bus.connect(QStringLiteral("locker"));
        stranger = bus.connect(QStringLiteral("stranger"));
        ASSERT_TRUE(island.isConnected() && locker.isConnected() && stranger.isConnected());
    }

    static void announce(QDBusConnection& from, const char* path, const char* interface, bool active) {
        QDBusMessage m = QDBusMessage::createSignal(QString::fromLatin1(path), QString::fromLatin1(interface),
                                                    QStringLiteral("ActiveChanged"));
        m << active;
        ASSERT_TRUE(from.send(m));
    }

    PrivateDBus bus;
    QDBusConnection island{QString()};
    QDBusConnection locker{QString()};
    QDBusConnection stranger{QString()};
};

TEST_F(DBusScreenSaverEventsTest, OnlyTheOwnerOfTheLockerNameIsBelieved) {
    ASSERT_TRUE(locker.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    DBusScreenSaverEvents events(island);
    int locks = 0;
    int unlocks = 0;
    Connection a = events.screenLocked.connect([&] { ++locks; });
    Connection b = events.screenUnlocked.connect([&] { ++unlocks; });

    // A client that does not own the name is ignored, even when it speaks first.
    // The owner's own announcement, sent after it, shows the stranger's was seen.
    const QString freedesktop = QStringLiteral("org.freedesktop.ScreenSaver");
    ASSERT_TRUE(pumpUntil([&] { return events.ownerOf(freedesktop) == locker.baseService(); }));
    announce(stranger, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", true);
    announce(locker, "/ScreenSaver", "org.freedesktop.ScreenSaver", false);
    ASSERT_TRUE(pumpUntil([&] { return unlocks == 1; }));
    EXPECT_EQ(locks, 0) << "the stranger's lock was believed";

    announce(locker, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", true);
    ASSERT_TRUE(pumpUntil([&] { return locks == 1; }));

    // The GNOME locker speaks its own interface under its own name.
    announce(locker, "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", true);
    ASSERT_TRUE(stranger.registerService(QStringLiteral("org.gnome.ScreenSaver")));
    ASSERT_TRUE(pumpUntil([&] { return events.ownerOf(QStringLiteral("org.gnome.ScreenSaver")) == stranger.baseService(); }));
    announce(stranger, "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", false);
    ASSERT_TRUE(pumpUntil([&] { return unlocks == 2; }));
    EXPECT_EQ(locks, 1) << "a GNOME signal from the freedesktop owner was believed";
}

TEST(FreedesktopSoundPlayerTest, PlaysTheThemeFileThroughPaplay) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    ASSERT_TRUE(QDir().mkpath(data.path() + QStringLiteral("/sounds/freedesktop/stereo")));
    for (const char* f : {"complete.oga", "message.oga"}) {
        QFile file(data.path() + QStringLiteral("/sounds/freedesktop/stereo/") + QLatin1String(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Started {
        QString program;
        QStringList arguments;
    };
    std::vector<Started> started;
    QString paplay = QStringLiteral("/usr/bin/paplay");
    FreedesktopSoundPlayer player(
        {QStringLiteral("/nonexistent"), data.path()},
        [&](const QString& p, const QStringList& a) {
            started.push_back({p, a});
            return true;
        },
        [&](const QString& name) { return name == QLatin1String("paplay") ? paplay : QString(); });

    struct Case {
        const char* name;
        const char* file;  // nullptr: nothing plays
    } cases[] = {
        {"Glass", "complete.oga"},
        {"Pop", "message.oga"},
        {"Tink", nullptr},  // its theme file is missing here
        {"Sosumi", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        started.clear();
        player.play(QString::fromLatin1(c.name));
        if (!c.file) {
            EXPECT_TRUE(started.empty());
            continue;
        }
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].program, paplay);
        EXPECT_EQ(started[0].arguments,
                  QStringList{data.path() + QStringLiteral("/sounds/freedesktop/stereo/") + QLatin1String(c.file)});
    }

    paplay.clear();
    started.clear();
    player.play(QStringLiteral("Glass"));
    EXPECT_TRUE(started.empty()) << "no player, no sound";
}

}  // namespace
}  // namespace nuvora::testing
