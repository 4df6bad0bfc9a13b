#include "ui/Fonts.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace nuvora {

namespace {

constexpr auto kStandardFamily = "Inter";
constexpr auto kRoundedFamily = "Comfortaa";
constexpr auto kMonospacedFamily = "DejaVu Sans Mono";
constexpr auto kTabularFallbackFamily = "DejaVu Sans";  // its digits are tabular as shipped

struct FaceSource {
    const char* family;
    const char* tabularFamily;
    const char* folder;
    const char* pattern;
};

const FaceSource kSources[] = {
    {kStandardFamily, "Inter Tabular Digits", "/usr/share/fonts/opentype/inter", "Inter-*.otf"},
    {kRoundedFamily, "Comfortaa Tabular Digits", "/usr/share/fonts/truetype/comfortaa", "Comfortaa-*.ttf"},
};

// Script faces in order of preference; the first that the font database knows wins.
const char* const kScriptFamilies[] = {"Dancing Script", "Kaushan Script"};

// ---------------------------------------------------------------------------
// Reading and writing the OpenType container. Qt 6.4 cannot switch on the
// "tnum" feature, so each face is copied once with tabular digits built in:
// either its cmap is pointed at the tabular glyphs the face already has, or
// (for TrueType faces without them) every digit is re-centred in a cell as
// wide as the widest digit.

class Reader {
public:
    explicit Reader(const QByteArray& data) : data_(data) {}
    bool ok() const { return ok_; }
    quint16 u16(qsizetype at) { return static_cast<quint16>(bytes(at, 2)); }
    qint16 s16(qsizetype at) { return static_cast<qint16>(u16(at)); }
    quint32 u32(qsizetype at) { return static_cast<quint32>(bytes(at, 4)); }
    bool has(qsizetype at, qsizetype size) {
        if (at < 0 || size < 0 || at + size > data_.size()) ok_ = false;
        return ok_;
    }

private:
    quint64 bytes(qsizetype at, int count) {
        if (!has(at, count)) return 0;
        quint64 v = 0;
        for (int i = 0; i < count; ++i) v = (v << 8) | static_cast<quint8>(data_[at + i]);
        return v;
    }
    const QByteArray& data_;
    bool ok_ = true;
};

void put16(QByteArray& out, quint32 v) {
    out.append(static_cast<char>((v >> 8) & 0xFF));
    out.append(static_cast<char>(v & 0xFF));
}
void put32(QByteArray& out, quint32 v) {
    put16(out, v >> 16);
    put16(out, v & 0xFFFF);
}
void set16(QByteArray& out, qsizetype at, quint32 v) {
    out[at] = static_cast<char>((v >> 8) & 0xFF);
    out[at + 1] = static_cast<char>(v & 0xFF);
}
void set32(QByteArray& out, qsizetype at, quint32 v) {
    set16(out, at, v >> 16);
    set16(out, at + 2, v & 0xFFFF);
}

struct Sfnt {
    quint32 version = 0;
    std::map<QByteArray, QByteArray> tables;  // sorted by tag, as the directory must be
};

std::optional<Sfnt> readSfnt(const QByteArray& data) {
    Reader r(data);
    Sfnt font;
    font.version = r.u32(0);
    const quint16 count = r.u16(4);
    for (quint16 i = 0; i < count && r.ok(); ++i) {
        const qsizetype record = 12 + 16 * qsizetype{i};
        const quint32 offset = r.u32(record + 8);
        const quint32 length = r.u32(record + 12);
        if (!r.has(offset, length)) break;
        font.tables[data.mid(record, 4)] = data.mid(offset, length);
    }
    if (!r.ok() || font.tables.empty()) return std::nullopt;
    return font;
}

quint32 checksum(const QByteArray& table) {
    QByteArray padded = table;
    while (padded.size() % 4) padded.append('\0');
    Reader r(padded);
    quint32 sum = 0;
    for (qsizetype i = 0; i < padded.size(); i += 4) sum += r.u32(i);
    return sum;
}

QByteArray writeSfnt(Sfnt font) {
    if (auto head = font.tables.find("head"); head != font.tables.end() && head->second.size() >= 12)
        set32(head->second, 8, 0);  // checkSumAdjustment, recomputed below
    const auto count = static_cast<quint32>(font.tables.size());
    quint32 power = 1, log2 = 0;
    while (power * 2 <= count) power *= 2, ++log2;
    QByteArray out;
    put32(out, font.version);
    put16(out, count);
    put16(out, power * 16);
    put16(out, log2);
    put16(out, count * 16 - power * 16);
    quint32 offset = 12 + 16 * count;
    for (const auto& [tag, table] : font.tables) {
        out.append(tag);
        put32(out, checksum(table));
        put32(out, offset);
        put32(out, static_cast<quint32>(table.size()));
        offset += (static_cast<quint32>(table.size()) + 3) & ~3u;
    }
    qsizetype headAt = -1;
    for (const auto& [tag, table] : font.tables) {
        if (tag == "head") headAt = out.size();
        out.append(table);
        while (out.size() % 4) out.append('\0');
    }
    if (headAt >= 0) set32(out, headAt + 8, 0xB1B0AFBAu - checksum(out));
    return out;
}

// --- cmap -------------------------------------------------------------------

using CharMap = std::map<char32_t, quint16>;

CharMap readCmap(const QByteArray& cmap) {
    Reader r(cmap);
    const quint16 count = r.u16(2);
    qsizetype best = -1;
    int bestRank = 0;
    for (quint16 i = 0; i < count && r.ok(); ++i) {
        const qsizetype record = 4 + 8 * qsizetype{i};
        const quint16 platform = r.u16(record);
        const quint16 encoding = r.u16(record + 2);
        const quint32 offset = r.u32(record + 4);
        const quint16 format = r.u16(offset);
        int rank = 0;
        if (format == 12 && (platform == 0 || (platform == 3 && encoding == 10))) rank = 2;
        else if (format == 4 && (platform == 0 || (platform == 3 && encoding == 1))) rank = 1;
        if (rank > bestRank) bestRank = rank, best = offset;
    }
    CharMap map;
    if (best < 0 || !r.ok()) return map;
    if (bestRank == 2) {
        const quint32 groups = r.u32(best + 12);
        for (quint32 g = 0; g < groups && r.ok(); ++g) {
            const qsizetype at = best + 16 + 12 * qsizetype{g};
            const quint32 first = r.u32(at), last = r.u32(at + 4), glyph = r.u32(at + 8);
            if (last < first || last - first > 0x10FFFF) break;
            for (quint32 c = first; c <= last; ++c) map[c] = static_cast<quint16>(glyph + (c - first));
        }
        return map;
    }
    const quint16 segments = r.u16(best + 6) / 2;
    const qsizetype ends = best + 14;
    const qsizetype starts = ends + 2 * segments + 2;
    const qsizetype deltas = starts + 2 * segments;
    const qsizetype ranges = deltas + 2 * segments;
    for (quint16 s = 0; s < segments && r.ok(); ++s) {
        const quint16 end = r.u16(ends + 2 * s), start = r.u16(starts + 2 * s);
        const quint16 delta = r.u16(deltas + 2 * s), range = r.u16(ranges + 2 * s);
        for (quint32 c = start; c <= end && c != 0xFFFF; ++c) {
            quint16 glyph = 0;
            if (range == 0) {
                glyph = static_cast<quint16>(c + delta);
            } else {
                glyph = r.u16(ranges + 2 * s + range + 2 * qsizetype(c - start));
                if (glyph) glyph = static_cast<quint16>(glyph + delta);
            }
            if (glyph) map[c] = glyph;
        }
    }
    return map;
}

// One format-12 subtable, listed for both Unicode platforms.
QByteArray writeCmap(const CharMap& map) {
    struct Group {
        quint32 first, last, glyph;
    };
    std::vector<Group> groups;
    for (const auto& [c, g] : map) {
        if (!groups.empty() && groups.back().last + 1 == c &&
            groups.back().glyph + (groups.back().last - groups.back().first) + 1 == g)
            groups.back().last = c;
        else
            groups.push_back({c, c, g});
    }
    QByteArray out;
    put16(out, 0);
    put16(out, 2);
    for (auto [platform, encoding] : {std::pair{0u, 4u}, std::pair{3u, 10u}}) {
        put16(out, platform);
        put16(out, encoding);
        put32(out, 20);
    }
    put16(out, 12);
    put16(out, 0);
    put32(out, static_cast<quint32>(16 + 12 * groups.size()));
    put32(out, 0);
    put32(out, static_cast<quint32>(groups.size()));
    for (const Group& g : groups) {
        put32(out, g.first);
        put32(out, g.last);
        put32(out, g.glyph);
    }
    return out;
}

// --- GSUB: single substitutions of one feature -------------------------------

std::map<quint16, quint16> singleSubstitutions(const QByteArray& gsub, const QByteArray& feature) {
    std::map<quint16, quint16> result;
    Reader r(gsub);
    const qsizetype features = r.u16(6);
    const qsizetype lookups = r.u16(8);
    std::vector<quint16> lookupIndexes;
    const quint16 featureCount = r.u16(features);
    for (quint16 i = 0; i < featureCount && r.ok(); ++i) {
        const qsizetype record = features + 2 + 6 * qsizetype{i};
        if (!r.has(record, 6) || gsub.mid(record, 4) != feature) continue;
        const qsizetype table = features + r.u16(record + 4);
        const quint16 n = r.u16(table + 2);
        for (quint16 k = 0; k < n; ++k) lookupIndexes.push_back(r.u16(table + 4 + 2 * k));
    }
    auto coverage = [&](qsizetype at) {
        std::vector<quint16> glyphs;
        const quint16 format = r.u16(at);
        const quint16 n = r.u16(at + 2);
        for (quint16 i = 0; i < n && r.ok(); ++i) {
            if (format == 1) {
                glyphs.push_back(r.u16(at + 4 + 2 * i));
            } else if (format == 2) {
                const qsizetype range = at + 4 + 6 * qsizetype{i};
                for (quint32 g = r.u16(range); g <= r.u16(range + 2) && r.ok(); ++g)
                    glyphs.push_back(static_cast<quint16>(g));
            }
        }
        return glyphs;
    };
    for (quint16 index : lookupIndexes) {
        const qsizetype lookup = lookups + r.u16(lookups + 2 + 2 * index);
        quint16 type = r.u16(lookup);
        const quint16 subtables = r.u16(lookup + 4);
        for (quint16 s = 0; s < subtables && r.ok(); ++s) {
            qsizetype sub = lookup + r.u16(lookup + 6 + 2 * s);
            if (type == 7) {  // extension: the real subtable lies further on
                const quint16 realType = r.u16(sub + 2);
                sub += r.u32(sub + 4);
                if (realType != 1) continue;
            } else if (type != 1) {
                continue;
            }
            const std::vector<quint16> covered = coverage(sub + r.u16(sub + 2));
            const quint16 format = r.u16(sub);
            for (size_t i = 0; i < covered.size() && r.ok(); ++i) {
                if (format == 1)
                    result[covered[i]] = static_cast<quint16>(covered[i] + r.s16(sub + 4));
                else if (format == 2 && i < r.u16(sub + 4))
                    result[covered[i]] = r.u16(sub + 6 + 2 * qsizetype(i));
            }
        }
    }
    if (!r.ok()) result.clear();
    return result;
}

// --- name: the copy gets a family of its own ---------------------------------

QByteArray renamed(const QByteArray& name, const QString& oldFamily, const QString& newFamily) {
    Reader r(name);
    const quint16 count = r.u16(2);
    const qsizetype strings = r.u16(4);
    struct Record {
        quint16 platform, encoding, language, id;
        QByteArray text;
    };
    std::vector<Record> records;
    for (quint16 i = 0; i < count && r.ok(); ++i) {
        const qsizetype at = 6 + 12 * qsizetype{i};
        Record rec{r.u16(at), r.u16(at + 2), r.u16(at + 4), r.u16(at + 6), {}};
        const quint16 length = r.u16(at + 8), offset = r.u16(at + 10);
        if (!r.has(strings + offset, length)) break;
        if (rec.platform == 1) continue;  // legacy Mac records would keep the old family
        rec.text = name.mid(strings + offset, length);
        if (rec.id == 1 || rec.id == 3 || rec.id == 4 || rec.id == 6 || rec.id == 16 || rec.id == 18 || rec.id == 21) {
            QString text;  // the records are big-endian UTF-16
            for (qsizetype k = 0; k + 1 < rec.text.size(); k += 2)
                text += QChar(static_cast<char16_t>((static_cast<quint8>(rec.text[k]) << 8) |
                                                    static_cast<quint8>(rec.text[k + 1])));
            const QString replacement = rec.id == 6 ? QString(newFamily).remove(u' ') : newFamily;
            const QString old = rec.id == 6 ? QString(oldFamily).remove(u' ') : oldFamily;
            text.replace(old, replacement);
            rec.text.clear();
            for (QChar c : text) put16(rec.text, c.unicode());
        }
        records.push_back(std::move(rec));
    }
    QByteArray out, pool;
    put16(out, 0);
    put16(out, static_cast<quint32>(records.size()));
    put16(out, static_cast<quint32>(6 + 12 * records.size()));
    for (const Record& rec : records) {
        put16(out, rec.platform);
        put16(out, rec.encoding);
        put16(out, rec.language);
        put16(out, rec.id);
        put16(out, static_cast<quint32>(rec.text.size()));
        put16(out, static_cast<quint32>(pool.size()));
        pool.append(rec.text);
    }
    return out + pool;
}

// --- TrueType: re-centring digit outlines ------------------------------------

// Moves a simple glyph's outline right by dx; nothing for composites or bad data.
std::optional<QByteArray> shiftedGlyph(const QByteArray& glyph, int dx) {
    if (glyph.isEmpty()) return glyph;
    Reader r(glyph);
    const qint16 contours = r.s16(0);
    if (contours < 0) return std::nullopt;
    const qsizetype endPoints = 10;
    const int points = contours ? r.u16(endPoints + 2 * (contours - 1)) + 1 : 0;
    const qsizetype instructionsAt = endPoints + 2 * contours;
    const quint16 instructionLength = r.u16(instructionsAt);
    qsizetype at = instructionsAt + 2 + instructionLength;
    std::vector<quint8> flags;
    while (static_cast<int>(flags.size()) < points && r.has(at, 1)) {
        const auto flag = static_cast<quint8>(glyph[at++]);
        flags.push_back(flag);
        if (flag & 0x08) {
            if (!r.has(at, 1)) break;
            for (int n = static_cast<quint8>(glyph[at++]); n > 0; --n) flags.push_back(flag);
        }
    }
    if (!r.ok() || static_cast<int>(flags.size()) < points) return std::nullopt;
    flags.resize(static_cast<size_t>(points));
    auto readAxis = [&](quint8 shortBit, quint8 sameBit) {
        std::vector<int> values;
        int v = 0;
        for (quint8 flag : flags) {
            if (flag & shortBit) {
                const int d = r.has(at, 1) ? static_cast<quint8>(glyph[at]) : 0;
                at += 1;
                v += (flag & sameBit) ? d : -d;
            } else if (!(flag & sameBit)) {
                v += r.s16(at);
                at += 2;
            }
            values.push_back(v);
        }
        return values;
    };
    std::vector<int> xs = readAxis(0x02, 0x10);
    const std::vector<int> ys = readAxis(0x04, 0x20);
    if (!r.ok()) return std::nullopt;
    for (int& x : xs) x += dx;

    QByteArray out = glyph.left(instructionsAt + 2 + instructionLength);
    set16(out, 2, static_cast<quint16>(r.s16(2) + dx));
    set16(out, 6, static_cast<quint16>(r.s16(6) + dx));
    std::vector<quint8> newFlags(flags.size());
    QByteArray xBytes, yBytes;
    auto encode = [](int delta, quint8 shortBit, quint8 sameBit, quint8& flag, QByteArray& bytes) {
        if (delta == 0) {
            flag |= sameBit;
        } else if (std::abs(delta) <= 255) {
            flag |= shortBit;
            if (delta > 0) flag |= sameBit;
            bytes.append(static_cast<char>(std::abs(delta)));
        } else {
            put16(bytes, static_cast<quint16>(delta));
        }
    };
    int lastX = 0, lastY = 0;
    for (size_t i = 0; i < flags.size(); ++i) {
        quint8 flag = flags[i] & 0xC1;  // keep on-curve, overlap and reserved bits
        encode(xs[i] - lastX, 0x02, 0x10, flag, xBytes);
        encode(ys[i] - lastY, 0x04, 0x20, flag, yBytes);
        lastX = xs[i];
        lastY = ys[i];
        out.append(static_cast<char>(flag));
    }
    out.append(xBytes);
    out.append(yBytes);
    return out;
}

// Gives the glyphs the advance of the widest of them, leaving the outlines.
bool equalAdvances(Sfnt& font, const std::vector<quint16>& glyphs) {
    if (!font.tables.count("hhea") || !font.tables.count("hmtx")) return false;
    QByteArray& hmtx = font.tables["hmtx"];
    Reader hhea(font.tables["hhea"]), metrics(hmtx);
    const quint16 metricCount = hhea.u16(34);
    quint16 widest = 0;
    for (quint16 g : glyphs) {
        if (g >= metricCount || !metrics.has(4 * qsizetype{g}, 4)) return false;
        widest = std::max(widest, metrics.u16(4 * g));
    }
    if (!hhea.ok() || !metrics.ok()) return false;
    for (quint16 g : glyphs) set16(hmtx, 4 * g, widest);
    return true;
}

bool centreDigits(Sfnt& font, const std::vector<quint16>& digits) {
    for (const char* tag : {"glyf", "loca", "head", "maxp", "hhea", "hmtx"})
        if (!font.tables.count(tag)) return false;
    QByteArray& head = font.tables["head"];
    QByteArray& hmtx = font.tables["hmtx"];
    Reader headReader(head), maxp(font.tables["maxp"]), hhea(font.tables["hhea"]), metrics(hmtx);
    const bool longLoca = headReader.s16(50) == 1;
    const quint16 glyphCount = maxp.u16(4);
    const quint16 metricCount = hhea.u16(34);
    const QByteArray& glyf = font.tables["glyf"];
    Reader loca(font.tables["loca"]);
    auto glyphAt = [&](quint32 g) { return longLoca ? loca.u32(4 * g) : 2u * loca.u16(2 * g); };

    int widest = 0;
    for (quint16 g : digits) {
        // A glyph past the metric count shares the last advance; it cannot be changed alone.
        if (g >= metricCount || !metrics.has(4 * qsizetype{g}, 4)) return false;
        widest = std::max<int>(widest, metrics.u16(4 * g));
    }
    std::vector<QByteArray> glyphs;
    for (quint32 g = 0; g < glyphCount; ++g) glyphs.push_back(glyf.mid(glyphAt(g), glyphAt(g + 1) - glyphAt(g)));
    if (!headReader.ok() || !maxp.ok() || !hhea.ok() || !metrics.ok() || !loca.ok()) return false;
    for (quint16 g : digits) {
        const int advance = metrics.u16(4 * g);
        const int dx = (widest - advance) / 2;
        const auto shifted = shiftedGlyph(glyphs[g], dx);
        if (!shifted) return false;
        glyphs[g] = *shifted;
        set16(hmtx, 4 * g, static_cast<quint16>(widest));
        set16(hmtx, 4 * g + 2, static_cast<quint16>(metrics.s16(4 * g + 2) + dx));
    }
    QByteArray newGlyf, newLoca;
    for (const QByteArray& glyph : glyphs) {
        put32(newLoca, static_cast<quint32>(newGlyf.size()));
        newGlyf.append(glyph);
        while (newGlyf.size() % 4) newGlyf.append('\0');
    }
    put32(newLoca, static_cast<quint32>(newGlyf.size()));
    font.tables["glyf"] = newGlyf;
    font.tables["loca"] = newLoca;
    set16(head, 50, 1);
    // Tables of per-size device metrics would contradict the new advances.
    for (const char* stale : {"hdmx", "LTSH", "VDMX", "DSIG"}) font.tables.erase(stale);
    return true;
}

std::optional<QByteArray> withTabularDigits(const QByteArray& data, const QString& oldFamily,
                                            const QString& newFamily) {
    auto font = readSfnt(data);
    if (!font || !font->tables.count("cmap") || !font->tables.count("name")) return std::nullopt;
    CharMap map = readCmap(font->tables["cmap"]);
    std::vector<quint16> digits;
    for (char32_t c = U'0'; c <= U'9'; ++c) {
        const auto it = map.find(c);
        if (it == map.end()) return std::nullopt;
        digits.push_back(it->second);
    }
    std::map<quint16, quint16> tabular;
    if (font->tables.count("GSUB")) tabular = singleSubstitutions(font->tables["GSUB"], "tnum");
    const bool hasTabularGlyphs =
        std::all_of(digits.begin(), digits.end(), [&](quint16 g) { return tabular.count(g) > 0; });
    if (hasTabularGlyphs) {
        for (char32_t c = U'0'; c <= U'9'; ++c) map[c] = tabular[map[c]];
        font->tables["cmap"] = writeCmap(map);
        // Some faces' tabular digits differ by a unit or two; make them exact.
        std::vector<quint16> tabularDigits;
        for (quint16 g : digits) tabularDigits.push_back(tabular[g]);
        if (!equalAdvances(*font, tabularDigits)) return std::nullopt;
    } else if (!centreDigits(*font, digits)) {
        return std::nullopt;
    }
    font->tables["name"] = renamed(font->tables["name"], oldFamily, newFamily);
    return writeSfnt(std::move(*font));
}

// ---------------------------------------------------------------------------

struct Registry {
    std::map<QString, QString> tabularFamily;  // face family -> its tabular copy
    QString scriptFamily;
};

Registry& registry() {
    static Registry r;
    return r;
}

QStringList faceFiles(const FaceSource& source) {
    QStringList files;
    const QDir dir(QString::fromLatin1(source.folder));
    for (const QString& name : dir.entryList({QString::fromLatin1(source.pattern)}, QDir::Files, QDir::Name))
        if (!name.contains(QLatin1String("Italic"))) files << dir.filePath(name);
    return files;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void load() {
    QStringList families = QFontDatabase::families();
    for (const FaceSource& source : kSources) {
        const QString family = QString::fromLatin1(source.family);
        const QString tabular = QString::fromLatin1(source.tabularFamily);
        const QStringList files = faceFiles(source);
        const bool known = families.contains(family);
        bool copied = false;
        for (const QString& path : files) {
            const QByteArray data = readAll(path);
            if (!known) QFontDatabase::addApplicationFontFromData(data);
            if (const auto copy = withTabularDigits(data, family, tabular))
                copied = QFontDatabase::addApplicationFontFromData(*copy) >= 0 || copied;
        }
        if (copied) registry().tabularFamily[family] = tabular;
    }
    families = QFontDatabase::families();
    for (const char* candidate : kScriptFamilies) {
        if (families.contains(QString::fromLatin1(candidate))) {
            registry().scriptFamily = QString::fromLatin1(candidate);
            break;
        }
    }
}

QFont::Weight qtWeight(FontWeight weight) {
    switch (weight) {
    case FontWeight::ultraLight: return QFont::Thin;
    case FontWeight::thin: return QFont::ExtraLight;
    case FontWeight::light: return QFont::Light;
    case FontWeight::regular: return QFont::Normal;
    case FontWeight::medium: return QFont::Medium;
    case FontWeight::semibold: return QFont::DemiBold;
    case FontWeight::bold: return QFont::Bold;
    case FontWeight::heavy: return QFont::ExtraBold;
    case FontWeight::black: return QFont::Black;
    }
    return QFont::Normal;
}

QString familyFor(const FontSpec& spec) {
    const QString base = QString::fromLatin1(spec.design == FontDesign::rounded      ? kRoundedFamily
                                             : spec.design == FontDesign::monospaced ? kMonospacedFamily
                                                                                     : kStandardFamily);
    if (!spec.monospacedDigits || spec.design == FontDesign::monospaced) return base;
    const auto it = registry().tabularFamily.find(base);
    return it != registry().tabularFamily.end() ? it->second : QString::fromLatin1(kTabularFallbackFamily);
}

}  // namespace

namespace fonts {

void ensureLoaded() {
    static std::once_flag once;
    std::call_once(once, load);
}

QFont font(const FontSpec& spec) {
    ensureLoaded();
    QFont f;
    f.setFamilies({familyFor(spec), QString::fromLatin1(kTabularFallbackFamily)});
    const double size = std::isfinite(spec.size) && spec.size > 0 ? spec.size : 13;
    f.setPointSizeF(size * kPointSizePerLayoutPoint);
    f.setWeight(qtWeight(spec.weight));
    // Unhinted outlines keep fractional sizes and advances exact, as the layout assumes.
    f.setHintingPreference(QFont::PreferNoHinting);
    // Kerning would pull neighbouring digits together and undo the fixed cells.
    if (spec.monospacedDigits) f.setKerning(false);
    return f;
}

QString scriptFamily() {
    ensureLoaded();
    if (!registry().scriptFamily.isEmpty()) return registry().scriptFamily;
    return QString::fromLatin1(QFontDatabase::families().contains(QString::fromLatin1(kRoundedFamily))
                                   ? kRoundedFamily
                                   : kStandardFamily);
}

QFont script(double size, FontWeight weight) {
    QFont f(scriptFamily());
    f.setPointSizeF((std::isfinite(size) && size > 0 ? size : 13) * kPointSizePerLayoutPoint);
    f.setWeight(qtWeight(weight));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double digitCellWidth(const QFont& font) {
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (char c = '0'; c <= '9'; ++c) widest = std::max(widest, metrics.horizontalAdvance(QChar::fromLatin1(c)));
    return widest;
}

}  // namespace fonts

}  // namespace nuvora
