#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cmath>
#include <limits>
#include <optional>

namespace nuvora::ui {

// "As large as you like": a maximum size or a proposal without bound.
inline constexpr double infinity = std::numeric_limits<double>::infinity();

enum class Axis { horizontal, vertical };

enum class HAlign { leading, center, trailing };
enum class VAlign { top, center, bottom };

// Where a child sits inside a larger box; leading is left (left-to-right only).
struct Alignment {
    HAlign horizontal = HAlign::center;
    VAlign vertical = VAlign::center;

    static const Alignment center, leading, trailing, top, bottom;
    static const Alignment topLeading, topTrailing, bottomLeading, bottomTrailing;

    friend constexpr bool operator==(const Alignment&, const Alignment&) = default;
};

inline constexpr Alignment Alignment::center{HAlign::center, VAlign::center};
inline constexpr Alignment Alignment::leading{HAlign::leading, VAlign::center};
inline constexpr Alignment Alignment::trailing{HAlign::trailing, VAlign::center};
inline constexpr Alignment Alignment::top{HAlign::center, VAlign::top};
inline constexpr Alignment Alignment::bottom{HAlign::center, VAlign::bottom};
inline constexpr Alignment Alignment::topLeading{HAlign::leading, VAlign::top};
inline constexpr Alignment Alignment::topTrailing{HAlign::trailing, VAlign::top};
inline constexpr Alignment Alignment::bottomLeading{HAlign::leading, VAlign::bottom};
inline constexpr Alignment Alignment::bottomTrailing{HAlign::trailing, VAlign::bottom};

// A point in a box's own unit square: (0, 0) top leading, (1, 1) bottom trailing.
struct UnitPoint {
    double x = 0.5;
    double y = 0.5;

    static const UnitPoint zero, center, leading, trailing, top, bottom;
    static const UnitPoint topLeading, topTrailing, bottomLeading, bottomTrailing;

    QPointF in(const QRectF& box) const { return {box.x() + x * box.width(), box.y() + y * box.height()}; }

    friend constexpr bool operator==(const UnitPoint&, const UnitPoint&) = default;
};

inline constexpr UnitPoint UnitPoint::zero{0, 0};
inline constexpr UnitPoint UnitPoint::center{0.5, 0.5};
inline constexpr UnitPoint UnitPoint::leading{0, 0.5};
inline constexpr UnitPoint UnitPoint::trailing{1, 0.5};
inline constexpr UnitPoint UnitPoint::top{0.5, 0};
inline constexpr UnitPoint UnitPoint::bottom{0.5, 1};
inline constexpr UnitPoint UnitPoint::topLeading{0, 0};
inline constexpr UnitPoint UnitPoint::topTrailing{1, 0};
inline constexpr UnitPoint UnitPoint::bottomLeading{0, 1};
inline constexpr UnitPoint UnitPoint::bottomTrailing{1, 1};

// Edge sets for padding: Edge::horizontal, Edge::top | Edge::leading, ...
enum class Edge : unsigned {
    top = 1,
    leading = 2,
    bottom = 4,
    trailing = 8,
    horizontal = 2 | 8,
    vertical = 1 | 4,
    all = 15,
};
constexpr Edge operator|(Edge a, Edge b) { return static_cast<Edge>(static_cast<unsigned>(a) | static_cast<unsigned>(b)); }
constexpr bool contains(Edge set, Edge e) { return (static_cast<unsigned>(set) & static_cast<unsigned>(e)) != 0; }

struct EdgeInsets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;

    static constexpr EdgeInsets all(double v) { return {v, v, v, v}; }
    static constexpr EdgeInsets symmetric(double horizontal, double vertical) {
        return {vertical, horizontal, vertical, horizontal};
    }
    static constexpr EdgeInsets of(Edge edges, double v) {
        return {contains(edges, Edge::top) ? v : 0, contains(edges, Edge::leading) ? v : 0,
                contains(edges, Edge::bottom) ? v : 0, contains(edges, Edge::trailing) ? v : 0};
    }
    constexpr double horizontal() const { return leading + trailing; }
    constexpr double vertical() const { return top + bottom; }

    friend constexpr bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// What a parent offers a child: per axis a length, nothing ("your ideal
// size") or infinity ("as much as you want").
struct ProposedSize {
    std::optional<double> width = std::nullopt;
    std::optional<double> height = std::nullopt;

    static ProposedSize unspecified() { return {}; }
    static ProposedSize of(const QSizeF& s) { return {s.width(), s.height()}; }

    std::optional<double> along(Axis a) const { return a == Axis::horizontal ? width : height; }
    static ProposedSize make(Axis a, std::optional<double> alongAxis, std::optional<double> across) {
        return a == Axis::horizontal ? ProposedSize{alongAxis, across} : ProposedSize{across, alongAxis};
    }

    friend bool operator==(const ProposedSize&, const ProposedSize&) = default;
};

inline double along(const QSizeF& s, Axis a) { return a == Axis::horizontal ? s.width() : s.height(); }
inline double across(const QSizeF& s, Axis a) { return a == Axis::horizontal ? s.height() : s.width(); }

// The offset of a child of size inner inside a box of size outer.
inline double alignedOffset(double inner, double outer, HAlign a) {
    switch (a) {
        case HAlign::leading: return 0;
        case HAlign::center: return (outer - inner) / 2;
        case HAlign::trailing: return outer - inner;
    }
    return 0;
}
inline double alignedOffset(double inner, double outer, VAlign a) {
    switch (a) {
        case VAlign::top: return 0;
        case VAlign::center: return (outer - inner) / 2;
        case VAlign::bottom: return outer - inner;
    }
    return 0;
}

// The rectangle of a child of the given size placed in box by alignment.
inline QRectF aligned(const QSizeF& size, const QRectF& box, Alignment a) {
    return {box.x() + alignedOffset(size.width(), box.width(), a.horizontal),
            box.y() + alignedOffset(size.height(), box.height(), a.vertical), size.width(), size.height()};
}

}  // namespace nuvora::ui
