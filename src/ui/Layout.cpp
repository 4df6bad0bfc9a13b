/*
 * Works out sizes and positions for a tree of view nodes, then answers queries on the placed tree.
 * A LayoutContext drives two passes: size() asks a node what it takes for a proposal and remembers
 * the answer, then place() gives it a rectangle and fills in a LaidOutNode. Nodes that need child
 * sizes while placing ask again with the same proposal and environment, so both passes agree and
 * the repeat is a cache lookup. Proposals travel down, sizes come back up, and an absent dimension
 * means no limit was offered. The result shares ownership of the nodes, so it can be searched,
 * hit-tested and read after the context is gone.
 */
#include "ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

#include "ui/LayoutText.h"
#include "ui/ViewNode.h"

namespace nuvora::ui {

namespace detail {

namespace {

constexpr double kDefaultSpacing = 8;
constexpr double kDefaultFlexibleSize = 10;  // what flexible leaves take when offered nothing
constexpr double kSymbolBoxPerPoint = 1.2;   // the symbol font's em square per point of size

// The result depends on the order of the values, so swapping width and height normally gives a
// different hash.
std::size_t mix(std::size_t seed, std::size_t v) { return seed ^ (v + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)); }

// An absent dimension becomes -1. Sanitized proposals are never negative, so it cannot collide
// with a real offer in a cache key.
double encode(std::optional<double> v) { return v ? *v : -1; }

double orFlexible(std::optional<double> v) { return v ? *v : kDefaultFlexibleSize; }

// An infinite offer comes back as an infinite size, which is how a stack's probe finds that such a
// leaf can stretch without limit.
QSizeF flexibleSize(const ProposedSize& p) { return {orFlexible(p.width), orFlexible(p.height)}; }

// Proposals never go negative (or NaN) on their way down.
std::optional<double> sane(std::optional<double> v) {
    if (!v) return v;
    // Has to come before the clamp: std::max(0.0, NaN) yields 0, which would turn a meaningless
    // offer into an offer of no space.
    if (std::isnan(*v)) return std::nullopt;
    return std::max(0.0, *v);
}
ProposedSize sane(const ProposedSize& p) { return {sane(p.width), sane(p.height)}; }

// Builds a size from stack terms, so that rows and columns can share one algorithm: (30, 10) is 30
// wide in a row and 30 high in a column.
QSizeF make(Axis axis, double alongAxis, double acrossAxis) {
    return axis == Axis::horizontal ? QSizeF(alongAxis, acrossAxis) : QSizeF(acrossAxis, alongAxis);
}

}  // namespace

// Node and environment count by address, not content, so two identical nodes have separate
// entries.
std::size_t LayoutContext::SizeKeyHash::operator()(const SizeKey& k) const {
    std::size_t h = std::hash<const void*>{}(k.node);
    h = mix(h, std::hash<const void*>{}(k.env));
    h = mix(h, std::hash<double>{}(k.width));
    return mix(h, std::hash<double>{}(k.height));
}

std::size_t LayoutContext::EnvKeyHash::operator()(const EnvKey& k) const {
    return mix(std::hash<const void*>{}(k.by), std::hash<const void*>{}(k.parent));
}

// The first environment is a default one, so a fresh context already has something to start from.
LayoutContext::LayoutContext() { envs_.emplace_back(); }

// Returns the remembered size for this node, environment and proposal, or asks the node once and
// stores the answer. A node's answer must therefore depend on nothing else that changes during the
// layout.
QSizeF LayoutContext::size(const Node& node, const ProposedSize& proposal, const Env& env) {
    const ProposedSize p = sane(proposal);
    // The key is built from the sanitized proposal. A NaN in it would never compare equal to
    // itself, and the entry could not be found again.
    const SizeKey key{&node, &env, encode(p.width), encode(p.height)};
    if (auto it = sizes_.find(key); it != sizes_.end()) return it->second;
    QSizeF s = node.sizeThatFits(p, env, *this);
    // Written as a negated test so that NaN is caught along with negative sizes. Infinity passes
    // through, and callers have to cope with it.
    if (!(s.width() >= 0)) s.setWidth(0);
    if (!(s.height() >= 0)) s.setHeight(0);
    // Inserted after the recursive call, which may itself have added entries to the map, so the
    // earlier lookup result is not reused.
    sizes_.emplace(key, s);
    return s;
}

// Sets the common fields before the node's own place() runs. A modifier that passes the same out
// on to its child gets kind, frame and source overwritten by the child's, which is how it avoids
// adding a node.
void LayoutContext::place(const Node& node, const QRectF& bounds, const ProposedSize& proposal, const Env& env,
                          LaidOutNode& out) {
    out.kind = node.kind;
    out.frame = bounds;
    // Requires the node to be owned by a shared_ptr already. The result then keeps it alive for
    // shape(), paint() and the other accessors.
    out.source = node.shared_from_this();
    node.place(bounds, sane(proposal), env, *this, out);
}

// Sizes are cached by node address. If a node built during placement were freed before the layout
// ended, a later one could get the same address and pick up its sizes.
void LayoutContext::keepAlive(std::shared_ptr<const Node> node) { built_.push_back(std::move(node)); }

// Gives callers a node they can use without a null check: a view without one is stood in for by a
// single shared empty node.
std::shared_ptr<const Node> nodeOf(const View& view) {
    static const auto empty = std::make_shared<const EmptyNode>();
    return view.node() ? view.node() : empty;
}

// ---- Text

std::shared_ptr<const MeasuredText> TextNode::measure(const ProposedSize& p, const Env& env) const {
    // The node's own font wins over the inherited one; the other style values come from the
    // environment.
    TextStyle style;
    style.font = font.value_or(env.font);
    style.tracking = env.tracking;
    style.lineLimit = env.lineLimit;
    style.alignment = env.multilineAlignment;
    return measureText(text, style, p.width, p.height);
}

QSizeF TextNode::sizeThatFits(const ProposedSize& p, const Env& env, LayoutContext&) const { return measure(p, env)->size; }

void TextNode::place(const QRectF&, const ProposedSize& p, const Env& env, LayoutContext&, LaidOutNode& out) const {
    // Measured with the proposal rather than the bounds, so the line breaks are those the reported
    // size was based on.
    auto m = measure(p, env);
    out.text = text;
    out.displayText = m->shown;
    out.lineCount = static_cast<int>(m->lines.size());
    out.truncated = m->truncated;
    out.font = font.value_or(env.font);
    out.color = env.foreground;
    out.measuredText = std::move(m);
}

// ---- Symbol

double SymbolNode::pointSize(const Env& env) const {
    const double s = size.value_or(env.font.size);
    // A zero, negative, infinite or NaN size falls back to 13 points, so the symbol's box is never
    // empty.
    return std::isfinite(s) && s > 0 ? s : 13;
}

QSizeF SymbolNode::sizeThatFits(const ProposedSize&, const Env& env, LayoutContext&) const {
    // The offer is ignored: a 20 point symbol takes a 24 by 24 square however much room there is.
    const double side = pointSize(env) * kSymbolBoxPerPoint;
    return {side, side};
}

void SymbolNode::place(const QRectF&, const ProposedSize&, const Env& env, LayoutContext&, LaidOutNode& out) const {
    out.symbol = name;
    // Starts from the inherited font and then overrides size and weight, so the result carries the
    // point size the box was computed from.
    out.font = env.font;
    out.font.size = pointSize(env);
    if (weight) out.font.weight = *weight;
    out.color = env.foreground;
}

// ---- Image

QSizeF ImageNode::naturalSize() const {
    if (image.isNull()) return {0, 0};
    // Turns device pixels into points: 200 by 100 pixels at a ratio of 2 give 100 by 50. A ratio
    // that is not positive counts as 1.
    const double dpr = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1;
    return QSizeF(image.width() / dpr, image.height() / dpr);
}

QSizeF ImageNode::sizeThatFits(const ProposedSize& p, const Env&, LayoutContext&) const {
    const QSizeF n = naturalSize();
    // Without a natural size there are no proportions to keep, and the divisions below would be by
    // zero. The image takes whatever it is offered.
    if (n.isEmpty()) return {p.width.value_or(0), p.height.value_or(0)};
    if (mode == ContentMode::stretch) return {p.width.value_or(n.width()), p.height.value_or(n.height())};
    if (p.width && p.height) {
        // Fill claims exactly the offered box, whatever the picture's proportions.
        if (mode == ContentMode::fill) return {*p.width, *p.height};
        // The tighter dimension decides: a 100 by 50 image offered 200 by 60 scales by min(2, 1.2)
        // and takes 120 by 60. The scale is infinite if both offers are, and then the natural size
        // is used.
        const double s = std::min(*p.width / n.width(), *p.height / n.height());
        return std::isfinite(s) ? n * s : n;
    }
    // With one dimension offered the other follows from the proportions: a 100 by 50 image offered
    // a width of 50 is 25 high.
    if (p.width) return {*p.width, *p.width * n.height() / n.width()};
    if (p.height) return {*p.height * n.width() / n.height(), *p.height};
    return n;
}

void ImageNode::place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode&) const {}

