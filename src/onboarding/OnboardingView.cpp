/*
 * Runs the first-run window: a greeting splash, then a card that walks through setup steps. Clicks
 * arrive as action names in perform, which changes the step, the settings or the permissions.
 * Changes that move something start an animation and call keepFrames; tick then advances the
 * springs and redraws until isAnimating finds nothing left to play. Each redraw rebuilds the view
 * tree in body from the current state, and didLayout uses the finished layout to place the header
 * widget and, where windows cannot blend, to shape the window. appear and disappear pair the
 * permission polling and the waveform with the view's visibility.
 */
#include "onboarding/OnboardingView.h"

#include <QKeyEvent>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Clock.h"
#include "base/Scheduler.h"
#include "core/IslandViewModel.h"
#include "model/AppL10n.h"
#include "model/AppSettings.h"
#include "system/SystemPermissionsService.h"
#include "ui/Animation.h"
#include "ui/Shapes.h"
#include "views/common/WaveformView.h"
#include "widgets/MinimalHeaderControls.h"
#include "widgets/MinimalPalette.h"

namespace nuvora {

using namespace ui;

namespace {

constexpr double kFrameInterval = 1.0 / 60;
constexpr double kCardRadius = 18;
// How far a step's content slides sideways while it fades in or out.
constexpr double kStepShift = 18;
const Spring kHandOverSpring{0.52, 0.78, 0};
const Spring kHeroSpring{0.72, 0.72, 0};
const Spring kSplashHoverSpring{0.26, 0.7, 0};
const QString kHeaderControlsId = QStringLiteral("header-controls");
const QString kCardId = QStringLiteral("setup-card");
const QString kSplashButtonId = QStringLiteral("splash-button");

// Column spacing of each step's content.
constexpr double kStepSpacing[OnboardingView::kStepCount] = {24, 22, 14, 20};

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

QString stepKey(int i) { return QStringLiteral("ob_step_%1").arg(i); }

// The border is laid over the fill, and is left out when no stroke colour is given.
View roundedBox(double radius, const Paint& fill, std::optional<Color> stroke = std::nullopt) {
    View box = RoundedRectangle(radius, CornerStyle::continuous).fill(fill);
    if (stroke) box = box.overlay(RoundedRectangle(radius, CornerStyle::continuous).stroke(*stroke, 1));
    return box;
}

}  // namespace

// Starts on the splash, with the greeting's clock running from construction and its first word
// following the chosen language.
OnboardingView::OnboardingView(Dependencies deps, std::function<void()> onClose, std::function<void()> onFinish,
                               QWidget* parent)
    : ViewWidget(parent),
      settings_(deps.settings),
      viewModel_(deps.viewModel),
      permissions_(deps.permissions),
      scheduler_(deps.scheduler),
      clock_(deps.clock),
      blends_(std::move(deps.blendsTranslucentWindows)),
      onClose_(std::move(onClose)),
      onFinish_(std::move(onFinish)),
      hello_(deps.settings.language() == AppLanguage::vi),
      helloStart_(deps.clock.monotonic()),
      lastGrantedCount_(deps.permissions.grantedCount()) {
    fonts::ensureLoaded();
    setMinimumSize(kSize);
    setFocusPolicy(Qt::StrongFocus);
    // A zero-length run that ends on the present count, so the bar does not fill up from 0 when
    // the view opens.
    grantedBar_ = TimedAnimation(0, lastGrantedCount_, 0, TimingCurve::linear(), clock_.monotonic());
    heroWaveform_ = std::make_unique<WaveformView>(
        WaveformView::Dependencies{deps.spectrum, deps.settings, deps.scheduler, deps.clock}, true, Color::white(), 5,
        15);
    // A real child widget, owned by this one through Qt's parenting. It stays hidden until
    // didLayout finds room for it.
    headerControls_ = new MinimalHeaderControls(settings_, scheduler_, clock_, this);
    headerControls_->hide();
    // Language and look are read at every layout.
    connections_.push_back(settings_.changed.connect([this] { invalidate(); }));
    connections_.push_back(heroWaveform_->needsDisplay.connect([this] { invalidate(); }));
    // The three flags change independently, so each one leads to the same handler, which counts
    // them again.
    for (Published<bool>* flag : {&permissions_.isAccessibilityGranted, &permissions_.isAutomationGranted,
                                  &permissions_.isScreenRecordingGranted}) {
        connections_.push_back(flag->subscribe([this](bool) { permissionsChanged(); }));
    }
    // The greeting moves from the first moment, so the frame timer has to run before anything is
    // clicked.
    keepFrames();
}

OnboardingView::~OnboardingView() {
    // Covers destruction without a hide event before it, so that each start of the live refresh
    // has its stop.
    if (appeared_) permissions_.stopLiveRefresh();
}

double OnboardingView::now() const { return toSeconds(clock_.monotonic()); }

// MARK: - State

QString OnboardingView::continueText() const {
    const AppLanguage language = settings_.language();
    // Step 2 is the permissions step. With 1 of 3 granted the label ends in (1/3). The count only
    // informs: perform moves on to the next step whatever is still missing.
    if (step_ == 2 && !permissions_.allRequiredPermissionsGranted()) {
        return QStringLiteral("%1 (%2/%3)")
            .arg(AppL10n::t(QStringLiteral("ob_continue"), language))
            .arg(permissions_.grantedCount())
            .arg(SystemPermissionsService::totalRequiredCount);
    }
    if (step_ == 0) return AppL10n::t(QStringLiteral("ob_start"), language);
    return AppL10n::t(QStringLiteral("ob_continue"), language);
}

LiquidGlassHelloView::Frame OnboardingView::helloFrame() const {
    // The elapsed time counts from helloStart_, which a flip resets, so the new word begins at its
    // write-in and not midway.
    return hello_.frameAt(toSeconds(clock_.monotonic() - helloStart_));
}

// Centres the fixed card size in the widget's present size, without needing a layout.
QRectF OnboardingView::cardRect() const {
    const QSizeF card(kCardSize);
    return QRectF((width() - card.width()) / 2, (height() - card.height()) / 2, card.width(), card.height());
}

void OnboardingView::appear() {
    // Repeated show events must not start the refresh twice, since disappear stops it only once.
    if (appeared_) return;
    appeared_ = true;
    permissions_.startLiveRefresh();
    splashButtonAppeared_ = true;
    // The start lies 0.55 s ahead and the run takes 0.7 s, so the button is fully in 1.25 s after
    // the view appears.
    splashButtonEntrance_ =
        TimedAnimation(0, 1, 0.7, TimingCurve::easeOut(), clock_.monotonic() + seconds(0.55));
    // Matters when the view is shown again after the hand-over. The first time, the hero is not
    // yet expanded and handOver's delayed task starts the waveform instead.
    if (heroExpanded_) heroWaveform_->appear();
    keepFrames();
}

void OnboardingView::disappear() {
    if (!appeared_) return;
    appeared_ = false;
    permissions_.stopLiveRefresh();
    heroWaveform_->disappear();
    // Stops the frame timer while hidden; appear starts it again through keepFrames.
    frames_.cancel();
}

void OnboardingView::showEvent(QShowEvent* event) {
    ViewWidget::showEvent(event);
    appear();
}

void OnboardingView::hideEvent(QHideEvent* event) {
    // The view's own work is stopped before the base class handles the hide, the reverse of the
    // order in showEvent.
    disappear();
    ViewWidget::hideEvent(event);
}

void OnboardingView::goToStep(int step) {
    // Back on the first step and Continue on the last are clamped to the present step, and the
    // next line then returns without starting an animation.
    const int target = std::clamp(step, 0, kStepCount - 1);
    if (target == step_) return;
    // The step being left is kept because card and topBar fade it out while the new one fades in.
    previousStep_ = step_;
    step_ = target;
    const Duration t = clock_.monotonic();
    stepTransition_ = TimedAnimation(0, 1, 0.24, TimingCurve::easeInOut(), t);
    pillTransition_ = TimedAnimation(0, 1, 0.2, TimingCurve::easeInOut(), t);
    // The permissions step reads the states afresh each time it shows.
    if (step_ == 2) permissions_.refreshStatuses();
    keepFrames();
    invalidate();
}

// The splash flag drops at once, but body goes on drawing the splash until the spring settles, so
// the two fade across each other. The hero row follows after 0.22 s and the feature cards after
// 0.36 s, while the card is still arriving.
void OnboardingView::handOver() {
    viewModel_.triggerHaptic();
    showHelloSplash_ = false;
    splashToCard_.setTarget(1, kHandOverSpring);
    // The welcome step's entrance; a view gone meanwhile is not touched.
    heroTask_ = scheduler_.afterSeconds(0.22, life_.guard([this] {
        heroExpanded_ = true;
        hero_.setTarget(1, kHeroSpring);
        // If the view is hidden by now the waveform stays off, and appear starts it on the next
        // show.
        if (appeared_) heroWaveform_->appear();
        keepFrames();
        invalidate();
    }));
    featureTask_ = scheduler_.afterSeconds(0.36, life_.guard([this] {
        showFeatureCards_ = true;
        featureCards_ = TimedAnimation(0, 1, 0.45, TimingCurve::easeOut(), clock_.monotonic());
        keepFrames();
        invalidate();
    }));
    keepFrames();
    invalidate();
}

void OnboardingView::permissionsChanged() {
    const int granted = permissions_.grantedCount();
    if (granted != lastGrantedCount_) {
        const Duration t = clock_.monotonic();
        // Starts from the value on screen, not from the old count. If a second grant comes while
        // the bar stands at 1.4, it runs on from 1.4 without a jump.
        grantedBar_ = TimedAnimation(grantedBar_.valueAt(t), granted, 0.3, TimingCurve::easeInOut(), t);
        lastGrantedCount_ = granted;
        keepFrames();
    }
    // Redraws even when the count is unchanged, because one permission may have been gained as
    // another was lost and the rows still differ.
    invalidate();
}

void OnboardingView::perform(const QString& action) {
    using namespace onboarding;
    // Closing leaves the completed flag as it is; only the launch action below sets it.
    if (action == kCloseAction) {
        if (onClose_) onClose_();
    } else if (action == kBackAction) {
        viewModel_.triggerHaptic();
        goToStep(step_ - 1);
    } else if (action == kContinueAction) {
        viewModel_.triggerHaptic();
        goToStep(step_ + 1);
    } else if (action == kLaunchAction) {
        viewModel_.triggerHaptic();
        // Stored before the callback runs, so anything onFinish_ does already finds onboarding
        // marked as complete.
        settings_.setHasCompletedOnboarding(true);
        if (onFinish_) onFinish_();
    } else if (action == kSplashContinueAction) {
        // The splash is still drawn while it fades, so a second click can arrive. Without this
        // test it would schedule the entrance again.
        if (showHelloSplash_) handOver();
    } else if (action == kHelloFlipAction) {
        hello_.flip();
        // Goes with the flip: the parity in frameAt combines the flip count with the cycle number,
        // which a fresh clock puts back to 0.
        helloStart_ = clock_.monotonic();
        invalidate();
    } else if (action == styleAction(IslandStyle::island) || action == styleAction(IslandStyle::notch)) {
        const IslandStyle style = action == styleAction(IslandStyle::island) ? IslandStyle::island : IslandStyle::notch;
        viewModel_.triggerHaptic();
        withAnimation(Animation::withSpring(settings_.morphSpring()), [&] { settings_.setStyle(style); });
    } else if (action == grantAction(Permission::accessibility)) {
        permissions_.requestAccessibilityPrompt();
    } else if (action == grantAction(Permission::automation)) {
        permissions_.requestAutomationTrigger();
    } else if (action == grantAction(Permission::screenRecording)) {
        permissions_.requestScreenRecordingAccess();
    } else if (action.startsWith(QStringLiteral("pane:"))) {
        // The prefix is five characters long, so mid(5) leaves just the pane's anchor.
        permissions_.openSystemSettingsPane(action.mid(5));
    } else if (action == kRefreshAction) {
        permissions_.refreshStatuses();
    } else if (action == kRelaunchAction) {
        permissions_.relaunchApp();
    }
}

// The list is taken as the full set of areas under the pointer, so the style and permission hovers
// are cleared and found again on each call.
void OnboardingView::hoverChanged(const QStringList& ids) {
    using namespace onboarding;
    const bool buttonHovered = ids.contains(kSplashButtonHover);
    // The spring is retargeted only when the hover really changes, not on each pointer report.
    if (buttonHovered != splashButtonHovered_) {
        splashButtonHovered_ = buttonHovered;
        splashHover_.setTarget(buttonHovered ? 1 : 0, kSplashHoverSpring);
        keepFrames();
    }
    hoveredStyle_.reset();
    for (IslandStyle s : {IslandStyle::island, IslandStyle::notch}) {
        if (ids.contains(styleHoverId(s))) hoveredStyle_ = s;
    }
    hoveredPerm_.reset();
    // An empty title yields the part shared by the permission ids, and what follows it in an id is
    // the title. This needs permHoverId to put the title last.
    const QString permPrefix = permHoverId(QString());
    for (const QString& id : ids) {
        if (id.startsWith(permPrefix)) hoveredPerm_ = id.mid(permPrefix.size());
    }
    invalidate();
}

QString OnboardingView::toolTipFor(const QString& action) const {
    return action == kCloseAction ? QStringLiteral("Close") : QString();
}

void OnboardingView::keyPressEvent(QKeyEvent* event) {
    // On the splash, Return, Enter and Space all continue, while Escape goes to the base class. On
    // the card, Return and Enter press the main button, Escape closes, and Space is passed on.
    if (showHelloSplash_) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
            perform(kSplashContinueAction);
            return;
        }
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Uses the same test as bottomBar, so the key does what the visible button says.
        perform(step_ > 2 ? kLaunchAction : kContinueAction);
        return;
    } else if (event->key() == Qt::Key_Escape) {
        perform(kCloseAction);
        return;
    }
    ViewWidget::keyPressEvent(event);
}

