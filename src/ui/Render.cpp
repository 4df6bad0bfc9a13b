#include "ui/Render.h"

#include <QPaintDevice>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <optional>

#include "ui/Blur.h"
#include "ui/LayoutText.h"
#include "ui/RenderCache.h"
#include "ui/Symbols.h"
#include "ui/ViewNode.h"

namespace nuvora::ui {

using namespace detail;

namespace {

// How far a blur reaches beyond its source, in deviations.
constexpr double kBlurReach = 3;
// Glyphs may overhang their advance box (italics, script faces, accents).
constexpr double kGlyphOverhang = 2;
// Blurred layers are drawn coarse enough that the blur spans this many of their pixels.
constexpr double kLayerSigma = 1.5;
// Offscreen images are never larger than this on a side.
constexpr int kMaxLayerSide = 8192;
// Images are scaled down ahead when drawn at less than this share of their pixels.
constexpr double kPrescaleBelow = 0.5;

const EffectNode& effectOf(const LaidOutNode& n) { return static_cast<const EffectNode&>(*n.source); }

// Rectangles without area draw nothing and do not widen the union.
QRectF unite(const QRectF& a, const QRectF& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return a | b;
}

QRectF childrenInk(const LaidOutNode& n) {
    QRectF r;
    for (const LaidOutNode& c : n.children) r = unite(r, inkBounds(c));
    return r;
}

QRectF grown(const QRectF& r, double by) { return r.isNull() ? r : r.adjusted(-by, -by, by, by); }

// Where a stroke of path reaches: the path's box grown by the width, and at
// each corner of a mitred stroke the miter's tip, which Qt lets reach up to
// the miter limit (in line widths) from the corner: a corner that turns back
// on itself, as where an outline closes along its own edge, grows a spike.
QRectF strokeInk(const QPainterPath& path, const StrokeStyle& style) {
    const double w = std::isfinite(style.lineWidth) ? std::max(0.0, style.lineWidth) : 1;
    QRectF box = grown(path.boundingRect(), w);
    if (style.join != LineJoin::miter || w <= 0) return box;
    const double limit = w * (std::isfinite(style.miterLimit) ? std::max(1.0, style.miterLimit) : 10);
    auto unit = [](const QPointF& v) {
        const double length = std::hypot(v.x(), v.y());
        return length > 1e-9 ? std::optional<QPointF>(v / length) : std::nullopt;
    };
    auto corner = [&](const QPointF& at, const std::optional<QPointF>& in, const std::optional<QPointF>& out) {
        if (!in || !out) return;
        const double turn = QPointF::dotProduct(*in, *out);
        if (turn > 1 - 1e-9) return;  // straight on
        const double half = std::sqrt((1 + turn) / 2);  // cosine of half the turn
        const double reach = half * limit > w / 2 ? w / 2 / half : limit;
        const QPointF tip = unit(*in - *out).value_or(*in) * reach;
        const QPointF side(-tip.y() / reach * w / 2, tip.x() / reach * w / 2);
        box |= QRectF(at + tip - side, at + tip + side).normalized();
    };
    QPointF first, previous;
    std::optional<QPointF> firstDirection, lastDirection;
    auto endSubpath = [&] {
        if (firstDirection && previous == first) corner(first, lastDirection, firstDirection);
    };
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF point(e.x, e.y);
        if (e.type == QPainterPath::MoveToElement) {
            endSubpath();
            first = previous = point;
            firstDirection = lastDirection = std::nullopt;
            continue;
        }
        std::optional<QPointF> start, end;
        QPointF to = point;
        if (e.type == QPainterPath::CurveToElement && i + 2 < count) {
            const QPointF c1 = point;
            const QPointF c2(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
            to = QPointF(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
            i += 2;
            start = unit(c1 - previous);
            if (!start) start = unit(c2 - previous);
            if (!start) start = unit(to - previous);
            end = unit(to - c2);
            if (!end) end = unit(to - c1);
            if (!end) end = unit(to - previous);
        } else {
            start = end = unit(to - previous);
        }
        if (!start) continue;
        corner(previous, lastDirection, start);
        if (!firstDirection) firstDirection = start;
        lastDirection = end;
        previous = to;
    }
    endSubpath();
    return box;
}

QRectF ownInk(const LaidOutNode& n) {
    switch (n.kind) {
        case NodeKind::empty:
        case NodeKind::spacer: return {};
        case NodeKind::text: return grown(n.frame, kGlyphOverhang);
        case NodeKind::symbol: return grown(n.frame, n.font.size * 0.2);
        case NodeKind::image:
        case NodeKind::fill: return n.frame;
        case NodeKind::custom: return grown(n.frame, kGlyphOverhang);
        case NodeKind::shape: {
            const auto& s = static_cast<const ShapeNode&>(*n.source);
            const QPainterPath path = s.pathIn(n.frame);
            const QRectF box = s.stroke ? strokeInk(path, *s.stroke) : path.boundingRect();
            return grown(box | n.frame, 1);
        }
        case NodeKind::scroll: return n.frame;
        case NodeKind::clip: {
            const Shape* shape = n.shape();
            const QRectF inside = childrenInk(n);
            return shape ? inside & grown(shape->path(n.frame).boundingRect(), 1) : inside;
        }
        case NodeKind::blur:
        case NodeKind::glow: return grown(childrenInk(n), kBlurReach * effectOf(n).radius);
        case NodeKind::shadow: {
            const QRectF inside = childrenInk(n);
            const EffectNode& e = effectOf(n);
            return unite(inside, grown(inside.translated(e.offset), kBlurReach * e.radius));
        }
        case NodeKind::mask:
            if (n.children.size() == 2) return inkBounds(n.children[0]) & inkBounds(n.children[1]);
            return childrenInk(n);
        default: return childrenInk(n);
    }
}

QPainter::CompositionMode compositionOf(BlendMode m) {
    switch (m) {
        case BlendMode::normal: return QPainter::CompositionMode_SourceOver;
        case BlendMode::plusLighter: return QPainter::CompositionMode_Plus;
        case BlendMode::multiply: return QPainter::CompositionMode_Multiply;
        case BlendMode::screen: return QPainter::CompositionMode_Screen;
        case BlendMode::destinationOut: return QPainter::CompositionMode_DestinationOut;
    }
    return QPainter::CompositionMode_SourceOver;
}

// ---- Images: brightness and downscaling done once, kept for a while.

QImage withBrightness(const QImage& source, double amount) {
    QImage out = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int add = static_cast<int>(std::lround(amount * 255));
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const quint32 p = row[x];
            const int a = static_cast<int>(p >> 24);
            // Premultiplied: the added amount is scaled by coverage too.
            const int d = add * a / 255;
            auto channel = [&](int shift) {
                return static_cast<quint32>(std::clamp(static_cast<int>((p >> shift) & 0xFF) + d, 0, a)) << shift;
            };
            row[x] = (p & 0xFF000000u) | channel(16) | channel(8) | channel(0);
        }
    }
    out.setDevicePixelRatio(source.devicePixelRatio());
    return out;
}

class ImageCache {
public:
    const QImage& get(const QImage& source, double brightness, const QSize& pixels) {
        const bool rescale = pixels.isValid() && pixels != source.size();
        if (brightness == 0 && !rescale) return source;
        const Key key{source.cacheKey(), static_cast<int>(std::lround(brightness * 1000)), pixels};
        for (const Entry& e : entries_)
            if (e.key == key) return e.image;
        QImage image = brightness != 0 ? withBrightness(source, brightness) : source;
        if (rescale)
            image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (entries_.size() >= kEntries) entries_.pop_front();
        entries_.push_back({key, std::move(image)});
        return entries_.back().image;
    }

private:
    static constexpr std::size_t kEntries = 24;
    struct Key {
        qint64 cacheKey;
        int brightness;
        QSize pixels;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct Entry {
        Key key;
        QImage image;
    };
    std::deque<Entry> entries_;
};

ImageCache& imageCache() {
    static ImageCache cache;
    return cache;
}

double deviceScale(const QPainter& p) {
    const QTransform t = p.deviceTransform();
    return std::sqrt(std::abs(t.determinant()));
}

// ---- Offscreen layers

// An offscreen image over part of the painter's area. Its pixels may be
// coarser than the device's by reduction (blurred content needs no more).
struct Layer {
    QImage image;
    bool axisAligned = true;
    QRectF area;         // covered: device pixels when axis-aligned, else the painter's coordinates
    QTransform toLayer;  // the painter's coordinates to the image's pixels
    double scale = 1;    // device pixels per point
    double reduction = 1;
};

QRectF deviceArea(const QPainter& p) {
    const QPaintDevice* d = p.device();
    if (!d) return {};
    const bool inPixels = d->devType() == QInternal::Image || d->devType() == QInternal::Pixmap;
    const double k = inPixels ? 1 : d->devicePixelRatioF();
    QRectF area(0, 0, d->width() * k, d->height() * k);
    if (p.hasClipping()) area &= p.deviceTransform().mapRect(p.clipBoundingRect());
    return area;
}

QImage blankImage(const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // 96 dpi, like the layout's reference device.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
}

void prepare(QPainter& p) {
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
}

int pixelsFor(double length) { return std::max(1, static_cast<int>(std::ceil(length - 1e-6))); }

// A transparent layer covering bounds (the painter's current coordinates);
// nothing when nothing of it would show once drawn moved by offset. The
// image is not made yet.
std::optional<Layer> planLayer(const QPainter& p, const QRectF& bounds, double reduction = 1, const QPointF& offset = {}) {
    if (bounds.isEmpty()) return std::nullopt;
    const QTransform t = p.deviceTransform();
    Layer layer;
    layer.reduction = std::max(1.0, reduction);
    const double f = layer.reduction;
    if (t.type() <= QTransform::TxScale) {
        QRectF dev = t.mapRect(bounds);
        const QRectF area = deviceArea(p).translated(t.map(QPointF(0, 0)) - t.map(offset));
        if (!area.isEmpty()) dev &= area;
        const QRect px = dev.toAlignedRect();
        if (px.isEmpty() || px.width() > kMaxLayerSide || px.height() > kMaxLayerSide) return std::nullopt;
        const QSize size(pixelsFor(px.width() / f), pixelsFor(px.height() / f));
        layer.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        layer.area = QRectF(px.topLeft(), QSizeF(size) * f);
        layer.toLayer = t * QTransform::fromTranslate(-px.x(), -px.y()) * QTransform::fromScale(1 / f, 1 / f);
        layer.scale = std::sqrt(std::abs(t.determinant()));
        return layer;
    }
    // Turned: drawn unturned at device scale, then composited through the transform.
    const double sx = std::hypot(t.m11(), t.m12());
    const double sy = std::hypot(t.m21(), t.m22());
    const QSize size(pixelsFor(bounds.width() * sx / f), pixelsFor(bounds.height() * sy / f));
    if (size.width() > kMaxLayerSide || size.height() > kMaxLayerSide) return std::nullopt;
    layer.axisAligned = false;
    layer.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    layer.area = QRectF(bounds.topLeft(), QSizeF(size.width() * f / sx, size.height() * f / sy));
    layer.toLayer = QTransform::fromTranslate(-bounds.x(), -bounds.y()) * QTransform::fromScale(sx / f, sy / f);
    layer.scale = std::sqrt(sx * sy);
    return layer;
}

std::optional<Layer> makeLayer(const QPainter& p, const QRectF& bounds, double reduction = 1) {
    auto layer = planLayer(p, bounds, reduction);
    if (layer) layer->image = blankImage(layer->image.size());
    return layer;
}

// Draws an image made for layer (at any resolution) over the layer's area,
// moved by offset (points).
void composite(QPainter& p, const Layer& layer, const QImage& image, const QPointF& offset = {}) {
    if (!layer.axisAligned) {
        p.drawImage(layer.area.translated(offset), image);
        return;
    }
    const QTransform device = p.deviceTransform();
    const QPointF shift = device.map(offset) - device.map(QPointF(0, 0));
    // A world transform under which drawing happens in device pixels.
    const QTransform base = p.worldTransform().inverted() * device;
    p.save();
    p.setWorldTransform(base.inverted());
    const QRectF target = layer.area.translated(shift);
    const bool exact = image.size() == target.size().toSize() && target.topLeft() == target.topLeft().toPoint();
    if (exact)
        p.drawImage(target.topLeft().toPoint(), image);
    else
        p.drawImage(target, image);
    p.restore();
}

QImage tinted(QImage image, const Color& color) {
    QPainter tp(&image);
    tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tp.fillRect(image.rect(), color.toQColor());
    return image;
}

class Renderer {
public:
    void node(QPainter& p, const LaidOutNode& n) {
        if (n.hidden || !(n.opacity > 0)) return;
        const bool transformed = !n.transform.isIdentity();
        const bool faded = n.opacity < 1;
        if (transformed || faded) {
            p.save();
            if (transformed) p.setTransform(n.transform, true);
            if (faded) p.setOpacity(p.opacity() * n.opacity);
        }
        draw(p, n);
        if (transformed || faded) p.restore();
    }

private:
    void children(QPainter& p, const LaidOutNode& n) {
        for (const LaidOutNode& c : n.children) node(p, c);
    }

