#pragma once

#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/Color.h"
#include "ui/Fonts.h"
#include "ui/Geometry.h"
#include "ui/Gradient.h"
#include "ui/Shapes.h"

namespace nuvora::ui {

namespace detail {
class Node;
}

enum class TextAlignment { leading, center, trailing };
enum class ContentMode { fit, fill, stretch };
enum class BlendMode { normal, plusLighter, multiply, screen, destinationOut };

// A frame around a view. A fixed width or height replaces the child's on
// that axis. Otherwise the child is offered the offer held between min and
// max, and the frame is: with max, the larger of child and offer, held at
// max (maxWidth = infinity takes all the width offered); with min, the
// smaller of child and offer, raised to min. ideal is taken when offered
// nothing. Leave out what you do not need: .frame({.maxWidth = infinity}).
struct Frame {
    std::optional<double> width = std::nullopt;
    std::optional<double> height = std::nullopt;
    std::optional<double> minWidth = std::nullopt;
    std::optional<double> idealWidth = std::nullopt;
    std::optional<double> maxWidth = std::nullopt;
    std::optional<double> minHeight = std::nullopt;
    std::optional<double> idealHeight = std::nullopt;
    std::optional<double> maxHeight = std::nullopt;
    Alignment alignment = Alignment::center;
};

// A piece of a view tree: an immutable, shared description that layout()
// sizes and places and render() paints. Copying is cheap; modifiers return a
// new view that wraps this one, so build the tree afresh each frame.
class View {
public:
    View() = default;  // nothing: no size, no drawing; stacks skip it
    explicit View(std::shared_ptr<const detail::Node> node) : node_(std::move(node)) {}

    bool isEmpty() const { return !node_; }
    const std::shared_ptr<const detail::Node>& node() const { return node_; }

    // ---- Layout
    View padding(double all) const;
    View padding(Edge edges, double amount) const;
    View padding(const EdgeInsets& insets) const;
    View frame(double width, double height, Alignment alignment = Alignment::center) const;
    View frame(const Frame& frame) const;
    // Ideal size on the chosen axes, whatever is offered.
    View fixedSize(bool horizontal = true, bool vertical = true) const;
    // Offered a size of this width / height ratio that fits (or fills) the offer.
    View aspectRatio(std::optional<double> ratio, ContentMode mode = ContentMode::fit) const;
    // Stacks give space to higher priorities first (default 0).
    View layoutPriority(double priority) const;
    // Moves drawing and hit testing, not layout.
    View offset(double x, double y) const;
    // Sized like this view and drawn behind / in front of it.
    View background(View view, Alignment alignment = Alignment::center) const;
    View background(const Paint& paint) const;
    View overlay(View view, Alignment alignment = Alignment::center) const;

    // ---- Environment: applies to every text and symbol inside, unless set deeper.
    View font(const FontSpec& font) const;
    View foreground(const Color& color) const;
    View lineLimit(std::optional<int> lines) const;
    View multilineTextAlignment(TextAlignment alignment) const;
    View tracking(double points) const;  // extra space after every character

    // ---- Drawing
    // Fades each drawing inside; after drawingGroup() it fades the group as one.
    View opacity(double opacity) const;
    View scaleEffect(double scale, UnitPoint anchor = UnitPoint::center) const;
    View scaleEffect(double x, double y, UnitPoint anchor = UnitPoint::center) const;
    View rotationEffect(double degrees, UnitPoint anchor = UnitPoint::center) const;  // clockwise
    // Clips drawing and hit testing (antialiased edges).
    View clipShape(const Shape& shape) const;
    View clipped() const;
    View cornerRadius(double radius, CornerStyle style = CornerStyle::circular) const;
    // A blurred copy of the view's silhouette in color behind it.
    View shadow(const Color& color, double radius, double x = 0, double y = 0) const;
    // Blur of the drawing, radius in points (the gaussian's deviation).
    View blur(double radius) const;
    // A blurred copy behind the view: in tint (its silhouette) or, without
    // a tint, in its own colours.
    View glow(double radius, std::optional<Color> tint = std::nullopt, double opacity = 1) const;
    // Draws the view into an offscreen image first, then composites it.
    View drawingGroup() const;
    // Keeps the view's drawing where mask draws (by the mask's opacity).
    View mask(View mask, Alignment alignment = Alignment::center) const;
    View blendMode(BlendMode mode) const;

    // ---- Identity and input
    View id(const QString& identity) const;        // content identity
    View action(const QString& target) const;      // what a click here does; see hitTest
    View hidden(bool hidden = true) const;         // keeps its space, draws nothing
    View allowsHitTesting(bool enabled) const;

private:
    std::shared_ptr<const detail::Node> node_;
};

// ---- Leaves

View EmptyView();

// Text in the environment's font and colour (or the given font). Wraps to the
// offered width; beyond its line limit (or the offered height) it is cut
// with "…".
View Text(const QString& text);
View Text(const QString& text, const FontSpec& font);

// A symbol by system symbol name, sized by the environment's font, or given.
View Symbol(const QString& name);
View Symbol(const QString& name, double size, FontWeight weight = FontWeight::regular);

// An image that takes the space offered: fill covers it (cropping), fit keeps
// the whole image (and sizes the view to it), stretch distorts. Offered
// nothing, it takes its own size. brightness -1...1 is added to each channel.
View Image(const QImage& image, ContentMode mode = ContentMode::fill, double brightness = 0);

// A colour or gradient filling all the space offered.
View Fill(const Paint& paint);

// In a stack: takes the free space along the stack, at least minLength.
// Elsewhere: takes the space offered.
View Spacer(double minLength = 8);

// Drawing of your own. paint gets the view's frame; size answers a proposal
// (by default the view takes the space offered, 10 x 10 when offered nothing).
using PaintFunction = std::function<void(QPainter& painter, const QRectF& frame)>;
using SizeFunction = std::function<QSizeF(const ProposedSize& proposal)>;
View Custom(PaintFunction paint, SizeFunction size = {});

// ---- Containers (empty views among the children are skipped)

// spacing nullopt is the default spacing: 8, except next to a spacer.
View HStack(std::vector<View> children);
View HStack(std::optional<double> spacing, std::vector<View> children);
View HStack(VAlign alignment, std::optional<double> spacing, std::vector<View> children);
View VStack(std::vector<View> children);
View VStack(std::optional<double> spacing, std::vector<View> children);
View VStack(HAlign alignment, std::optional<double> spacing, std::vector<View> children);
View ZStack(std::vector<View> children);
View ZStack(Alignment alignment, std::vector<View> children);

// Content built from the size this view is given (it takes the space offered).
View GeometryReader(std::function<View(const QSizeF& size)> content);

// Content offered unlimited length along axis, shifted back by offset and
// clipped to this view, which takes the space offered.
View ScrollView(Axis axis, View content, double offset = 0);

}  // namespace nuvora::ui