// MARK: - Frames

bool OnboardingView::isAnimating(Duration t) const {
    // The greeting repeats for as long as it is shown, so the splash alone keeps frames coming.
    // Springs hold their own state, while timed animations are judged against t. An animation
    // added to this view has to be listed here, or the timer may stop before it ends.
    return showHelloSplash_ || !splashToCard_.isSettled() || !splashHover_.isSettled() || !hero_.isSettled() ||
           !splashButtonEntrance_.isFinished(t) || !featureCards_.isFinished(t) || !stepTransition_.isFinished(t) ||
           !pillTransition_.isFinished(t) || !grantedBar_.isFinished(t);
}

void OnboardingView::keepFrames() {
    // May be called freely: a timer that is already running is left alone, along with its last
    // tick time.
    if (frames_.isPending()) return;
    // Reset before a new run so that the first step does not cover the idle time. After ten quiet
    // seconds the springs would otherwise jump ahead by ten seconds.
    lastTick_ = clock_.monotonic();
    frames_ = scheduler_.everySeconds(kFrameInterval, life_.guard([this] { tick(); }));
}

void OnboardingView::tick() {
    const Duration t = clock_.monotonic();
    // Springs advance by the time really elapsed, not by the nominal 1/60 s, so a late timer does
    // not slow them down.
    const double dt = toSeconds(t - lastTick_);
    lastTick_ = t;
    splashToCard_.step(dt);
    splashHover_.step(dt);
    hero_.step(dt);
    invalidate();
    // Checked after the redraw has been requested, so the settled values are drawn as well before
    // the timer stops.
    if (!isAnimating(t)) frames_.cancel();
}