    void draw(QPainter& p, const LaidOutNode& n) {
        switch (n.kind) {
            case NodeKind::text: text(p, n); break;
            case NodeKind::symbol:
                if (n.color.opacity > 0) symbols::draw(p, n.symbol, n.frame, n.font.size, n.color.toQColor());
                break;
            case NodeKind::image: image(p, n); break;
            case NodeKind::shape: shape(p, n); break;
            case NodeKind::fill: {
                const auto& f = static_cast<const FillNode&>(*n.source);
                if (!isInvisible(f.paint)) p.fillRect(n.frame, brushFor(f.paint, n.frame));
                break;
            }
            case NodeKind::custom: {
                const auto& c = static_cast<const CustomNode&>(*n.source);
                if (c.paint) {
                    p.save();
                    p.setPen(n.color.toQColor());
                    c.paint(p, n.frame);
                    p.restore();
                }
                break;
            }
            case NodeKind::scroll:
                p.save();
                p.setClipRect(n.frame, Qt::IntersectClip);
                children(p, n);
                p.restore();
                break;
            case NodeKind::blend:
                p.save();
                p.setCompositionMode(compositionOf(effectOf(n).blend));
                children(p, n);
                p.restore();
                break;
            case NodeKind::clip: clip(p, n); break;
            case NodeKind::layer: layered(p, n); break;
            case NodeKind::blur: blurred(p, n); break;
            case NodeKind::shadow:
            case NodeKind::glow: haloed(p, n); break;
            case NodeKind::mask: masked(p, n); break;
            default: children(p, n); break;
        }
    }

