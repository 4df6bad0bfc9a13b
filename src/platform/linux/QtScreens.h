#pragma once

#include <QString>

#include <memory>

#include "platform/Screens.h"

class QObject;
class QPoint;
class QScreen;

namespace nuvora {

class X11Pointer;

// The displays as Qt reports them. Linux reports no camera housing, so every
// display has a top inset of 0 and no strips beside one.
class QtScreens final : public Screens {
public:
    // Needs a QGuiApplication; without one every answer is empty and nothing fires.
    QtScreens();
    ~QtScreens() override;

    std::vector<ScreenInfo> screens() const override;
    std::optional<ScreenInfo> mainScreen() const override;
    QPointF pointerLocation() const override;

    // The name a display is listed and stored under: the monitor's model with
    // its connector in brackets ("DELL U2720Q (DP-1)"); the manufacturer stands
    // in for a missing model; the connector alone when the monitor reports
    // neither. The connector keeps two identical monitors apart, and both parts
    // survive restarts as long as the monitor stays on its port.
    static QString displayName(const QString& connector, const QString& manufacturer, const QString& model);
    static ScreenInfo infoFor(const QScreen& screen);
    // A pointer position in device pixels as Qt maps it to points: scaled
    // about the origin of the first display (the primary one first) whose
    // pixel area holds it, else of the first display.
    static QPointF fromDevicePixels(const QPoint& native, const std::vector<ScreenInfo>& screens);

private:
    void watch(QScreen* screen);

    std::unique_ptr<QObject> context_;
    std::unique_ptr<X11Pointer> pointer_;  // on X11 only
};

}  // namespace nuvora