// ---- Shapes, fills, custom drawing, spacers

QSizeF ShapeNode::sizeThatFits(const ProposedSize& p, const Env&, LayoutContext&) const { return flexibleSize(p); }

void ShapeNode::place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode& out) const {
    // A paint that has no single plain colour leaves clear here; the full paint can still be read
    // through LaidOutNode::paint().
    out.color = plainColor(paint).value_or(Color::clear());
}

QPainterPath ShapeNode::pathIn(const QRectF& frame) const {
    // A stroke is centred on its path, so pulling the path in by half the line width keeps it
    // inside the frame: a 4 point line needs an inset of 2.
    if (stroke && strokeBorder) return shape.inset(stroke->lineWidth / 2).path(frame);
    return shape.path(frame);
}

QSizeF FillNode::sizeThatFits(const ProposedSize& p, const Env&, LayoutContext&) const { return flexibleSize(p); }

void FillNode::place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode& out) const {
    out.color = plainColor(paint).value_or(Color::clear());
}

QSizeF CustomNode::sizeThatFits(const ProposedSize& p, const Env&, LayoutContext&) const {
    // The size callback is optional; without it the drawing takes what it is offered, as shapes
    // and fills do.
    return size ? size(p) : flexibleSize(p);
}

void CustomNode::place(const QRectF&, const ProposedSize&, const Env& env, LayoutContext&, LaidOutNode& out) const {
    out.color = env.foreground;
}

QSizeF SpacerNode::sizeThatFits(const ProposedSize& p, const Env& env, LayoutContext&) const {
    // A negative, infinite or NaN minimum counts as 0.
    const double m = std::isfinite(minLength) ? std::max(0.0, minLength) : 0;
    // Outside a stack there is no main axis, so the spacer spreads in both directions.
    if (!env.stackAxis) return {std::max(m, p.width.value_or(m)), std::max(m, p.height.value_or(m))};
    // Takes the offer but not less than the minimum: with a minimum of 8 it is 30 long when
    // offered 30 and 8 when offered 5. It has no thickness, so it does not widen the stack.
    const double length = std::max(m, p.along(*env.stackAxis).value_or(m));
    return make(*env.stackAxis, length, 0);
}

