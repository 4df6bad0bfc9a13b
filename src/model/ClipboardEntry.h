#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

namespace nuvora {

// One copied text or image of the clipboard history. Entries are equal only
// when their ids are: the same text copied twice makes two entries.
struct ClipboardEntry {
    // Draws a fresh id.
    ClipboardEntry(std::optional<QString> copiedText, std::optional<QImage> copiedImage, QDateTime copiedAt)
        : id(QUuid::createUuid()),
          text(std::move(copiedText)),
          image(std::move(copiedImage)),
          timestamp(std::move(copiedAt)) {}

    QUuid id;
    std::optional<QString> text;  // exactly as copied, not trimmed
    std::optional<QImage> image;
    QDateTime timestamp;

    // A one-line label: "Copied Image" without text, else the trimmed text with
    // line feeds as spaces, cut to 64 characters (as the reader counts them)
    // followed by "…".
    QString previewTitle() const;

    friend bool operator==(const ClipboardEntry& a, const ClipboardEntry& b) { return a.id == b.id; }
};

}  // namespace nuvora
