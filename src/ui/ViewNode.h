#pragma once

// The nodes behind View: one class per kind of view or modifier. Internal to
// the drawing kit; views use View.h and Layout.h.

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ui/Layout.h"
#include "ui/View.h"

namespace nuvora::ui::detail {

// What modifiers pass down to the texts and symbols inside.
struct Env {
    FontSpec font{};
    Color foreground = Color::white();
    std::optional<int> lineLimit;
    TextAlignment multilineAlignment = TextAlignment::leading;
    double tracking = 0;
    std::optional<Axis> stackAxis;  // the axis a spacer expands along
};

class Node;

// State of one layout pass: memoised sizes (stacks ask their children
// several times) and the derived environments, whose addresses stay fixed so
// they can key the memo.
class LayoutContext {
public:
    LayoutContext();
    LayoutContext(const LayoutContext&) = delete;
    LayoutContext& operator=(const LayoutContext&) = delete;

    const Env& rootEnv() const { return envs_.front(); }
    QSizeF size(const Node& node, const ProposedSize& proposal, const Env& env);
    void place(const Node& node, const QRectF& bounds, const ProposedSize& proposal, const Env& env, LaidOutNode& out);
    // Nodes built during layout live as long as the pass, so their addresses
    // are never reused under a memo key.
    void keepAlive(std::shared_ptr<const Node> node);
    template <class F>
    const Env& derive(const void* by, const Env& parent, F&& change) {
        const EnvKey key{by, &parent};
        if (auto it = derived_.find(key); it != derived_.end()) return *it->second;
        Env& env = envs_.emplace_back(parent);
        change(env);
        derived_.emplace(key, &env);
        return env;
    }

private:
    struct SizeKey {
        const Node* node;
        const Env* env;
        double width;
        double height;
        friend bool operator==(const SizeKey&, const SizeKey&) = default;
    };
    struct SizeKeyHash {
        std::size_t operator()(const SizeKey& k) const;
    };
    struct EnvKey {
        const void* by;
        const Env* parent;
        friend bool operator==(const EnvKey&, const EnvKey&) = default;
    };
    struct EnvKeyHash {
        std::size_t operator()(const EnvKey& k) const;
    };
    std::deque<Env> envs_;
    std::vector<std::shared_ptr<const Node>> built_;
    std::unordered_map<EnvKey, const Env*, EnvKeyHash> derived_;
    std::unordered_map<SizeKey, QSizeF, SizeKeyHash> sizes_;
};

class Node : public std::enable_shared_from_this<Node> {
public:
    explicit Node(NodeKind k) : kind(k) {}
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Use LayoutContext::size / place, which memoise and fill in the common fields.
    virtual QSizeF sizeThatFits(const ProposedSize& proposal, const Env& env, LayoutContext& ctx) const = 0;
    virtual void place(const QRectF& bounds, const ProposedSize& proposal, const Env& env, LayoutContext& ctx,
                       LaidOutNode& out) const = 0;
    virtual double layoutPriority() const { return 0; }
    // Modifiers that add no node of their own forward these to their child.
    virtual bool isSpacer() const { return false; }

    const NodeKind kind;
};

std::shared_ptr<const Node> nodeOf(const View& view);  // an EmptyNode for an empty view

// ---- Leaves

class EmptyNode final : public Node {
public:
    EmptyNode() : Node(NodeKind::empty) {}
    QSizeF sizeThatFits(const ProposedSize&, const Env&, LayoutContext&) const override { return {0, 0}; }
    void place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode&) const override {}
};

class TextNode final : public Node {
public:
    TextNode(QString t, std::optional<FontSpec> f) : Node(NodeKind::text), text(std::move(t)), font(f) {}
    QSizeF sizeThatFits(const ProposedSize&, const Env&, LayoutContext&) const override;
    void place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode&) const override;
    std::shared_ptr<const MeasuredText> measure(const ProposedSize&, const Env&) const;

    QString text;
    std::optional<FontSpec> font;
};

class SymbolNode final : public Node {
public:
    SymbolNode(QString n, std::optional<double> s, std::optional<FontWeight> w)
        : Node(NodeKind::symbol), name(std::move(n)), size(s), weight(w) {}
    QSizeF sizeThatFits(const ProposedSize&, const Env&, LayoutContext&) const override;
    void place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode&) const override;
    double pointSize(const Env& env) const;

    QString name;
    std::optional<double> size;
    std::optional<FontWeight> weight;
};

