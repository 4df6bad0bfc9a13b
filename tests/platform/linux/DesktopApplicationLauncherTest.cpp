/*
 * Drives DesktopApplicationLauncher through real .desktop files written to temporary folders,
 * while process starts and program lookups go to lambdas, so nothing is really launched. A test
 * writes entries, sets which programs can be found, asks for an application by its identifier,
 * then compares the file chosen or the command recorded. The launcher is built anew for each
 * question, but its lambdas share the fixture's state, so a change to that state between two
 * questions counts for the second. Together the tests fix the order of the ways to start: gio,
 * then gtk-launch, then the Exec line itself.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

#include "platform/linux/DesktopApplicationLauncher.h"

namespace nuvora::testing {
namespace {

struct Started {
    QString program;
    QStringList arguments;
    // Compares program and arguments member by member, so a check on a recorded start covers the
    // whole command, including how it was split into arguments.
    friend bool operator==(const Started&, const Started&) = default;
};

// Two application folders (the user's, then the system's), a recorded process
// start and a PATH holding only what the test lists.
class DesktopApplicationLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test goes on without its
        // folders.
        ASSERT_TRUE(root.isValid());
        userDir = root.filePath(QStringLiteral("home/applications"));
        systemDir = root.filePath(QStringLiteral("usr/applications"));
        ASSERT_TRUE(QDir().mkpath(userDir));
        ASSERT_TRUE(QDir().mkpath(systemDir));
    }

    DesktopApplicationLauncher launcher() {
        // The order of the folders is their precedence: the user's comes first. The lambdas hold
        // this fixture by pointer, so a launcher must not outlive the test.
        return DesktopApplicationLauncher(
            {userDir, systemDir},
            [this](const QString& program, const QStringList& arguments) {
                // Recorded before the result is given, so a start that fails is counted as well.
                started.push_back({program, arguments});
                return startSucceeds;
            },
            [this](const QString& name) { return path.contains(name) ? QStringLiteral("/bin/") + name : QString(); });
    }

    static QString write(const QString& dir, const QString& file, const QByteArray& text) {
        const QString p = dir + QLatin1Char('/') + file;
        QFile f(p);
        // An ASSERT cannot be used in a function that returns a value. Opening for writing empties
        // an existing file, so a second call with the same name replaces the entry, and the bytes
        // reach the disk when f is destroyed on return.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return p;
    }

    QTemporaryDir root;
    QString userDir;
    QString systemDir;
    // Tests that leave this alone go through gio.
    QStringList path{QStringLiteral("gio")};
    bool startSucceeds = true;
    std::vector<Started> started;
};

TEST_F(DesktopApplicationLauncherTest, OpensTheDesktopFileOfTheApplicationWithGio) {
    const QString file = write(systemDir, QStringLiteral("spotify.desktop"),
                               "[Desktop Entry]\nType=Application\nName=Spotify\nExec=spotify %U\n");
    EXPECT_EQ(launcher().desktopFileFor(QStringLiteral("com.spotify.client")), file);
    EXPECT_TRUE(launcher().open(QStringLiteral("com.spotify.client")));
    ASSERT_EQ(started.size(), 1u);
    // The program is the full path the lookup gave, and gio gets the path of the file rather than
    // the desktop id.
    EXPECT_EQ(started[0], (Started{QStringLiteral("/bin/gio"), {QStringLiteral("launch"), file}}));
}

TEST_F(DesktopApplicationLauncherTest, FindsTheFlatpakIdToo) {
    const QString file = write(systemDir, QStringLiteral("com.spotify.Client.desktop"),
                               "[Desktop Entry]\nType=Application\nExec=flatpak run com.spotify.Client\n");
    EXPECT_EQ(launcher().desktopFileFor(QStringLiteral("com.spotify.client")), file);
}

TEST_F(DesktopApplicationLauncherTest, UsesGtkLaunchWithTheDesktopIdWithoutGio) {
    path = {QStringLiteral("gtk-launch")};
    write(systemDir, QStringLiteral("discord.desktop"), "[Desktop Entry]\nType=Application\nExec=discord\n");
    EXPECT_TRUE(launcher().open(QStringLiteral("com.hnc.Discord")));
    ASSERT_EQ(started.size(), 1u);
    // The id is the file name without its suffix: discord.desktop becomes discord.
    EXPECT_EQ(started[0], (Started{QStringLiteral("/bin/gtk-launch"), {QStringLiteral("discord")}}));
}

TEST_F(DesktopApplicationLauncherTest, StartsTheExecLineItselfWithoutEitherTool) {
    path = {};
    write(systemDir, QStringLiteral("Zoom.desktop"),
          "[Desktop Entry]\nType=Application\nName=Zoom\nExec=\"/opt/zoom/Zoom Launcher\" --mode=\"meet now\" %U\n");
    EXPECT_TRUE(launcher().open(QStringLiteral("us.zoom.xos")));
    ASSERT_EQ(started.size(), 1u);
    // Quotes group words and then vanish, even inside an argument: --mode="meet now" arrives as
    // the single argument --mode=meet now. %U stands for addresses to open and leaves no argument,
    // as there are none.
    EXPECT_EQ(started[0],
              (Started{QStringLiteral("/opt/zoom/Zoom Launcher"), {QStringLiteral("--mode=meet now")}}));
}

TEST_F(DesktopApplicationLauncherTest, TerminalApplicationsRunInTheTerminalEmulator) {
    path = {QStringLiteral("x-terminal-emulator")};
    write(systemDir, QStringLiteral("htop.desktop"), "[Desktop Entry]\nType=Application\nTerminal=true\nExec=htop\n");
    EXPECT_TRUE(launcher().open(QStringLiteral("htop")));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (Started{QStringLiteral("/bin/x-terminal-emulator"),
                                   {QStringLiteral("-e"), QStringLiteral("htop")}}));
    // With no terminal emulator to be found, the entry is refused rather than started without a
    // terminal.
    path = {};
    EXPECT_FALSE(launcher().open(QStringLiteral("htop")));
}

TEST_F(DesktopApplicationLauncherTest, TheUsersEntryWinsAndAHiddenOneHidesTheSystemOne) {
    const QString mine = write(userDir, QStringLiteral("vlc.desktop"), "[Desktop Entry]\nType=Application\nExec=vlc\n");
    write(systemDir, QStringLiteral("vlc.desktop"), "[Desktop Entry]\nType=Application\nExec=vlc\n");
    EXPECT_EQ(launcher().desktopFileFor(QStringLiteral("org.videolan.vlc")), mine);

    write(userDir, QStringLiteral("vlc.desktop"), "[Desktop Entry]\nType=Application\nExec=vlc\nHidden=true\n");
    // The search ends at the user's hidden entry. Going on to the system folder would bring back
    // an application the user has removed.
    EXPECT_EQ(launcher().desktopFileFor(QStringLiteral("org.videolan.vlc")), QString());
    EXPECT_FALSE(launcher().open(QStringLiteral("org.videolan.vlc")));
    EXPECT_TRUE(started.empty());
}

TEST_F(DesktopApplicationLauncherTest, MatchesIdsIgnoringCaseAndWindowClassesByStartupWMClass) {
    const QString gimp = write(systemDir, QStringLiteral("gimp.desktop"),
                               "[Desktop Entry]\nType=Application\nExec=gimp-2.10 %U\n");
    EXPECT_EQ(launcher().desktopFileFor(QStringLiteral("Gimp")), gimp);

    // Neither the file name nor Exec resembles the identifier, so only StartupWMClass can produce
    // this match.
    const QString chrome = write(systemDir, QStringLiteral("vendor-browser.desktop"),
                                 "[Desktop Entry]\nType=Application\nExec=x\nStartupWMClass=Google-chrome\n");
    EXPECT_EQ(launcher().desktopFileFor(QStringLiteral("com.google.Chrome")), chrome);
}

TEST_F(DesktopApplicationLauncherTest, SkipsEntriesWhoseProgramIsMissing) {
    write(systemDir, QStringLiteral("opera.desktop"),
          "[Desktop Entry]\nType=Application\nTryExec=opera\nExec=opera %U\n");
    EXPECT_EQ(launcher().desktopFileFor(QStringLiteral("com.operasoftware.Opera")), QString());
    // TryExec is looked up again by the next launcher, which now gets /bin/opera and accepts the
    // same unchanged file.
    path << QStringLiteral("opera");
    EXPECT_NE(launcher().desktopFileFor(QStringLiteral("com.operasoftware.Opera")), QString());
}

TEST_F(DesktopApplicationLauncherTest, NothingInstalledOrAFailedStartGivesFalse) {
    EXPECT_FALSE(launcher().open(QStringLiteral("com.spotify.client")));
    EXPECT_FALSE(launcher().open(QString()));
    EXPECT_TRUE(started.empty());

    write(systemDir, QStringLiteral("spotify.desktop"), "[Desktop Entry]\nType=Application\nExec=spotify\n");
    startSucceeds = false;
    EXPECT_FALSE(launcher().open(QStringLiteral("com.spotify.client")));
    // One recorded start means that a failure is reported at once, with no second attempt by
    // another way.
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(DesktopApplicationLauncherTest, DefaultFoldersFollowTheXdgVariables) {
    const QByteArray oldHome = qgetenv("XDG_DATA_HOME");
    const QByteArray oldDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_DATA_DIRS", (root.filePath(QStringLiteral("usr")) + QStringLiteral(":/nonexistent/share")).toUtf8());
    const QStringList dirs = DesktopApplicationLauncher::defaultApplicationDirs();
    // A null value means the variable was not set at all, which differs from set but empty, so it
    // is removed again instead of being set to nothing.
    auto restore = [](const char* name, const QByteArray& value) {
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    };
    // Restored before the first assertion, since a failing ASSERT returns at once and would leave
    // later tests with these folders.
    restore("XDG_DATA_HOME", oldHome);
    restore("XDG_DATA_DIRS", oldDirs);

    // One folder comes from XDG_DATA_HOME and two from XDG_DATA_DIRS. The one that does not exist
    // is listed too.
    ASSERT_GE(dirs.size(), 3);
    EXPECT_EQ(dirs.at(0), userDir);
    EXPECT_TRUE(dirs.contains(systemDir));
    EXPECT_TRUE(dirs.contains(QStringLiteral("/nonexistent/share/applications")));
    QStringList unique = dirs;
    // removeDuplicates returns how many items it took out, so zero proves that no folder is listed
    // twice.
    EXPECT_EQ(unique.removeDuplicates(), 0);
}

}  // namespace
}  // namespace nuvora::testing
