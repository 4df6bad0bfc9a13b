#pragma once

#include <QRegion>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "base/Lifetime.h"
#include "base/Signal.h"
#include "base/Task.h"
#include "base/Time.h"
#include "model/SettingsEnums.h"
#include "onboarding/LiquidGlassHelloView.h"
#include "onboarding/OnboardingSteps.h"
#include "ui/SpringMotion.h"
#include "ui/TimingCurve.h"
#include "widgets/ViewWidget.h"

namespace nuvora {

class AppSettings;
class AudioSpectrumAnalyzer;
class Clock;
class IslandViewModel;
class MinimalHeaderControls;
class Scheduler;
class SystemPermissionsService;
class WaveformView;

// The first-run window's content: the greeting splash, then the setup card
// with its four steps (welcome, style, permissions, ready) that ends by
// launching the island. It draws on a clear window of kSize and never closes
// its window itself: it calls onClose (storing nothing) or, after storing the
// onboarding as completed, onFinish.
class OnboardingView final : public ViewWidget {
public:
    static constexpr QSize kSize{780, 620};
    static constexpr QSize kCardSize{740, 560};
    static constexpr int kStepCount = 4;

    struct Dependencies {
        AppSettings& settings;
        IslandViewModel& viewModel;
        SystemPermissionsService& permissions;
        AudioSpectrumAnalyzer& spectrum;
        Scheduler& scheduler;
        Clock& clock;
        // Whether the desktop blends translucent windows; without that the
        // window masks itself to what it draws. Empty: it blends.
        std::function<bool()> blendsTranslucentWindows;
    };

    OnboardingView(Dependencies deps, std::function<void()> onClose, std::function<void()> onFinish,
                   QWidget* parent = nullptr);
    ~OnboardingView() override;

    QSize sizeHint() const override { return kSize; }

    // Click targets.
    static inline const QString kCloseAction = QStringLiteral("close");
    static inline const QString kBackAction = QStringLiteral("back");
    static inline const QString kContinueAction = QStringLiteral("continue");
    static inline const QString kLaunchAction = QStringLiteral("launch");
    static inline const QString kSplashContinueAction = QStringLiteral("splash-continue");
    static inline const QString kHelloFlipAction = QStringLiteral("hello-flip");
    static inline const QString kSplashButtonHover = QStringLiteral("hover:splash-button");

    // The view's state.
    bool showsHelloSplash() const { return showHelloSplash_; }
    int step() const { return step_; }
    bool heroExpanded() const { return heroExpanded_; }
    bool showsFeatureCards() const { return showFeatureCards_; }
    bool splashButtonAppeared() const { return splashButtonAppeared_; }
    // The right button's text on the current step.
    QString continueText() const;
    LiquidGlassHelloView::Frame helloFrame() const;
    QRectF cardRect() const;

    // The window shows / hides the view (also called from show and hide
    // events): the permission states follow the system only in between.
    void appear();
    void disappear();

    // Return and Enter press the bar's right button, Escape the close control.
    void keyPressEvent(QKeyEvent* event) override;

protected:
    ui::View body() override;
    void perform(const QString& action) override;
    void hoverChanged(const QStringList& ids) override;
    QString toolTipFor(const QString& action) const override;
    void didLayout(const ui::LayoutResult& layout) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    OnboardingStepFrame stepFrame() const;
    ui::View splash();
    ui::View card();
    ui::View topBar();
    ui::View stepPill(int index, double currentness) const;
    ui::View stepContent(int step, const OnboardingStepFrame& frame) const;
    ui::View bottomBar();
    void goToStep(int step);
    void handOver();
    void permissionsChanged();
    // Frames run while anything moves or the greeting is on screen.
    void keepFrames();
    void tick();
    bool isAnimating(Duration now) const;
    double now() const;

    AppSettings& settings_;
    IslandViewModel& viewModel_;
    SystemPermissionsService& permissions_;
    Scheduler& scheduler_;
    Clock& clock_;
    std::function<bool()> blends_;
    std::function<void()> onClose_;
    std::function<void()> onFinish_;

    bool showHelloSplash_ = true;
    bool splashButtonHovered_ = false;
    bool splashButtonAppeared_ = false;
    int step_ = 0;
    bool heroExpanded_ = false;
    bool showFeatureCards_ = false;
    std::optional<IslandStyle> hoveredStyle_;
    std::optional<QString> hoveredPerm_;

    LiquidGlassHelloView hello_;
    Duration helloStart_{};
    SpringMotion splashToCard_;  // 0 splash ... 1 card
    SpringMotion splashHover_;
    TimedAnimation splashButtonEntrance_;
    SpringMotion hero_;
    TimedAnimation featureCards_;
    int previousStep_ = 0;
    TimedAnimation stepTransition_{1, 1, 0, TimingCurve::linear(), Duration{}};
    TimedAnimation pillTransition_{1, 1, 0, TimingCurve::linear(), Duration{}};
    TimedAnimation grantedBar_;
    int lastGrantedCount_ = 0;
    bool appeared_ = false;

    std::unique_ptr<WaveformView> heroWaveform_;
    MinimalHeaderControls* headerControls_ = nullptr;  // a child widget
    QRegion lastMask_;
    TaskSlot frames_;
    Duration lastTick_{};
    TaskSlot heroTask_;
    TaskSlot featureTask_;
    std::vector<Connection> connections_;
    Lifetime life_;
};

}  // namespace nuvora
