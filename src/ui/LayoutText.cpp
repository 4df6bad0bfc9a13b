#include "ui/LayoutText.h"

#include <QHash>
#include <QImage>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>
#include <functional>
#include <unordered_map>

namespace nuvora::ui::detail {

namespace {

// Cached results are kept for two generations of this many entries.
constexpr std::size_t kCacheGeneration = 2048;
// Re-offering a text its own measured width must not wrap it.
constexpr double kWidthSlack = 1e-3;
const QChar kEllipsis(0x2026);

std::size_t hashCombine(std::size_t seed, std::size_t v) { return seed ^ (v + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)); }

std::size_t hashFont(const FontSpec& f, double tracking) {
    std::size_t h = std::hash<double>{}(f.size);
    h = hashCombine(h, static_cast<std::size_t>(f.weight));
    h = hashCombine(h, static_cast<std::size_t>(f.design));
    h = hashCombine(h, f.monospacedDigits ? 1 : 0);
    return hashCombine(h, std::hash<double>{}(tracking));
}

struct FontKey {
    FontSpec font;
    double tracking;
    friend bool operator==(const FontKey&, const FontKey&) = default;
};
struct FontKeyHash {
    std::size_t operator()(const FontKey& k) const { return hashFont(k.font, k.tracking); }
};
struct FontEntry {
    QFont font;
    QFontMetricsF metrics;
};

const FontEntry& fontEntry(const FontSpec& font, double tracking) {
    static std::unordered_map<FontKey, FontEntry, FontKeyHash> cache;
    const FontKey key{font, std::isfinite(tracking) ? tracking : 0};
    auto it = cache.find(key);
    if (it == cache.end()) {
        QFont f = fonts::font(font);
        if (key.tracking != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, key.tracking);
        it = cache.emplace(key, FontEntry{f, QFontMetricsF(f, referenceDevice())}).first;
    }
    return it->second;
}

struct MeasureKey {
    QString text;
    TextStyle style;
    double width;  // -1: unbounded
    int maxLines;  // -1: no limit
    friend bool operator==(const MeasureKey&, const MeasureKey&) = default;
};
struct MeasureKeyHash {
    std::size_t operator()(const MeasureKey& k) const {
        std::size_t h = qHash(k.text);
        h = hashCombine(h, hashFont(k.style.font, k.style.tracking));
        h = hashCombine(h, static_cast<std::size_t>(k.style.lineLimit.value_or(-1)));
        h = hashCombine(h, static_cast<std::size_t>(k.style.alignment));
        h = hashCombine(h, std::hash<double>{}(k.width));
        return hashCombine(h, static_cast<std::size_t>(k.maxLines));
    }
};

using MeasureCache = std::unordered_map<MeasureKey, std::shared_ptr<const MeasuredText>, MeasureKeyHash>;

QTextOption layoutOption(bool wrap) {
    QTextOption o;
    o.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    o.setUseDesignMetrics(true);
    return o;
}

QString withoutBreaks(QString s) {
    s.remove(QChar::LineSeparator);
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}

// Cuts s so that s + "…" fits width (the text goes on beyond s).
QString forcedEllipsis(QString s, const QFontMetricsF& fm, double width) {
    while (!s.isEmpty() && (s.back().isSpace() || fm.horizontalAdvance(s + kEllipsis) > width)) s.chop(1);
    return s + kEllipsis;
}

std::shared_ptr<const MeasuredText> measure(const QString& text, const TextStyle& style, double width, int maxLines) {
    auto out = std::make_shared<MeasuredText>();
    const FontEntry& entry = fontEntry(style.font, style.tracking);
    out->font = entry.font;
    if (text.isEmpty()) return out;
    const QFontMetricsF& fm = entry.metrics;
    const double lineHeight = fm.ascent() + fm.descent();
    const double spacing = std::max(fm.lineSpacing(), lineHeight);
    const bool bounded = width >= 0;
    if (bounded && width <= 0) {
        out->size = QSizeF(0, lineHeight);
        out->truncated = true;
        return out;
    }

    QString prepared = text;
    prepared.replace(QLatin1Char('\r'), QString());
    prepared.replace(QLatin1Char('\n'), QChar::LineSeparator);

    struct Raw {
        int start;
        int length;
        double width;
    };
    std::vector<Raw> raw;
    bool more = false;
    {
        QTextLayout tl(prepared, entry.font, referenceDevice());
        tl.setTextOption(layoutOption(bounded));
        tl.beginLayout();
        for (;;) {
            QTextLine line = tl.createLine();
            if (!line.isValid()) break;
            if (maxLines > 0 && static_cast<int>(raw.size()) == maxLines) {
                more = true;
                break;
            }
            line.setLineWidth(bounded ? width + kWidthSlack : 1e7);
            raw.push_back({line.textStart(), line.textLength(), line.naturalTextWidth()});
        }
        tl.endLayout();
    }

    std::vector<TextLine> lines;
    lines.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const Raw& r = raw[i];
        if (more && i + 1 == raw.size()) {
            const QString rest = prepared.mid(r.start);
            const qsizetype brk = rest.indexOf(QChar::LineSeparator);
            const QString visible = withoutBreaks(brk >= 0 ? rest.left(brk) : rest);
            QString shown;
            if (!bounded) {
                shown = visible + kEllipsis;
            } else {
                shown = fm.elidedText(visible, Qt::ElideRight, width);
                if (shown == visible) shown = forcedEllipsis(visible, fm, width);
            }
            lines.push_back({shown, {}, fm.horizontalAdvance(shown)});
        } else {
            lines.push_back({withoutBreaks(prepared.mid(r.start, r.length)), {}, r.width});
        }
    }

