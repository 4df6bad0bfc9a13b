#pragma once

#include <QRectF>
#include <QWindow>

#include <optional>
#include <vector>

#include "platform/PanelWindowSystem.h"

namespace nuvora::testing {

// Records what the panel asked of the desktop.
class FakePanelWindowSystem final : public PanelWindowSystem {
public:
    bool isSupported() const override { return supported; }
    void applyPanelHints(QWindow& window) override {
        ++hintsApplied;
        lastWindow = &window;
    }
    void setAboveFullscreen(QWindow& window, bool above) override {
        aboveFullscreen = above;
        aboveFullscreenWrites.push_back(above);
        lastWindow = &window;
    }
    void setInputRegion(QWindow& window, const QRectF& rect) override {
        inputRegion = rect;
        inputRegionWrites.push_back(rect);
        lastWindow = &window;
    }
    bool blendsTranslucentWindows() const override { return blends; }
    void raise(QWindow& window) override {
        ++raiseCount;
        lastWindow = &window;
    }

    bool supported = true;
    bool blends = true;
    int hintsApplied = 0;
    int raiseCount = 0;
    std::optional<bool> aboveFullscreen;
    std::vector<bool> aboveFullscreenWrites;
    std::optional<QRectF> inputRegion;
    std::vector<QRectF> inputRegionWrites;
    QWindow* lastWindow = nullptr;
};

}  // namespace nuvora::testing
