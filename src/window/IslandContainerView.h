#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/Lifetime.h"
#include "base/Signal.h"
#include "base/Task.h"
#include "base/Time.h"
#include "model/IslandPresentationState.h"
#include "model/SettingsEnums.h"
#include "ui/AnimatedValue.h"
#include "ui/Color.h"
#include "ui/HostedView.h"
#include "ui/Layout.h"
#include "ui/Spring.h"
#include "ui/SpringMotion.h"
#include "ui/View.h"
#include "views/expanded/ExpandedPanelActions.h"
#include "views/expanded/ExpandedPanelMotion.h"
#include "views/hud/HUDMotion.h"
#include "window/IslandBackgroundShape.h"
#include "window/IslandMorph.h"
#include "window/IslandSizing.h"

namespace nuvora {

class AudioSpectrumAnalyzer;
class Clock;
class IslandViewModel;
class Scheduler;
class UpdateService;
class WaveformView;

// The island's root view: the body (aura, rim glow, black outline, clipped
// content, border) in a row with the privacy pills and activity bubbles at the
// top centre of the panel. It sizes and morphs the body with the springs of
// the presentation, swaps contents with the blur morph, reports the clickable
// size to the view model and receives hover, taps, long presses, drops and the
// context menu.
class IslandContainerView final : public HostedView {
public:
    // panelPlatform: what the call and recording panels act through.
    IslandContainerView(IslandViewModel& viewModel, AudioSpectrumAnalyzer& spectrum, UpdateService& update,
                        Scheduler& scheduler, Clock& clock, ExpandedPanelActions::Platform panelPlatform = {});
    ~IslandContainerView() override;

    // The context menu's Settings item; the program's delegate opens its window.
    std::function<void()> onOpenSettings;

    // HostedView
    // Lays out and answers where the drawing reaches: the body with its glow
    // and shadow, the bubbles and pills, not the whole panel.
    QRectF layOut(const QSizeF& size) override;
    void paint(QPainter& painter, const QSizeF& size) override;
    // The body's outline and the discs and capsules of the bubbles and pills
    // beside it, as laid out, each while at least half opaque.
    std::vector<QPainterPath> opaqueOutlines() const override;
    void pointerMoved(const QPointF& position) override;
    void pointerLeft() override;
    void pointerPressed(const QPointF& position) override;
    void pointerReleased(const QPointF& position) override;
    std::vector<MenuItem> contextMenu(const QPointF& position) override;
    bool scrolled(const QPointF& position, const QPointF& delta) override;
    bool acceptsDrop(const QMimeData& data, const QPointF& position) override;
    void drop(const QMimeData& data, const QPointF& position) override;
    // A press on a shelf tile's icon drags its file out.
    DragPayload dragPayload(const QPointF& pressPosition) override;

    // The view as it stands at this moment, laid out in a panel of size.
    ui::LayoutResult layout(const QSizeF& size = kPanelSize);
    ui::View body();

    // What the island should be once the running animations settle.
    QSizeF targetSize() const;
    double cornerRadius() const;
    IslandBackgroundShape targetShape() const;
    // The body's drawn size and outline right now (mid-animation).
    QSizeF currentSize() const;
    IslandBackgroundShape currentShape() const;
    std::pair<double, double> currentScale() const;

    // Identity of the content shown, and of the one still leaving.
    QString contentIdentity() const { return incomingIdentity_; }
    std::optional<QString> outgoingIdentity() const;
    std::optional<Color> ambientRimColor() const;
    static QString hudIdentity(const HUDAlert& alert);
    QString identityFor(const IslandPresentationState& state) const;

    // The island's outline in panel coordinates, as laid out last.
    QPainterPath hitShape() const;
    // The panel area that takes clicks: the body, bubbles and pills as laid
    // out, with room around them.
    QRectF interactiveRect() const override;
    // The artwork of the compact media strip names the app it opens.
    QString toolTipAt(const QPointF& position) const override;

    bool isAnimating() const;
    // How many frames were laid out whole (a frame that only breathes is not).
    int layoutsBuilt() const { return layoutsBuilt_; }

    // The level bars of the compact media strip; null until it first shows.
    const WaveformView* mediaBars() const { return mediaBars_.view.get(); }
    // The call strip's level bars; null until it first shows.
    const WaveformView* callBars() const { return callBars_.view.get(); }
    // The now-playing peek's live bars; null until a peek first shows.
    const WaveformView* peekBars() const { return peekBars_.view.get(); }
    // The open panel's live level bars; null until the media panel first shows.
    const WaveformView* panelBars() const { return panelBars_.view.get(); }
    const ExpandedPanelMotion& panelMotion() const { return panelMotion_; }
    // Where the open panel's scroll view of that id is scrolled to.
    double scrollOffset(const QString& scrollID) const;
    // The animated values of the readout shown.
    hud::MotionValues hudMotionValues() const;
    double artworkPlayState() const { return artworkPlay_.value(); }
    double downloadArc() const { return downloadArc_.value(); }
    // The assistant aura's opacity share now: 0 gone, 1 fully in.
    double auraPresence() const;

