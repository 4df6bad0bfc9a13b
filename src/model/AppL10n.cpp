/*
 * Keeps the window texts in two constant arrays and turns each into a searchable table when its
 * language is first needed. A lookup enters at t(), which picks the order of the two tables by
 * language, and goes on to resolve(), which asks the first table, then the second, and last hands
 * back the key. The tables are function-local statics that offer no way to alter their rows, so
 * the lookups share them without copying. No current language is kept here: it comes in with each
 * call, so after a switch the texts have to be asked for again.
 */
#include "model/AppL10n.h"

#include <cstddef>
#include <utility>

namespace nuvora {

namespace {

// Plain pointers to string literals, which lets both arrays be constexpr and need no construction
// at start-up. The QString copies are made later, in decode().
struct RawRow {
    const char* key;
    const char* text;  // UTF-8
};

// Both lists hold the same keys in the same order; the windows complete texts
// that need a number themselves, so no text has a placeholder.
constexpr RawRow enRows[] = {
    {"tab_general", "General"},
    {"tab_media", "Music & HUDs"},
    {"tab_tools", "Tools"},
    {"tab_guide", "Guide"},
    {"tab_perms", "Permissions"},
    {"tab_dev", "Developer"},
    {"tab_about", "About"},
    {"style_island_title", "Floating Island (iPhone)"},
    {"style_island_sub", "Floating pill with detached multi-task bubbles"},
    {"style_notch_title", "MacBook Notch"},
    {"style_notch_sub", "Flush at top bezel with camera-safe horizontal wings"},
    {"sec_style", "Appearance Style"},
    {"sec_display", "Display & Startup"},
    {"display_screen", "Display Screen"},
    {"choose_monitor", "Choose Monitor"},
    {"show_menubar", "Show in Menu Bar"},
    {"show_dock", "Show in Dock"},
    {"launch_login", "Launch at Login (start with macOS)"},
    {"hide_fullscreen", "Hide in Fullscreen Apps"},
    {"sec_physics", "Size, Gestures & Physics"},
    {"reset", "Reset"},
    {"hover_open", "Hover to Open, Move Away to Close"},
    {"tap_opens_app", "Tap Opens App • Long Press Expands"},
    {"duo_mode", "Multi-Activity Bubbles (2: Right • 3: Left & Right)"},
    {"haptics", "Haptic Feedback"},
    {"scale", "Scale"},
    {"bounce", "Spring Bounce"},
    {"top_margin", "Top Margin"},
    {"now_playing", "Now Playing"},
    {"music_source", "Music Source"},
    {"live_waveform", "Live Beat Waveform (System Audio)"},
    {"auto_peek", "Auto-Peek When a New Song Starts"},
    {"hide_source_active", "Hide While Music App Is Active"},
    {"clean_titles", "Clean Song Titles (Hide MV / Lyric / YouTube)"},
    {"system_huds", "System HUDs & Privacy"},
    {"hud_volume", "Volume & Mute HUD (Hides Native macOS Popup)"},
    {"hud_brightness", "Display Brightness HUD"},
    {"hud_airpods", "AirPods & Bluetooth Connect / Disconnect"},
    {"hud_battery", "Battery Charging & Low Battery Alerts"},
    {"hud_privacy", "iOS 26 Camera & Mic Privacy Dots"},
    {"tool_glance_t", "Glance (Weather & Calendar)"},
    {"tool_glance_s", "Live weather and upcoming schedule at a glance."},
    {"tool_clip_t", "Clipboard History (NuvoPaste)"},
    {"tool_clip_s", "Automatically tracks copied text and images."},
    {"tool_drop_t", "File Drop & Converter (NuvoDrop)"},
    {"tool_drop_s", "Drop files onto the island for Quick Look, AirDrop, or PDF / PNG."},
    {"tool_switch_t", "App Switcher (NuvoSwitcher)"},
    {"tool_switch_s", "Jump between open macOS apps directly from the island."},
    {"open", "Open"},
    {"lock_hud_title", "Lock Screen & Padlock HUD"},
    {"ambient_lock", "Ambient Lock Screen"},
    {"lock_padlock", "Lock / Unlock Padlock HUD"},
    {"unlock_sound", "Play Sound on Unlock"},
    {"perm_ax_t", "Accessibility"},
    {"perm_ax_s", "Clock.app sync, global gestures & native Volume OSD suppression"},
    {"perm_auto_t", "Automation"},
    {"perm_auto_s", "Reads live Now Playing from Music, Spotify & Browsers"},
    {"perm_audio_t", "System Audio (Live Waveform)"},
    {"perm_audio_s", "6-band vocal & bass visualizer with instant pause detection"},
    {"perm_dl_t", "Downloads Folder"},
    {"perm_dl_s", "Tracks live browser download progress, speed & completion"},
    {"granted", "Granted"},
    {"grant", "Grant"},
    {"dev_locked_t", "Developer Lab Locked"},
    {"dev_locked_s", "Enter your Developer Key to unlock interactive Live Activity demos and System HUD triggers."},
    {"dev_placeholder", "Enter developer key..."},
    {"unlock", "Unlock"},
    {"dev_invalid", "Invalid developer key."},
    {"dev_unlocked", "Developer Mode Unlocked"},
    {"dev_lock_btn", "Lock"},
    {"dev_live_sec", "Live Activities Demo & Test"},
    {"dev_hud_sec", "System HUDs Test Triggers"},
    {"about_sub", "Version 1.0 • Qt 6 • C++20 • X11 • PulseAudio • D-Bus"},
    {"open_welcome", "Open Welcome Guide"},
    {"guide_gestures_sec", "Gestures & Interactions"},
    {"guide_g1_t", "Hover over the island"},
    {"guide_g1_s", "Automatically expands active music, download, or timer cards; move away to collapse."},
    {"guide_g2_t", "Click album artwork"},
    {"guide_g2_s", "Jumps straight to the active music player or browser tab."},
    {"guide_g3_t", "Long press or tap empty area"},
    {"guide_g3_s", "Long press to expand; click anywhere inside an open card to dismiss it immediately."},
    {"guide_g4_t", "Drag & drop files onto the top edge"},
    {"guide_g4_s", "Opens NuvoDrop shelf for Quick Look, AirDrop, or native PDF / PNG conversion."},
    {"guide_g5_t", "Micro-step volume control"},
    {"guide_g5_s", "Hold Shift + Option with volume keys for ultra-fine 1/64 volume steps."},
    {"guide_shortcuts_sec", "Global Keyboard Shortcuts (Works in Any App)"},
    {"sc_style", "Switch Style (Floating Island ↔ MacBook Notch)"},
    {"sc_lock", "Open Ambient Lock Screen"},
    {"sc_clip", "Open Clipboard History (NuvoPaste)"},
    {"sc_drop", "Open File Drop & Converter (NuvoDrop)"},
    {"sc_switch", "Open Running App Switcher (NuvoSwitcher)"},
    {"sc_glance", "Open Glance (Weather & Calendar)"},
    {"sc_timer", "Start Quick 5-Minute Timer"},
    {"sc_stopwatch", "Start Stopwatch"},
    {"sc_settings", "Open Settings"},
    {"sc_quit", "Quit Nuvora Island Pro"},
    {"ob_step_0", "Welcome"},
    {"ob_step_1", "Style"},
    {"ob_step_2", "Permissions"},
    {"ob_step_3", "Ready"},
    {"ob_back", "Back"},
    {"ob_start", "Get Started"},
    {"ob_continue", "Continue"},
    {"ob_launch", "Launch Nuvora Island Pro"},
    {"ob_hero_sub", "Now Playing music, dual-wing volume HUDs, live downloads, and timers — crafted cleanly for the top edge of your Mac."},
    {"ob_f1_t", "Live Media"},
    {"ob_f1_s", "Beat-synced waves"},
    {"ob_f2_t", "System HUDs"},
    {"ob_f2_s", "Volume, Wi-Fi, Focus"},
    {"ob_f3_t", "Privacy Dots"},
    {"ob_f3_s", "Mic & Camera alerts"},
    {"ob_style_t", "Choose Your Style"},
    {"ob_style_s", "Pick how Nuvora Island Pro sits at the top of your screen. Switch anytime in Settings."},
    {"ob_perm_t", "System Permissions"},
    {"ob_perm_s", "Enable the 3 permissions below for full live music, volume HUD, and Clock timer features."},
    {"ob_perm_ready", "All permissions granted — ready to continue!"},
    {"ob_perm_hint", "Already enabled in System Settings?"},
    {"ob_refresh", "Refresh"},
    {"ob_relaunch", "Relaunch"},
    {"ob_ready_t", "You’re All Set"},
    {"ob_ready_s", "Click below to launch Nuvora Island Pro at the top of your Mac."},
    {"ob_tip_1", "Hover over an active island to expand; move away to collapse."},
    {"ob_tip_2", "Play music in Apple Music, Spotify, YouTube Music, or SimpMusic."},
    {"ob_tip_3", "Press volume/brightness or toggle Wi-Fi, Bluetooth, and Focus for live HUDs."},
};

// A key left out here would still show, in English, because resolve() falls back to the other
// table. Lookups go by key and not by position, so the shared order matters only to code that
// walks rows() or keys() of both tables side by side. Texts that stay the same in both languages,
// such as "Developer" for tab_dev, are still listed, which keeps the two key sets equal.
constexpr RawRow viRows[] = {
    {"tab_general", "Chung"},
    {"tab_media", "Nhạc & HUD"},
    {"tab_tools", "Công cụ"},
    {"tab_guide", "Hướng dẫn"},
    {"tab_perms", "Quyền"},
    {"tab_dev", "Developer"},
    {"tab_about", "Thông tin"},
    {"style_island_title", "Đảo nổi (iPhone)"},
    {"style_island_sub", "Viên thuốc nổi kèm bong bóng đa nhiệm"},
    {"style_notch_title", "Tai thỏ MacBook"},
    {"style_notch_sub", "Sát mép trên, giãn ngang né cụm camera"},
    {"sec_style", "Kiểu hiển thị"},
    {"sec_display", "Màn hình & Khởi chạy"},
    {"display_screen", "Màn hình hiển thị"},
    {"choose_monitor", "Chọn màn hình"},
    {"show_menubar", "Hiện trên thanh Menu Bar"},
    {"show_dock", "Hiện trên Dock"},
    {"launch_login", "Khởi động cùng macOS"},
    {"hide_fullscreen", "Ẩn khi xem toàn màn hình"},
    {"sec_physics", "Kích thước, Cử chỉ & Vật lý"},
    {"reset", "Đặt lại"},
    {"hover_open", "Rê chuột vào để mở, rời chuột tự đóng"},
    {"tap_opens_app", "Bấm để mở app • Nhấn giữ để mở rộng"},
    {"duo_mode", "Bong bóng đa nhiệm (2 việc: phải • 3 việc: trái & phải)"},
    {"haptics", "Phản hồi rung (Haptic)"},
    {"scale", "Tỉ lệ"},
    {"bounce", "Độ nảy lò xo"},
    {"top_margin", "Lề trên"},
    {"now_playing", "Nhạc đang phát"},
    {"music_source", "Nguồn nhạc"},
    {"live_waveform", "Sóng nhạc theo nhịp thật (Âm thanh hệ thống)"},
    {"auto_peek", "Tự bung nhẹ khi sang bài mới (Quick Peek)"},
    {"hide_source_active", "Tự ẩn khi đang mở app nhạc"},
    {"clean_titles", "Làm gọn tên bài hát (ẩn MV / Lyric / YouTube)"},
    {"system_huds", "Hệ thống HUD & Quyền riêng tư"},
    {"hud_volume", "HUD Âm lượng & Tắt tiếng (ẩn popup macOS)"},
    {"hud_brightness", "HUD Độ sáng màn hình"},
    {"hud_airpods", "Thông báo kết nối / ngắt AirPods & Bluetooth"},
    {"hud_battery", "Cảnh báo sạc pin & pin yếu"},
    {"hud_privacy", "Chấm bảo mật Camera & Micro chuẩn iOS 26"},
    {"tool_glance_t", "Glance (Thời tiết & Lịch)"},
    {"tool_glance_s", "Xem nhanh thời tiết và sự kiện sắp diễn ra."},
    {"tool_clip_t", "Lịch sử Clipboard (NuvoPaste)"},
    {"tool_clip_s", "Tự động lưu văn bản & hình ảnh vừa sao chép."},
    {"tool_drop_t", "Kéo thả & Chuyển đổi tệp (NuvoDrop)"},
    {"tool_drop_s", "Thả tệp lên đảo để Quick Look, AirDrop hoặc đổi PDF / PNG."},
    {"tool_switch_t", "Chuyển ứng dụng (NuvoSwitcher)"},
    {"tool_switch_s", "Chuyển nhanh các ứng dụng đang mở ngay từ đảo."},
    {"open", "Mở"},
    {"lock_hud_title", "Ổ khoá & Màn hình chờ"},
    {"ambient_lock", "Màn hình chờ (Ambient Lock Screen)"},
    {"lock_padlock", "Hiện ổ khoá khi khoá / mở máy"},
    {"unlock_sound", "Phát âm thanh khi mở khoá"},
    {"perm_ax_t", "Trợ năng (Accessibility)"},
    {"perm_ax_s", "Đồng bộ Clock.app, ẩn popup âm lượng gốc & cử chỉ toàn cục"},
    {"perm_auto_t", "Tự động hoá (Automation)"},
    {"perm_auto_s", "Đọc tên bài hát từ Music, Spotify & trình duyệt"},
    {"perm_audio_t", "Âm thanh hệ thống (Live Waveform)"},
    {"perm_audio_s", "Phân tích sóng nhạc 6 dải tần & nhận diện dừng nhạc tức thì"},
    {"perm_dl_t", "Thư mục Tải xuống (Downloads)"},
    {"perm_dl_s", "Theo dõi tiến độ, tốc độ MB/s và hoàn tất tệp tải từ trình duyệt"},
    {"granted", "Đã cấp"},
    {"grant", "Cấp quyền"},
    {"dev_locked_t", "Chế độ Developer đang khoá"},
    {"dev_locked_s", "Nhập mã Developer để mở bảng demo Live Activities và kiểm thử hệ thống HUD."},
    {"dev_placeholder", "Nhập mã developer..."},
    {"unlock", "Mở khoá"},
    {"dev_invalid", "Mã developer không đúng."},
    {"dev_unlocked", "Đã mở khoá Developer Mode"},
    {"dev_lock_btn", "Khoá lại"},
    {"dev_live_sec", "Demo Live Activities"},
    {"dev_hud_sec", "Kiểm thử System HUDs"},
    {"about_sub", "Phiên bản 1.0 • Qt 6 • C++20 • X11 • PulseAudio • D-Bus"},
    {"open_welcome", "Mở lại hướng dẫn chào mừng"},
    {"guide_gestures_sec", "Cử chỉ & Tương tác nhanh"},
    {"guide_g1_t", "Rê chuột vào đảo"},
    {"guide_g1_s", "Tự bung bảng điều khiển khi có nhạc, tải xuống hoặc hẹn giờ; rời chuột sẽ tự thu gọn."},
    {"guide_g2_t", "Bấm vào ảnh bìa nhạc"},
    {"guide_g2_s", "Nhảy thẳng tới ứng dụng hoặc tab trình duyệt đang phát bài hát đó."},
    {"guide_g3_t", "Nhấn giữ hoặc bấm vùng trống"},
    {"guide_g3_s", "Nhấn giữ để mở rộng; bấm bất kỳ đâu trong bảng đang mở để thu gọn ngay."},
    {"guide_g4_t", "Kéo thả tệp lên đảo"},
    {"guide_g4_s", "Thả ảnh hoặc tài liệu lên đỉnh màn hình để Quick Look, gửi AirDrop hoặc đổi PDF / PNG."},
    {"guide_g5_t", "Chỉnh âm lượng siêu mịn"},
    {"guide_g5_s", "Giữ Shift + Option khi bấm tăng/giảm âm lượng để chỉnh từng nấc nhỏ 1/64."},
    {"guide_shortcuts_sec", "Phím tắt toàn cục (hoạt động ở mọi ứng dụng)"},
    {"sc_style", "Đổi kiểu hiển thị (Đảo nổi ↔ Tai thỏ)"},
    {"sc_lock", "Mở Màn hình chờ (Ambient Lock Screen)"},
    {"sc_clip", "Mở Lịch sử Clipboard (NuvoPaste)"},
    {"sc_drop", "Mở Kệ kéo thả & Đổi tệp (NuvoDrop)"},
    {"sc_switch", "Mở Chuyển ứng dụng (NuvoSwitcher)"},
    {"sc_glance", "Mở Glance (Thời tiết & Lịch)"},
    {"sc_timer", "Bắt đầu hẹn giờ nhanh 5 phút"},
    {"sc_stopwatch", "Bắt đầu Bấm giờ (Stopwatch)"},
    {"sc_settings", "Mở Cài đặt Nuvora Island Pro"},
    {"sc_quit", "Thoát ứng dụng"},
    {"ob_step_0", "Chào mừng"},
    {"ob_step_1", "Kiểu dáng"},
    {"ob_step_2", "Cấp quyền"},
    {"ob_step_3", "Sẵn sàng"},
    {"ob_back", "Quay lại"},
    {"ob_start", "Bắt đầu"},
    {"ob_continue", "Tiếp tục"},
    {"ob_launch", "Khởi chạy Nuvora Island Pro"},
    {"ob_hero_sub", "Hiển thị nhạc đang phát, âm lượng hai cánh tai thỏ, tệp tải xuống và đồng hồ hẹn giờ ngay tại đỉnh màn hình Mac."},
    {"ob_f1_t", "Nhạc & Sóng âm"},
    {"ob_f1_s", "Nhảy theo nhịp thật"},
    {"ob_f2_t", "Hệ thống HUD"},
    {"ob_f2_s", "Âm lượng, Wi-Fi, Focus"},
    {"ob_f3_t", "Quyền riêng tư"},
    {"ob_f3_s", "Chấm Camera & Micro"},
    {"ob_style_t", "Chọn kiểu hiển thị"},
    {"ob_style_s", "Bạn có thể đổi lại bất cứ lúc nào trong phần Cài đặt."},
    {"ob_perm_t", "Cấp quyền hệ thống"},
    {"ob_perm_s", "Bật 3 quyền bên dưới để toàn bộ tính năng nhạc, âm lượng và đồng hồ hoạt động đầy đủ."},
    {"ob_perm_ready", "Đã cấp đủ quyền — sẵn sàng tiếp tục!"},
    {"ob_perm_hint", "Đã bật trong System Settings?"},
    {"ob_refresh", "Làm mới"},
    {"ob_relaunch", "Khởi động lại app"},
    {"ob_ready_t", "Mọi thứ đã sẵn sàng"},
    {"ob_ready_s", "Bấm nút bên dưới để kích hoạt Nuvora Island Pro ở đỉnh màn hình Mac của bạn."},
    {"ob_tip_1", "Rê chuột vào đảo đang hoạt động để mở rộng, rời chuột tự đóng."},
    {"ob_tip_2", "Mở Apple Music, Spotify, YouTube Music hoặc SimpMusic để xem sóng nhạc."},
    {"ob_tip_3", "Bấm phím âm lượng, độ sáng hoặc bật Wi-Fi, Bluetooth, Focus để thấy HUD."},
};

// Taking the array by reference lets the compiler deduce N, so a row added to either list is
// picked up with no count to update. A plain pointer parameter would lose the length, and the
// range-for below could not work on it.
template <std::size_t N>
QList<AppL10n::Row> decode(const RawRow (&raw)[N]) {
    QList<AppL10n::Row> out;
    // One allocation for the whole list. The cast is there because Qt containers count in the
    // signed qsizetype while N is an unsigned size_t.
    out.reserve(static_cast<qsizetype>(N));
    // The texts hold characters outside ASCII, so they must be read as UTF-8. The bullet in "Tap
    // Opens App • Long Press Expands" is three bytes that become one character here; read as
    // Latin-1 it would turn into three wrong ones. The braces build the key and text pair in
    // place.
    for (const RawRow& r : raw) out.append({QString::fromUtf8(r.key), QString::fromUtf8(r.text)});
    return out;
}

}  // namespace

// Takes the list by value and moves it into rows_, so a temporary such as decode()'s result is not
// copied. From then on the parameter may be empty, which is why the body reads rows_ and not rows.
AppL10n::Table::Table(QList<Row> rows) : rows_(std::move(rows)) {
    index_.reserve(rows_.size());
    // The index stores positions rather than pointers to the rows. A copied Table therefore keeps
    // a valid index into its own rows_, where pointers would still lead into the table it was
    // copied from.
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        // The first row of a repeated key wins; without this check insert() would overwrite the
        // position with the later one. For the keys a, b, a the index ends as a to 0 and b to 1,
        // so find("a") gives the first text, size() is 3 and distinctKeyCount() is 2. The extra
        // row stays in rows_, so comparing the two counts reveals the repeat.
        if (!index_.contains(rows_[i].first)) index_.insert(rows_[i].first, i);
    }
}

