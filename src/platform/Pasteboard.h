#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>

namespace nuvora {

// The desktop's clipboard. Main thread only.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // Grows by one at every change of the clipboard's contents; a write of
    // ours counts as exactly one change.
    virtual std::int64_t changeCount() const = 0;

    // The plain text on the clipboard; nothing when it holds none.
    virtual std::optional<QString> string() const = 0;
    // An image made from the clipboard's contents; nothing when none can be.
    virtual std::optional<QImage> image() const = 0;
    // The copying program marked the contents as secret (a password manager's
    // hint), so they are not to be kept.
    virtual bool isMarkedSecret() const = 0;

    // Replace the contents with the text, or the image.
    virtual void writeString(const QString& text) = 0;
    virtual void writeImage(const QImage& image) = 0;
};

}  // namespace nuvora