void SpacerNode::place(const QRectF&, const ProposedSize&, const Env&, LayoutContext&, LaidOutNode&) const {}

// ---- Stacks

StackNode::StackNode(Axis a, int cross, std::optional<double> spacing, std::vector<View> c)
    : Node(a == Axis::horizontal ? NodeKind::hstack : NodeKind::vstack), axis(a), crossAlignment(cross) {
    // Views without a node are dropped, so children holds no null pointers and gets no gap for
    // them.
    for (const View& v : c)
        if (v.node()) children.push_back(v.node());
    // A spacing that is infinite or NaN is replaced by the default, but still counts as given
    // explicitly below.
    const double fixed = spacing && std::isfinite(*spacing) ? *spacing : kDefaultSpacing;
    // gaps[i] lies between children i and i + 1. Without explicit spacing, a gap that touches a
    // spacer is 0, so text, spacer, text, text gives 0, 0, 8. Explicit spacing applies beside
    // spacers too. The i + 1 form keeps an empty stack from wrapping below zero.
    for (std::size_t i = 0; i + 1 < children.size(); ++i) {
        const bool nextToSpacer = children[i]->isSpacer() || children[i + 1]->isSpacer();
        gaps.push_back(spacing ? fixed : (nextToSpacer ? 0 : kDefaultSpacing));
    }
}

// Tells spacers underneath which way to stretch. An environment that already has this axis is
// reused, which also lets cached sizes be shared.
const Env& StackNode::childEnv(const Env& env, LayoutContext& ctx) const {
    if (env.stackAxis == axis) return env;
    return ctx.derive(this, env, [this](Env& e) { e.stackAxis = axis; });
}

// Shares the offered length among the children and returns each one's proposal and size, in child
// order. Both sizing and placing call it with the same arguments and so get the same split. For
// example, 208 points with one gap of 8 leave 200: a fixed 50 point child is offered 100 and takes
// 50, then a flexible one is offered the remaining 150.
std::vector<StackNode::Slot> StackNode::allocate(const ProposedSize& p, const Env& env, LayoutContext& ctx) const {
    const std::size_t n = children.size();
    std::vector<Slot> cells(n);
    const std::optional<double> alongP = p.along(axis);
    const std::optional<double> crossP = axis == Axis::horizontal ? p.height : p.width;
    // With no length offered there is nothing to share, so each child takes its ideal length.
    if (!alongP) {
        for (std::size_t i = 0; i < n; ++i) {
            cells[i].proposal = ProposedSize::make(axis, std::nullopt, crossP);
            cells[i].size = ctx.size(*children[i], cells[i].proposal, env);
        }
        return cells;
    }
    const double totalGap = std::accumulate(gaps.begin(), gaps.end(), 0.0);
    // Gaps are paid for first. If they alone exceed the offer, the children share 0 and the stack
    // overflows.
    double remaining = std::max(0.0, *alongP - totalGap);

    std::vector<double> minimum(n);
    std::vector<double> flexibility(n);
    std::vector<double> priority(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Probes each child with no room and with endless room; the difference tells how much it
        // can stretch.
        const double lo = along(ctx.size(*children[i], ProposedSize::make(axis, 0.0, crossP), env), axis);
        const double hi = along(ctx.size(*children[i], ProposedSize::make(axis, infinity, crossP), env), axis);
        minimum[i] = lo;
        // Two infinite probes would subtract to NaN, which the sort below cannot order, so such a
        // child counts as inflexible.
        flexibility[i] = std::isfinite(lo) ? std::max(0.0, hi - lo) : 0;
        // Spacers take what the others leave, whatever their priorities, so a
        // text beside a spacer is cut only when the row really is too narrow.
        priority[i] = children[i]->isSpacer() ? -infinity : children[i]->layoutPriority();
    }
    // Higher priority first; within a priority the least flexible first, so
    // what is left over ends with the children that can use it.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The sort is stable, so children equal in both respects are served in their original order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (priority[a] != priority[b]) return priority[a] > priority[b];
        return flexibility[a] < flexibility[b];
    });
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i;
        while (j < n && priority[order[j]] == priority[order[i]]) ++j;
        // Holds back what the lower priorities need at the least. With 200 left and 30 needed
        // further down, this group shares 170.
        double lowerMinimum = 0;
        for (std::size_t k = j; k < n; ++k) lowerMinimum += minimum[order[k]];
        // An infinite length is left alone, since subtracting an infinite minimum from it would
        // give NaN.
        double groupRemaining = std::isfinite(remaining) ? remaining - lowerMinimum : remaining;
        std::size_t count = j - i;
        // Each child is offered an equal share of what is left, recomputed after the previous one
        // has answered, so space one child declines passes to those after it. The count is at
        // least 1 inside the loop.
        for (std::size_t k = i; k < j; ++k, --count) {
            const std::size_t idx = order[k];
            // A child may take more than its offer and push the rest below zero; those after it
            // are then offered 0.
            const double offer = std::max(0.0, groupRemaining / static_cast<double>(count));
            cells[idx].proposal = ProposedSize::make(axis, offer, crossP);
            cells[idx].size = ctx.size(*children[idx], cells[idx].proposal, env);
            const double used = along(cells[idx].size, axis);
            if (std::isfinite(groupRemaining)) groupRemaining -= used;
            // Tracks the real remainder without the amount held back, so the next group can use
            // its reserve.
            if (std::isfinite(remaining)) remaining -= used;
        }
        i = j;
    }
    return cells;
}

