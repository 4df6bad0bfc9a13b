#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace nuvora {

class FilePreviewer;

// Turns shelf files into PDF, PNG or JPEG files written next to their sources.
// It never writes over a file: each output is created new, under the first
// free name of name.ext, name_1.ext ... name_99.ext.
class FileDropConverter final {
public:
    enum class ConvertFormat { pdf, png, jpeg };

    // "PDF", "PNG", "JPEG": also the word of the panel's notice.
    static QString rawValue(ConvertFormat format);
    // Exact, case-sensitive match of a raw value.
    static std::optional<ConvertFormat> fromRawValue(const QString& raw);
    // "pdf", "png", "jpg".
    static QString fileExtension(ConvertFormat format);

    explicit FileDropConverter(FilePreviewer& previewer);
    FileDropConverter(const FileDropConverter&) = delete;
    FileDropConverter& operator=(const FileDropConverter&) = delete;

    static FileDropConverter& shared();

    // The files written, in the order of their sources; a source that fails is
    // left out. Synchronous.
    QList<QUrl> convert(const QList<QUrl>& urls, ConvertFormat format);

    // Shows the file in the desktop's previewer; returns at once.
    void quickLook(const QUrl& url);

private:
    std::optional<QUrl> convertSingle(const QUrl& url, ConvertFormat format);

    FilePreviewer& previewer_;
};

}  // namespace nuvora