    void text(QPainter& p, const LaidOutNode& n) {
        if (!n.measuredText || !(n.color.opacity > 0)) return;
        const MeasuredText& m = *n.measuredText;
        const auto& runs = m.glyphRuns();
        p.setPen(n.color.toQColor());
        for (std::size_t i = 0; i < m.lines.size() && i < runs.size(); ++i) {
            const QPointF origin = n.frame.topLeft() + m.lines[i].origin;
            for (const QGlyphRun& run : runs[i]) p.drawGlyphRun(origin, run);
        }
    }

    void image(QPainter& p, const LaidOutNode& n) {
        const auto& im = static_cast<const ImageNode&>(*n.source);
        const QSizeF natural = im.naturalSize();
        if (natural.isEmpty() || n.frame.isEmpty()) return;
        const QRectF frame = n.frame;
        QRectF target = frame;
        QRectF visible(QPointF(0, 0), natural);  // the part of the image shown, in points
        if (im.mode == ContentMode::fit) {
            const double s = std::min(frame.width() / natural.width(), frame.height() / natural.height());
            target = aligned(natural * s, frame, Alignment::center);
        } else if (im.mode == ContentMode::fill) {
            const double s = std::max(frame.width() / natural.width(), frame.height() / natural.height());
            visible = aligned(frame.size() / s, visible, Alignment::center);
        }
        // Drawn size in device pixels of the whole image.
        const double k = deviceScale(p);
        const QSizeF wholeOnDevice(target.width() / visible.width() * natural.width() * k,
                                   target.height() / visible.height() * natural.height() * k);
        QSize pixels;
        if (wholeOnDevice.width() < im.image.width() * kPrescaleBelow &&
            wholeOnDevice.height() < im.image.height() * kPrescaleBelow)
            pixels = QSize(std::max(1, static_cast<int>(std::ceil(wholeOnDevice.width()))),
                           std::max(1, static_cast<int>(std::ceil(wholeOnDevice.height()))));
        const QImage& drawn = imageCache().get(im.image, im.brightness, pixels);
        const double px = drawn.width() / natural.width();
        const double py = drawn.height() / natural.height();
        const QRectF source(visible.x() * px, visible.y() * py, visible.width() * px, visible.height() * py);
        p.drawImage(target, drawn, source);
    }

