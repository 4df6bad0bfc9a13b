/*
 * Checks the Vietnamese and English text tables and the lookup on top of them. A lookup goes
 * through the chosen table, then the other one, and at last gives back the key itself. The rules
 * of lookup are tested on small tables made here, because the two real tables hold the same keys
 * and so cannot show the fallback. The real tables are checked for their keys, their order,
 * leftover placeholders and a set of exact texts.
 */
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include "model/AppL10n.h"

namespace nuvora {
namespace {

using Table = AppL10n::Table;

// Keeps the rows in the given order and does not remove repeats, which the test of repeated keys
// relies on.
Table makeTable(std::initializer_list<AppL10n::Row> rows) {
    return Table(QList<AppL10n::Row>(rows));
}

// The order matters, since both tables are compared with this list as a whole. A new text needs
// its key here at the same position as in both tables, and the count of 124 in the test below
// raised with it.
const QStringList& expectedKeys() {
    static const QStringList keys{
        "tab_general", "tab_media", "tab_tools", "tab_guide", "tab_perms", "tab_dev", "tab_about",
        "style_island_title", "style_island_sub", "style_notch_title", "style_notch_sub", "sec_style",
        "sec_display", "display_screen", "choose_monitor", "show_menubar", "show_dock", "launch_login",
        "hide_fullscreen", "sec_physics", "reset", "hover_open", "tap_opens_app", "duo_mode", "haptics",
        "scale", "bounce", "top_margin", "now_playing", "music_source", "live_waveform", "auto_peek",
        "hide_source_active", "clean_titles", "system_huds", "hud_volume", "hud_brightness",
        "hud_airpods", "hud_battery", "hud_privacy", "tool_glance_t", "tool_glance_s", "tool_clip_t",
        "tool_clip_s", "tool_drop_t", "tool_drop_s", "tool_switch_t", "tool_switch_s", "open",
        "lock_hud_title", "ambient_lock", "lock_padlock", "unlock_sound", "perm_ax_t", "perm_ax_s",
        "perm_auto_t", "perm_auto_s", "perm_audio_t", "perm_audio_s", "perm_dl_t", "perm_dl_s",
        "granted", "grant", "dev_locked_t", "dev_locked_s", "dev_placeholder", "unlock", "dev_invalid",
        "dev_unlocked", "dev_lock_btn", "dev_live_sec", "dev_hud_sec", "about_sub", "open_welcome",
        "guide_gestures_sec", "guide_g1_t", "guide_g1_s", "guide_g2_t", "guide_g2_s", "guide_g3_t",
        "guide_g3_s", "guide_g4_t", "guide_g4_s", "guide_g5_t", "guide_g5_s", "guide_shortcuts_sec",
        "sc_style", "sc_lock", "sc_clip", "sc_drop", "sc_switch", "sc_glance", "sc_timer",
        "sc_stopwatch", "sc_settings", "sc_quit", "ob_step_0", "ob_step_1", "ob_step_2", "ob_step_3",
        "ob_back", "ob_start", "ob_continue", "ob_launch", "ob_hero_sub", "ob_f1_t", "ob_f1_s",
        "ob_f2_t", "ob_f2_s", "ob_f3_t", "ob_f3_s", "ob_style_t", "ob_style_s", "ob_perm_t",
        "ob_perm_s", "ob_perm_ready", "ob_perm_hint", "ob_refresh", "ob_relaunch", "ob_ready_t",
        "ob_ready_s", "ob_tip_1", "ob_tip_2", "ob_tip_3",
    };
    return keys;
}

TEST(AppL10nTest, LooksUpTheChosenLanguage) {
    EXPECT_EQ(AppL10n::t("tab_general", AppLanguage::vi), "Chung");
    EXPECT_EQ(AppL10n::t("tab_general", AppLanguage::en), "General");
}

// An unknown key shows up as its own name on screen, so a missing text is visible and does not
// leave a blank.
TEST(AppL10nTest, UnknownKeyComesBackUnchangedInEitherLanguage) {
    EXPECT_EQ(AppL10n::t("no_such_key", AppLanguage::vi), "no_such_key");
    EXPECT_EQ(AppL10n::t("no_such_key", AppLanguage::en), "no_such_key");
    EXPECT_EQ(AppL10n::t(QString(), AppLanguage::en), QString());
}

// The three lookups take the three steps in turn: found in the first table, found only in the
// second, found in neither. For "shared" the first table wins although both have the key.
TEST(AppL10nTest, KeyMissingFromTheChosenTableIsTakenFromTheOther) {
    const Table first = makeTable({{"shared", "first text"}});
    const Table second = makeTable({{"shared", "second text"}, {"only_second", "from second"}});
    // The return type is spelled out because a lambda would otherwise return a copy of the table.
    const auto other = [&]() -> const Table& { return second; };

    EXPECT_EQ(AppL10n::resolve("shared", first, other), "first text");
    EXPECT_EQ(AppL10n::resolve("only_second", first, other), "from second");
    EXPECT_EQ(AppL10n::resolve("nowhere", first, other), "nowhere");
}

// The other table is passed as a function so that it need not be fetched for a key the chosen
// table has. The count stays 0 after the hit and becomes 1 after the miss.
TEST(AppL10nTest, OtherTableIsOnlyTouchedWhenTheKeyIsMissing) {
    const Table first = makeTable({{"here", "x"}});
    const Table second = makeTable({});
    int calls = 0;
    const auto other = [&]() -> const Table& {
        ++calls;
        return second;
    };

    AppL10n::resolve("here", first, other);
    EXPECT_EQ(calls, 0);
    AppL10n::resolve("absent", first, other);
    EXPECT_EQ(calls, 1);
}

// Comparing the lists catches a missing, extra or moved key. The distinct count also catches a key
// that is repeated in the tables and in the expected list alike.
TEST(AppL10nTest, BothTablesHoldTheSame124KeysInTheSameOrder) {
    EXPECT_EQ(AppL10n::en().keys(), expectedKeys());
    EXPECT_EQ(AppL10n::vi().keys(), expectedKeys());
    EXPECT_EQ(AppL10n::en().distinctKeyCount(), 124);
    EXPECT_EQ(AppL10n::vi().distinctKeyCount(), 124);
}

// The texts are shown as they are, so nothing may be left to fill in. The pattern finds %1, %@,
// %s, %d and names in braces such as {name}; a percent sign followed by a space or by the end of
// the text passes.
TEST(AppL10nTest, EveryTextIsFilledAndHasNoPlaceholder) {
    static const QRegularExpression placeholder(R"(%\d|%@|%s|%d|\{\w*\})");
    // Pointers are used because a list of tables by value would copy both of them.
    for (const Table* table : {&AppL10n::en(), &AppL10n::vi()}) {
        // Trimming makes a text of blanks count as empty. The trace names the key, as the checks
        // alone would not tell which row failed.
        for (const auto& [key, text] : table->rows()) {
            SCOPED_TRACE(key.toStdString());
            EXPECT_FALSE(text.trimmed().isEmpty());
            EXPECT_FALSE(placeholder.match(text).hasMatch()) << text.toStdString();
        }
    }
}

// Holds plain UTF-8 pointers, which lets the table below be constexpr; QString could not be used
// there.
struct Quoted {
    const char* key;
    const char* en;
    const char* vi;
};

// Texts the windows must show exactly, picked for their special characters.
constexpr Quoted quoted[] = {
    {"tab_media", "Music & HUDs", "Nhạc & HUD"},
    {"tab_dev", "Developer", "Developer"},
    {"style_notch_sub", "Flush at top bezel with camera-safe horizontal wings", "Sát mép trên, giãn ngang né cụm camera"},
    {"tool_drop_t", "File Drop & Converter (NuvoDrop)", "Kéo thả & Chuyển đổi tệp (NuvoDrop)"},
    {"perm_auto_t", "Automation", "Tự động hoá (Automation)"},
    {"dev_placeholder", "Enter developer key...", "Nhập mã developer..."},
    {"sc_style", "Switch Style (Floating Island ↔ MacBook Notch)", "Đổi kiểu hiển thị (Đảo nổi ↔ Tai thỏ)"},
    {"sc_quit", "Quit Nuvora Island Pro", "Thoát ứng dụng"},
    {"tap_opens_app", "Tap Opens App • Long Press Expands", "Bấm để mở app • Nhấn giữ để mở rộng"},
    {"ob_perm_ready", "All permissions granted — ready to continue!", "Đã cấp đủ quyền — sẵn sàng tiếp tục!"},
    {"ob_ready_t", "You’re All Set", "Mọi thứ đã sẵn sàng"},
    {"ob_style_s", "Pick how Nuvora Island Pro sits at the top of your screen. Switch anytime in Settings.",
     "Bạn có thể đổi lại bất cứ lúc nào trong phần Cài đặt."},
    {"ob_tip_3", "Press volume/brightness or toggle Wi-Fi, Bluetooth, and Focus for live HUDs.",
     "Bấm phím âm lượng, độ sáng hoặc bật Wi-Fi, Bluetooth, Focus để thấy HUD."},
};

// Both languages are checked in each round, and the trace tells which key a failure belongs to.
// The bytes are decoded as UTF-8 because signs such as ↔ and • take several bytes each.
TEST(AppL10nTest, QuotedTextsAreExact) {
    for (const Quoted& q : quoted) {
        SCOPED_TRACE(q.key);
        EXPECT_EQ(AppL10n::t(QString::fromUtf8(q.key), AppLanguage::en), QString::fromUtf8(q.en));
        EXPECT_EQ(AppL10n::t(QString::fromUtf8(q.key), AppLanguage::vi), QString::fromUtf8(q.vi));
    }
}

TEST(AppL10nTest, VersionLineNamesTheSameTechnologiesInBothLanguages) {
    const QString en = AppL10n::t("about_sub", AppLanguage::en);
    const QString vi = AppL10n::t("about_sub", AppLanguage::vi);
    const QString enPrefix = QString::fromUtf8("Version 1.0 • ");
    const QString viPrefix = QString::fromUtf8("Phiên bản 1.0 • ");
    // These have to hold before the cut below, which removes the prefix by length alone and would
    // otherwise compare the wrong parts. The length is that of the decoded text, where • counts as
    // one unit and not as three bytes.
    ASSERT_TRUE(en.startsWith(enPrefix));
    ASSERT_TRUE(vi.startsWith(viPrefix));
    EXPECT_EQ(en.mid(enPrefix.size()), vi.mid(viPrefix.size()));
    EXPECT_TRUE(en.contains("Qt 6"));
}

// The size counts all 3 rows, the distinct count only "a" and "b". Looking up "a" gives "one", so
// a later row with the same key never replaces the first.
TEST(AppL10nTest, TableKeepsTheFirstRowOfARepeatedKey) {
    const Table table = makeTable({{"a", "one"}, {"b", "two"}, {"a", "three"}});
    EXPECT_EQ(table.size(), 3);
    EXPECT_EQ(table.distinctKeyCount(), 2);
    // find() returns a null pointer for an unknown key, so this must stop the test before the
    // pointer is read.
    ASSERT_NE(table.find("a"), nullptr);
    EXPECT_EQ(*table.find("a"), "one");
    EXPECT_FALSE(table.contains("c"));
}

}  // namespace
}  // namespace nuvora
