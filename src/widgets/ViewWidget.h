#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

#include "ui/Layout.h"
#include "widgets/PressedButton.h"

namespace nuvora {

// A window's content drawn from a view tree: it lays the tree out in its
// size, paints it, and turns the pointer into the tree's actions (a click
// fires when released over the target it was pressed on) and hover areas
// (views whose id begins with kHoverPrefix). A press that hits no action is
// left to the parent, so the window drags by its background.
class ViewWidget : public QWidget {
public:
    static inline const QString kHoverPrefix = QStringLiteral("hover:");

    explicit ViewWidget(QWidget* parent = nullptr);

    // The tree as it stands now, laid out in the widget's size.
    const ui::LayoutResult& laidOut();
    std::optional<QString> actionAt(const QPointF& point);
    // The hover areas under point, outermost first.
    QStringList hoverIdsAt(const QPointF& point);
    // Does what a click on the target does.
    void click(const QString& action) { perform(action); }

protected:
    virtual ui::View body() = 0;
    virtual void perform(const QString& action) = 0;
    virtual void hoverChanged(const QStringList& /*ids*/) {}
    virtual QString toolTipFor(const QString& /*action*/) const { return {}; }
    // After each new layout, before it is painted.
    virtual void didLayout(const ui::LayoutResult& /*layout*/) {}

    // The tree changed: lay it out again and repaint.
    void invalidate();

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateHover(const std::optional<QPointF>& point);

    std::optional<ui::LayoutResult> layout_;
    QStringList hovered_;
    PressedButton<QString> pressed_;
};

}  // namespace nuvora