QSizeF StackNode::sizeThatFits(const ProposedSize& p, const Env& env, LayoutContext& ctx) const {
    const std::vector<Slot> cells = allocate(p, childEnv(env, ctx), ctx);
    // The length is the sum of what the children really took, so it can be smaller or larger than
    // the offer. The thickest child sets the other dimension.
    double length = std::accumulate(gaps.begin(), gaps.end(), 0.0);
    double thickness = 0;
    for (const Slot& s : cells) {
        length += along(s.size, axis);
        thickness = std::max(thickness, across(s.size, axis));
    }
    return make(axis, length, thickness);
}

void StackNode::place(const QRectF& bounds, const ProposedSize& p, const Env& env, LayoutContext& ctx,
                      LaidOutNode& out) const {
    const Env& cenv = childEnv(env, ctx);
    // Repeats the split made while sizing, so each child is placed with the proposal its size was
    // computed from.
    const std::vector<Slot> cells = allocate(p, cenv, ctx);
    // Sized up front, so that out.children[i] matches children[i].
    out.children.resize(children.size());
    double position = axis == Axis::horizontal ? bounds.x() : bounds.y();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const QSizeF s = cells[i].size;
        QRectF r;
        if (axis == Axis::horizontal) {
            // crossAlignment is a plain int that holds a VAlign in a row and an HAlign in a
            // column, so the cast must follow the axis.
            const double y = bounds.y() + alignedOffset(s.height(), bounds.height(), static_cast<VAlign>(crossAlignment));
            r = QRectF(position, y, s.width(), s.height());
        } else {
            const double x = bounds.x() + alignedOffset(s.width(), bounds.width(), static_cast<HAlign>(crossAlignment));
            r = QRectF(x, position, s.width(), s.height());
        }
        ctx.place(*children[i], r, cells[i].proposal, cenv, out.children[i]);
        // There is one gap fewer than there are children, so the last child adds none.
        position += along(s, axis) + (i < gaps.size() ? gaps[i] : 0);
    }
}

ZStackNode::ZStackNode(Alignment a, std::vector<View> c) : Node(NodeKind::zstack), alignment(a) {
    for (const View& v : c)
        if (v.node()) children.push_back(v.node());
}

// Clears the axis inherited from an outer stack, so that a spacer in here spreads both ways again.
const Env& ZStackNode::childEnv(const Env& env, LayoutContext& ctx) const {
    if (!env.stackAxis) return env;
    return ctx.derive(this, env, [](Env& e) { e.stackAxis.reset(); });
}

QSizeF ZStackNode::sizeThatFits(const ProposedSize& p, const Env& env, LayoutContext& ctx) const {
    const Env& cenv = childEnv(env, ctx);
    QSizeF out(0, 0);
    // Children overlap, so the largest width and the largest height win, possibly from different
    // children.
    for (const auto& c : children) out = out.expandedTo(ctx.size(*c, p, cenv));
    return out;
}

void ZStackNode::place(const QRectF& bounds, const ProposedSize& p, const Env& env, LayoutContext& ctx,
                       LaidOutNode& out) const {
    const Env& cenv = childEnv(env, ctx);
    out.children.resize(children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        // Each child is offered the stack's own proposal, not the bounds, so it gets the size it
        // reported before and is then aligned within the bounds.
        const QSizeF s = ctx.size(*children[i], p, cenv);
        ctx.place(*children[i], aligned(s, bounds, alignment), p, cenv, out.children[i]);
    }
}

// ---- Geometry reader, scroll view

QSizeF GeometryNode::sizeThatFits(const ProposedSize& p, const Env&, LayoutContext&) const { return flexibleSize(p); }

void GeometryNode::place(const QRectF& bounds, const ProposedSize&, const Env& env, LayoutContext& ctx,
                         LaidOutNode& out) const {
    // The builder needs the final size, so the content is made here and has no say in the reader's
    // own size.
    if (!builder) return;
    auto content = nodeOf(builder(bounds.size()));
    // Must precede sizing the content, since the size is cached under its address.
    ctx.keepAlive(content);
    const ProposedSize cp = ProposedSize::of(bounds.size());
    // The content may come out smaller or larger than the reader; it starts at the top left corner
    // either way.
    const QSizeF s = ctx.size(*content, cp, env);
    ctx.place(*content, QRectF(bounds.topLeft(), s), cp, env, out.children.emplace_back());
}

ProposedSize ScrollNode::contentProposal(const ProposedSize& p) const {
    // Along the scrolling axis nothing is offered, so the content takes its ideal length; across
    // it, it has to fit.
    return axis == Axis::horizontal ? ProposedSize{std::nullopt, p.height} : ProposedSize{p.width, std::nullopt};
}

QSizeF ScrollNode::sizeThatFits(const ProposedSize& p, const Env& env, LayoutContext& ctx) const {
    const QSizeF cs = ctx.size(*content, contentProposal(p), env);
    const std::optional<double> a = p.along(axis);
    // Takes the full offered length even if the content is shorter, and the content's length when
    // none is offered.
    return make(axis, a ? *a : along(cs, axis), across(cs, axis));
}