    double boxWidth = 0;
    for (const TextLine& l : lines) boxWidth = std::max(boxWidth, l.width);
    QStringList shown;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TextLine& l = lines[i];
        const double free = boxWidth - l.width;
        const double x = style.alignment == TextAlignment::leading  ? 0
                         : style.alignment == TextAlignment::center ? free / 2
                                                                    : free;
        l.origin = QPointF(x, static_cast<double>(i) * spacing);
        shown << l.text;
    }
    const double n = static_cast<double>(lines.size());
    out->size = QSizeF(boxWidth, lines.empty() ? 0 : (n - 1) * spacing + lineHeight);
    out->lines = std::move(lines);
    out->shown = shown.join(QLatin1Char('\n'));
    out->truncated = more;
    return out;
}

}  // namespace

const QPaintDevice* referenceDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 96 dpi: a layout point is one pixel at 1x, as fonts::font assumes.
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &device;
}

const QFont& fontFor(const FontSpec& font, double tracking) { return fontEntry(font, tracking).font; }
const QFontMetricsF& metricsFor(const FontSpec& font, double tracking) { return fontEntry(font, tracking).metrics; }

const std::vector<QList<QGlyphRun>>& MeasuredText::glyphRuns() const {
    if (!runs_) {
        std::vector<QList<QGlyphRun>> runs;
        runs.reserve(lines.size());
        for (const TextLine& line : lines) {
            QTextLayout tl(line.text, font, referenceDevice());
            tl.setTextOption(layoutOption(false));
            tl.beginLayout();
            QTextLine l = tl.createLine();
            if (l.isValid()) l.setLineWidth(1e7);
            tl.endLayout();
            runs.push_back(tl.glyphRuns());
        }
        runs_ = std::move(runs);
    }
    return *runs_;
}

std::shared_ptr<const MeasuredText> measureText(const QString& text, const TextStyle& style,
                                                std::optional<double> width, std::optional<double> height) {
    TextStyle s = style;
    if (!std::isfinite(s.tracking)) s.tracking = 0;
    if (s.lineLimit && *s.lineLimit < 1) s.lineLimit = 1;
    const double w = width && std::isfinite(*width) ? std::max(0.0, *width) : -1;
    int maxLines = s.lineLimit.value_or(-1);
    if (height && std::isfinite(*height)) {
        // Only as many lines as the offered height holds (at least one).
        const QFontMetricsF& fm = metricsFor(s.font, s.tracking);
        const double lineHeight = fm.ascent() + fm.descent();
        const double spacing = std::max(fm.lineSpacing(), lineHeight);
        const double fit = std::floor((*height - lineHeight) / spacing + 1e-6) + 1;
        const int byHeight = fit >= 1e6 ? 1000000 : std::max(1, static_cast<int>(fit));
        maxLines = maxLines < 0 ? byHeight : std::min(maxLines, byHeight);
    }

    static MeasureCache current;
    static MeasureCache previous;
    MeasureKey key{text, s, w, maxLines};
    if (auto it = current.find(key); it != current.end()) return it->second;
    std::shared_ptr<const MeasuredText> result;
    if (auto it = previous.find(key); it != previous.end())
        result = it->second;
    else
        result = measure(text, s, w, maxLines);
    if (current.size() >= kCacheGeneration) {
        previous = std::move(current);
        current = MeasureCache();
    }
    current.emplace(std::move(key), result);
    return result;
}

}  // namespace nuvora::ui::detail