// MARK: - Drawing

OnboardingStepFrame OnboardingView::stepFrame() const {
    const Duration t = clock_.monotonic();
    OnboardingStepFrame f;
    f.palette = MinimalPalette::fromSettings(settings_);
    f.language = settings_.language();
    f.heroExpanded = heroExpanded_;
    f.heroProgress = hero_.value();
    f.featureCardsProgress = showFeatureCards_ ? featureCards_.valueAt(t) : 0;
    // Before the hero expands the waveform is not running, and the field keeps its default view.
    if (heroExpanded_) f.heroWaveform = heroWaveform_->body();
    f.style = settings_.style();
    f.hoveredStyle = hoveredStyle_;
    f.accessibilityGranted = permissions_.isAccessibilityGranted.get();
    f.automationGranted = permissions_.isAutomationGranted.get();
    f.screenRecordingGranted = permissions_.isScreenRecordingGranted.get();
    f.grantedCount = permissions_.grantedCount();
    f.totalRequiredCount = SystemPermissionsService::totalRequiredCount;
    // The animated count is divided by the total: 1.5 of 3 fills half the bar. The floor of 1
    // prevents a division by zero.
    f.grantedBarFraction = grantedBar_.valueAt(t) / std::max(f.totalRequiredCount, 1);
    f.hoveredPerm = hoveredPerm_;
    return f;
}

