#include "settings/SettingsView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "model/AppSettings.h"
#include "widgets/MinimalPalette.h"
#include "ui/Fonts.h"
#include "ui/Shapes.h"

namespace nuvora {

namespace {

constexpr double kPadding = 24;
constexpr double kTitleSize = 20;
constexpr double kCardRadius = 14;

QFont titleFont() { return fonts::system(kTitleSize, FontWeight::bold); }

}  // namespace

SettingsView::SettingsView(AppSettings& settings, QWidget* parent) : QWidget(parent), settings_(settings) {
    fonts::ensureLoaded();
    setMinimumSize(kSize);
    // The look is read at every repaint.
    settingsChanged_ = settings_.changed.connect([this] { update(); });
}

QRectF SettingsView::titleRect() const {
    return QRectF(kPadding, kPadding, width() - 2 * kPadding, QFontMetricsF(titleFont()).height());
}

QRectF SettingsView::placeholderCardRect() const {
    const double top = titleRect().bottom() + kPadding;
    return QRectF(kPadding, top, width() - 2 * kPadding, height() - top - kPadding);
}

void SettingsView::paintEvent(QPaintEvent* /*event*/) {
    const MinimalPalette palette = MinimalPalette::fromSettings(settings_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(rect(), palette.bg().toQColor());

    p.setPen(palette.text().toQColor());
    p.setFont(titleFont());
    p.drawText(titleRect(), Qt::AlignLeft | Qt::AlignVCenter, titleText());

    const QPainterPath card = ui::shapes::continuousRoundedRect(placeholderCardRect(), kCardRadius);
    p.fillPath(card, palette.panel().toQColor());
    p.setPen(QPen(palette.line().toQColor(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(card);
}

}  // namespace nuvora
