/*
 * Maps each live activity to its name, symbol and tint through one constant table, so the three
 * lookups below are thin reads of the same row.
 */
#include "model/ActiveLiveActivity.h"

namespace nuvora {

namespace {
struct Row {
    const char* name;
    const char* icon;
    SystemColor accent;
};

const Row& row(ActiveLiveActivity activity) {
    // Rows stand in the enum's declaration order because the enum value is the index: glance is 8
    // and reads the ninth row. An enumerator added mid-list needs its row at the same place.
    static constexpr Row rows[] = {
        {"media", "music.note", SystemColor::pink},
        {"timer", "timer", SystemColor::orange},
        {"call", "phone.fill", SystemColor::green},
        {"screenRecording", "record.circle.fill", SystemColor::red},
        {"download", "arrow.down.circle.fill", SystemColor::cyan},
        {"clipboard", "doc.on.clipboard.fill", SystemColor::blue},
        {"dropShelf", "tray.and.arrow.down.fill", SystemColor::indigo},
        {"appSwitcher", "square.grid.2x2.fill", SystemColor::purple},
        {"glance", "calendar", SystemColor::cyan},
        {"sports", "sportscourt.fill", SystemColor::cyan},
        {"flight", "airplane", SystemColor::indigo},
    };
    return rows[static_cast<int>(activity)];
}
}  // namespace

QString iconName(ActiveLiveActivity activity) { return QString::fromLatin1(row(activity).icon); }
Color accentColor(ActiveLiveActivity activity) { return systemColor(row(activity).accent); }
QString caseName(ActiveLiveActivity activity) { return QString::fromLatin1(row(activity).name); }

}  // namespace nuvora
