#pragma once

#include <QRect>
#include <QRectF>
#include <QWidget>

namespace nuvora {

class PanelWindowSystem;

// The island's window: borderless, transparent, shadowless, never focused and
// never activating the program, on every desktop, above ordinary windows and
// desktop panels. It starts letting every click through to the windows below;
// the window controller opens the island's rectangle while the pointer is
// over it. It is placed exactly where asked (over the desktop's top panel too).
class IslandPanel final : public QWidget {
public:
    // contentRect: where it starts, in desktop points.
    IslandPanel(PanelWindowSystem& windows, const QRect& contentRect);
    ~IslandPanel() override;

    // Fills the panel; the panel owns it.
    void setContentView(QWidget* view);
    QWidget* contentView() const { return content_; }

    // Where the panel takes pointer input, in panel points; empty: nowhere.
    void setInputRegion(const QRectF& rect);
    const QRectF& inputRegion() const { return inputRegion_; }
    bool ignoresMouseEvents() const { return inputRegion_.isEmpty(); }

    void setShowsAboveFullscreen(bool above);
    bool showsAboveFullscreen() const { return aboveFullscreen_; }

    void setFrame(const QRectF& frame);
    QRectF frame() const { return QRectF(geometry()); }

    // Shows the panel if needed and brings it to the top, without activating it.
    void orderFrontRegardless();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PanelWindowSystem& windows_;
    QWidget* content_ = nullptr;
    QRectF inputRegion_;
    bool aboveFullscreen_ = true;
};

}  // namespace nuvora