View OnboardingView::body() {
    const double toCard = splashToCard_.value();
    std::vector<View> layers;
    // During the hand-over both layers exist: the splash until the spring settles, the card from
    // the moment the flag drops.
    const bool splashVisible = showHelloSplash_ || !splashToCard_.isSettled();
    if (splashVisible) {
        // The spring can overshoot 1, so it is clamped before it drives opacity. At 0.5 the splash
        // is half faded at scale 1.02 and the card half visible at 0.97.
        const double out = clamp01(toCard);
        layers.push_back(splash().opacity(1 - out).scaleEffect(1 + 0.04 * out));
    }
    if (!showHelloSplash_) {
        const double in = clamp01(toCard);
        layers.push_back(card().opacity(in).scaleEffect(0.94 + 0.06 * in));
    }
    return ZStack(std::move(layers)).frame(kSize.width(), kSize.height());
}

View OnboardingView::splash() {
    const LiquidGlassHelloView::Frame frame = helloFrame();
    const Duration t = clock_.monotonic();
    // Stays 0 until appear has run, which keeps the button invisible and 12 points low.
    const double entrance = splashButtonAppeared_ ? splashButtonEntrance_.valueAt(t) : 0;
    const double hover = splashHover_.value();
    View label = HStack(VAlign::center, 10,
                        {Text(QStringLiteral("Tiếp tục"), FontSpec{14, FontWeight::semibold}),
                         Text(QStringLiteral("·"), FontSpec{14, FontWeight::bold}).opacity(0.55),
                         Text(QStringLiteral("Continue"), FontSpec{14, FontWeight::medium}).opacity(0.88),
                         Symbol(QStringLiteral("arrow.right"), 12.5, FontWeight::semibold).offset(3 * hover, 0)})
                     .foreground(Color::white())
                     .padding(EdgeInsets{12.5, 26, 12.5, 26});
    // The ultra-thin material is a faint white veil here: nothing behind a
    // window can be sampled.
    View background = ZStack({Capsule().fill(Color::white(0.10)),
                               Capsule().fill(LinearGradient{Gradient{Color::white(0.18 + 0.08 * hover),
                                                                      Color::black(0.24)},
                                                             UnitPoint::top, UnitPoint::bottom})});
    View outline = Capsule().stroke(
        LinearGradient{Gradient{Color::white(0.72), Color::white(0.18)}, UnitPoint::topLeading,
                       UnitPoint::bottomTrailing},
        1.1);
    View button = label.background(background)
                      .overlay(outline)
                      .shadow(Color::black(0.32), 18, 0, 8)
                      .scaleEffect(1 + 0.035 * hover)
                      .id(kSplashButtonHover)
                      .action(kSplashContinueAction)
                      .opacity(entrance)
                      .offset(0, 12 * (1 - entrance));
    // The button carries two ids: the inner one is what hoverChanged looks for, the outer one lets
    // didLayout find the button's frame for the window mask. The spacers centre the pair
    // vertically.
    return VStack(HAlign::center, 28, {Spacer(0), hello_.body(frame), button.id(kSplashButtonId), Spacer(0)})
        .frame(Frame{.maxWidth = infinity, .maxHeight = infinity});
}

