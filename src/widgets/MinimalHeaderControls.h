#pragma once

#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

#include "base/Signal.h"
#include "base/Task.h"
#include "model/SettingsEnums.h"
#include "ui/TimingCurve.h"

namespace nuvora {

class AppSettings;
class Clock;
class Scheduler;

// The language switch (VI | EN) and the light/dark toggle shown in the headers
// of the onboarding and settings windows. It keeps no state of its own: both
// choices live in the settings, so every window showing one follows a change
// made in another. Presses write the setting at once; the highlight and the
// colours then ease to the new choice.
class MinimalHeaderControls final : public QWidget {
    Q_OBJECT

public:
    // The pressable controls, in focus order.
    enum class Control { vi, en, lookToggle };

    MinimalHeaderControls(AppSettings& settings, Scheduler& scheduler, Clock& clock, QWidget* parent = nullptr);
    ~MinimalHeaderControls() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Layout in widget coordinates.
    QRectF segmentTrackRect() const;
    QRectF segmentRect(AppLanguage language) const;
    QRectF toggleRect() const;
    std::optional<Control> controlAt(const QPointF& point) const;

    // What the toggle shows for the current look.
    QString toggleSymbolName() const;  // "sun.max" while dark, "moon" while light
    QString toggleToolTip() const;     // "Light Mode" while dark, "Dark Mode" while light
    // The toggle's tooltip over the toggle, nothing elsewhere.
    QString toolTipAt(const QPointF& point) const;

    // The drawn state now: 1 for the selected language's highlight, 0 for the
    // other, in between while easing; 0 dark to 1 light for the look.
    double highlightAmount(AppLanguage language) const;
    double lightAmount() const;
    bool isAnimating() const;

    // The control that Space or Return presses while the widget has focus.
    Control focusedControl() const { return focusedControl_; }

    static constexpr double kSpacing = 7;        // between the segment and the toggle
    static constexpr double kSegmentSpacing = 2;  // between the two language buttons
    static constexpr double kTrackPadding = 2;
    static constexpr double kSegmentHeight = 22;
    static constexpr double kSegmentPadding = 8;  // left and right of a label
    static constexpr double kToggleSide = 26;
    static constexpr double kOuterRadius = 7.5;
    static constexpr double kSegmentRadius = 5.5;
    static constexpr double kLanguageSeconds = 0.18;
    static constexpr double kLookSeconds = 0.22;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void activate(Control control);
    void followSettings();
    void ensureFrames();
    void onFrame();
    QPointF origin() const;
    double segmentWidth(AppLanguage language) const;

    AppSettings& settings_;
    Scheduler& scheduler_;
    Clock& clock_;

    std::array<double, 2> labelWidths_{};  // VI, EN at the label font
    AppLanguage shownLanguage_;
    AppAppearanceMode shownMode_;
    std::array<TimedAnimation, 2> highlight_;  // per language, declaration order
    TimedAnimation look_;
    std::optional<Control> pressedControl_;
    Control focusedControl_ = Control::vi;

    TaskSlot frames_;
    Connection settingsChanged_;
};

}  // namespace nuvora
