#pragma once

#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>

#include "widgets/PressedButton.h"

namespace nuvora {

// The tray item's quick-action header: the product line and four icons that
// open the matching island panel. A tray menu cannot hold a drawn view, so
// this is a popup of its own, shown when the tray icon is clicked.
class CompactMenuBarHeaderView final : public QWidget {
public:
    // One icon button: a symbol, its tooltip and what pressing it does.
    struct QuickIcon {
        QString symbol;
        QString help;
        std::function<void()> action;
        QRectF frame;  // widget coordinates, also the hit area
    };

    static constexpr QSize kSize{210, 64};
    static constexpr double kIconWidth = 26;
    static constexpr double kIconHeight = 24;

    CompactMenuBarHeaderView(std::function<void()> onMusic, std::function<void()> onClipboard,
                             std::function<void()> onDropShelf, std::function<void()> onTimer,
                             QWidget* parent = nullptr);

    static QString titleText() { return QStringLiteral("Nuvora Island Pro 1.0"); }

    QRectF titleRect() const { return titleRect_; }
    const std::array<QuickIcon, 4>& icons() const { return icons_; }
    std::optional<std::size_t> iconAt(const QPointF& point) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static QuickIcon quickIcon(const QString& symbol, const QString& help, std::function<void()> action);
    void layOut();

    std::array<QuickIcon, 4> icons_;
    QRectF titleRect_;
    PressedButton<std::size_t> pressed_;
};

}  // namespace nuvora
