/*
 * Runs the application around the island: a launch sequence split between immediate and delayed
 * steps, the taskbar and tray presence, two on-demand windows and the first showing of the island.
 * Everything outside is reached through the injected dependencies, and the view model is fetched
 * only at the moment it is needed. Launch, the end of onboarding and a closing onboarding window
 * can each bring up the island, so they share one flag that lets the showing happen once. A window
 * is held by a pointer that is cleared as soon as it closes, and the next request then builds a
 * new one.
 */
#include "app/AppDelegate.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>
#include <utility>

#include "base/Scheduler.h"
#include "model/AppSettings.h"
#include "model/HUDAlert.h"
#include "core/IslandViewModel.h"
#include "app/StatusItemController.h"
#include "platform/AppPresence.h"
#include "platform/Screens.h"
#include "services/TimerService.h"
#include "ui/Color.h"

namespace nuvora {

namespace {

// Not owning. It is set as the first step of the launch sequence, so code reached from the later
// steps can already find the delegate.
AppDelegate* runningDelegate = nullptr;

// Makes a callback dependency optional: calling an empty std::function would throw, so an unset
// one is skipped.
template <class F, class... Args>
void callIfSet(const F& fn, Args&&... args) {
    if (fn) fn(std::forward<Args>(args)...);
}

// A view hosted as a top-level window: it reports its closing, and a press on
// the background that no control took drags the window.
class HostWindow final : public QWidget {
public:
    // The layout makes the view a child of this window, which is why ownership is released here;
    // from then on the view dies with the window. A null view leaves an empty window.
    HostWindow(std::unique_ptr<QWidget> view, std::function<void(QObject*)> willClose)
        : willClose_(std::move(willClose)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        if (view) layout->addWidget(view.release());
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        // The callback ends in windowWillClose, which gives up the window while this handler is
        // still on the stack, so deletion there has to be deferred.
        if (willClose_) willClose_(this);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // The native handle is null until the window has been created, and startSystemMove returns
        // false where the platform cannot do it; both fall through to the default handling.
        if (event->button() == Qt::LeftButton && windowHandle() != nullptr && windowHandle()->startSystemMove()) {
            event->accept();
            return;
        }
        QWidget::mousePressEvent(event);
    }

private:
    std::function<void(QObject*)> willClose_;
};

// Inside the rectangle, counting its top and left edges but not its bottom
// and right ones, so that a point on the seam of two screens belongs to one.
bool containsPointer(const QRectF& r, const QPointF& p) {
    // QRectF::contains would count all four edges. With screens spanning 0 to 1920 and 1920 to
    // 3840, x = 1920 belongs only to the second here.
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

}  // namespace

AppDelegate::AppDelegate(Dependencies deps) : deps_(std::move(deps)) {}

AppDelegate::~AppDelegate() {
    if (runningDelegate == this) runningDelegate = nullptr;
    statusItem_.reset();
    // The windows have no parent, so they are deleted here. Deleting a widget sends no close
    // event, so windowWillClose does not run and cannot show the island during teardown. A null
    // pointer is harmless to delete.
    delete onboardingWindow_.data();
    delete settingsWindow_.data();
}

AppDelegate* AppDelegate::shared() { return runningDelegate; }

void AppDelegate::applicationDidFinishLaunching() {
    runningDelegate = this;
    applyVisibilitySettings();
    callIfSet(deps_.refreshPermissions);
    callIfSet(deps_.registerHotkeys);
    deps_.scheduler.afterSeconds(kUpdateCheckDelay,
                                 life_.guard([this] { callIfSet(deps_.checkForUpdates, true, false); }));
    deps_.scheduler.afterSeconds(kIslandDelay, life_.guard([this] {
        // Read when the delay ends, not at launch, so a change made in between counts. The flag is
        // tested for the same reason: the island may have been shown during the wait.
        if (deps_.settings.hasCompletedOnboarding()) {
            if (!isIslandShown_) {
                callIfSet(deps_.showIslandWindow);
                callIfSet(deps_.startKeyInterception);
                isIslandShown_ = true;
            }
        } else {
            openOnboardingWindow();
        }
    }));
}

void AppDelegate::applyVisibilitySettings() {
    AppSettings& settings = deps_.settings;
    // With both off the program would have neither a taskbar entry nor a tray item. For example,
    // false and false becomes tray only: the policy is accessory and the status item is created
    // below.
    if (!settings.showInDock() && !settings.showInMenuBar()) settings.setShowInMenuBar(true);

    const bool inTaskbar = settings.showInDock();
    const ActivationPolicy wanted = inTaskbar ? ActivationPolicy::regular : ActivationPolicy::accessory;
    // Calling this again with unchanged settings does nothing. Activation goes with a switch to
    // the regular policy only, so hiding the taskbar entry does not pull focus.
    if (deps_.presence.activationPolicy() != wanted) {
        deps_.presence.setActivationPolicy(wanted);
        if (inTaskbar) deps_.presence.activate();
    }

    const bool inTray = settings.showInMenuBar();
    if (inTray && !statusItem_) setupMenuBar();
    if (!inTray && statusItem_) statusItem_.reset();
}

void AppDelegate::setupMenuBar() {
    // The quick actions close the header first, then act on the island.
    auto expandTo = [this](ActiveLiveActivity activity) {
        // The activity is captured by value because this closure outlives the call to expandTo.
        // The view model is asked for on the click, so creating the tray item does not build it.
        return life_.guard([this, activity] {
            closeStatusMenu();
            deps_.viewModel().expand(activity);
        });
    };
    StatusItemController::Actions actions;
    actions.onMusic = expandTo(ActiveLiveActivity::media);
    actions.onClipboard = expandTo(ActiveLiveActivity::clipboard);
    actions.onDropShelf = expandTo(ActiveLiveActivity::dropShelf);
    actions.onTimer = life_.guard([this] {
        closeStatusMenu();
        IslandViewModel& viewModel = deps_.viewModel();
        if (viewModel.timer.isActive.get()) {
            viewModel.expand(ActiveLiveActivity::timer);
        } else {
            // Not expanded: the timer's own live activity shows on the island.
            viewModel.timer.start(300, QStringLiteral("Timer"));
        }
    });
    actions.openSettings = life_.guard([this] { openSettingsWindow(); });
    actions.quit = life_.guard([this] { quitApp(); });
    statusItem_ = std::make_unique<StatusItemController>(deps_.tray, deps_.screens, std::move(actions));
}

void AppDelegate::closeStatusMenu() {
    if (statusItem_) statusItem_->closeMenu();
}

std::unique_ptr<QWidget> AppDelegate::makeOnboardingWindow() {
    // close() reaches windowWillClose before it returns, and that clears the pointer and shows the
    // island if onboarding is recorded as complete. Otherwise closing leaves the island hidden.
    auto onClose = life_.guard([this] {
        if (onboardingWindow_) onboardingWindow_->close();
        onboardingWindow_ = nullptr;
    });
    auto onFinish = life_.guard([this] {
        if (onboardingWindow_) onboardingWindow_->close();
        onboardingWindow_ = nullptr;
        // Asked for explicitly, so finishing shows the island even if completion was not yet
        // recorded when the window closed.
        showPelorinIsland(true);
    });
    std::unique_ptr<QWidget> view = deps_.makeOnboardingView ? deps_.makeOnboardingView(onClose, onFinish) : nullptr;
    auto window =
        std::make_unique<HostWindow>(std::move(view), life_.guard([this](QObject* o) { windowWillClose(o); }));
    // Borderless, clear and shadowless: the view draws its own card; floats
    // above ordinary windows.
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::NoDropShadowWindowHint);
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setWindowTitle(QStringLiteral("Welcome to Nuvora Island Pro"));
    window->setFixedSize(kOnboardingSize.toSize());
    return window;
}

std::unique_ptr<QWidget> AppDelegate::makeSettingsWindow() {
    std::unique_ptr<QWidget> view = deps_.makeSettingsView ? deps_.makeSettingsView() : nullptr;
    auto window =
        std::make_unique<HostWindow>(std::move(view), life_.guard([this](QObject* o) { windowWillClose(o); }));
    // Titled, closable and minimisable, not resizable.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMinimizeButtonHint);
    window->setWindowTitle(QStringLiteral("Nuvora Island Pro Settings"));
    window->setFixedSize(kSettingsSize.toSize());
    return window;
}

void AppDelegate::openOnboardingWindow() {
    if (!onboardingWindow_) {
        std::unique_ptr<QWidget> window = makeOnboardingWindow();
        window->winId();  // the native window exists before the policy is applied to it
        deps_.presence.addWindow(window->windowHandle());
        // Ownership passes from the unique_ptr to the delegate: the window is freed in
        // windowWillClose or in the destructor.
        onboardingWindow_ = window.release();
    }
    centerWindow(*onboardingWindow_, kOnboardingSize);
    deps_.presence.activate();
    orderFront(*onboardingWindow_);
}

void AppDelegate::openSettingsWindow() {
    // Null on the first opening and again after each close, so state is kept only while the window
    // stays open; reopening a closed one builds a fresh view.
    if (!settingsWindow_) {
        std::unique_ptr<QWidget> window = makeSettingsWindow();
        window->winId();
        deps_.presence.addWindow(window->windowHandle());
        settingsWindow_ = window.release();
    }
    centerWindow(*settingsWindow_, kSettingsSize);
    deps_.presence.activate();
    orderFront(*settingsWindow_);
}

void AppDelegate::orderFront(QWidget& window) {
    // Showing comes first because a hidden window cannot be made active.
    window.show();
    window.raise();
    window.activateWindow();
}

std::optional<QRectF> AppDelegate::centeredFrame(const Screens& screens, const QSizeF& size) {
    const QPointF pointer = screens.pointerLocation();
    const std::vector<ScreenInfo> all = screens.screens();
    std::optional<ScreenInfo> target;
    for (const ScreenInfo& screen : all) {
        // The pointer is matched against the full frame, so resting on a panel still selects that
        // screen, while the centring below uses the available area.
        if (containsPointer(screen.frame, pointer)) {
            target = screen;
            break;
        }
    }
    if (!target) target = screens.mainScreen();
    if (!target && !all.empty()) target = all.front();
    if (!target) return std::nullopt;
    const QRectF& area = target->availableFrame;
    // std::round takes halves away from zero.
    const double x = std::round(area.center().x() - size.width() * 0.5);
    const double y = std::round(area.center().y() - size.height() * 0.5);
    return QRectF(x, y, size.width(), size.height());
}

void AppDelegate::centerWindow(QWidget& window, const QSizeF& size) {
    const std::optional<QRectF> frame = centeredFrame(deps_.screens, size);
    if (!frame) {
        window.resize(size.toSize());  // no screen to centre on
        return;
    }
    window.setGeometry(frame->toRect());
}

void AppDelegate::showPelorinIsland(bool withWelcomeGreeting) {
    // Nothing here resets the flag, so the island window and key interception are started once in
    // the delegate's life, whichever path comes first.
    if (!isIslandShown_) {
        callIfSet(deps_.showIslandWindow);
        callIfSet(deps_.startKeyInterception);
        isIslandShown_ = true;
    }
    if (!withWelcomeGreeting) return;
    deps_.scheduler.afterSeconds(kGreetingDelay, life_.guard([this] {
        IslandViewModel& viewModel = deps_.viewModel();
        viewModel.triggerHaptic();
        viewModel.triggerSiriGlow(3);
        viewModel.showHUD(HUDAlert::notification(QStringLiteral("Welcome to Nuvora Island Pro"),
                                                 QStringLiteral("Everything is ready on your Mac"),
                                                 QStringLiteral("sparkles"), systemColor(SystemColor::cyan)),
                          3);
    }));
}

bool AppDelegate::applicationShouldHandleReopen(bool /*hasVisibleWindows*/) {
    if (deps_.settings.hasCompletedOnboarding()) {
        openSettingsWindow();
    } else {
        openOnboardingWindow();
    }
    return true;
}

void AppDelegate::windowWillClose(QObject* object) {
    auto* window = qobject_cast<QWidget*>(object);
    if (window == nullptr) return;
    if (window == onboardingWindow_) {
        // Cleared by hand because a QPointer stays set until the deferred deletion really happens;
        // an open request in between would otherwise bring back the dying window.
        onboardingWindow_ = nullptr;
        window->deleteLater();
        // Covers a window closed by other means than its finish button once onboarding is
        // complete; without it the island would stay hidden for this run.
        if (!isIslandShown_ && deps_.settings.hasCompletedOnboarding()) showPelorinIsland(true);
        return;
    }
    if (window == settingsWindow_) {
        settingsWindow_ = nullptr;
        window->deleteLater();
    }
}

void AppDelegate::quitApp() { callIfSet(deps_.quit); }

}  // namespace nuvora
