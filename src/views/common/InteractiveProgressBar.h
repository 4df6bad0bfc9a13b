#pragma once

#include <functional>
#include <optional>

#include "ui/Color.h"
#include "ui/Spring.h"
#include "ui/SpringMotion.h"
#include "ui/View.h"

namespace nuvora {

// A capsule progress bar that can be dragged to seek. Without onSeek it only
// shows progress. The drag state lives in the value; a host that feeds pointer
// positions keeps the bar (or its drag state) between frames and calls
// dragChanged / dragEnded with x in the bar's own coordinates.
struct InteractiveProgressBar {
    struct DragState {
        bool isDragging = false;
        double dragProgress = 0;

        friend bool operator==(const DragState&, const DragState&) = default;
    };

    double progress = 0;
    Color tint = Color::white();
    double height = 5;
    std::function<void(double)> onSeek = {};
    DragState drag{};

    // Springs that a host runs for the fill and the thickness (see Motion).
    static constexpr Spring kFillSpring{0.28, 0.76, 0};
    static constexpr Spring kThicknessSpring{0.25, 0.8, 0};
    static inline const QString kSeekAction = QStringLiteral("progress.seek");

    // Overall height of the view for a bar thickness at rest.
    static double totalHeight(double height);
    // The fraction under pointer x in a bar of width (x itself below a width
    // of 1), clamped to 0...1; a non-finite x counts as 0.
    static double fractionAt(double x, double width);
    // Width of the fill: never thinner than the bar is thick.
    static double fillWidth(double width, double fraction, double height);

    // The fraction drawn: the drag's while dragging, else progress, clamped;
    // non-finite counts as 0.
    double shownFraction() const;
    // Thickness of the bar now: 2.5 points more while dragging.
    double thickness() const;

    // Pointer input; both do nothing without onSeek. dragEnded reports the
    // final fraction through onSeek and leaves dragProgress as it was set.
    void dragChanged(double x, double width);
    void dragEnded(double x, double width);

    // The bar drawn at the targets, or at a host's animated values.
    ui::View body() const;
    ui::View body(double fraction, double thicknessNow) const;

    // The fill fraction and thickness moved by their springs; the fill follows
    // the pointer at once while dragging.
    class Motion {
    public:
        void update(const InteractiveProgressBar& bar);
        bool step(double dt);
        bool isSettled() const { return fill_.isSettled() && thickness_.isSettled(); }
        double fraction() const { return fill_.value(); }
        double thickness() const { return thickness_.value(); }

    private:
        bool started_ = false;
        SpringMotion fill_;
        SpringMotion thickness_;
    };
};

}  // namespace nuvora
