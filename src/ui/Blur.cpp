#include "ui/Blur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace nuvora::ui::blur {

namespace {

// Above this the blur runs on a downscaled copy, keeping the cost flat.
constexpr double kFullResolutionSigma = 2.0;
constexpr double kMinimumSigma = 0.3;

// The four channels ride in two 64-bit words, two 32-bit lanes each
// (alpha and green, red and blue), so sums and the division by the window
// take half the operations.
struct Lanes {
    std::uint64_t ag = 0;
    std::uint64_t rb = 0;
};

inline Lanes spread(quint32 p) {
    return {(static_cast<std::uint64_t>(p >> 24) << 32) | ((p >> 8) & 0xFF),
            (static_cast<std::uint64_t>((p >> 16) & 0xFF) << 32) | (p & 0xFF)};
}
inline void add(Lanes& s, quint32 p) {
    const Lanes l = spread(p);
    s.ag += l.ag;
    s.rb += l.rb;
}
inline void sub(Lanes& s, quint32 p) {
    const Lanes l = spread(p);
    s.ag -= l.ag;
    s.rb -= l.rb;
}

// Division of both lanes by the window: sum x (2^16 / window), rounded. A
// lane's sum is at most 255 x window, so the product stays below 2^24 and
// never carries into the next lane.
struct Divider {
    explicit Divider(int window) : inverse((std::uint64_t{1} << 16) / static_cast<std::uint64_t>(window)) {}
    quint32 operator()(const Lanes& s) const {
        constexpr std::uint64_t half = (std::uint64_t{1} << 15) | (std::uint64_t{1} << 47);
        const std::uint64_t ag = (s.ag * inverse + half) >> 16;
        const std::uint64_t rb = (s.rb * inverse + half) >> 16;
        auto lane = [](std::uint64_t v, int shift) { return static_cast<quint32>(std::min<std::uint64_t>((v >> shift) & 0xFFFF, 255)); };
        return (lane(ag, 32) << 24) | (lane(rb, 32) << 16) | (lane(ag, 0) << 8) | lane(rb, 0);
    }
    std::uint64_t inverse;
};

void horizontalPass(const QImage& src, QImage& dst, int radius) {
    const int w = src.width();
    const int h = src.height();
    const Divider divide(2 * radius + 1);
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const quint32*>(src.constScanLine(y));
        auto* out = reinterpret_cast<quint32*>(dst.scanLine(y));
        Lanes sums;
        for (int i = 0; i <= std::min(radius, w - 1); ++i) add(sums, in[i]);
        for (int x = 0; x < w; ++x) {
            const quint32 next = x + radius + 1 < w ? in[x + radius + 1] : 0;
            // Clear stretches (most of a glow's layer) cost next to nothing.
            if ((sums.ag | sums.rb) == 0 && next == 0) {
                out[x] = 0;
                continue;
            }
            out[x] = divide(sums);
            add(sums, next);
            if (x - radius >= 0) sub(sums, in[x - radius]);
        }
    }
}

void verticalPass(const QImage& src, QImage& dst, int radius, std::vector<Lanes>& sums) {
    const int w = src.width();
    const int h = src.height();
    const Divider divide(2 * radius + 1);
    sums.assign(static_cast<std::size_t>(w), Lanes{});
    auto row = [&](int y) { return reinterpret_cast<const quint32*>(src.constScanLine(y)); };
    for (int i = 0; i <= std::min(radius, h - 1); ++i) {
        const quint32* in = row(i);
        for (int x = 0; x < w; ++x) add(sums[static_cast<std::size_t>(x)], in[x]);
    }
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<quint32*>(dst.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const Lanes& l = sums[static_cast<std::size_t>(x)];
            out[x] = (l.ag | l.rb) == 0 ? 0 : divide(l);
        }
        if (y + radius + 1 < h) {
            const quint32* in = row(y + radius + 1);
            for (int x = 0; x < w; ++x) add(sums[static_cast<std::size_t>(x)], in[x]);
        }
        if (y - radius >= 0) {
            const quint32* in = row(y - radius);
            for (int x = 0; x < w; ++x) sub(sums[static_cast<std::size_t>(x)], in[x]);
        }
    }
}

}  // namespace

std::array<int, 3> boxWidths(double sigma) {
    constexpr int n = 3;
    const double s = std::isfinite(sigma) ? std::max(0.0, sigma) : 0.0;
    const double ideal = std::sqrt(12 * s * s / n + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    lower = std::max(lower, 1);
    const int upper = lower + 2;
    // How many of the three take the lower width: the count whose total
    // deviation comes closest to sigma.
    int lowerCount = n;
    double best = std::numeric_limits<double>::infinity();
    for (int count = 0; count <= n; ++count) {
        const double variance =
            (count * (lower * lower - 1.0) + (n - count) * (upper * upper - 1.0)) / 12;
        const double error = std::abs(std::sqrt(variance) - s);
        if (error < best) {
            best = error;
            lowerCount = count;
        }
    }
    std::array<int, 3> widths{};
    for (int i = 0; i < n; ++i) widths[static_cast<std::size_t>(i)] = i < lowerCount ? lower : upper;
    return widths;
}

void gaussianInPlace(QImage& image, double sigma) {
    if (!(sigma >= kMinimumSigma) || image.isNull() || image.width() == 0 || image.height() == 0) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage scratch(image.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<Lanes> sums;
    const auto widths = boxWidths(sigma);
    // Ping-pong between the two buffers; after six passes the result is back in image.
    for (int w : widths) {
        horizontalPass(image, scratch, (w - 1) / 2);
        std::swap(image, scratch);
    }
    for (int w : widths) {
        verticalPass(image, scratch, (w - 1) / 2, sums);
        std::swap(image, scratch);
    }
}

Blurred gaussian(const QImage& source, double sigma) {
    Blurred out;
    if (source.isNull()) return out;
    if (!(sigma > kFullResolutionSigma)) {
        out.image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        gaussianInPlace(out.image, sigma);
        return out;
    }
    const double factor = sigma / kFullResolutionSigma;
    const int w = std::max(1, static_cast<int>(std::ceil(source.width() / factor)));
    const int h = std::max(1, static_cast<int>(std::ceil(source.height() / factor)));
    out.image = source.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.scale = static_cast<double>(w) / source.width();
    gaussianInPlace(out.image, sigma * out.scale);
    return out;
}

}  // namespace nuvora::ui::blur