    static constexpr QSizeF kPanelSize{780, 340};
    static constexpr double kLongPressSeconds = 0.32;
    static constexpr double kLongPressSlop = 10;

private:
    void onStateChanged();
    void retarget();
    void startFrames();
    void step();
    std::vector<double> springValues() const;
    bool frameShows(bool wasAnimating, Duration now) const;
    // Running times in the compact strip redraw once a second, only while shown.
    void updateSecondTicks();
    bool isMediaStripShown() const;
    // A row of level bars owned here for a strip or a readout: made when first
    // shown; it runs its frames, and starts the meter, only while shown.
    struct HostedBars {
        std::unique_ptr<WaveformView> view;
        Connection repaint;
        const WaveformView* shown() const;  // null while hidden
    };
    void showBars(HostedBars& bars, bool shown, bool playing, const Color& color, int count, double maxHeight);
    // Shows or hides the live bars with the media and call strips.
    void updateStripBars();
    // The strip's own springs follow its state, animated only while it is on screen.
    void retargetStrip(bool animated);
    // The readout's motion and the peek's bars follow the alert shown.
    void updateHUD();
    // The open panel's motion and level bars follow the panel shown.
    void updatePanel();
    expanded::Frame panelFrame() const;
    // The seek bar and the panels' buttons; true when the press was theirs.
    bool pressPanelControl(const QPointF& position);
    double seekFraction(const QPointF& position);
    // Bar drags and the readouts' buttons; true when the press was theirs.
    bool pressHUDControl(const QPointF& position);
    void moveBarDrag(const QPointF& position);
    void endBarDrag(const QPointF& position);
    void releaseHUDButton(const QString& action, const QPointF& position);
    Spring presentationSpring() const;
    ui::View mainIslandBody();
    ui::View contentFor(const IslandPresentationState& state) const;
    ui::View contentLayer();
    bool isOnIsland(const QPointF& position) const;
    bool isAssistantGlowing() const;

    // Pills and activity bubbles beside the body, each sliding in and out with
    // the bubble spring.
    enum SideSlot { leftPill, tertiaryBubble, secondaryBubble, rightPill, kSideSlots };
    struct SideItem {
        SpringMotion presence;         // 0 gone, 1 in place
        bool wanted = false;
        std::optional<ui::View> last;  // drawn while it leaves
    };
    std::optional<ui::View> sideContent(SideSlot slot) const;
    bool retargetSide(bool animated);
    ui::View row();
    std::optional<ActiveLiveActivity> bubbleAt(const QPointF& position) const;
    void setHoveredFromPointer(bool inside);

    IslandViewModel& viewModel_;
    AudioSpectrumAnalyzer& spectrum_;
    UpdateService& update_;
    Scheduler& scheduler_;
    Clock& clock_;

    SpringMotion2 size_;
    SpringMotion2 radii_;  // corner radius, top ear radius
    SpringMotion2 scale_;
    IslandStyle shownStyle_;
    QSizeF lastTarget_;
    bool reportedOnce_ = false;

    QString incomingIdentity_;
    Duration incomingSince_{};
    std::optional<ui::View> outgoing_;
    std::optional<ui::View> lastContent_;  // the content as last built, to leave through the morph
    QString outgoingIdentityValue_;
    IslandBlurMorph outgoingFrom_;  // the outgoing content's look when it began to leave
    Duration outgoingSince_{};
    Duration shownSince_{};

    Duration lastStep_{};
    // The springs as last drawn, and when: frames that would not show are skipped.
    struct DrawnFrame {
        std::vector<double> springs;
        Duration at{};
    };
    std::optional<DrawnFrame> drawn_;
    bool breathOnly_ = false;  // the frame being drawn only moves the rim's breath
    bool breatheLastLayout(const QSizeF& size);
    void layOutTree(const QSizeF& size);
    Duration builtAt_{};
    QRectF laidOutInk_;
    int layoutsBuilt_ = 0;
    TaskSlot frames_;
    double frameInterval_ = 0;  // of the frames running
    TaskSlot secondTicks_;
    bool inFrame_ = false;

    bool pointerInside_ = false;
    bool pressActive_ = false;
    bool longPressFired_ = false;
    QPointF pressPoint_;
    TaskSlot longPressTask_;
    std::optional<ActiveLiveActivity> pressedBubble_;

    std::array<SideItem, kSideSlots> side_;

    // The assistant aura enters and leaves through its opacity, with the
    // animation of the change that lit or ended the glow.
    bool auraWanted_ = false;
    AnimatedValue aura_;

    SpringMotion artworkPlay_;  // 1 playing, 0 paused
    SpringMotion downloadArc_;
    HostedBars mediaBars_;
    HostedBars callBars_;

    hud::HUDMotion hudMotion_;
    HostedBars peekBars_;
    // The bar being dragged (its action) and its frame as last laid out.
    std::optional<QString> barDrag_;
    QRectF barFrame_;
    std::optional<QString> pressedHUDButton_;

    ExpandedPanelMotion panelMotion_;
    ExpandedPanelActions panelActions_;
    HostedBars panelBars_;
    bool seekDrag_ = false;
    QRectF seekFrame_;
    std::optional<QString> pressedPanelButton_;
    QString scrolledPanel_;  // the panel the offsets belong to
    std::map<QString, double> scrollOffsets_;

    ui::LayoutResult lastLayout_;
    bool laidOutForPaint_ = false;  // lastLayout_ is the one the next paint draws
    // From the last layout, for the pointer timer's many asks: the body's
    // frame and the frames of the bubbles and pills beside it, united.
    std::optional<QRectF> laidOutBody_;
    QRectF laidOutSideItems_;
    std::vector<Connection> connections_;
    Lifetime life_;
};

}  // namespace nuvora
