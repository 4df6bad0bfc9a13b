/*
 * Checks the reading of .desktop files in layers: text to fields, escapes within a string, and the
 * Exec line to an argument list. The first tests feed literal text or set the fields directly, so
 * a failure points to one layer. The last sends program paths through the writer of the autostart
 * entry, a file on disk and both reading steps, and expects the same path back.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/linux/DesktopEntry.h"
#include "platform/linux/XdgAutostartLoginItem.h"

namespace nuvora::testing {
namespace {

TEST(DesktopEntryTest, ReadsTheDesktopEntryGroupOnly) {
    // The text mixes a CRLF line end, spaces around the equals sign, a translated name and a
    // second group. Name[de] and the action's Name and Exec come after the plain keys, so a parser
    // that let later lines win would fail below.
    auto entry = DesktopEntry::parse(
        "# comment\n"
        "[Desktop Entry]\r\n"
        "Type = Application\n"
        "Name=Spotify\n"
        "Name[de]=Nicht das\n"
        "Icon=spotify-client\n"
        "Exec=spotify %U\n"
        "TryExec=spotify\n"
        "StartupWMClass=spotify\n"
        "Terminal=false\n"
        "\n"
        "[Desktop Action Play]\n"
        "Name=Play\n"
        "Exec=spotify --play\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->type, QStringLiteral("Application"));
    EXPECT_EQ(entry->name, QStringLiteral("Spotify"));
    EXPECT_EQ(entry->icon, QStringLiteral("spotify-client"));
    EXPECT_EQ(entry->exec, QStringLiteral("spotify %U"));
    EXPECT_EQ(entry->tryExec, QStringLiteral("spotify"));
    EXPECT_EQ(entry->startupWMClass, QStringLiteral("spotify"));
    EXPECT_FALSE(entry->hidden);
    EXPECT_FALSE(entry->terminal);
    EXPECT_TRUE(entry->isLaunchable());
}

TEST(DesktopEntryTest, HiddenOrNonApplicationEntriesAreNotLaunchable) {
    auto hidden = DesktopEntry::parse("[Desktop Entry]\nType=Application\nExec=x\nHidden=true\n");
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(hidden->isLaunchable());
    auto link = DesktopEntry::parse("[Desktop Entry]\nType=Link\nURL=https://example.org\n");
    ASSERT_TRUE(link);
    EXPECT_FALSE(link->isLaunchable());
    // Keys before any group header do not make an entry, so parse gives nothing, just as read does
    // for a missing file.
    EXPECT_FALSE(DesktopEntry::parse("Type=Application\nExec=x\n"));
    EXPECT_FALSE(DesktopEntry::read(QStringLiteral("/nonexistent/x.desktop")));
}

TEST(DesktopEntryTest, StringEscapesAreResolved) {
    // Only known escapes are replaced. A backslash before a quote stays for the Exec splitting to
    // handle, and one at the very end is kept as it is.
    struct Case {
        const char* raw;
        const char* value;
    } cases[] = {
        {R"(a\sb)", "a b"},     {R"(a\nb)", "a\nb"},     {R"(a\tb)", "a\tb"},
        {R"(a\\b)", R"(a\b)"},  {R"(a\"b)", R"(a\"b)"},  {R"(end\)", R"(end\)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopEntry::unescapeString(QString::fromUtf8(c.raw)), QString::fromUtf8(c.value)) << c.raw;
    }
}

TEST(DesktopEntryTest, ExecBecomesAnArgumentList) {
    // A field code for files or addresses that stands alone leaves no argument, but within a word
    // only the code goes: --file=%f gives --file=. An empty pair of quotes is still an argument,
    // %i gives two arguments, and %% gives one percent sign.
    struct Case {
        const char* exec;
        QStringList arguments;
    } cases[] = {
        {"spotify %U", {"spotify"}},
        {"spotify", {"spotify"}},
        {"  /usr/bin/app   --flag  ", {"/usr/bin/app", "--flag"}},
        {"app %f %F %u %U %d %D %n %N %v %m", {"app"}},
        {R"("/opt/My App/bin/app" --name "two words")", {"/opt/My App/bin/app", "--name", "two words"}},
        {R"("a\"b" "c\`d" "e\$f" "g\\h")", {R"(a"b)", "c`d", "e$f", R"(g\h)"}},
        {R"(app "")", {"app", ""}},
        {"app --level=100%%", {"app", "--level=100%"}},
        {R"("/tmp/100%%/x")", {"/tmp/100%/x"}},
        {"app %i", {"app", "--icon", "spotify-client"}},
        {"app --title=%c", {"app", "--title=Spotify"}},
        {"app --entry %k", {"app", "--entry", "/usr/share/applications/spotify.desktop"}},
        {"app --file=%f", {"app", "--file="}},
        {R"(sh -c 'echo "hi there"')", {"sh", "-c", R"(echo "hi there")"}},
        {R"(app two\ words)", {"app", "two words"}},
        {"app\tx", {"app", "x"}},
    };
    for (const auto& c : cases) {
        DesktopEntry entry;
        entry.name = QStringLiteral("Spotify");
        entry.icon = QStringLiteral("spotify-client");
        entry.exec = QString::fromUtf8(c.exec);
        // The path is passed in because an entry does not know its own file, and %k needs it.
        auto args = entry.arguments(QStringLiteral("/usr/share/applications/spotify.desktop"));
        ASSERT_TRUE(args) << c.exec;
        EXPECT_EQ(*args, c.arguments) << c.exec;
    }
}

TEST(DesktopEntryTest, BrokenOrEmptyExecGivesNothing) {
    // %U and %i belong here because they expand to nothing, %i for lack of an icon, which leaves
    // no program to run. An unclosed quote spoils the whole line.
    for (const char* exec : {"", "   ", "%U", R"("unterminated)", "'unterminated", "%i"}) {
        DesktopEntry entry;
        entry.exec = QString::fromUtf8(exec);
        EXPECT_FALSE(entry.arguments()) << exec;
    }
}

// Holds the writing and reading sides together: the two must agree on quoting, or a path with a
// space, quote, dollar, percent sign or backslash would name another program.
TEST(DesktopEntryTest, OurOwnAutostartExecReadsBackToTheSameProgram) {
    QTemporaryDir dir;
    for (const char* program :
         {"/usr/bin/nuvora-island", "/home/an/My Apps/nuvora", "/tmp/100%/x", R"(/tmp/a"b$c`d)", R"(/tmp/back\slash)"}) {
        const QString path = dir.filePath(QStringLiteral("entry.desktop"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Desktop Entry]\nType=Application\nExec=" +
                XdgAutostartLoginItem::execValue(QString::fromUtf8(program)).toUtf8() + "\n");
        // Closing flushes the buffered text, since read opens the file by its path.
        f.close();
        auto entry = DesktopEntry::read(path);
        ASSERT_TRUE(entry) << program;
        auto args = entry->arguments(path);
        ASSERT_TRUE(args) << program;
        EXPECT_EQ(*args, QStringList{QString::fromUtf8(program)}) << program;
    }
}

}  // namespace
}  // namespace nuvora::testing
