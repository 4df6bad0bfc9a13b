#include "onboarding/OnboardingView.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <utility>

#include "model/AppL10n.h"
#include "model/AppSettings.h"
#include "core/IslandViewModel.h"
#include "widgets/MinimalPalette.h"
#include "ui/Fonts.h"
#include "ui/Shapes.h"
#include "ui/Symbols.h"

namespace nuvora {

namespace {

constexpr double kCardRadius = 18;
constexpr double kTopBarHeight = 13 + 12 + 11;  // padding, close control, padding
constexpr double kBarPaddingX = 28;
constexpr double kBarPaddingY = 16;
constexpr double kButtonPaddingX = 22;
constexpr double kButtonPaddingY = 9.5;
constexpr double kButtonRadius = 9;
constexpr double kButtonSpacing = 7;
constexpr double kButtonTextSize = 13;
constexpr double kArrowSize = 11.5;
constexpr double kTitleSize = 26;

QFont buttonFont() { return fonts::system(kButtonTextSize, FontWeight::semibold); }

double arrowWidth() { return QFontMetricsF(symbols::iconFont(kArrowSize)).height(); }

}  // namespace

OnboardingView::OnboardingView(AppSettings& settings, IslandViewModel& viewModel, std::function<void()> onClose,
                               std::function<void()> onFinish, QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      viewModel_(viewModel),
      onClose_(std::move(onClose)),
      onFinish_(std::move(onFinish)) {
    fonts::ensureLoaded();
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setMinimumSize(kSize);
    // Language and look are read at every repaint.
    settingsChanged_ = settings_.changed.connect([this] { update(); });
}

QString OnboardingView::launchText() const { return AppL10n::t(QStringLiteral("ob_launch"), settings_.language()); }

QRectF OnboardingView::cardRect() const {
    const QSizeF card(kCardSize);
    return QRectF((width() - card.width()) / 2, (height() - card.height()) / 2, card.width(), card.height());
}

QRectF OnboardingView::closeControlRect() const {
    const QRectF card = cardRect();
    return QRectF(card.left() + 20, card.top() + 13, 12, 12);
}

QRectF OnboardingView::launchButtonRect() const {
    const QFontMetricsF metrics(buttonFont());
    const double w = kButtonPaddingX * 2 + metrics.horizontalAdvance(launchText()) + kButtonSpacing + arrowWidth();
    const double h = kButtonPaddingY * 2 + metrics.height();
    const QRectF card = cardRect();
    return QRectF(card.right() - kBarPaddingX - w, card.bottom() - kBarPaddingY - h, w, h);
}

void OnboardingView::pressClose() {
    if (onClose_) onClose_();
}

void OnboardingView::pressLaunch() {
    viewModel_.triggerHaptic();
    settings_.setHasCompletedOnboarding(true);
    if (onFinish_) onFinish_();
}

std::optional<OnboardingView::Control> OnboardingView::controlAt(const QPointF& point) const {
    if (closeControlRect().contains(point)) return Control::close;
    if (launchButtonRect().contains(point)) return Control::launch;
    return std::nullopt;
}

bool OnboardingView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (controlAt(help->pos()) == Control::close) {
            QToolTip::showText(help->globalPos(), QStringLiteral("Close"), this, closeControlRect().toAlignedRect());
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void OnboardingView::paintEvent(QPaintEvent* /*event*/) {
    const MinimalPalette palette = MinimalPalette::fromSettings(settings_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QRectF card = cardRect();
    const QPainterPath cardPath = ui::shapes::continuousRoundedRect(card, kCardRadius);

    // A soft shadow 12 points down, built from widening translucent rings.
    const double shadowOpacity = palette.isLight ? 0.22 : 0.55;
    constexpr int kRings = 13;
    for (int i = kRings; i >= 1; --i) {
        const double grow = i * 2.0;
        const QRectF ring = card.translated(0, 12).adjusted(-grow, -grow, grow, grow);
        p.fillPath(ui::shapes::continuousRoundedRect(ring, kCardRadius + grow),
                   QColor::fromRgbF(0, 0, 0, static_cast<float>(shadowOpacity / kRings / 1.6)));
    }

    p.fillPath(cardPath, palette.bg().toQColor());
    p.save();
    p.setClipPath(cardPath);

    // Top bar and its divider.
    const QRectF close = closeControlRect();
    p.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.15f), 0.6));
    p.setBrush(QColor::fromRgbF(1.0f, 0.37f, 0.34f));
    p.drawEllipse(close);
    const double topDivider = card.top() + kTopBarHeight;
    p.fillRect(QRectF(card.left(), topDivider, card.width(), 1), palette.line().toQColor());

    // Bottom action bar on the panel colour, with its divider.
    const QRectF button = launchButtonRect();
    const double barTop = button.top() - kBarPaddingY;
    p.fillRect(QRectF(card.left(), barTop, card.width(), card.bottom() - barTop), palette.panel().toQColor());
    p.fillRect(QRectF(card.left(), barTop - 1, card.width(), 1), palette.line().toQColor());

    // The title in the middle of the content area.
    p.setPen(palette.text().toQColor());
    p.setFont(fonts::system(kTitleSize, FontWeight::bold));
    p.drawText(QRectF(card.left() + 40, topDivider + 1, card.width() - 80, barTop - 1 - topDivider - 1),
               Qt::AlignCenter | Qt::TextWordWrap, titleText());

    // The launch button: its text, then an arrow.
    p.setPen(Qt::NoPen);
    p.setBrush(palette.btnBg().toQColor());
    p.drawPath(ui::shapes::continuousRoundedRect(button, kButtonRadius));
    const QFontMetricsF metrics(buttonFont());
    const QRectF label = button.adjusted(kButtonPaddingX, kButtonPaddingY, -kButtonPaddingX, -kButtonPaddingY);
    p.setPen(palette.btnFg().toQColor());
    p.setFont(buttonFont());
    p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, launchText());
    const QRectF arrow(label.right() - arrowWidth(), label.top(), arrowWidth(), label.height());
    symbols::draw(p, QStringLiteral("arrow.right"), arrow, kArrowSize, palette.btnFg().toQColor());
    p.restore();

    p.setPen(QPen(palette.lineStrong().toQColor(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(ui::shapes::continuousRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius));
}

void OnboardingView::mousePressEvent(QMouseEvent* event) {
    if (pressed_.press(*event, controlAt(event->position()))) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);  // the window drags from the background
}

void OnboardingView::mouseReleaseEvent(QMouseEvent* event) {
    const auto fired = pressed_.release(*event, controlAt(event->position()));
    if (!fired) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (*fired == Control::close) {
        pressClose();
    } else {
        pressLaunch();
    }
}

}  // namespace nuvora