View OnboardingView::card() {
    const MinimalPalette palette = MinimalPalette::fromSettings(settings_);
    const OnboardingStepFrame frame = stepFrame();
    const Duration t = clock_.monotonic();
    const double p = stepTransition_.valueAt(t);
    std::vector<View> content;
    // Once the transition is over only the current step is built. At p 0.25 the old step has
    // opacity 0.75 and sits 4.5 points to the left, while the new one has 0.25 and sits 13.5 to
    // the right. The direction is the same for Back and Continue.
    if (p < 1 && previousStep_ != step_) {
        content.push_back(stepContent(previousStep_, frame).opacity(1 - p).offset(-kStepShift * p, 0));
    }
    content.push_back(stepContent(step_, frame).opacity(p).offset(kStepShift * (1 - p), 0));
    const View divider = Fill(palette.line()).frame(Frame{.height = 1, .maxWidth = infinity});
    View column = VStack(HAlign::center, 0,
                         {topBar(), divider,
                          ZStack(std::move(content)).frame(Frame{.maxWidth = infinity, .maxHeight = infinity}),
                          divider, bottomBar()});
    // One shape serves both the clip and the border, so they share a curve. didLayout uses the
    // same radius for the window mask. The shadow is added after the clip, which would otherwise
    // cut it off.
    const Shape outline = RoundedRectangle(kCardRadius, CornerStyle::continuous);
    return ZStack({Fill(palette.bg()), column})
        .foreground(palette.text())
        .frame(kCardSize.width(), kCardSize.height())
        .clipShape(outline)
        .overlay(outline.stroke(palette.lineStrong(), 1))
        .shadow(Color::black(palette.isLight ? 0.22 : 0.55), 26, 0, 12)
        .id(kCardId);
}