    void shape(QPainter& p, const LaidOutNode& n) {
        const auto& s = static_cast<const ShapeNode&>(*n.source);
        if (isInvisible(s.paint)) return;
        const QPainterPath path = s.pathIn(n.frame);
        const QBrush brush = brushFor(s.paint, n.frame);
        if (s.stroke) {
            if (s.stroke->lineWidth > 0) p.strokePath(path, penFor(*s.stroke, brush));
        } else {
            p.fillPath(path, brush);
        }
    }

    // Whether the clip cannot cut anything drawn inside it.
    static bool clipIsNoOp(const LaidOutNode& n, const Shape& shape, const QRectF& ink) {
        const QRectF f = n.frame;
        if (ink.isNull()) return true;
        const QRectF box = f.adjusted(shape.insetAmount(), shape.insetAmount(), -shape.insetAmount(), -shape.insetAmount());
        if (shape.isTrimmed() || shape.rotationDegrees() != 0) return false;
        if (shape.kind() == Shape::Kind::rectangle) return box.contains(ink);
        double r = -1;
        if (shape.kind() == Shape::Kind::roundedRectangle) r = shape.cornerRadius();
        if (shape.kind() == Shape::Kind::capsule) r = std::min(box.width(), box.height()) / 2;
        if (r < 0) return false;
        // Continuous corners start further from the corner than circular ones.
        const double reach = shape.cornerStyle() == CornerStyle::continuous ? r * 1.53 : r;
        return box.adjusted(reach, 0, -reach, 0).contains(ink) || box.adjusted(0, reach, 0, -reach).contains(ink);
    }

