/*
 * Exercises the XDG autostart entry through LaunchAtLoginService, with real files in a temporary
 * config folder. The tests go from switching the entry on and off, through reading entries written
 * by other tools and quoting the Exec path, to folders that refuse the write. The service is
 * checked by the state it returns, by the file on disk and by the lines in the fake log.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>


#include "app/LaunchAtLoginService.h"
#include "platform/linux/XdgAutostartLoginItem.h"
#include "support/FakeLogSink.h"
#include "support/FileModesBindRoot.h"

namespace nuvora::testing {
namespace {

// A file that cannot be opened reads as empty, so the startsWith and contains checks on the result
// fail plainly.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(XdgAutostartLoginItemTest, EnablingWritesTheEntryAndDisablingRemovesIt) {
    QTemporaryDir config;
    XdgAutostartLoginItem item(config.path(), QStringLiteral("/opt/nuvora/bin/nuvora-island"));
    FakeLogSink log;
    LaunchAtLoginService service(item, log);

    EXPECT_FALSE(service.isEnabled());
    // setEnabled returns the state that holds afterwards, not whether the call succeeded; that is
    // why switching off below expects false.
    EXPECT_TRUE(service.setEnabled(true));
    const QByteArray entry = readAll(config.path() + QStringLiteral("/autostart/nuvora-island.desktop"));
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(entry.contains("Exec=\"/opt/nuvora/bin/nuvora-island\"\n"));
    EXPECT_TRUE(service.setEnabled(true)) << "already on: no error, still on";
    EXPECT_FALSE(service.setEnabled(false));
    EXPECT_FALSE(QFile::exists(item.entryPath()));
    // Switching off with no entry left is no error: the answer stays false and the log stays
    // empty.
    EXPECT_FALSE(service.setEnabled(false));
    EXPECT_TRUE(log.lines.isEmpty());
}

// An entry switched off either way reads as off: the standard Hidden key, or
// GNOME's own key, which its tools write instead.
TEST(XdgAutostartLoginItemTest, AnEntrySwitchedOffEitherWayCountsAsOff) {
    const struct {
        const char* keys;
        bool on;
    } cases[] = {
        {"", true},
        {"Hidden = true\n", false},
        {"Hidden=false\n", true},
        {"X-GNOME-Autostart-enabled=false\n", false},
        {"X-GNOME-Autostart-enabled=true\n", true},
        {"Hidden=false\nX-GNOME-Autostart-enabled=false\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        QTemporaryDir config;
        QDir().mkpath(config.path() + QStringLiteral("/autostart"));
        QFile f(config.path() + QStringLiteral("/autostart/nuvora-island.desktop"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The case's keys land inside the [Desktop Entry] group, after the fixed lines; the first
        // case adds none, so an entry without either key counts as on.
        f.write(QByteArray("[Desktop Entry]\nType=Application\nExec=x\n") + c.keys);
        f.close();
        XdgAutostartLoginItem item(config.path(), QStringLiteral("/usr/bin/nuvora-island"));
        EXPECT_EQ(item.status() == LoginItem::Status::enabled, c.on);

        // Only the entries that read as off go on to the rewriting half below.
        if (c.on) continue;
        // Switched on from the settings, the entry is rewritten with both keys agreeing.
        FakeLogSink log;
        LaunchAtLoginService service(item, log);
        EXPECT_TRUE(service.setEnabled(true));
        const QByteArray entry = readAll(item.entryPath());
        // The leading newline pins the key to the start of a line, so a longer key that merely
        // ends in Hidden cannot match.
        EXPECT_TRUE(entry.contains("\nHidden=false\n"));
        EXPECT_TRUE(entry.contains("\nX-GNOME-Autostart-enabled=true\n"));
    }
}

// The expected values carry two layers of escaping: the quoting of an Exec argument, then the
// escaping of a desktop-file string. A double quote first becomes \" and then \\", and a single
// backslash becomes two and then four. A percent sign is doubled because Exec uses it to start
// field codes.
TEST(XdgAutostartLoginItemTest, ExecValueQuotesAndEscapesThePath) {
    struct Case {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/usr/bin/nuvora-island", R"("/usr/bin/nuvora-island")"},
        {"/home/an/My Apps/nuvora", R"("/home/an/My Apps/nuvora")"},
        {"/tmp/100%/x", R"("/tmp/100%%/x")"},
        {R"(/tmp/a"b$c`d)", R"("/tmp/a\\"b\\$c\\`d")"},
        {R"(/tmp/back\slash)", R"("/tmp/back\\\\slash")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XdgAutostartLoginItem::execValue(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec)) << c.path;
    }
}

TEST(XdgAutostartLoginItemTest, FailureLogsOneLineAndReportsOff) {
    QTemporaryDir config;
    // A file where the autostart folder belongs: the entry cannot be written.
    QFile blocker(config.path() + QStringLiteral("/autostart"));
    // Opening for writing creates the empty file, which then occupies the folder's name.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    XdgAutostartLoginItem item(config.path(), QStringLiteral("/usr/bin/nuvora-island"));
    FakeLogSink log;
    LaunchAtLoginService service(item, log);
    EXPECT_FALSE(service.setEnabled(true));
    // This is an ASSERT because first() below must not be called on an empty list.
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.first().startsWith(QStringLiteral("LaunchAtLogin error: "))) << log.lines.first().toStdString();
}

TEST(XdgAutostartLoginItemTest, ReadOnlyConfigFolderLogsOneLineAndReportsOff) {
    QTemporaryDir config;
    QDir().mkpath(config.path() + QStringLiteral("/autostart"));
    // Without the write bit on the folder, its owner can list and enter it but cannot create an
    // entry there.
    QFile::setPermissions(config.path() + QStringLiteral("/autostart"), QFile::ReadOwner | QFile::ExeOwner);
    XdgAutostartLoginItem item(config.path(), QStringLiteral("/usr/bin/nuvora-island"));
    FakeLogSink log;
    LaunchAtLoginService service(item, log);
    {
        // Root normally bypasses permission bits, so the test first asserts that the modes bind;
        // the scope confines this to the one call under test.
        FileModesBindRoot bind;
        ASSERT_TRUE(bind.binding());
        EXPECT_FALSE(service.setEnabled(true));
    }
    EXPECT_EQ(log.lines.size(), 1);
    // Write access comes back before config is destroyed, since its destructor deletes the tree
    // and files in a read-only folder cannot be removed.
    QFile::setPermissions(config.path() + QStringLiteral("/autostart"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace
}  // namespace nuvora::testing