View OnboardingView::stepPill(int i, double currentness) const {
    const MinimalPalette pal = MinimalPalette::fromSettings(settings_);
    // Done is judged by position alone, so going back turns later check marks into dots again.
    const bool done = i < step_;
    const bool current = i == step_;
    View mark = done ? Symbol(QStringLiteral("checkmark.circle.fill"), 10.5, FontWeight::semibold)
                           .foreground(systemColor(SystemColor::green))
                     : Circle().fill(current ? pal.text() : pal.dim()).frame(5.5, 5.5);
    View name = Text(AppL10n::t(stepKey(i), settings_.language()),
                     FontSpec{11.5, current ? FontWeight::semibold : FontWeight::medium})
                    .foreground(current ? pal.text() : pal.muted());
    // Only the panel behind the pill fades with currentness; the mark and the text colour switch
    // at once.
    return HStack(VAlign::center, 5, {mark, name})
        .padding(EdgeInsets{5, 9, 5, 9})
        .background(RoundedRectangle(7, CornerStyle::continuous)
                        .fill(pal.panel())
                        .overlay(RoundedRectangle(7, CornerStyle::continuous).stroke(pal.line(), 1))
                        .opacity(currentness))
        .id(QStringLiteral("step-pill-%1").arg(i));
}

View OnboardingView::topBar() {
    const double p = pillTransition_.valueAt(clock_.monotonic());
    std::vector<View> pills;
    for (int i = 0; i < kStepCount; ++i) {
        // At p 0.3 the new pill's panel has 0.3 and the old one 0.7; the others stay at 0. The
        // inequality matters when both steps are the same.
        const double currentness = i == step_ ? p : (i == previousStep_ && previousStep_ != step_ ? 1 - p : 0);
        pills.push_back(stepPill(i, currentness));
    }
    View close = Circle()
                     .fill(Color::rgb(1.0, 0.37, 0.34))
                     .overlay(Circle().stroke(Color::black(0.15), 0.6))
                     .frame(12, 12)
                     .action(kCloseAction);
    // The bar reserves a clear box of the real widget's preferred size, and didLayout moves the
    // widget onto it by its id.
    const QSize controls = headerControls_->sizeHint();
    return HStack(VAlign::center, 12,
                  {close, HStack(VAlign::center, 4, std::move(pills)), Spacer(),
                   Fill(Color::clear()).frame(controls.width(), controls.height()).id(kHeaderControlsId)})
        .padding(EdgeInsets{13, 20, 11, 20});
}

View OnboardingView::stepContent(int step, const OnboardingStepFrame& frame) const {
    std::vector<View> children;
    // A card in transition calls this for two steps at once, so the content depends on the
    // argument and not on step_.
    switch (step) {
        case 0: children = onboarding::welcomeStep(frame); break;
        case 1: children = onboarding::styleStep(frame); break;
        case 2: children = onboarding::permissionsStep(frame); break;
        default: children = onboarding::readyStep(frame); break;
    }
    // The clamp keeps the index inside the spacing table even for a step that fell to the default
    // case.
    return VStack(HAlign::center, kStepSpacing[std::clamp(step, 0, kStepCount - 1)], std::move(children))
        .frame(Frame{.maxWidth = infinity, .maxHeight = infinity})
        .padding(Edge::horizontal, 40)
        .id(QStringLiteral("onboarding-step-%1").arg(step));
}