    // The raster engine clips with coverage, so edges stay antialiased
    // without an offscreen mask.
    void clip(QPainter& p, const LaidOutNode& n) {
        const auto& e = effectOf(n);
        if (!e.clipShape || clipIsNoOp(n, *e.clipShape, childrenInk(n))) return children(p, n);
        p.save();
        if (e.clipShape->isPlainRectangle())
            p.setClipRect(e.clipShape->path(n.frame).boundingRect(), Qt::IntersectClip);
        else
            p.setClipPath(e.clipShape->path(n.frame), Qt::IntersectClip);
        children(p, n);
        p.restore();
    }

    // What decides the pixels the children draw into layer (with extra, the
    // parameters of an effect); nothing when some part cannot be hashed.
    static std::optional<std::size_t> layerKey(const LaidOutNode& n, const Layer& layer, std::size_t extra = 0) {
        if (!layer.axisAligned) return std::nullopt;
        std::size_t h = static_cast<std::size_t>(layer.image.width()) * 31 + static_cast<std::size_t>(layer.image.height());
        for (const LaidOutNode& c : n.children) {
            const auto ch = contentHash(c, layer.toLayer);
            if (!ch) return std::nullopt;
            h = h * 1099511628211ULL ^ *ch;
        }
        return h * 1099511628211ULL ^ extra;
    }

    // A drawing group is composited as one image, kept while it draws the
    // same, so a group that only fades or moves by whole pixels is drawn once.
    void layered(QPainter& p, const LaidOutNode& n) {
        auto layer = planLayer(p, childrenInk(n));
        if (!layer) return;
        const auto key = layerKey(n, *layer);
        if (key) {
            if (LayerCache::Entry* e = groupCache().find(*key)) {
                composite(p, *layer, e->image);
                return;
            }
        }
        layer->image = blankImage(layer->image.size());
        {
            QPainter lp(&layer->image);
            prepare(lp);
            lp.setTransform(layer->toLayer);
            children(lp, n);
        }
        composite(p, *layer, layer->image);
        if (key) groupCache().insert(*key, layer->image);
    }

