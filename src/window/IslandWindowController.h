#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "base/Lifetime.h"
#include "base/Signal.h"
#include "base/Task.h"
#include "model/SettingsEnums.h"
#include "platform/Screens.h"

namespace nuvora {

class AppSettings;
class Clock;
class GlobalClickMonitor;
class HostedView;
class IslandPanel;
class IslandViewModel;
class PanelWindowSystem;
class PassthroughHostingView;
class Scheduler;

// Puts the island on screen and keeps it there: builds the panel around the
// root view, places it at the top centre of the chosen display, lets the
// pointer through everywhere but over the island, collapses the island when
// the user clicks into another program, follows display changes and the
// full-screen setting, and turns swipes into view-model gestures. Main thread.
class IslandWindowController final {
public:
    struct Dependencies {
        IslandViewModel& viewModel;
        AppSettings& settings;
        Screens& screens;
        PanelWindowSystem& panelWindows;
        GlobalClickMonitor& globalClicks;
        Scheduler& scheduler;
        const Clock& clock;
        HostedView& rootView;
    };

    static constexpr double panelWidth = 780;
    static constexpr double panelHeight = 340;
    static constexpr double pointerInterval = 0.085;

    explicit IslandWindowController(const Dependencies& deps);
    ~IslandWindowController();
    IslandWindowController(const IslandWindowController&) = delete;
    IslandWindowController& operator=(const IslandWindowController&) = delete;

    static IslandWindowController& shared();

    // Creates the panel on first use, places it, brings it to the front and
    // installs the click monitor, the pointer timer and the display observer
    // (each once).
    void show();
    // Places the panel on the given display, or with none on the one the
    // settings choose, and brings it to the front. Nothing without a panel or
    // without a display.
    void positionPanelOnActiveScreen(const std::optional<ScreenInfo>& preferredScreen = std::nullopt);

    // The island's clickable rectangle in panel points (origin top left): the
    // root view's laid-out one, else one centred on the island's size.
    QRectF interactiveRect() const;

    IslandPanel* panel() const { return panel_.get(); }
    PassthroughHostingView* hostingView() const { return hostingView_; }
    QRectF currentScreenFrame() const { return currentScreenFrame_; }

    // The display the settings choose, among screens (main is the main display).
    static std::optional<ScreenInfo> targetScreen(DisplayTargetMode mode, const QString& preferredName,
                                                  const std::vector<ScreenInfo>& screens,
                                                  const std::optional<ScreenInfo>& main, const QPointF& pointer);
    // Top centre of a display's whole frame (over its top panel too).
    static QRectF panelFrame(const QRectF& screenFrame);

    struct CenteredRectInputs {
        QSizeF interactiveSize;
        IslandStyle style = IslandStyle::island;
        double islandTopOffset = 0;
        double sizeScale = 1;
        bool hasDuoActivities = false;
        bool hasTrioActivities = false;
        bool isExpanded = false;
    };
    // The island's size with 11 points of slack on each side (or room for the
    // detached bubbles) and 16 below, centred in the panel, its top edge where
    // the island hangs from.
    static QRectF centeredInteractiveRect(const CenteredRectInputs& in, const QSizeF& bounds);

private:
    void createPanel();
    void installGlobalMonitors();
    void pointerStep();
    void applyFullscreenBehaviour();

    IslandViewModel& viewModel_;
    AppSettings& settings_;
    Screens& screens_;
    PanelWindowSystem& panelWindows_;
    GlobalClickMonitor& globalClicks_;
    Scheduler& scheduler_;
    const Clock& clock_;
    HostedView& rootView_;

    std::unique_ptr<IslandPanel> panel_;
    PassthroughHostingView* hostingView_ = nullptr;  // owned by the panel
    QRectF currentScreenFrame_;
    std::optional<QRectF> writtenInputRegion_;
    Connection globalClickMonitor_;
    TaskSlot mouseHitTestTimer_;
    Connection screenObserver_;
    Connection settingsSubscription_;

    Lifetime life_;
};

}  // namespace nuvora