View OnboardingView::bottomBar() {
    const MinimalPalette pal = MinimalPalette::fromSettings(settings_);
    const AppLanguage language = settings_.language();
    View left;
    if (step_ > 0) {
        left = HStack(VAlign::center, 5,
                      {Symbol(QStringLiteral("chevron.left"), 11, FontWeight::semibold),
                       Text(AppL10n::t(QStringLiteral("ob_back"), language), FontSpec{12.5, FontWeight::medium})})
                   .foreground(pal.text())
                   .padding(EdgeInsets{8.5, 14, 8.5, 14})
                   .background(roundedBox(9, pal.panel2(), pal.line()))
                   .action(kBackAction);
    } else {
        // The first step has nothing to go back to, so a blank box takes the button's place at the
        // left end of the row.
        left = Fill(Color::clear()).frame(Frame{.width = 72, .height = 1});
    }
    // Past the permissions step the button ends onboarding: label and action both switch on this
    // one flag.
    const bool launch = step_ > 2;
    View right = HStack(VAlign::center, 7,
                        {Text(launch ? AppL10n::t(QStringLiteral("ob_launch"), language) : continueText(),
                              FontSpec{13, FontWeight::semibold}),
                         Symbol(QStringLiteral("arrow.right"), 11.5, FontWeight::semibold)})
                     .foreground(pal.btnFg())
                     .padding(EdgeInsets{9.5, 22, 9.5, 22})
                     .background(roundedBox(9, pal.btnBg()))
                     .action(launch ? kLaunchAction : kContinueAction);
    return HStack(VAlign::center, std::nullopt, {left, Spacer(), right})
        .padding(EdgeInsets{16, 28, 16, 28})
        .background(Fill(pal.panel()));
}

void OnboardingView::didLayout(const LayoutResult& layout) {
    // The header switches are a widget of their own, placed where the bar
    // keeps room for them once the card shows.
    const LaidOutNode* slot = showHelloSplash_ ? nullptr : layout.findId(kHeaderControlsId);
    if (slot) {
        // toAlignedRect rounds outwards to whole pixels, so a fractional frame does not crop the
        // switches.
        headerControls_->setGeometry(slot->frame.toAlignedRect());
        // As a separate widget it does not take part in the card's fade and scaling, so it waits
        // until the spring has come to rest.
        headerControls_->setVisible(splashToCard_.isSettled());
    } else {
        headerControls_->hide();
    }
    // An empty callback counts as blending being available, and no mask is set.
    if (blends_ && !blends_() && window()) {
        // Without a compositor, transparent pixels would show as black: the
        // window keeps only what it draws.
        QRegion region;
        // Follows the card's outline only, so the shadow around it lies outside the region.
        if (const LaidOutNode* card = layout.findId(kCardId)) {
            QPainterPath path = shapes::continuousRoundedRect(card->frame, kCardRadius);
            region = QRegion(path.toFillPolygon().toPolygon());
        }
        // The same condition under which body draws the splash, so during the hand-over the mask
        // covers both card and greeting.
        if (showHelloSplash_ || !splashToCard_.isSettled()) {
            // The greeting keeps the shape of its glyphs.
            const QString word = helloFrame().word;
            if (const LaidOutNode* glyph = layout.findId(QStringLiteral("hello-word:") + word)) {
                const QPainterPath outline = LiquidGlassHelloView::glyphOutline(word).translated(glyph->frame.topLeft());
                // toFillPolygon joins the letters and their inner holes into one polygon; the
                // odd-even rule leaves those holes open.
                region += QRegion(outline.toFillPolygon().toPolygon(), Qt::OddEvenFill);
            }
            if (const LaidOutNode* button = layout.findId(kSplashButtonId)) {
                QPainterPath path;
                // A radius of half the height gives the capsule shape the button is drawn with.
                path.addRoundedRect(button->frame, button->frame.height() / 2, button->frame.height() / 2);
                region += QRegion(path.toFillPolygon().toPolygon());
            }
        }
        // If no shape was found, the whole widget is kept.
        if (region.isEmpty()) region = QRegion(rect());
        // A layout can follow each tick, so the window is reshaped only when the region differs
        // from the last one set.
        if (region != lastMask_) {
            lastMask_ = region;
            window()->setMask(region);
        }
    }
}

}  // namespace nuvora
