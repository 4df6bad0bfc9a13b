#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "model/SettingsEnums.h"
#include "ui/View.h"

namespace nuvora {

class AppSettings;
class WaveformView;

namespace hud {

// Values the host animates between two alerts of one kind; each unset value
// draws at the alert's own target.
struct MotionValues {
    std::optional<double> barFraction;   // volume and brightness fill (0...1)
    std::optional<double> barThickness;  // bar thickness (grows while dragged)
    std::optional<double> ringFraction;  // progress rings: battery share, transfer
    std::optional<double> lockScale;     // the padlock's spring
    // A symbol that is being replaced by the alert's own: the old name and how
    // far the replacement has come (0 just started, 1 done).
    std::optional<QString> replacedSymbol;
    double replaceProgress = 1;
};

// What every readout is built with: the island's style and notch, the
// settings read at build, and the host's animated values and live widgets.
struct Frame {
    IslandStyle style = IslandStyle::notch;
    double notchWidth = 196;
    double notchHeight = 33;
    const AppSettings* settings = nullptr;  // never null when built by a host
    QDateTime now;  // wall time at build: the calendar reminder's "In 5 min"
    MotionValues motion{};
    // The peek's five live bars, owned by the host while the peek shows;
    // without it the bars follow the simulated formula.
    const WaveformView* peekBars = nullptr;

    bool isNotch() const { return style == IslandStyle::notch; }
};

// Least gap between the clusters around the notch, and the screen lock's.
double notchGap(double notchWidth);
double lockGap(double notchWidth);

// The elements of a readout that sits on both sides of the notch: the left and
// right clusters for notch style, the single row for island style.
struct SplitContent {
    std::vector<ui::View> left;
    std::vector<ui::View> right;
    std::vector<ui::View> island;
};
struct SplitMetrics {
    double leftWidth;
    double rightWidth;
    double islandSpacing;
    double islandInset;
};
// Notch: [left cluster][gap][right cluster], each cluster a row with spacing 6
// (one element is framed directly). Island: one row with the kind's spacing
// and inset.
ui::View splitLayout(const Frame& frame, const SplitMetrics& metrics, SplitContent content);

// A readout that keeps one row in both styles; lowered below the notch in
// notch style when asked.
ui::View singleRow(const Frame& frame, double spacing, double inset, bool lowered, std::vector<ui::View> items);

// The symbol called name, drawn by draw; while motion says it is replacing
// another, the old one shrinks and fades out as the new one grows in.
ui::View replacingSymbol(const MotionValues& motion, const QString& name,
                         const std::function<ui::View(const QString& name)>& draw);

// The one lookup for the readouts' fixed English texts.
QString localized(const char* english);

// Whole percent of a level computed in single precision, halves away from
// zero, as "<n>%"; a non-finite level reads 0.
QString percentText(float level);
long long roundedPercent(float level);

}  // namespace hud
}  // namespace nuvora