void ScrollNode::place(const QRectF& bounds, const ProposedSize& p, const Env& env, LayoutContext& ctx,
                       LaidOutNode& out) const {
    const ProposedSize cp = contentProposal(p);
    const QSizeF cs = ctx.size(*content, cp, env);
    // Never scrolled past the content's end: a list that shrank while
    // scrolled shows its last part, not empty space.
    const double limit = std::max(0.0, along(cs, axis) - along(bounds.size(), axis));
    // With 500 points of content in a 200 point frame the limit is 300, so an offset of 400
    // becomes 300. A limit of at least 0 also keeps the bounds of the clamp in order.
    const double shift = std::isfinite(offset) ? std::clamp(offset, 0.0, limit) : 0;
    const QPointF origin = bounds.topLeft() - (axis == Axis::horizontal ? QPointF(shift, 0) : QPointF(0, shift));
    // scrolledOffset() works from the placed node alone, so the content size and the axis are
    // stored on it.
    out.contentSize = cs;
    out.scrollAxis = axis;
    ctx.place(*content, QRectF(origin, cs), cp, env, out.children.emplace_back());
}

// ---- Modifiers

QSizeF ModifierNode::sizeThatFits(const ProposedSize& p, const Env& env, LayoutContext& ctx) const {
    return ctx.size(*child, p, env);
}

void ModifierNode::place(const QRectF& bounds, const ProposedSize& p, const Env& env, LayoutContext& ctx,
                         LaidOutNode& out) const {
    // Passes out itself on rather than adding a child, so the modifier leaves no node behind.
    ctx.place(*child, bounds, p, env, out);
}

// Passes the priority up through wrappers, so a stack sees it even when the child is several
// modifiers deep.
double ModifierNode::layoutPriority() const { return child->layoutPriority(); }

// Takes the insets off the offer, stopping at 0. With 10 on each side an offer of 100 becomes 80;
// a child that takes 60 of it makes the padded view 80 wide.
ProposedSize PaddingNode::childProposal(const ProposedSize& p) const {
    auto shrink = [](std::optional<double> v, double by) -> std::optional<double> {
        if (!v) return v;
        return std::max(0.0, *v - by);
    };
    return {shrink(p.width, insets.horizontal()), shrink(p.height, insets.vertical())};
}

QSizeF PaddingNode::sizeThatFits(const ProposedSize& p, const Env& env, LayoutContext& ctx) const {
    const QSizeF s = ctx.size(*child, childProposal(p), env);
    // Negative insets can make the sum drop below zero, hence the clamp.
    return {std::max(0.0, s.width() + insets.horizontal()), std::max(0.0, s.height() + insets.vertical())};
}

void PaddingNode::place(const QRectF& bounds, const ProposedSize& p, const Env& env, LayoutContext& ctx,
                        LaidOutNode& out) const {
    const ProposedSize cp = childProposal(p);
    const QSizeF s = ctx.size(*child, cp, env);
    ctx.place(*child, QRectF(bounds.topLeft() + QPointF(insets.leading, insets.top), s), cp, env,
              out.children.emplace_back());
}

namespace {

// The limits for one dimension, so that width and height go through the same two functions below.
struct AxisFrame {
    std::optional<double> fixed, min, ideal, max;
    bool flexible() const { return min || ideal || max; }
};

AxisFrame horizontalOf(const Frame& f) { return {f.width, f.minWidth, f.idealWidth, f.maxWidth}; }
AxisFrame verticalOf(const Frame& f) { return {f.height, f.minHeight, f.idealHeight, f.maxHeight}; }

// What the child is offered. A fixed length replaces the offer, and an absent offer becomes the
// ideal length, which may itself be absent. The maximum is applied last, so it wins over a larger
// minimum.
std::optional<double> axisProposal(const AxisFrame& a, std::optional<double> p) {
    if (a.fixed) return a.fixed;
    if (!a.flexible()) return p;
    if (!p) return a.ideal;
    double v = *p;
    if (a.min) v = std::max(v, *a.min);
    if (a.max) v = std::min(v, *a.max);
    return v;
}

// How long the frame itself is, given the offer and the child's answer. It can differ from the
// child, which is then aligned inside it.
double axisSize(const AxisFrame& a, std::optional<double> p, double child) {
    if (a.fixed) return *a.fixed;
    if (!p && a.ideal) {
        double v = *a.ideal;
        if (a.min) v = std::max(v, *a.min);
        if (a.max) v = std::min(v, *a.max);
        return v;
    }
    // An ideal length alone matters just when nothing is offered; otherwise the frame hugs its
    // child.
    if (!a.min && !a.max) return child;
    // With no offer the child's own length stands in for it, so the limits below merely clamp the
    // child.
    const double offered = p ? *p : child;
    double r = child;
    // A minimum lets the frame shrink below its child to fit the offer: with a minimum of 80, a
    // child of 150 offered 100 gives 100, and a child of 50 gives 80.
    if (a.min) r = std::max(*a.min, std::min(r, offered));
    // A maximum lets the frame grow towards the offer: with a maximum of 200, a child of 50 gives
    // 120 when offered 120, and 200 when offered 300.
    if (a.max) r = std::min(*a.max, std::max(r, offered));
    return r;
}

}  // namespace

ProposedSize FrameNode::childProposal(const ProposedSize& p) const {
    return {axisProposal(horizontalOf(frame), p.width), axisProposal(verticalOf(frame), p.height)};
}

QSizeF FrameNode::sizeFor(const ProposedSize& p, const QSizeF& c) const {
    return {axisSize(horizontalOf(frame), p.width, c.width()), axisSize(verticalOf(frame), p.height, c.height())};
}

QSizeF FrameNode::sizeThatFits(const ProposedSize& p, const Env& env, LayoutContext& ctx) const {
    return sizeFor(p, ctx.size(*child, childProposal(p), env));
}

