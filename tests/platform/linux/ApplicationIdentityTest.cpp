/*
 * Checks the translation between the names a Linux desktop gives an application and the
 * identifiers used by the island's tables. knownIdentifier() translates a single name,
 * identifierFor() picks among the several names of a window and falls back to one of them, and
 * desktopIds() and windowClasses() lead back from an identifier. All of them are called as static
 * functions, and one test walks the table directly to make sure that no name is claimed twice.
 */
#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include "platform/linux/ApplicationIdentity.h"

namespace nuvora::testing {
namespace {

using Names = ApplicationIdentity::WindowNames;

// Matching ignores case and surrounding spaces, so "  SPOTIFY " is found. A name without an entry
// gives an empty string and not the name itself, which lets a caller go on to the next name.
TEST(ApplicationIdentityTest, LinuxNamesMapToTheIdentifiersOfTheIslandTables) {
    struct Case {
        const char* linuxName;
        const char* identifier;
    } cases[] = {
        {"spotify", "com.spotify.client"},
        {"Spotify", "com.spotify.client"},
        {"com.spotify.Client", "com.spotify.client"},
        {"zoom", "us.zoom.xos"},
        {"Zoom", "us.zoom.xos"},
        {"us.zoom.Zoom", "us.zoom.xos"},
        {"discord", "com.hnc.Discord"},
        {"Discord", "com.hnc.Discord"},
        {"com.discordapp.Discord", "com.hnc.Discord"},
        {"simpmusic", "com.maxrave.simpmusic"},
        {"SimpMusic", "com.maxrave.simpmusic"},
        {"google-chrome", "com.google.Chrome"},
        {"Google-chrome", "com.google.Chrome"},
        {"chromium", "org.chromium.Chromium"},
        {"firefox", "org.mozilla.firefox"},
        {"firefox-esr", "org.mozilla.firefox"},
        {"Firefox-esr", "org.mozilla.firefox"},
        {"microsoft-edge", "com.microsoft.edgemac"},
        {"Microsoft-edge", "com.microsoft.edgemac"},
        {"brave-browser", "com.brave.Browser"},
        {"Brave-browser", "com.brave.Browser"},
        {"opera", "com.operasoftware.Opera"},
        {"vivaldi-stable", "com.vivaldi.Vivaldi"},
        {"Vivaldi-stable", "com.vivaldi.Vivaldi"},
        {"vlc", "org.videolan.vlc"},
        {"org.videolan.VLC", "org.videolan.vlc"},
        {"org.gnome.clocks", "com.apple.clock"},
        {"gnome-clocks", "com.apple.clock"},
        {"  SPOTIFY ", "com.spotify.client"},
        // An identifier maps to itself, so mapping twice changes nothing.
        {"com.spotify.client", "com.spotify.client"},
        {"us.zoom.xos", "us.zoom.xos"},
        // No Linux client, or none that is obviously the same application.
        {"zalo", ""},
        {"caprine", ""},
        {"facetime", ""},
        {"Navigator", ""},
        {"", ""},
    };
    // QString treats null and empty as equal in ==, so the rows with "" accept either.
    for (const auto& c : cases) {
        EXPECT_EQ(ApplicationIdentity::knownIdentifier(QString::fromUtf8(c.linuxName)), QString::fromUtf8(c.identifier))
            << c.linuxName;
    }
}

// A name listed under two identifiers would make the result depend on which entry is met first.
TEST(ApplicationIdentityTest, NoNameBelongsToTwoApplications) {
    QHash<QString, QString> owner;
    QSet<QString> identifiers;
    for (const auto& entry : ApplicationIdentity::table()) {
        EXPECT_FALSE(identifiers.contains(entry.identifier)) << entry.identifier.toStdString();
        identifiers.insert(entry.identifier);
        QStringList names = entry.desktopIds + entry.otherNames;
        // The identifier counts as a name too, because it maps to itself. Another application
        // using it as an alias would be a clash.
        names << entry.identifier;
        for (const QString& name : names) {
            // Folded because lookups ignore case, so names differing only in case are the same
            // key.
            const QString key = name.toCaseFolded();
            // A repeat within one entry is allowed: "Zoom" and "zoom" fold to one key with the
            // same owner.
            if (owner.contains(key)) {
                EXPECT_EQ(owner.value(key), entry.identifier) << name.toStdString();
            }
            owner.insert(key, entry.identifier);
        }
    }
}

// A known name in the first field wins over a different known name in the second. Unknown names
// are skipped, not taken as the answer: "Navigator" has no entry, so the window is identified by
// "firefox" in the next field.
TEST(ApplicationIdentityTest, TheFirstKnownNameOfAWindowDecides) {
    struct Case {
        Names names;
        const char* identifier;
    } cases[] = {
        {{QStringLiteral("com.discordapp.Discord"), QStringLiteral("spotify"), {}, {}, {}}, "com.hnc.Discord"},
        {{QStringLiteral("org.example.Player"), QStringLiteral("spotify"), QStringLiteral("Spotify"), {}, {}},
         "com.spotify.client"},
        {{{}, QStringLiteral("crx_abcdef"), QStringLiteral("Google-chrome"), {}, {}}, "com.google.Chrome"},
        {{{}, QStringLiteral("Navigator"), QStringLiteral("firefox"), {}, {}}, "org.mozilla.firefox"},
        {{{}, {}, {}, QStringLiteral("msedge"), QStringLiteral("msedge")}, "com.microsoft.edgemac"},
        {{{}, {}, {}, QStringLiteral("something"), QStringLiteral("brave")}, "com.brave.Browser"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ApplicationIdentity::identifierFor(c.names), QString::fromUtf8(c.identifier)) << c.identifier;
    }
}

// When no name is known, one of them is returned with its spelling unchanged. The preference is
// not simply the field order: the first field wins if it is filled, but without it the third beats
// the second, so "gimp" and "Gimp" give "Gimp". The fourth beats the fifth, and with no names at
// all the result is empty.
TEST(ApplicationIdentityTest, AnUnknownApplicationKeepsItsLinuxName) {
    struct Case {
        Names names;
        const char* identifier;
    } cases[] = {
        {{QStringLiteral("org.gnome.Nautilus"), QStringLiteral("org.gnome.Nautilus"),
          QStringLiteral("Org.gnome.Nautilus"), {}, {}},
         "org.gnome.Nautilus"},
        {{{}, QStringLiteral("gimp"), QStringLiteral("Gimp"), QStringLiteral("gimp-2.10"), {}}, "Gimp"},
        {{{}, QStringLiteral("xterm"), {}, {}, {}}, "xterm"},
        {{{}, {}, {}, QStringLiteral("mystery"), QStringLiteral("mystery-bin")}, "mystery"},
        {{{}, {}, {}, {}, QStringLiteral("mystery-bin")}, "mystery-bin"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ApplicationIdentity::identifierFor(c.names), QString::fromUtf8(c.identifier)) << c.identifier;
    }
}

// The lists are compared in order: the identifier itself comes last, after the desktop ids of its
// entry. An unknown identifier therefore yields just itself, so the fallback names from
// identifierFor() can be looked up as well.
TEST(ApplicationIdentityTest, IdentifiersLeadBackToTheirDesktopFilesAndWindowClasses) {
    EXPECT_EQ(ApplicationIdentity::desktopIds(QStringLiteral("com.spotify.client")),
              (QStringList{QStringLiteral("spotify"), QStringLiteral("com.spotify.Client"),
                           QStringLiteral("com.spotify.client")}));
    EXPECT_EQ(ApplicationIdentity::desktopIds(QStringLiteral("us.zoom.xos")),
              (QStringList{QStringLiteral("Zoom"), QStringLiteral("zoom"), QStringLiteral("us.zoom.Zoom"),
                           QStringLiteral("us.zoom.xos")}));
    EXPECT_EQ(ApplicationIdentity::desktopIds(QStringLiteral("org.gnome.Nautilus")),
              QStringList{QStringLiteral("org.gnome.Nautilus")});
    EXPECT_TRUE(ApplicationIdentity::windowClasses(QStringLiteral("com.google.Chrome"))
                    .contains(QStringLiteral("Google-chrome")));
    EXPECT_EQ(ApplicationIdentity::windowClasses(QStringLiteral("Gimp")), QStringList{QStringLiteral("Gimp")});
    // An empty identifier gives an empty list, not a list holding one empty string.
    EXPECT_TRUE(ApplicationIdentity::desktopIds(QString()).isEmpty());
}

}  // namespace
}  // namespace nuvora::testing
