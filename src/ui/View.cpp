#include "ui/View.h"

#include <cmath>

#include "ui/ViewNode.h"

namespace nuvora::ui {

using namespace detail;

namespace {

double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// Lengths of a frame: NaN means "not given", negatives are held at 0.
std::optional<double> length(std::optional<double> v, bool mayBeInfinite) {
    if (!v || std::isnan(*v)) return std::nullopt;
    if (std::isinf(*v)) return mayBeInfinite && *v > 0 ? v : std::nullopt;
    return std::max(0.0, *v);
}

template <class N, class... Args>
std::shared_ptr<N> make(Args&&... args) {
    return std::make_shared<N>(std::forward<Args>(args)...);
}

View mark(const View& v, MarkNode::Mark m, const std::function<void(MarkNode&)>& set) {
    auto n = make<MarkNode>(nodeOf(v), m);
    set(*n);
    return View(n);
}

View environment(const View& v, const std::function<void(EnvNode&)>& set) {
    auto n = make<EnvNode>(nodeOf(v));
    set(*n);
    return View(n);
}

View effect(const View& v, NodeKind kind, const std::function<void(EffectNode&)>& set = {}) {
    auto n = make<EffectNode>(kind, nodeOf(v));
    if (set) set(*n);
    return View(n);
}

}  // namespace

// ---- Layout modifiers

View View::padding(double all) const { return padding(EdgeInsets::all(all)); }

View View::padding(Edge edges, double amount) const { return padding(EdgeInsets::of(edges, amount)); }

View View::padding(const EdgeInsets& insets) const {
    const EdgeInsets sane{finiteOr(insets.top, 0), finiteOr(insets.leading, 0), finiteOr(insets.bottom, 0),
                          finiteOr(insets.trailing, 0)};
    return View(make<PaddingNode>(nodeOf(*this), sane));
}

View View::frame(double width, double height, Alignment alignment) const {
    Frame f;
    f.width = width;
    f.height = height;
    f.alignment = alignment;
    return frame(f);
}

View View::frame(const Frame& f) const {
    Frame sane;
    sane.width = length(f.width, false);
    sane.height = length(f.height, false);
    sane.minWidth = length(f.minWidth, false);
    sane.idealWidth = length(f.idealWidth, false);
    sane.maxWidth = length(f.maxWidth, true);
    sane.minHeight = length(f.minHeight, false);
    sane.idealHeight = length(f.idealHeight, false);
    sane.maxHeight = length(f.maxHeight, true);
    sane.alignment = f.alignment;
    return View(make<FrameNode>(nodeOf(*this), sane));
}

View View::fixedSize(bool horizontal, bool vertical) const {
    return View(make<FixedSizeNode>(nodeOf(*this), horizontal, vertical));
}

View View::aspectRatio(std::optional<double> ratio, ContentMode mode) const {
    if (ratio && !(std::isfinite(*ratio) && *ratio > 0)) ratio.reset();
    return View(make<AspectRatioNode>(nodeOf(*this), ratio, mode == ContentMode::fill ? mode : ContentMode::fit));
}

View View::layoutPriority(double priority) const {
    return mark(*this, MarkNode::Mark::priority, [&](MarkNode& n) { n.value = finiteOr(priority, 0); });
}

View View::offset(double x, double y) const {
    return mark(*this, MarkNode::Mark::offset, [&](MarkNode& n) { n.vector = QPointF(finiteOr(x, 0), finiteOr(y, 0)); });
}

View View::background(View view, Alignment alignment) const {
    return View(make<DecorationNode>(NodeKind::background, nodeOf(*this), nodeOf(view), alignment));
}

View View::background(const Paint& paint) const { return background(Fill(paint)); }

View View::overlay(View view, Alignment alignment) const {
    return View(make<DecorationNode>(NodeKind::overlay, nodeOf(*this), nodeOf(view), alignment));
}

// ---- Environment

View View::font(const FontSpec& f) const {
    return environment(*this, [&](EnvNode& n) { n.font = f; });
}

View View::foreground(const Color& color) const {
    return environment(*this, [&](EnvNode& n) { n.foreground = color; });
}

View View::lineLimit(std::optional<int> lines) const {
    if (lines && *lines < 1) lines = 1;
    return environment(*this, [&](EnvNode& n) { n.lineLimit = lines; });
}

View View::multilineTextAlignment(TextAlignment alignment) const {
    return environment(*this, [&](EnvNode& n) { n.multilineAlignment = alignment; });
}

View View::tracking(double points) const {
    return environment(*this, [&](EnvNode& n) { n.tracking = finiteOr(points, 0); });
}

// ---- Drawing

View View::opacity(double o) const {
    return mark(*this, MarkNode::Mark::opacity, [&](MarkNode& n) { n.value = std::isfinite(o) ? std::clamp(o, 0.0, 1.0) : 1; });
}

View View::scaleEffect(double scale, UnitPoint anchor) const { return scaleEffect(scale, scale, anchor); }

View View::scaleEffect(double x, double y, UnitPoint anchor) const {
    return mark(*this, MarkNode::Mark::scale, [&](MarkNode& n) {
        n.vector = QPointF(finiteOr(x, 1), finiteOr(y, 1));
        n.anchor = anchor;
    });
}

View View::rotationEffect(double degrees, UnitPoint anchor) const {
    return mark(*this, MarkNode::Mark::rotation, [&](MarkNode& n) {
        n.value = finiteOr(degrees, 0);
        n.anchor = anchor;
    });
}

View View::clipShape(const Shape& shape) const {
    return effect(*this, NodeKind::clip, [&](EffectNode& n) { n.clipShape = shape; });
}

View View::clipped() const { return clipShape(Shape::rectangle()); }

View View::cornerRadius(double radius, CornerStyle style) const {
    return clipShape(Shape::roundedRectangle(radius, style));
}

View View::shadow(const Color& color, double radius, double x, double y) const {
    return effect(*this, NodeKind::shadow, [&](EffectNode& n) {
        n.color = color;
        n.radius = std::max(0.0, finiteOr(radius, 0));
        n.offset = QPointF(finiteOr(x, 0), finiteOr(y, 0));
    });
}

View View::blur(double radius) const {
    return effect(*this, NodeKind::blur, [&](EffectNode& n) { n.radius = std::max(0.0, finiteOr(radius, 0)); });
}

View View::glow(double radius, std::optional<Color> tint, double o) const {
    return effect(*this, NodeKind::glow, [&](EffectNode& n) {
        n.radius = std::max(0.0, finiteOr(radius, 0));
        n.color = tint;
        n.opacity = std::isfinite(o) ? std::clamp(o, 0.0, 1.0) : 1;
    });
}

View View::drawingGroup() const { return effect(*this, NodeKind::layer); }

View View::mask(View maskView, Alignment alignment) const {
    return View(make<DecorationNode>(NodeKind::mask, nodeOf(*this), nodeOf(maskView), alignment));
}

View View::blendMode(BlendMode mode) const {
    return effect(*this, NodeKind::blend, [&](EffectNode& n) { n.blend = mode; });
}

// ---- Identity and input

View View::id(const QString& identity) const {
    return mark(*this, MarkNode::Mark::id, [&](MarkNode& n) { n.text = identity; });
}

View View::action(const QString& target) const {
    return mark(*this, MarkNode::Mark::action, [&](MarkNode& n) { n.text = target; });
}

View View::hidden(bool hidden) const {
    return mark(*this, MarkNode::Mark::hidden, [&](MarkNode& n) { n.flag = hidden; });
}

View View::allowsHitTesting(bool enabled) const {
    return mark(*this, MarkNode::Mark::hitTesting, [&](MarkNode& n) { n.flag = enabled; });
}

// ---- Shapes as views

View Shape::fill(const Paint& paint) const { return View(make<ShapeNode>(*this, paint, std::nullopt, false)); }

View Shape::stroke(const Paint& paint, double lineWidth) const {
    StrokeStyle style;
    style.lineWidth = lineWidth;
    return stroke(paint, style);
}

View Shape::stroke(const Paint& paint, const StrokeStyle& style) const {
    return View(make<ShapeNode>(*this, paint, style, false));
}

View Shape::strokeBorder(const Paint& paint, double lineWidth) const {
    StrokeStyle style;
    style.lineWidth = lineWidth;
    return View(make<ShapeNode>(*this, paint, style, true));
}

// ---- Leaves

View EmptyView() { return View(); }

View Text(const QString& text) { return View(make<TextNode>(text, std::nullopt)); }

View Text(const QString& text, const FontSpec& font) { return View(make<TextNode>(text, font)); }

View Symbol(const QString& name) { return View(make<SymbolNode>(name, std::nullopt, std::nullopt)); }

View Symbol(const QString& name, double size, FontWeight weight) {
    return View(make<SymbolNode>(name, std::isfinite(size) && size > 0 ? size : 13, weight));
}

View Image(const QImage& image, ContentMode mode, double brightness) {
    return View(make<ImageNode>(image, mode, std::isfinite(brightness) ? std::clamp(brightness, -1.0, 1.0) : 0));
}

View Fill(const Paint& paint) { return View(make<FillNode>(paint)); }

View Spacer(double minLength) { return View(make<SpacerNode>(std::isfinite(minLength) ? std::max(0.0, minLength) : 0)); }

View Custom(PaintFunction paint, SizeFunction size) { return View(make<CustomNode>(std::move(paint), std::move(size))); }

// ---- Containers

View HStack(std::vector<View> children) { return HStack(VAlign::center, std::nullopt, std::move(children)); }

View HStack(std::optional<double> spacing, std::vector<View> children) {
    return HStack(VAlign::center, spacing, std::move(children));
}

View HStack(VAlign alignment, std::optional<double> spacing, std::vector<View> children) {
    return View(make<StackNode>(Axis::horizontal, static_cast<int>(alignment), spacing, std::move(children)));
}

View VStack(std::vector<View> children) { return VStack(HAlign::center, std::nullopt, std::move(children)); }

View VStack(std::optional<double> spacing, std::vector<View> children) {
    return VStack(HAlign::center, spacing, std::move(children));
}

View VStack(HAlign alignment, std::optional<double> spacing, std::vector<View> children) {
    return View(make<StackNode>(Axis::vertical, static_cast<int>(alignment), spacing, std::move(children)));
}

View ZStack(std::vector<View> children) { return ZStack(Alignment::center, std::move(children)); }

View ZStack(Alignment alignment, std::vector<View> children) {
    return View(make<ZStackNode>(alignment, std::move(children)));
}

View GeometryReader(std::function<View(const QSizeF&)> content) { return View(make<GeometryNode>(std::move(content))); }

View ScrollView(Axis axis, View content, double offset) {
    return View(make<ScrollNode>(axis, std::move(content), std::isfinite(offset) ? offset : 0));
}

}  // namespace nuvora::ui