// The pointer leads into rows_ and belongs to the table: a caller must not delete it, nor use it
// after the table is gone. Keys are compared exactly, so case and spaces count. contains() relies
// on the same result, so the two cannot disagree.
const QString* AppL10n::Table::find(const QString& key) const {
    const auto it = index_.constFind(key);
    // The end check has to come first, since an end iterator must not be dereferenced. *it is the
    // row's position, and second is its text. A row whose text is empty still gives a non-null
    // pointer, so resolve() would return the empty text and not go on to the other table.
    return it == index_.constEnd() ? nullptr : &rows_[*it].second;
}

// Walks rows_ and not index_, because QHash gives its keys in no particular order. The result
// follows the listed order and repeats a key that was listed twice, so its length equals size().
QStringList AppL10n::Table::keys() const {
    QStringList out;
    out.reserve(rows_.size());
    for (const Row& r : rows_) out.append(r.first);
    return out;
}

// The static local is built by the first call, and the language guarantees that this happens once
// even if several threads arrive together: the others wait until it is finished. Later calls just
// return the same table, so the decoding cost is paid a single time.
const AppL10n::Table& AppL10n::en() {
    static const Table table(decode(enRows));
    return table;
}

// A static of its own, apart from the one in en(), so that either table can exist without the
// other. As long as English lookups find their keys, the Vietnamese rows are not decoded.
const AppL10n::Table& AppL10n::vi() {
    static const Table table(decode(viRows));
    return table;
}