    // The children blurred by radius (and tinted), as an image for layer,
    // from the cache when they draw the same as before.
    std::optional<Layer> blurredLayer(QPainter& p, const LaidOutNode& n, double radius, std::optional<Color> tint,
                                      const QPointF& offset = {}) {
        const double deviceSigma = radius * deviceScale(p);
        // Blurred content is drawn coarse enough that the blur spans a couple of its pixels.
        const double reduction = std::max(1.0, deviceSigma / kLayerSigma);
        auto layer = planLayer(p, grown(childrenInk(n), kBlurReach * radius), reduction, offset);
        if (!layer) return layer;
        std::size_t effect = static_cast<std::size_t>(std::llround(radius * 1000));
        if (tint) effect = effect * 1099511628211ULL ^ static_cast<std::size_t>(qHash(tint->toQColor().rgba64()));
        const auto key = layerKey(n, *layer, effect);
        if (key) {
            if (LayerCache::Entry* e = blurCache().find(*key)) {
                if (e->fullSize.isNull() && layer->reduction > 1)
                    blurCache().keepFullSize(*e, e->image.scaled(layer->area.size().toSize(), Qt::IgnoreAspectRatio,
                                                                 Qt::SmoothTransformation));
                layer->image = e->fullSize.isNull() ? e->image : e->fullSize;
                return layer;
            }
        }
        layer->image = blankImage(layer->image.size());
        {
            QPainter lp(&layer->image);
            prepare(lp);
            lp.setTransform(layer->toLayer);
            children(lp, n);
        }
        blur::gaussianInPlace(layer->image, deviceSigma / layer->reduction);
        if (tint) layer->image = tinted(std::move(layer->image), *tint);
        if (key) blurCache().insert(*key, layer->image);
        return layer;
    }

    void blurred(QPainter& p, const LaidOutNode& n) {
        const double radius = effectOf(n).radius;
        if (radius <= 0) return children(p, n);
        if (auto layer = blurredLayer(p, n, radius, std::nullopt)) composite(p, *layer, layer->image);
    }

    // Shadows and glows: a blurred copy behind, then the view itself.
    void haloed(QPainter& p, const LaidOutNode& n) {
        const EffectNode& e = effectOf(n);
        const bool invisible = (e.color && !(e.color->opacity > 0)) || !(e.opacity > 0) || e.radius <= 0;
        if (!invisible) {
            const QPointF offset = n.kind == NodeKind::shadow ? e.offset : QPointF();
            if (auto layer = blurredLayer(p, n, e.radius, e.color, offset)) {
                p.save();
                if (e.opacity < 1) p.setOpacity(p.opacity() * e.opacity);
                composite(p, *layer, layer->image, offset);
                p.restore();
            }
        }
        children(p, n);
    }

    void masked(QPainter& p, const LaidOutNode& n) {
        if (n.children.size() != 2) return children(p, n);
        const QRectF bounds = inkBounds(n.children[0]) & inkBounds(n.children[1]);
        auto layer = makeLayer(p, bounds);
        if (!layer) return;
        QImage mask = blankImage(layer->image.size());
        {
            QPainter mp(&mask);
            prepare(mp);
            mp.setTransform(layer->toLayer);
            node(mp, n.children[1]);
        }
        {
            QPainter lp(&layer->image);
            prepare(lp);
            lp.setTransform(layer->toLayer);
            node(lp, n.children[0]);
            lp.resetTransform();
            lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            lp.drawImage(0, 0, mask);
        }
        composite(p, *layer, layer->image);
    }
};

}  // namespace

QRectF inkBounds(const LaidOutNode& node) {
    if (node.hidden) return {};
    const QRectF r = ownInk(node);
    return node.transform.isIdentity() || r.isNull() ? r : node.transform.mapRect(r);
}

void render(QPainter& painter, const LaidOutNode& node) {
    painter.save();
    prepare(painter);
    Renderer().node(painter, node);
    painter.restore();
}

void render(QPainter& painter, const LayoutResult& layout) { render(painter, layout.root); }

QImage renderToImage(const LayoutResult& layout, double devicePixelRatio, const QColor& background) {
    const double dpr = std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1;
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(layout.size.width() * dpr))),
                       std::max(1, static_cast<int>(std::ceil(layout.size.height() * dpr))));
    QImage image = blankImage(pixels);
    image.fill(background);
    image.setDevicePixelRatio(dpr);
    QPainter p(&image);
    render(p, layout);
    return image;
}

QImage renderToImage(const View& view, const QSizeF& size, double devicePixelRatio, const QColor& background) {
    return renderToImage(layout(view, size), devicePixelRatio, background);
}

}  // namespace nuvora::ui
