/*
 * Puts small real files into a temporary folder, converts them, and checks both the list of URLs
 * that convert() returns and what is then found on disk. A test places its sources with
 * writeImage() or writeBytes(), calls the converter, and reads the outcome back through bytes(),
 * files() or an image reader. The returned list is the success report: a source that fails adds no
 * URL and leaves no file. Results land beside their source under its base name, with a number
 * added when that name is taken.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <unistd.h>

#include "services/FileDropConverter.h"
#include "support/FakeFilePreviewer.h"

namespace nuvora::testing {
namespace {

using Format = FileDropConverter::ConvertFormat;

// GoogleTest builds a new fixture for each test, so each has its own folder and the numbered names
// of one test cannot disturb another. The previewer is declared before the converter because the
// converter is constructed from it.
struct FileDropConverterTest : ::testing::Test {
    QTemporaryDir dir;
    FakeFilePreviewer previewer;
    FileDropConverter converter{previewer};

    QString path(const QString& name) const { return dir.filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

    // A failed ASSERT in a helper returns from the helper alone, so the test body still goes on
    // with the source absent.
    void writeImage(const QString& name, const char* format, QSize size = {40, 30}) const {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(10, 132, 255));
        for (int x = 0; x < size.width(); ++x) image.setPixelColor(x, 0, Qt::white);
        ASSERT_TRUE(image.save(path(name), format));
    }
    // WriteOnly truncates a file that already exists. The QFile closes when it goes out of scope,
    // so the bytes are flushed before a conversion reads them.
    void writeBytes(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives an empty array, the same as an empty file, so compare
    // with known content rather than with emptiness.
    QByteArray bytes(const QString& name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Hidden files are listed too, so a temporary dot file left behind by a failed conversion
    // shows up. Sorting by name makes two listings comparable.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

// Counts page objects by searching the raw PDF text, which works while those objects are stored
// uncompressed. Latin-1 maps each byte to one character, so binary streams cannot upset the
// decoding.
int pdfPageCount(const QByteArray& pdf) {
    // The lookahead keeps the page tree out of the count: "/Type /Page" matches, while "/Type
    // /Pages" is refused because of the "s".
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    int n = 0;
    for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next()) ++n;
    return n;
}

// Raw values are matched with their case, and they are separate from extensions: JPEG has the raw
// value "JPEG" but the extension "jpg", so "JPG" names no format.
TEST(FileDropConverterFormatTest, RawValuesMatchExactly) {
    EXPECT_EQ(FileDropConverter::rawValue(Format::pdf), QStringLiteral("PDF"));
    EXPECT_EQ(FileDropConverter::rawValue(Format::jpeg), QStringLiteral("JPEG"));
    EXPECT_EQ(FileDropConverter::fileExtension(Format::jpeg), QStringLiteral("jpg"));
    EXPECT_EQ(FileDropConverter::fromRawValue(QStringLiteral("PNG")), Format::png);
    EXPECT_EQ(FileDropConverter::fromRawValue(QStringLiteral("png")), std::nullopt);
    EXPECT_EQ(FileDropConverter::fromRawValue(QStringLiteral("JPG")), std::nullopt);
}

// The upper-case source extension is accepted, and the result takes the lower-case extension of
// the target format.
TEST_F(FileDropConverterTest, ImagesBecomePngAndJpegBesideTheirSource) {
    writeImage(QStringLiteral("photo.JPG"), "jpeg");
    writeImage(QStringLiteral("shot.png"), "png");
    const QByteArray source = bytes(QStringLiteral("photo.JPG"));

    EXPECT_EQ(converter.convert({url(QStringLiteral("photo.JPG"))}, Format::png),
              QList<QUrl>{url(QStringLiteral("photo.png"))});
    QImageReader png(path(QStringLiteral("photo.png")));
    // The reader reports a format when its handler recognises the content, so a JPEG merely
    // renamed to .png would not pass.
    EXPECT_EQ(png.format(), "png");
    EXPECT_EQ(png.read().size(), QSize(40, 30));
    EXPECT_EQ(bytes(QStringLiteral("photo.JPG")), source) << "the source is never touched";

    EXPECT_EQ(converter.convert({url(QStringLiteral("shot.png"))}, Format::jpeg),
              QList<QUrl>{url(QStringLiteral("shot.jpg"))});
    QImageReader jpeg(path(QStringLiteral("shot.jpg")));
    EXPECT_EQ(jpeg.format(), "jpeg");
    const QImage decoded = jpeg.read();
    EXPECT_EQ(decoded.size(), QSize(40, 30));
    // JPEG is lossy, so the blue channel, filled with 255, may come back as low as 247.
    EXPECT_LE(qAbs(decoded.pixelColor(20, 20).blue() - 255), 8);
}

TEST_F(FileDropConverterTest, NeverWritesOverAFileAndFindsTheNextFreeName) {
    writeImage(QStringLiteral("name.png"), "png");
    const QByteArray source = bytes(QStringLiteral("name.png"));
    // Converting PNG to PNG aims at the source's own name. That name is taken, so numbering starts
    // at _1.
    EXPECT_EQ(converter.convert({url(QStringLiteral("name.png"))}, Format::png),
              QList<QUrl>{url(QStringLiteral("name_1.png"))});
    EXPECT_EQ(converter.convert({url(QStringLiteral("name.png"))}, Format::png),
              QList<QUrl>{url(QStringLiteral("name_2.png"))});
    // A file that appeared under the next name is skipped and kept as it was.
    writeBytes(QStringLiteral("name_3.png"), "precious");
    EXPECT_EQ(converter.convert({url(QStringLiteral("name.png"))}, Format::png),
              QList<QUrl>{url(QStringLiteral("name_4.png"))});
    EXPECT_EQ(bytes(QStringLiteral("name_3.png")), QByteArray("precious"));
    EXPECT_EQ(bytes(QStringLiteral("name.png")), source);

    // With every one of the 99 numbered names taken there is no result.
    for (int n = 5; n <= 99; ++n) writeBytes(QStringLiteral("name_%1.png").arg(n), "taken");
    // At this point the folder holds name.png and name_1 to name_99, 100 files in all. The equal
    // listing afterwards rules out both a name_100.png and a leftover partial file.
    const QStringList before = files();
    EXPECT_TRUE(converter.convert({url(QStringLiteral("name.png"))}, Format::png).isEmpty());
    EXPECT_EQ(files(), before);
    EXPECT_EQ(bytes(QStringLiteral("name_99.png")), QByteArray("taken"));
}

// One pixel becomes one PDF point, so a 200 by 120 image must give a page box of 200 by 120.
TEST_F(FileDropConverterTest, AnImageBecomesOnePdfPageOfItsSize) {
    writeImage(QStringLiteral("scan.png"), "png", {200, 120});
    ASSERT_EQ(converter.convert({url(QStringLiteral("scan.png"))}, Format::pdf),
              QList<QUrl>{url(QStringLiteral("scan.pdf"))});
    const QByteArray pdf = bytes(QStringLiteral("scan.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(pdfPageCount(pdf), 1);
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox \\[([-0-9. ]+)\\]")).match(QString::fromLatin1(pdf));
    ASSERT_TRUE(box.hasMatch());
    // A box such as [0 0 200 120] splits into left, bottom, right and top. The size is taken from
    // differences, so the origin need not be zero, and the count of four is asserted before the
    // indexing.
    const QStringList corners = box.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(corners.size(), 4);
    EXPECT_NEAR(corners[2].toDouble() - corners[0].toDouble(), 200, 0.01) << box.captured(0).toStdString();
    EXPECT_NEAR(corners[3].toDouble() - corners[1].toDouble(), 120, 0.01) << box.captured(0).toStdString();
}

TEST_F(FileDropConverterTest, TextFilesBecomePdfOnlyAndEveryPageIsKept) {
    writeBytes(QStringLiteral("notes.TXT"), "Shopping list\nmilk\n");
    writeBytes(QStringLiteral("notes.log"), "log line\n");
    // In UTF-8 the byte E9 opens a three-byte sequence, and the space after it cannot continue
    // one, so the text is invalid and the whole file is refused.
    writeBytes(QStringLiteral("broken.txt"), "caf\xe9 latin-1, not UTF-8\n");
    EXPECT_EQ(converter.convert({url(QStringLiteral("notes.TXT"))}, Format::pdf),
              QList<QUrl>{url(QStringLiteral("notes.pdf"))});
    EXPECT_EQ(pdfPageCount(bytes(QStringLiteral("notes.pdf"))), 1);
    // The extension decides here: the log file holds plain valid text and is still refused.
    EXPECT_TRUE(converter.convert({url(QStringLiteral("notes.log"))}, Format::pdf).isEmpty());
    EXPECT_TRUE(converter.convert({url(QStringLiteral("broken.txt"))}, Format::pdf).isEmpty());
    EXPECT_TRUE(converter.convert({url(QStringLiteral("notes.TXT"))}, Format::png).isEmpty());
    EXPECT_TRUE(converter.convert({url(QStringLiteral("notes.TXT"))}, Format::jpeg).isEmpty());

    // About fifty lines fit a page: 225 lines take five pages, none is cut.
    QByteArray longText;
    // Five pages means about 45 to 56 lines on each: 225 / 5 = 45, while 57 lines a page would
    // need only four. A change of font, margin or line spacing can therefore break this count.
    for (int i = 1; i <= 225; ++i) longText += "Line " + QByteArray::number(i) + "\n";
    writeBytes(QStringLiteral("long.md"), longText);
    ASSERT_EQ(converter.convert({url(QStringLiteral("long.md"))}, Format::pdf).size(), 1);
    EXPECT_EQ(pdfPageCount(bytes(QStringLiteral("long.pdf"))), 5);
}

TEST_F(FileDropConverterTest, FailedSourcesAreLeftOutAndWriteNothing) {
    writeImage(QStringLiteral("a.png"), "png");
    writeBytes(QStringLiteral("b.png"), "not an image at all");
    writeImage(QStringLiteral("c.bmp"), "bmp");
    // The result keeps the input order but closes the gaps, so four sources give two URLs and
    // positions in the two lists do not correspond.
    const QList<QUrl> written = converter.convert(
        {url(QStringLiteral("a.png")), url(QStringLiteral("b.png")), url(QStringLiteral("missing.png")),
         url(QStringLiteral("c.bmp"))},
        Format::jpeg);
    EXPECT_EQ(written, (QList<QUrl>{url(QStringLiteral("a.jpg")), url(QStringLiteral("c.jpg"))}));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("b.jpg"))));
    EXPECT_TRUE(converter.convert({}, Format::pdf).isEmpty());
}

// Root may write anywhere; the conversion runs as an ordinary user's file
// access for this thread.
class AsOrdinaryUser {
public:
    // setfsuid changes the identity used for file access and leaves the effective user id at 0,
    // which is what lets the destructor switch back. Leaving id 0 also drops root's right to
    // bypass file permissions. Without root nothing changes, since the folder's mode already
    // applies.
    AsOrdinaryUser() : wasRoot_(geteuid() == 0) {
        if (wasRoot_) setfsuid(65534);
    }
    ~AsOrdinaryUser() {
        if (wasRoot_) setfsuid(0);
    }

private:
    bool wasRoot_;
};

TEST_F(FileDropConverterTest, AReadOnlyFolderGivesNoResultAndStaysAsItWas) {
    writeImage(QStringLiteral("photo.png"), "png");
    // Everyone may read the source, so under the other user id the conversion fails at writing and
    // not at reading.
    ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("photo.png")),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // The folder stays listable and enterable for everyone but loses its write bits. This must
    // follow writeImage(), which still needs to create a file there.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    const QStringList before = files();
    QList<QUrl> written;
    {
        // The inner block ends the switched identity before the folder's mode is changed back,
        // which the other user id could not do.
        AsOrdinaryUser user;
        written = converter.convert({url(QStringLiteral("photo.png"))}, Format::pdf);
    }
    // Write access returns before the fixture is destroyed, because QTemporaryDir cannot delete
    // entries from a read-only folder.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(files(), before);
}

// The file is not created first: the URL has to arrive at the previewer unchanged and exactly
// once.
TEST_F(FileDropConverterTest, QuickLookHandsTheFileToThePreviewer) {
    converter.quickLook(url(QStringLiteral("photo.png")));
    EXPECT_EQ(previewer.previewed, QList<QUrl>{url(QStringLiteral("photo.png"))});
}

}  // namespace
}  // namespace nuvora::testing