void FrameNode::place(const QRectF& bounds, const ProposedSize& p, const Env& env, LayoutContext& ctx,
                      LaidOutNode& out) const {
    const ProposedSize cp = childProposal(p);
    const QSizeF s = ctx.size(*child, cp, env);
    // The child keeps its own size and may stick out of the frame; nothing is cut off here.
    ctx.place(*child, aligned(s, bounds, frame.alignment), cp, env, out.children.emplace_back());
}

ProposedSize FixedSizeNode::childProposal(const ProposedSize& p) const {
    // Withholding the offer on a chosen axis makes the child take its ideal length there instead
    // of being squeezed.
    return {horizontal ? std::nullopt : p.width, vertical ? std::nullopt : p.height};
}

QSizeF FixedSizeNode::sizeThatFits(const ProposedSize& p, const Env& env, LayoutContext& ctx) const {
    return ctx.size(*child, childProposal(p), env);
}

void FixedSizeNode::place(const QRectF& bounds, const ProposedSize& p, const Env& env, LayoutContext& ctx,
                          LaidOutNode& out) const {
    const ProposedSize cp = childProposal(p);
    const QSizeF s = ctx.size(*child, cp, env);
    ctx.place(*child, aligned(s, bounds, Alignment::center), cp, env, out.children.emplace_back());
}

// Turns the offer into one with the wanted ratio, width over height. The child may still answer
// with another size, and that answer is what the node reports.
ProposedSize AspectRatioNode::childProposal(const ProposedSize& p, const Env& env, LayoutContext& ctx) const {
    double r = ratio.value_or(0);
    QSizeF ideal;
    // The ideal size is needed if the ratio or a dimension is missing; otherwise this query is
    // skipped.
    if (!ratio || !p.width || !p.height) ideal = ctx.size(*child, ProposedSize::unspecified(), env);
    if (!ratio) r = ideal.height() > 0 ? ideal.width() / ideal.height() : 0;
    // Also covers a child with no ideal height: the offer then goes through unchanged, and the
    // divisions below are kept from a zero ratio.
    if (!(r > 0) || !std::isfinite(r)) return p;
    const bool fill = mode == ContentMode::fill;
    if (p.width && p.height) {
        const double w = *p.width;
        const double h = *p.height;
        const bool wider = w > h * r;  // the offer is wider than the ratio
        // Fit shortens the dimension with room to spare and fill lengthens the other. A 200 by 100
        // offer at ratio 1 is wider, so fit gives 100 by 100 and fill gives 200 by 200.
        if (wider != fill) return {h * r, h};
        return {w, w / r};
    }
    if (p.width) return {*p.width, *p.width / r};
    if (p.height) return {*p.height * r, *p.height};
    // With nothing offered the ideal width is kept and the height follows from the ratio.
    return {ideal.width(), ideal.width() / r};
}

QSizeF AspectRatioNode::sizeThatFits(const ProposedSize& p, const Env& env, LayoutContext& ctx) const {
    return ctx.size(*child, childProposal(p, env, ctx), env);
}

void AspectRatioNode::place(const QRectF& bounds, const ProposedSize& p, const Env& env, LayoutContext& ctx,
                            LaidOutNode& out) const {
    const ProposedSize cp = childProposal(p, env, ctx);
    const QSizeF s = ctx.size(*child, cp, env);
    ctx.place(*child, aligned(s, bounds, Alignment::center), cp, env, out.children.emplace_back());
}

void DecorationNode::place(const QRectF& bounds, const ProposedSize& p, const Env& env, LayoutContext& ctx,
                           LaidOutNode& out) const {
    const QSizeF cs = ctx.size(*child, p, env);
    const QRectF contentRect(bounds.topLeft(), cs);
    // The decoration is offered the content's size, and its own answer does not affect the
    // content.
    const ProposedSize dp = ProposedSize::of(cs);
    const QSizeF ds = ctx.size(*decoration, dp, env);
    const QRectF decorationRect = aligned(ds, contentRect, alignment);
    // Both elements must exist before the references below are taken, since growing the vector
    // later could leave them dangling.
    out.children.resize(2);
    const bool behind = kind == NodeKind::background;
    // Children are stored in drawing order, so a background comes first, and hit testing, which
    // runs backwards, reaches the front one first.
    LaidOutNode& contentOut = out.children[behind ? 1 : 0];
    LaidOutNode& decorationOut = out.children[behind ? 0 : 1];
    ctx.place(*child, contentRect, p, env, contentOut);
    ctx.place(*decoration, decorationRect, dp, env, decorationOut);
    // The mask is the later child and would be tried first, so it is taken out of hit testing to
    // leave the content reachable.
    if (kind == NodeKind::mask) decorationOut.hitTestable = false;
}

// Overrides just the values that are set; the rest are inherited from env.
const Env& EnvNode::derived(const Env& env, LayoutContext& ctx) const {
    return ctx.derive(this, env, [this](Env& e) {
        if (font) e.font = *font;
        if (foreground) e.foreground = *foreground;
        if (lineLimit) e.lineLimit = *lineLimit;
        if (multilineAlignment) e.multilineAlignment = *multilineAlignment;
        if (tracking) e.tracking = *tracking;
    });
}

QSizeF EnvNode::sizeThatFits(const ProposedSize& p, const Env& env, LayoutContext& ctx) const {
    return ctx.size(*child, p, derived(env, ctx));
}

void EnvNode::place(const QRectF& bounds, const ProposedSize& p, const Env& env, LayoutContext& ctx,
                    LaidOutNode& out) const {
    ctx.place(*child, bounds, p, derived(env, ctx), out);
}

