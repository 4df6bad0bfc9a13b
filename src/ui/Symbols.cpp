#include "ui/Symbols.h"

#include "ui/Fonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainterPath>

#include <cmath>
#include <mutex>

namespace nuvora::symbols {

namespace {

constexpr auto kIconFamily = "Material Icons";
constexpr auto kIconFile = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
constexpr auto kFallbackLigature = "help_outline";

// A Material glyph fills about five sixths of its em square, a system symbol
// roughly the cap-to-descender height of its font; this evens the two out.
constexpr double kEmPerPoint = 1.2;

struct Entry {
    const char* symbol;
    const char* ligature;
};

// Every symbol name the island, its panels, readouts and windows draw.
constexpr Entry kTable[] = {
    {"airplane", "flight"},
    {"airplayaudio", "airplay"},
    {"airpodspro", "earbuds"},
    {"arrow.clockwise", "refresh"},
    {"arrow.counterclockwise", "replay"},
    {"arrow.down", "arrow_downward"},
    {"arrow.down.circle", "arrow_circle_down"},
    {"arrow.down.circle.fill", "download_for_offline"},
    {"arrow.right", "arrow_forward"},
    {"arrow.triangle.2.circlepath", "sync"},
    {"arrow.up.forward.square", "open_in_new"},
    {"backward.fill", "fast_rewind"},
    {"battery.0", "battery_0_bar"},
    {"battery.25", "battery_2_bar"},
    {"battery.50", "battery_3_bar"},
    {"battery.75", "battery_5_bar"},
    {"battery.100", "battery_full"},
    {"battery.100.bolt", "battery_charging_full"},
    {"bed.double.fill", "king_bed"},
    {"bell.fill", "notifications"},
    {"bell.slash", "notifications_off"},
    {"bell.slash.fill", "notifications_off"},
    {"bolt", "bolt"},
    {"bolt.fill", "bolt"},
    {"book", "menu_book"},
    {"book.fill", "menu_book"},
    {"briefcase.fill", "work"},
    {"calendar", "calendar_today"},
    {"camera.fill", "photo_camera"},
    {"capsule.fill", "toggle_off"},
    {"car.fill", "directions_car"},
    {"checkmark", "check"},
    {"checkmark.circle.fill", "check_circle"},
    {"checkmark.seal.fill", "verified"},
    {"chevron.left", "chevron_left"},
    {"circle", "radio_button_unchecked"},
    {"circle.grid.3x3.fill", "apps"},
    {"circle.hexagongrid.fill", "workspaces"},
    {"cloud.bolt.rain.fill", "thunderstorm"},
    {"cloud.drizzle.fill", "grain"},
    {"cloud.fill", "cloud"},
    {"cloud.fog.fill", "foggy"},
    {"cloud.rain.fill", "umbrella"},
    {"cloud.snow.fill", "cloudy_snowing"},
    {"cloud.sun", "filter_drama"},
    {"cloud.sun.fill", "filter_drama"},
    {"cursorarrow.motionlines", "ads_click"},
    {"doc.on.clipboard", "content_paste"},
    {"doc.on.clipboard.fill", "assignment"},
    {"doc.richtext.fill", "description"},
    {"doc.text", "article"},
    {"faceid", "face"},
    {"figure.run", "directions_run"},
    {"folder", "folder_open"},
    {"folder.fill", "folder"},
    {"forward.fill", "fast_forward"},
    {"gamecontroller.fill", "sports_esports"},
    {"hammer", "hardware"},
    {"hand.raised", "back_hand"},
    {"hand.tap", "touch_app"},
    {"headphones", "headphones"},
    {"hifispeaker.fill", "speaker"},
    {"info.circle", "info_outline"},
    {"location.fill", "near_me"},
    {"lock", "lock_outline"},
    {"lock.fill", "lock"},
    {"lock.open", "lock_open"},
    {"lock.open.fill", "lock_open"},
    {"lock.shield", "security"},
    {"macbook", "laptop_mac"},
    {"mic.fill", "mic"},
    {"mic.slash.fill", "mic_off"},
    {"moon", "bedtime"},
    {"moon.fill", "dark_mode"},
    {"music.note", "music_note"},
    {"music.note.list", "queue_music"},
    {"pause.fill", "pause"},
    {"person.fill", "person"},
    {"phone", "phone"},
    {"phone.down.fill", "call_end"},
    {"phone.fill", "phone"},
    {"photo", "image"},
    {"photo.fill", "photo"},
    {"play.fill", "play_arrow"},
    {"record.circle", "radio_button_checked"},
    {"record.circle.fill", "radio_button_checked"},
    {"rectangle.inset.filled.and.person.filled", "co_present"},
    {"shield", "shield"},
    {"slider.horizontal.3", "tune"},
    {"sparkles", "auto_awesome"},
    {"speaker.fill", "volume_mute"},
    {"speaker.slash.fill", "volume_off"},
    {"speaker.wave.1.fill", "volume_down"},
    {"speaker.wave.2", "volume_up"},
    {"speaker.wave.2.fill", "volume_up"},
    {"speaker.wave.3", "volume_up"},
    {"speaker.wave.3.fill", "volume_up"},
    {"sportscourt", "sports_soccer"},
    {"sportscourt.fill", "sports_soccer"},
    {"square.grid.2x2", "grid_view"},
    {"square.grid.2x2.fill", "grid_view"},
    {"stopwatch", "timer"},
    {"sun.max", "light_mode"},
    {"sun.max.fill", "light_mode"},
    {"sun.min.fill", "brightness_low"},
    {"timer", "av_timer"},
    {"tray.and.arrow.down", "move_to_inbox"},
    {"tray.and.arrow.down.fill", "move_to_inbox"},
    {"wave.3.right.circle", "contactless"},
    {"wave.3.right.circle.fill", "contactless"},
    {"waveform", "graphic_eq"},
    {"wifi", "wifi"},
    {"wifi.slash", "wifi_off"},
    {"xmark", "close"},
    {"xmark.circle.fill", "cancel"},
};

const QHash<QString, QString>& table() {
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const Entry& e : kTable) m.insert(QString::fromLatin1(e.symbol), QString::fromLatin1(e.ligature));
        return m;
    }();
    return map;
}

