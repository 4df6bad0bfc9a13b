#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>

#include "ui/View.h"

namespace nuvora {

// A widget that draws a view tree and takes the size it asks for: the labels,
// cards and rows of the windows that are drawn rather than native.
class ViewBox : public QWidget {
public:
    using Body = std::function<ui::View()>;
    explicit ViewBox(Body body, QWidget* parent = nullptr);
    void setBody(Body body);
    ui::View view() const { return body_ ? body_() : ui::View(); }
    QSize sizeHint() const override;
    // Narrower than its ideal when the layout has less room: the tree fits itself.
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Body body_;
};

// A plain button drawn from a view tree: the tree is the whole visible
// button; a click anywhere on it runs the action.
class ViewButton : public QAbstractButton {
public:
    ViewButton(ViewBox::Body body, std::function<void()> action, QWidget* parent = nullptr);
    void setBody(ViewBox::Body body);
    ui::View view() const { return body_ ? body_() : ui::View(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ViewBox::Body body_;
};

}  // namespace nuvora
