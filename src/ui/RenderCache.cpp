#include "ui/RenderCache.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <variant>

#include "ui/LayoutText.h"
#include "ui/ViewNode.h"

namespace nuvora::ui::detail {

namespace {

class Hasher {
public:
    void add(std::size_t v) { h_ ^= v + 0x9e3779b97f4a7c15ULL + (h_ << 6) + (h_ >> 2); }
    void add(double v, double quantum) {
        // Quantised, so values that draw the same hash the same.
        add(std::isfinite(v) ? static_cast<std::size_t>(std::llround(v / quantum)) : 0x7ff);
    }
    void add(const QString& s) { add(static_cast<std::size_t>(qHash(s))); }
    void add(const Color& c) {
        for (double v : {c.red, c.green, c.blue, c.opacity}) add(v, 1.0 / 1024);
    }
    void add(const UnitPoint& u) {
        add(u.x, 1e-4);
        add(u.y, 1e-4);
    }
    void add(const Gradient& g) {
        add(g.stops.size());
        for (const GradientStop& s : g.stops) {
            add(s.color);
            add(s.location, 1e-4);
        }
    }
    void add(const Paint& paint) {
        add(paint.index());
        std::visit(
            [this](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, Color>) {
                    add(v);
                } else if constexpr (std::is_same_v<T, LinearGradient>) {
                    add(v.gradient);
                    add(v.startPoint);
                    add(v.endPoint);
                } else if constexpr (std::is_same_v<T, RadialGradient>) {
                    add(v.gradient);
                    add(v.center);
                    add(v.startRadius, 1e-3);
                    add(v.endRadius, 1e-3);
                } else {
                    add(v.gradient);
                    add(v.center);
                    add(v.startAngle, 1e-3);
                }
            },
            paint);
    }
    // False for shapes drawn by a function of the caller's that gave no key.
    bool add(const Shape& s) {
        if (s.kind() == Shape::Kind::custom) {
            if (!s.customKey()) return false;
            add(*s.customKey());
        }
        add(static_cast<std::size_t>(s.kind()));
        add(static_cast<std::size_t>(s.cornerStyle()));
        add(s.cornerRadius(), 1e-3);
        add(s.insetAmount(), 1e-3);
        add(s.trimFrom(), 1e-5);
        add(s.trimTo(), 1e-5);
        add(s.rotationDegrees(), 1e-3);
        return true;
    }
    std::size_t value() const { return h_; }

private:
    std::size_t h_ = 0x84222325cbf29ce4ULL;
};

bool hashNode(const LaidOutNode& n, const QTransform& toLayer, Hasher& h) {
    if (n.hidden) {
        h.add(std::size_t{1});
        return true;
    }
    const QTransform m = n.transform.isIdentity() ? toLayer : n.transform * toLayer;
    h.add(static_cast<std::size_t>(n.kind));
    h.add(n.opacity, 1.0 / 1024);
    // Where the node lands on the layer's pixels, and how it is turned or scaled.
    const QPointF origin = m.map(n.frame.topLeft());
    h.add(origin.x(), 1.0 / 32);
    h.add(origin.y(), 1.0 / 32);
    h.add(n.frame.width(), 1.0 / 64);
    h.add(n.frame.height(), 1.0 / 64);
    for (double v : {m.m11(), m.m12(), m.m21(), m.m22()}) h.add(v, 1e-5);

    switch (n.kind) {
        case NodeKind::custom: return false;
        case NodeKind::text:
            h.add(n.displayText);
            h.add(n.color);
            if (n.measuredText) {
                h.add(n.measuredText->font.key());
                for (const TextLine& l : n.measuredText->lines) h.add(l.origin.x(), 1.0 / 64);
            }
            break;
        case NodeKind::symbol:
            h.add(n.symbol);
            h.add(n.font.size, 1e-3);
            h.add(n.color);
            break;
        case NodeKind::image: {
            const auto& im = static_cast<const ImageNode&>(*n.source);
            h.add(static_cast<std::size_t>(im.image.cacheKey()));
            h.add(static_cast<std::size_t>(im.mode));
            h.add(im.brightness, 1e-3);
            break;
        }
        case NodeKind::shape: {
            const auto& s = static_cast<const ShapeNode&>(*n.source);
            if (!h.add(s.shape)) return false;
            h.add(s.paint);
            h.add(static_cast<std::size_t>(s.strokeBorder));
            if (s.stroke) {
                h.add(s.stroke->lineWidth, 1e-3);
                h.add(static_cast<std::size_t>(s.stroke->cap) * 4 + static_cast<std::size_t>(s.stroke->join));
                h.add(s.stroke->miterLimit, 1e-3);
                for (double d : s.stroke->dash) h.add(d, 1e-3);
                h.add(s.stroke->dashPhase, 1e-3);
            }
            break;
        }
        case NodeKind::fill: h.add(static_cast<const FillNode&>(*n.source).paint); break;
        case NodeKind::clip:
        case NodeKind::shadow:
        case NodeKind::blur:
        case NodeKind::glow:
        case NodeKind::blend: {
            const auto& e = static_cast<const EffectNode&>(*n.source);
            if (e.clipShape && !h.add(*e.clipShape)) return false;
            h.add(e.color.value_or(Color::clear()));
            h.add(e.radius, 1e-3);
            h.add(e.offset.x(), 1e-3);
            h.add(e.offset.y(), 1e-3);
            h.add(e.opacity, 1.0 / 1024);
            h.add(static_cast<std::size_t>(e.blend));
            break;
        }
        default: break;
    }
    h.add(n.children.size());
    for (const LaidOutNode& c : n.children)
        if (!hashNode(c, m, h)) return false;
    return true;
}

}  // namespace

std::optional<std::size_t> contentHash(const LaidOutNode& node, const QTransform& toLayer) {
    Hasher h;
    if (!hashNode(node, toLayer, h)) return std::nullopt;
    return h.value();
}

LayerCache::Entry* LayerCache::find(std::size_t key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->key != key) continue;
        ++it->uses;
        if (std::next(it) != entries_.end()) {
            Entry used = std::move(*it);
            entries_.erase(it);
            entries_.push_back(std::move(used));
        }
        return &entries_.back();
    }
    return nullptr;
}

LayerCache::Entry& LayerCache::insert(std::size_t key, QImage image) {
    entries_.push_back({key, std::move(image), QImage(), 1});
    trim();
    return entries_.back();
}

void LayerCache::keepFullSize(Entry& entry, QImage fullSize) {
    entry.fullSize = std::move(fullSize);
    trim();
}

qsizetype LayerCache::bytes() const {
    qsizetype total = 0;
    for (const Entry& e : entries_) total += e.image.sizeInBytes() + e.fullSize.sizeInBytes();
    return total;
}

// The newest entry always stays, even alone above the byte bound: it is the
// one being drawn.
void LayerCache::trim() {
    while (entries_.size() > kEntries) entries_.pop_front();
    while (entries_.size() > 1 && bytes() > kBytes) entries_.pop_front();
}

LayerCache& blurCache() {
    static LayerCache cache;
    return cache;
}

LayerCache& groupCache() {
    static LayerCache cache;
    return cache;
}

}  // namespace nuvora::ui::detail
