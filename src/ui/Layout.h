#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/View.h"

namespace nuvora::ui {

namespace detail {
struct MeasuredText;
}

enum class NodeKind {
    empty,
    text,
    symbol,
    image,
    shape,
    fill,
    custom,
    spacer,
    hstack,
    vstack,
    zstack,
    geometry,
    scroll,
    padding,
    frame,
    fixedSize,
    aspectRatio,
    background,  // children: the background, then the content
    overlay,     // children: the content, then the overlay
    clip,
    shadow,
    blur,
    glow,
    layer,
    mask,        // children: the content, then the mask
    blend,
    group,       // a second id / action on an already marked view
};

// One placed view. Environment, priority, offset, id, action, opacity,
// hidden, hit testing and scale / rotation modifiers add no node of their
// own: they mark the node of the view they modify.
struct LaidOutNode {
    NodeKind kind = NodeKind::empty;
    // In the root's coordinates, in points. Offsets are applied; scale and
    // rotation effects are not (they are drawing-only, see transform).
    QRectF frame;
    // Scale / rotation effects of this node: maps its coordinates (and its
    // subtree's) into its parent's.
    QTransform transform;
    QString id;
    QString action;
    double opacity = 1;
    bool hidden = false;
    bool hitTestable = true;

    // Text: the string given, what is shown (lines joined by "\n").
    QString text;
    QString displayText;
    int lineCount = 0;
    bool truncated = false;
    QString symbol;  // symbol name
    FontSpec font;   // text font; a symbol's size and weight
    // Text and symbol colour; a shape's or fill's plain colour; a shadow's or
    // glow's tint.
    Color color = Color::clear();
    QSizeF contentSize;  // scroll views: the size of their content
    Axis scrollAxis = Axis::vertical;  // scroll views: the axis they scroll along

    std::vector<LaidOutNode> children;

    // Details of the view behind the node; nullptr / 0 when not of that kind.
    const Shape* shape() const;        // shape, clip
    const Paint* paint() const;        // shape, fill
    const StrokeStyle* stroke() const; // stroked shapes
    double effectRadius() const;       // blur, shadow, glow
    QPointF effectOffset() const;      // shadow

    // ---- Queries, in drawing order, this node included. Those that answer
    // with a node point into this tree, so they are refused on a temporary
    // one: keep the layout in a variable first.
    const LaidOutNode* find(const std::function<bool(const LaidOutNode&)>& predicate) const&;
    std::vector<const LaidOutNode*> findAll(const std::function<bool(const LaidOutNode&)>& predicate) const&;
    const LaidOutNode* findId(const QString& identity) const&;
    const LaidOutNode* findText(const QString& text) const&;  // the given or the shown text
    const LaidOutNode* findSymbol(const QString& name) const&;
    const LaidOutNode* findAction(const QString& target) const&;
    const LaidOutNode* find(const std::function<bool(const LaidOutNode&)>&) const&& = delete;
    std::vector<const LaidOutNode*> findAll(const std::function<bool(const LaidOutNode&)>&) const&& = delete;
    const LaidOutNode* findId(const QString&) const&& = delete;
    const LaidOutNode* findText(const QString&) const&& = delete;
    const LaidOutNode* findSymbol(const QString&) const&& = delete;
    const LaidOutNode* findAction(const QString&) const&& = delete;
    // The shown text of every text that draws (not hidden, not transparent).
    QStringList texts() const;
    // The topmost node with an action whose frame holds point (root
    // coordinates), honouring transforms, clips, hidden and hit testing.
    const LaidOutNode* nodeAt(const QPointF& point) const&;
    const LaidOutNode* nodeAt(const QPointF&) const&& = delete;
    std::optional<QString> hitTest(const QPointF& point) const;
    // The innermost scroll view whose visible frame holds point, by the same rules.
    const LaidOutNode* scrollViewAt(const QPointF& point) const&;
    const LaidOutNode* scrollViewAt(const QPointF&) const&& = delete;

    // For the renderer.
    std::shared_ptr<const detail::Node> source;
    std::shared_ptr<const detail::MeasuredText> measuredText;
};

struct LayoutResult {
    LaidOutNode root;
    QSizeF size;  // the space the tree was laid out in

    // As on LaidOutNode: a node is only asked of a layout that outlives it.
    const LaidOutNode* findId(const QString& identity) const& { return root.findId(identity); }
    const LaidOutNode* findText(const QString& text) const& { return root.findText(text); }
    const LaidOutNode* findSymbol(const QString& name) const& { return root.findSymbol(name); }
    const LaidOutNode* findAction(const QString& target) const& { return root.findAction(target); }
    const LaidOutNode* findId(const QString&) const&& = delete;
    const LaidOutNode* findText(const QString&) const&& = delete;
    const LaidOutNode* findSymbol(const QString&) const&& = delete;
    const LaidOutNode* findAction(const QString&) const&& = delete;
    QStringList texts() const { return root.texts(); }
    const LaidOutNode* nodeAt(const QPointF& point) const& { return root.nodeAt(point); }
    const LaidOutNode* nodeAt(const QPointF&) const&& = delete;
    std::optional<QString> hitTest(const QPointF& point) const { return root.hitTest(point); }
};

// Where a scroll of delta (points, positive y: content moves down) leaves a
// scroll view scrolled to offset: moved along its axis (a sideways list also
// takes a plain vertical wheel), held between its start and its end.
double scrolledOffset(const LaidOutNode& scrollView, double offset, const QPointF& delta);

// Offers size to the view and places it in (0, 0, size) by alignment.
LayoutResult layout(const View& view, const QSizeF& size, Alignment alignment = Alignment::center);

// The size the view would take if offered proposal.
QSizeF sizeThatFits(const View& view, const ProposedSize& proposal);

}  // namespace nuvora::ui
