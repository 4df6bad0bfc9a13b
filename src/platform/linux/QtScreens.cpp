#include "platform/linux/QtScreens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>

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
    return QCursor::pos();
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