class ImageNode final : public Node {
public:
    ImageNode(QImage i, ContentMode m, double b) : Node(NodeKind::image), image(std::move(i)), mode(m), brightness(b) {}
    QSizeF sizeThatFits(const ProposedSize&, const Env&, LayoutContext&) const override;
    void place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode&) const override;
    QSizeF naturalSize() const;

    QImage image;
    ContentMode mode;
    double brightness;
};

class ShapeNode final : public Node {
public:
    ShapeNode(Shape s, Paint p, std::optional<StrokeStyle> st, bool border)
        : Node(NodeKind::shape), shape(std::move(s)), paint(std::move(p)), stroke(std::move(st)), strokeBorder(border) {}
    QSizeF sizeThatFits(const ProposedSize&, const Env&, LayoutContext&) const override;
    void place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode&) const override;
    // The outline in frame, as drawn (a border stroke is inset by half its line).
    QPainterPath pathIn(const QRectF& frame) const;

    Shape shape;
    Paint paint;
    std::optional<StrokeStyle> stroke;
    bool strokeBorder;
};

class FillNode final : public Node {
public:
    explicit FillNode(Paint p) : Node(NodeKind::fill), paint(std::move(p)) {}
    QSizeF sizeThatFits(const ProposedSize&, const Env&, LayoutContext&) const override;
    void place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode&) const override;

    Paint paint;
};

class CustomNode final : public Node {
public:
    CustomNode(PaintFunction p, SizeFunction s) : Node(NodeKind::custom), paint(std::move(p)), size(std::move(s)) {}
    QSizeF sizeThatFits(const ProposedSize&, const Env&, LayoutContext&) const override;
    void place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode&) const override;

    PaintFunction paint;
    SizeFunction size;
};

class SpacerNode final : public Node {
public:
    explicit SpacerNode(double m) : Node(NodeKind::spacer), minLength(m) {}
    QSizeF sizeThatFits(const ProposedSize&, const Env&, LayoutContext&) const override;
    void place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode&) const override;
    bool isSpacer() const override { return true; }

    double minLength;
};

// ---- Containers

class StackNode final : public Node {
public:
    StackNode(Axis a, int crossAlignment, std::optional<double> s, std::vector<View> c);
    QSizeF sizeThatFits(const ProposedSize&, const Env&, LayoutContext&) const override;
    void place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode&) const override;

    struct Slot {
        ProposedSize proposal;
        QSizeF size;
    };
    std::vector<Slot> allocate(const ProposedSize&, const Env& childEnv, LayoutContext&) const;
    const Env& childEnv(const Env& env, LayoutContext& ctx) const;

    Axis axis;
    int crossAlignment;  // HAlign for vertical stacks, VAlign for horizontal ones
    std::vector<std::shared_ptr<const Node>> children;
    std::vector<double> gaps;  // spacing after each child but the last
};

class ZStackNode final : public Node {
public:
    ZStackNode(Alignment a, std::vector<View> c);
    QSizeF sizeThatFits(const ProposedSize&, const Env&, LayoutContext&) const override;
    void place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode&) const override;
    const Env& childEnv(const Env& env, LayoutContext& ctx) const;

    Alignment alignment;
    std::vector<std::shared_ptr<const Node>> children;
};

class GeometryNode final : public Node {
public:
    explicit GeometryNode(std::function<View(const QSizeF&)> b) : Node(NodeKind::geometry), builder(std::move(b)) {}
    QSizeF sizeThatFits(const ProposedSize&, const Env&, LayoutContext&) const override;
    void place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode&) const override;

    std::function<View(const QSizeF&)> builder;
};

class ScrollNode final : public Node {
public:
    ScrollNode(Axis a, const View& c, double o) : Node(NodeKind::scroll), axis(a), content(nodeOf(c)), offset(o) {}
    QSizeF sizeThatFits(const ProposedSize&, const Env&, LayoutContext&) const override;
    void place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode&) const override;
    ProposedSize contentProposal(const ProposedSize&) const;

    Axis axis;
    std::shared_ptr<const Node> content;
    double offset;
};

// ---- Modifiers

// A modifier with one child; by default it lays out exactly like the child.
class ModifierNode : public Node {
public:
    ModifierNode(NodeKind k, std::shared_ptr<const Node> c) : Node(k), child(std::move(c)) {}
    QSizeF sizeThatFits(const ProposedSize&, const Env&, LayoutContext&) const override;
    void place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode&) const override;
    double layoutPriority() const override;

    std::shared_ptr<const Node> child;  // never null (an EmptyNode at least)
};