bool iconFontAvailable() {
    static std::once_flag once;
    static bool available = false;
    std::call_once(once, [] {
        const QString family = QString::fromLatin1(kIconFamily);
        if (!QFontDatabase::families().contains(family))
            QFontDatabase::addApplicationFont(QString::fromLatin1(kIconFile));
        available = QFontDatabase::families().contains(family);
    });
    return available;
}

// Drawn when even the icon font is missing: a rounded box with a question mark.
void drawMissingBox(QPainter& painter, const QRectF& rect, double em, const QColor& color) {
    const double side = std::min({em * 0.8, rect.width(), rect.height()});
    const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.setPen(QPen(color, std::max(1.0, side / 12)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, side / 5, side / 5);
    painter.setFont(fonts::system(side * 0.7, FontWeight::bold));
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
}

}  // namespace

std::optional<QString> glyphFor(const QString& symbolName) {
    const auto it = table().constFind(symbolName);
    if (it == table().constEnd()) return std::nullopt;
    return *it;
}

QStringList knownNames() {
    QStringList names;
    for (const Entry& e : kTable) names << QString::fromLatin1(e.symbol);
    return names;
}

QFont iconFont(double pointSize) {
    iconFontAvailable();
    QFont f(QString::fromLatin1(kIconFamily));
    const double size = std::isfinite(pointSize) && pointSize > 0 ? pointSize : 13;
    f.setPointSizeF(size * kEmPerPoint * fonts::kPointSizePerLayoutPoint);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void draw(QPainter& painter, const QString& symbolName, const QRectF& rect, double pointSize, const QColor& color) {
    painter.save();
    const QFont font = iconFont(pointSize);
    const QFontMetricsF metrics(font, painter.device());
    if (!iconFontAvailable()) {
        drawMissingBox(painter, rect, metrics.height(), color);
        painter.restore();
        return;
    }
    const QString ligature = glyphFor(symbolName).value_or(QString::fromLatin1(kFallbackLigature));
    // Centre the em square, as the glyphs are designed centred in it.
    const double width = metrics.horizontalAdvance(ligature);
    const double height = metrics.ascent() + metrics.descent();
    const QPointF baseline(rect.center().x() - width / 2, rect.center().y() - height / 2 + metrics.ascent());
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(baseline, ligature);
    painter.restore();
}

}  // namespace nuvora::symbols