// A priority mark answers for itself without asking its child, so the outermost of several nested
// ones counts.
double MarkNode::layoutPriority() const { return mark == Mark::priority ? value : child->layoutPriority(); }

void MarkNode::place(const QRectF& bounds, const ProposedSize& p, const Env& env, LayoutContext& ctx,
                     LaidOutNode& out) const {
    // Moves the rectangle and nothing else: the proposal is unchanged, and the subtree is placed
    // from the shifted bounds.
    if (mark == Mark::offset) {
        ctx.place(*child, bounds.translated(vector), p, env, out);
        return;
    }
    // The child goes first because placing it fills in kind, frame and source. Marks are then
    // added from the inside out.
    ctx.place(*child, bounds, p, env, out);
    // A second id or action on the same node gets a node of its own around it.
    auto wrapped = [&]() -> LaidOutNode& {
        // Moves the finished node into a fresh group. The group starts with default opacity and
        // transform, so effects already on the inner node are not applied twice, and later marks
        // land on the group.
        LaidOutNode inner = std::move(out);
        out = LaidOutNode();
        out.kind = NodeKind::group;
        out.frame = inner.frame;
        out.source = shared_from_this();
        out.children.push_back(std::move(inner));
        return out;
    };
    switch (mark) {
        case Mark::id:
            (out.id.isEmpty() ? out : wrapped()).id = text;
            break;
        case Mark::action:
            (out.action.isEmpty() ? out : wrapped()).action = text;
            break;
        // Nested opacities multiply: 0.5 inside 0.5 gives 0.25. Hidden stays on once set, and hit
        // testing stays off once cleared.
        case Mark::opacity: out.opacity *= value; break;
        case Mark::hidden: out.hidden = out.hidden || flag; break;
        case Mark::hitTesting: out.hitTestable = out.hitTestable && flag; break;
        case Mark::scale:
        case Mark::rotation: {
            const QPointF a = anchor.in(out.frame);
            // Moves the anchor to the origin, applies the effect and moves it back. Qt applies the
            // left factor first. Scaling by 2 about (50, 50) takes (60, 50) through (10, 0) and
            // (20, 0) to (70, 50).
            QTransform t = QTransform::fromTranslate(-a.x(), -a.y());
            if (mark == Mark::scale)
                t *= QTransform::fromScale(vector.x(), vector.y());
            else
                t *= QTransform().rotate(value);
            t *= QTransform::fromTranslate(a.x(), a.y());
            // The new effect goes on the right, so it acts after those of the inner modifiers.
            out.transform = out.transform * t;
            break;
        }
        case Mark::offset:
        case Mark::priority: break;
    }
}

void EffectNode::place(const QRectF& bounds, const ProposedSize& p, const Env& env, LayoutContext& ctx,
                       LaidOutNode& out) const {
    if (color) out.color = *color;
    // Unlike a mark, an effect keeps its own node, with the content as a child in the same bounds.
    ctx.place(*child, bounds, p, env, out.children.emplace_back());
}

}  // namespace detail

// ---- Results

using detail::EffectNode;
using detail::FillNode;
using detail::ShapeNode;

// The casts here and in the accessors below rely on kind and source having been set together by
// LayoutContext::place(), so kind must be checked first. The pointer returned points into source,
// not into this node.
const Shape* LaidOutNode::shape() const {
    if (kind == NodeKind::shape) return &static_cast<const ShapeNode&>(*source).shape;
    if (kind == NodeKind::clip) {
        const auto& e = static_cast<const EffectNode&>(*source);
        return e.clipShape ? &*e.clipShape : nullptr;
    }
    return nullptr;
}

const Paint* LaidOutNode::paint() const {
    if (kind == NodeKind::shape) return &static_cast<const ShapeNode&>(*source).paint;
    if (kind == NodeKind::fill) return &static_cast<const FillNode&>(*source).paint;
    return nullptr;
}

const StrokeStyle* LaidOutNode::stroke() const {
    if (kind != NodeKind::shape) return nullptr;
    const auto& s = static_cast<const ShapeNode&>(*source);
    return s.stroke ? &*s.stroke : nullptr;
}

double LaidOutNode::effectRadius() const {
    if (kind == NodeKind::blur || kind == NodeKind::shadow || kind == NodeKind::glow)
        return static_cast<const EffectNode&>(*source).radius;
    return 0;
}

QPointF LaidOutNode::effectOffset() const {
    if (kind == NodeKind::shadow) return static_cast<const EffectNode&>(*source).offset;
    return {};
}

// Goes depth first and tests a parent before its children, so of several matches the first in
// drawing order is returned.
const LaidOutNode* LaidOutNode::find(const std::function<bool(const LaidOutNode&)>& predicate) const& {
    if (predicate(*this)) return this;
    for (const LaidOutNode& c : children)
        if (const LaidOutNode* hit = c.find(predicate)) return hit;
    return nullptr;
}

std::vector<const LaidOutNode*> LaidOutNode::findAll(const std::function<bool(const LaidOutNode&)>& predicate) const& {
    std::vector<const LaidOutNode*> out;
    // A std::function because the lambda has to call itself by name. The pointers collected stay
    // good as long as the tree is neither changed nor destroyed.
    std::function<void(const LaidOutNode&)> walk = [&](const LaidOutNode& n) {
        if (predicate(n)) out.push_back(&n);
        for (const LaidOutNode& c : n.children) walk(c);
    };
    walk(*this);
    return out;
}

// If an id occurs more than once, the first in drawing order is returned; a group is met before
// the node inside it.
const LaidOutNode* LaidOutNode::findId(const QString& identity) const& {
    return find([&](const LaidOutNode& n) { return n.id == identity; });
}

