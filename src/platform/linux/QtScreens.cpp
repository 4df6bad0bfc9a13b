#include "platform/linux/QtScreens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>

#include "platform/linux/X11Pointer.h"

namespace nuvora {

QtScreens::QtScreens() : context_(std::make_unique<QObject>()) {
    if (qGuiApp == nullptr) return;
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, context_.get(), [this](QScreen* screen) {
        watch(screen);
        screensChanged.notify();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, context_.get(), [this] { screensChanged.notify(); });
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, context_.get(),
                     [this] { screensChanged.notify(); });
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        pointer_ = std::make_unique<X11Pointer>();
        if (!pointer_->isConnected()) pointer_.reset();
    }
}

QtScreens::~QtScreens() = default;

void QtScreens::watch(QScreen* screen) {
    auto changed = [this] { screensChanged.notify(); };
    QObject::connect(screen, &QScreen::geometryChanged, context_.get(), changed);
    QObject::connect(screen, &QScreen::availableGeometryChanged, context_.get(), changed);
    // The scale follows the logical DPI on X11.
    QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, context_.get(), changed);
}

std::vector<ScreenInfo> QtScreens::screens() const {
    std::vector<ScreenInfo> result;
    if (qGuiApp == nullptr) return result;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary != nullptr) result.push_back(infoFor(*primary));
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) result.push_back(infoFor(*screen));
    }
    return result;
}

std::optional<ScreenInfo> QtScreens::mainScreen() const {
    if (qGuiApp == nullptr) return std::nullopt;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr) return std::nullopt;
    return infoFor(*primary);
}

QPointF QtScreens::pointerLocation() const {
    if (qGuiApp == nullptr) return {};
    // Asked on every pointer tick; Qt's own answer costs a round trip through
    // its event thread.
    if (pointer_) {
        if (const std::optional<QPoint> native = pointer_->position()) {
            std::vector<ScreenInfo> scales;
            QScreen* primary = QGuiApplication::primaryScreen();
            auto add = [&scales](const QScreen& screen) {
                ScreenInfo info;
                info.frame = QRectF(screen.geometry());
                info.devicePixelRatio = screen.devicePixelRatio();
                scales.push_back(info);
            };
            if (primary != nullptr) add(*primary);
            for (QScreen* screen : QGuiApplication::screens()) {
                if (screen != primary) add(*screen);
            }
            return fromDevicePixels(*native, scales);
        }
    }
    return QCursor::pos();
}

QPointF QtScreens::fromDevicePixels(const QPoint& native, const std::vector<ScreenInfo>& screens) {
    if (screens.empty()) return native;
    // Qt keeps a display's origin in device pixels and scales only its size.
    auto pixelArea = [](const ScreenInfo& s) {
        return QRectF(s.frame.topLeft(), s.frame.size() * s.devicePixelRatio).toRect();
    };
    const ScreenInfo* on = &screens.front();
    for (const ScreenInfo& s : screens) {
        if (pixelArea(s).contains(native)) {
            on = &s;
            break;
        }
    }
    const double dpr = on->devicePixelRatio > 0 ? on->devicePixelRatio : 1;
    const QPoint origin = on->frame.topLeft().toPoint();
    return (native - origin) * (1.0 / dpr) + origin;
}

QString QtScreens::displayName(const QString& connector, const QString& manufacturer, const QString& model) {
    const QString port = connector.simplified();
    QString label = model.simplified();
    if (label.isEmpty()) label = manufacturer.simplified();
    if (label.isEmpty()) return port.isEmpty() ? QStringLiteral("Display") : port;
    if (port.isEmpty() || label == port) return label;
    return label + QStringLiteral(" (") + port + QLatin1Char(')');
}

ScreenInfo QtScreens::infoFor(const QScreen& screen) {
    ScreenInfo info;
    info.name = displayName(screen.name(), screen.manufacturer(), screen.model());
    info.frame = QRectF(screen.geometry());
    info.availableFrame = QRectF(screen.availableGeometry());
    info.devicePixelRatio = screen.devicePixelRatio();
    return info;
}

}  // namespace nuvora