// The table of the asked language is passed directly and so is built at once, while the other one
// is wrapped in a lambda and built only if resolve() calls it. The lambdas must spell out their
// return type: left to deduction they would return a Table by value, and the reference handed on
// by std::function would point to a temporary that is already destroyed.
QString AppL10n::t(const QString& key, AppLanguage language) {
    if (language == AppLanguage::en) return resolve(key, en(), [] () -> const Table& { return vi(); });
    // Reached for any language other than en, so a further AppLanguage value would read Vietnamese
    // first until it gets a branch of its own. With vi, "tab_tools" gives "Công cụ" and the
    // English table is not touched.
    return resolve(key, vi(), [] () -> const Table& { return en(); });
}

// Returns by value, so the caller's text does not depend on the life of either table. QString
// shares its data on copy, which keeps this cheap even for long texts.
QString AppL10n::resolve(const QString& key, const Table& first, const std::function<const Table&()>& second) {
    if (const QString* text = first.find(key)) return *text;
    // An empty function is allowed and means there is no second table. It has to be tested before
    // the call, because calling an empty std::function throws std::bad_function_call.
    if (second) {
        if (const QString* text = second().find(key)) return *text;
    }
    // A key unknown to both tables comes back unchanged, so the gap shows up in the window as a
    // readable name and not as a blank. t("no_such_key", AppLanguage::en) returns "no_such_key",
    // and on the way has built the Vietnamese table too.
    return key;
}

}  // namespace nuvora