const LaidOutNode* LaidOutNode::findText(const QString& t) const& {
    return find([&](const LaidOutNode& n) { return n.kind == NodeKind::text && (n.text == t || n.displayText == t); });
}

const LaidOutNode* LaidOutNode::findSymbol(const QString& name) const& {
    return find([&](const LaidOutNode& n) { return n.kind == NodeKind::symbol && n.symbol == name; });
}

const LaidOutNode* LaidOutNode::findAction(const QString& target) const& {
    return find([&](const LaidOutNode& n) { return n.action == target; });
}

QStringList LaidOutNode::texts() const {
    QStringList out;
    std::function<void(const LaidOutNode&)> walk = [&](const LaidOutNode& n) {
        // Returns before visiting the children, so a hidden or fully transparent parent silences
        // its whole subtree. The negated test treats a NaN opacity as transparent.
        if (n.hidden || !(n.opacity > 0)) return;
        if (n.kind == NodeKind::text) out << n.displayText;
        for (const LaidOutNode& c : n.children) walk(c);
    };
    walk(*this);
    return out;
}

namespace {

// The topmost node under point that wants accepts, children before parents.
template <class Wants>
const LaidOutNode* hit(const LaidOutNode& n, const QPointF& point, const Wants& wants) {
    if (n.hidden || !n.hitTestable || !(n.opacity > 0)) return nullptr;
    // Undoes this node's transform, so that frames in its subtree can be compared directly. With a
    // scale of 2 about (50, 50), the point (70, 50) becomes (60, 50).
    QPointF local = point;
    if (!n.transform.isIdentity()) {
        bool invertible = false;
        const QTransform inverse = n.transform.inverted(&invertible);
        // A node scaled to nothing covers no area, so there is nothing to hit.
        if (!invertible) return nullptr;
        local = inverse.map(point);
    }
    if (n.kind == NodeKind::clip) {
        const Shape* s = n.shape();
        if (s && !s->path(n.frame).contains(local)) return nullptr;
    }
    // A scroll view cuts off content outside its frame. Other containers do not, so a child
    // sticking out of its parent can still be hit.
    if (n.kind == NodeKind::scroll && !n.frame.contains(local)) return nullptr;
    // Backwards, because later children are drawn on top.
    for (auto it = n.children.rbegin(); it != n.children.rend(); ++it)
        if (const LaidOutNode* h = hit(*it, local, wants)) return h;
    if (wants(n) && n.frame.contains(local)) return &n;
    return nullptr;
}

}  // namespace

const LaidOutNode* LaidOutNode::nodeAt(const QPointF& point) const& {
    // Nodes without an action are not accepted, so they do not block one lying beneath them.
    return hit(*this, point, [](const LaidOutNode& n) { return !n.action.isEmpty(); });
}

const LaidOutNode* LaidOutNode::scrollViewAt(const QPointF& point) const& {
    // Children are tried before their parent, which makes the innermost of nested scroll views
    // win.
    return hit(*this, point, [](const LaidOutNode& n) { return n.kind == NodeKind::scroll; });
}

std::optional<QString> LaidOutNode::hitTest(const QPointF& point) const {
    if (const LaidOutNode* n = nodeAt(point)) return n->action;
    return std::nullopt;
}

// Runs both passes over one context that lives for this call. The root gets the size it asked for,
// aligned in the space, and can be smaller or larger than it.
LayoutResult layout(const View& view, const QSizeF& size, Alignment alignment) {
    LayoutResult result;
    result.size = size;
    detail::LayoutContext ctx;
    const auto node = detail::nodeOf(view);
    const ProposedSize p = ProposedSize::of(size);
    QSizeF s = ctx.size(*node, p, ctx.rootEnv());
    // An endless size cannot be aligned, so it is replaced by the space available.
    if (!std::isfinite(s.width())) s.setWidth(size.width());
    if (!std::isfinite(s.height())) s.setHeight(size.height());
    ctx.place(*node, aligned(s, QRectF(QPointF(0, 0), size), alignment), p, ctx.rootEnv(), result.root);
    return result;
}

double scrolledOffset(const LaidOutNode& scrollView, double offset, const QPointF& delta) {
    const bool horizontal = scrollView.scrollAxis == Axis::horizontal;
    const double length = horizontal ? scrollView.frame.width() : scrollView.frame.height();
    const double content = horizontal ? scrollView.contentSize.width() : scrollView.contentSize.height();
    // A sideways list prefers the horizontal movement and falls back to the vertical one when that
    // is zero.
    double along = horizontal ? (delta.x() != 0 ? delta.x() : delta.y()) : delta.y();
    if (!std::isfinite(along)) along = 0;
    if (!std::isfinite(offset)) offset = 0;
    // Content shorter than the view gives a limit of 0, which pins it to the start.
    const double limit = std::isfinite(content - length) ? std::max(content - length, 0.0) : 0.0;
    // Positive movement brings the content down and so lowers the offset. With 500 points of
    // content in a 200 point view at offset 50, a delta of -30 gives 80 and a delta of 80 stops at
    // 0.
    return std::clamp(offset - along, 0.0, limit);
}

// Uses a fresh context, so nothing is cached between calls. The answer can be infinite when the
// proposal is.
QSizeF sizeThatFits(const View& view, const ProposedSize& proposal) {
    detail::LayoutContext ctx;
    return ctx.size(*detail::nodeOf(view), proposal, ctx.rootEnv());
}

}  // namespace nuvora::ui
