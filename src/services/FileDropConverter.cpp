#include "services/FileDropConverter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringDecoder>
#include <QTextDocument>
#include <QTextFrame>
#include <QAbstractTextDocumentLayout>

#include "base/Shared.h"
#include "platform/FilePreviewer.h"
#include "ui/Fonts.h"

namespace nuvora {

namespace {

// The extensions read as plain text when a PDF is asked for.
bool isTextExtension(const QString& lowerExtension) {
    static const QStringList text = {
        QStringLiteral("txt"), QStringLiteral("md"),  QStringLiteral("rtf"),  QStringLiteral("html"),
        QStringLiteral("htm"), QStringLiteral("csv"), QStringLiteral("json"), QStringLiteral("xml"),
        QStringLiteral("swift"),
    };
    return text.contains(lowerExtension);
}

struct SourceName {
    QString extension;  // as written, without the dot; empty when none
    QString base;       // the path without ".extension"
};

// A dot that starts the file name begins no extension (".profile").
SourceName splitSource(const QString& path) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) return {QString(), path};
    const QString extension = name.mid(dot + 1);
    return {extension, path.left(path.size() - extension.size() - 1)};
}

// Writes data to a file that did not exist before: base.ext, else the first
// free base_n.ext for n up to 99. Another file is never opened for writing; a
// write that fails takes back only the file it created.
std::optional<QUrl> writeNewFile(const QString& base, const QString& extension, const QByteArray& data) {
    for (int n = 0; n <= 99; ++n) {
        const QString path = n == 0 ? QStringLiteral("%1.%2").arg(base, extension)
                                    : QStringLiteral("%1_%2.%3").arg(base).arg(n).arg(extension);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Taken: try the next name. Anything else (a folder we may not
            // write, a missing folder) fails the same way for every name.
            if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) continue;
            return std::nullopt;
        }
        const bool written = file.write(data) == data.size() && file.flush();
        file.close();
        if (!written || file.error() != QFileDevice::NoError) {
            file.remove();
            return std::nullopt;
        }
        return QUrl::fromLocalFile(path);
    }
    return std::nullopt;
}

std::optional<QImage> readImage(const QString& path) {
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}

std::optional<QByteArray> encodeImage(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0) writer.setQuality(quality);
    // JPEG has no alpha: a transparent area turns black unless laid on white.
    QImage source = image;
    if (qstrcmp(format, "jpeg") == 0 && image.hasAlphaChannel()) {
        source = QImage(image.size(), QImage::Format_RGB32);
        source.setDevicePixelRatio(image.devicePixelRatio());
        source.fill(Qt::white);
        QPainter painter(&source);
        painter.drawImage(0, 0, image);
    }
    if (!writer.write(source)) return std::nullopt;
    return bytes;
}

// One page the size of the image, one image pixel a point.
std::optional<QByteArray> imagePdf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    const QSizeF points(image.width(), image.height());
    writer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer)) return std::nullopt;
    painter.drawImage(QRectF(QPointF(0, 0), points), image);
    if (!painter.end()) return std::nullopt;
    return bytes;
}

// The text as it is (markup not read) on pages of 540 x 740 points in the
// 12-point system font, as many pages as it takes.
std::optional<QByteArray> textPdf(const QString& text) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    const QSizeF page(540, 740);
    writer.setPageSize(QPageSize(page, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));

    QTextDocument document;
    // Laid out in points, so the page size below is the page in the file.
    document.documentLayout()->setPaintDevice(&writer);
    QFont font = fonts::system(12);
    font.setPointSizeF(12);
    document.setDefaultFont(font);
    document.setPlainText(text);
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setMargin(5);
    document.rootFrame()->setFrameFormat(frame);
    document.setPageSize(page);
    document.print(&writer);
    if (bytes.isEmpty()) return std::nullopt;
    return bytes;
}

std::optional<QString> readUtf8(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

}  // namespace

QString FileDropConverter::rawValue(ConvertFormat format) {
    switch (format) {
        case ConvertFormat::pdf: return QStringLiteral("PDF");
        case ConvertFormat::png: return QStringLiteral("PNG");
        case ConvertFormat::jpeg: return QStringLiteral("JPEG");
    }
    return {};
}

std::optional<FileDropConverter::ConvertFormat> FileDropConverter::fromRawValue(const QString& raw) {
    for (ConvertFormat f : {ConvertFormat::pdf, ConvertFormat::png, ConvertFormat::jpeg}) {
        if (rawValue(f) == raw) return f;
    }
    return std::nullopt;
}

QString FileDropConverter::fileExtension(ConvertFormat format) {
    switch (format) {
        case ConvertFormat::pdf: return QStringLiteral("pdf");
        case ConvertFormat::png: return QStringLiteral("png");
        case ConvertFormat::jpeg: return QStringLiteral("jpg");
    }
    return {};
}

FileDropConverter::FileDropConverter(FilePreviewer& previewer) : previewer_(previewer) {}

FileDropConverter& FileDropConverter::shared() { return Shared<FileDropConverter>::get(); }

QList<QUrl> FileDropConverter::convert(const QList<QUrl>& urls, ConvertFormat format) {
    QList<QUrl> written;
    for (const QUrl& url : urls) {
        if (std::optional<QUrl> out = convertSingle(url, format)) written.push_back(*out);
    }
    return written;
}

std::optional<QUrl> FileDropConverter::convertSingle(const QUrl& url, ConvertFormat format) {
    if (!url.isLocalFile()) return std::nullopt;
    const QString path = url.toLocalFile();
    const SourceName source = splitSource(path);
    const QString extension = fileExtension(format);
    // Everything is made in memory first, so a source that fails writes nothing.
    std::optional<QByteArray> data;
    switch (format) {
        case ConvertFormat::png:
            if (auto image = readImage(path)) data = encodeImage(*image, "png", -1);
            break;
        case ConvertFormat::jpeg:
            if (auto image = readImage(path)) data = encodeImage(*image, "jpeg", 90);
            break;
        case ConvertFormat::pdf:
            if (auto image = readImage(path)) data = imagePdf(*image);
            if (!data && isTextExtension(source.extension.toLower())) {
                if (auto text = readUtf8(path)) data = textPdf(*text);
            }
            break;
    }
    if (!data) return std::nullopt;
    return writeNewFile(source.base, extension, *data);
}

void FileDropConverter::quickLook(const QUrl& url) { previewer_.preview(url); }

}  // namespace nuvora
