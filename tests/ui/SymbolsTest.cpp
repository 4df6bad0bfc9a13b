#include "ui/Symbols.h"

#include <QFontInfo>
#include <QImage>
#include <QPainterPath>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace nuvora {
namespace {

// Every symbol name that the island's views, readouts and windows draw,
// including each name that their choice rules can produce.
const char* const kDrawnNames[] = {
    "airplane", "airplayaudio", "airpodspro", "arrow.clockwise", "arrow.counterclockwise", "arrow.down",
    "arrow.down.circle", "arrow.down.circle.fill", "arrow.right", "arrow.triangle.2.circlepath",
    "arrow.up.forward.square", "backward.fill", "battery.25", "battery.50", "bed.double.fill", "bell.fill",
    "bell.slash", "bell.slash.fill", "bolt", "bolt.fill", "book", "book.fill", "briefcase.fill", "calendar",
    "camera.fill", "capsule.fill", "car.fill", "checkmark", "checkmark.circle.fill", "checkmark.seal.fill",
    "chevron.left", "circle", "circle.grid.3x3.fill", "circle.hexagongrid.fill", "cloud.bolt.rain.fill",
    "cloud.drizzle.fill", "cloud.fill", "cloud.fog.fill", "cloud.rain.fill", "cloud.snow.fill", "cloud.sun",
    "cloud.sun.fill", "cursorarrow.motionlines", "doc.on.clipboard", "doc.on.clipboard.fill", "doc.richtext.fill",
    "doc.text", "faceid", "figure.run", "folder", "folder.fill", "forward.fill", "gamecontroller.fill", "hammer",
    "hand.raised", "hand.tap", "headphones", "hifispeaker.fill", "info.circle", "location.fill", "lock",
    "lock.fill", "lock.open", "lock.open.fill", "lock.shield", "macbook", "mic.fill", "mic.slash.fill", "moon",
    "moon.fill", "music.note", "music.note.list", "pause.fill", "person.fill", "phone", "phone.down.fill",
    "phone.fill", "photo", "photo.fill", "play.fill", "record.circle", "record.circle.fill",
    "rectangle.inset.filled.and.person.filled", "shield", "slider.horizontal.3", "sparkles", "speaker.slash.fill",
    "speaker.wave.1.fill", "speaker.wave.2", "speaker.wave.2.fill", "speaker.wave.3", "speaker.wave.3.fill",
    "sportscourt", "sportscourt.fill", "square.grid.2x2", "square.grid.2x2.fill", "stopwatch", "sun.max",
    "sun.max.fill", "sun.min.fill", "timer", "tray.and.arrow.down", "tray.and.arrow.down.fill",
    "wave.3.right.circle", "wave.3.right.circle.fill", "waveform", "wifi", "wifi.slash", "xmark",
    "xmark.circle.fill",
};

QImage render(const QString& name, const QRectF& rect, double size, const QColor& color = Qt::white) {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    symbols::draw(painter, name, rect, size, color);
    painter.end();
    return image;
}

// Bounding box of the pixels that received paint.
QRect inkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 64) box |= QRect(x, y, 1, 1);
    return box;
}

TEST(Symbols, IconFontIsTheMaterialFace) {
    EXPECT_EQ(QFontInfo(symbols::iconFont(14)).family(), QStringLiteral("Material Icons"));
}

TEST(Symbols, TableHasEveryDrawnName) {
    for (const char* name : kDrawnNames) EXPECT_TRUE(symbols::glyphFor(QString::fromLatin1(name))) << name;
    const QStringList names = symbols::knownNames();
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << "no name twice";
    EXPECT_FALSE(symbols::glyphFor(QStringLiteral("no.such.symbol")));
}

TEST(Symbols, EveryLigatureIsOneRealGlyph) {
    const QFont font = symbols::iconFont(24);
    const QRawFont raw = QRawFont::fromFont(font);
    for (const QString& name : symbols::knownNames()) {
        const QString ligature = *symbols::glyphFor(name);
        QTextLayout layout(ligature, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QList<quint32> glyphs;
        for (const QGlyphRun& run : layout.glyphRuns()) glyphs += run.glyphIndexes();
        ASSERT_EQ(glyphs.size(), 1) << name.toStdString() << " -> " << ligature.toStdString();
        EXPECT_NE(glyphs.front(), 0u) << ligature.toStdString();
        EXPECT_FALSE(raw.pathForGlyph(glyphs.front()).isEmpty()) << ligature.toStdString();
    }
}

TEST(Symbols, DrawsCentredInTheRectInTheColour) {
    const QRectF rect(8, 12, 40, 30);
    const QImage image = render(QStringLiteral("circle"), rect, 16);
    const QRect ink = inkBox(image);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x() + 0.5, rect.center().x(), 1.5);
    EXPECT_NEAR(ink.center().y() + 0.5, rect.center().y(), 1.5);
    const QImage red = render(QStringLiteral("circle"), rect, 16, QColor(255, 0, 0));
    for (int y = 0; y < red.height(); ++y)
        for (int x = 0; x < red.width(); ++x) {
            const QColor c = red.pixelColor(x, y);
            if (c.alpha() == 0) continue;
            ASSERT_EQ(c.red(), 255);
            ASSERT_EQ(c.green(), 0);
            ASSERT_EQ(c.blue(), 0);
        }

    // A larger size gives a larger glyph.
    EXPECT_GT(inkBox(render(QStringLiteral("circle"), rect, 24)).width(), ink.width());
}

TEST(Symbols, UnknownNameStillDrawsSomething) {
    const QImage image = render(QStringLiteral("no.such.symbol"), QRectF(0, 0, 64, 64), 20);
    const QRect ink = inkBox(image);
    EXPECT_GT(ink.width(), 8);
    EXPECT_GT(ink.height(), 8);
}

}  // namespace
}  // namespace nuvora