class PaddingNode final : public ModifierNode {
public:
    PaddingNode(std::shared_ptr<const Node> c, EdgeInsets i) : ModifierNode(NodeKind::padding, std::move(c)), insets(i) {}
    QSizeF sizeThatFits(const ProposedSize&, const Env&, LayoutContext&) const override;
    void place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode&) const override;
    ProposedSize childProposal(const ProposedSize&) const;

    EdgeInsets insets;
};

class FrameNode final : public ModifierNode {
public:
    FrameNode(std::shared_ptr<const Node> c, Frame f) : ModifierNode(NodeKind::frame, std::move(c)), frame(f) {}
    QSizeF sizeThatFits(const ProposedSize&, const Env&, LayoutContext&) const override;
    void place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode&) const override;
    ProposedSize childProposal(const ProposedSize&) const;
    QSizeF sizeFor(const ProposedSize&, const QSizeF& childSize) const;

    Frame frame;
};

class FixedSizeNode final : public ModifierNode {
public:
    FixedSizeNode(std::shared_ptr<const Node> c, bool h, bool v)
        : ModifierNode(NodeKind::fixedSize, std::move(c)), horizontal(h), vertical(v) {}
    QSizeF sizeThatFits(const ProposedSize&, const Env&, LayoutContext&) const override;
    void place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode&) const override;
    ProposedSize childProposal(const ProposedSize&) const;

    bool horizontal;
    bool vertical;
};

class AspectRatioNode final : public ModifierNode {
public:
    AspectRatioNode(std::shared_ptr<const Node> c, std::optional<double> r, ContentMode m)
        : ModifierNode(NodeKind::aspectRatio, std::move(c)), ratio(r), mode(m) {}
    QSizeF sizeThatFits(const ProposedSize&, const Env&, LayoutContext&) const override;
    void place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode&) const override;
    ProposedSize childProposal(const ProposedSize&, const Env&, LayoutContext&) const;

    std::optional<double> ratio;
    ContentMode mode;
};

// background / overlay / mask: a second view sized like the first.
class DecorationNode final : public ModifierNode {
public:
    DecorationNode(NodeKind k, std::shared_ptr<const Node> content, std::shared_ptr<const Node> d, Alignment a)
        : ModifierNode(k, std::move(content)), decoration(std::move(d)), alignment(a) {}
    void place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode&) const override;

    std::shared_ptr<const Node> decoration;
    Alignment alignment;
};

// Environment values for the subtree; adds no node.
class EnvNode final : public ModifierNode {
public:
    explicit EnvNode(std::shared_ptr<const Node> c) : ModifierNode(NodeKind::group, std::move(c)) {}
    QSizeF sizeThatFits(const ProposedSize&, const Env&, LayoutContext&) const override;
    void place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode&) const override;
    bool isSpacer() const override { return child->isSpacer(); }
    const Env& derived(const Env& env, LayoutContext& ctx) const;

    std::optional<FontSpec> font;
    std::optional<Color> foreground;
    std::optional<std::optional<int>> lineLimit;
    std::optional<TextAlignment> multilineAlignment;
    std::optional<double> tracking;
};

// Marks on the child's node: id, action, opacity, hidden, hit testing,
// offset, priority, scale and rotation. Adds no node (unless the mark is
// already taken).
class MarkNode final : public ModifierNode {
public:
    enum class Mark { id, action, opacity, hidden, hitTesting, offset, priority, scale, rotation };
    MarkNode(std::shared_ptr<const Node> c, Mark m) : ModifierNode(NodeKind::group, std::move(c)), mark(m) {}
    void place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode&) const override;
    double layoutPriority() const override;
    bool isSpacer() const override { return child->isSpacer(); }

    Mark mark;
    QString text;             // id, action
    double value = 0;         // opacity, priority, rotation degrees
    bool flag = false;        // hidden, hit testing
    QPointF vector;           // offset, scale
    UnitPoint anchor = UnitPoint::center;
};

// clip, shadow, blur, glow, layer, blend: drawing effects on the subtree.
class EffectNode final : public ModifierNode {
public:
    EffectNode(NodeKind k, std::shared_ptr<const Node> c) : ModifierNode(k, std::move(c)) {}
    void place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode&) const override;

    std::optional<Shape> clipShape;
    std::optional<Color> color;  // shadow colour, glow tint
    double radius = 0;
    QPointF offset;              // shadow
    double opacity = 1;          // glow
    BlendMode blend = BlendMode::normal;
};

}  // namespace nuvora::ui::detail
