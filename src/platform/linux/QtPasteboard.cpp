#include "platform/linux/QtPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace nuvora {

QtPasteboard::QtPasteboard() : clipboard_(QGuiApplication::clipboard()) {
    if (!clipboard_) return;
    changed_ = QObject::connect(clipboard_, &QClipboard::dataChanged, [this] {
        if (!writing_) ++count_;
    });
}

QtPasteboard::~QtPasteboard() { QObject::disconnect(changed_); }

std::optional<QString> QtPasteboard::string() const {
    const QMimeData* data = clipboard_ ? clipboard_->mimeData(QClipboard::Clipboard) : nullptr;
    if (!data || !data->hasText()) return std::nullopt;
    return data->text();
}

std::optional<QImage> QtPasteboard::image() const {
    const QMimeData* data = clipboard_ ? clipboard_->mimeData(QClipboard::Clipboard) : nullptr;
    if (!data || !data->hasImage()) return std::nullopt;
    QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull()) return std::nullopt;
    return image;
}

bool QtPasteboard::isMarkedSecret() const {
    const QMimeData* data = clipboard_ ? clipboard_->mimeData(QClipboard::Clipboard) : nullptr;
    if (!data || !data->hasFormat(QLatin1String(kPasswordManagerHint))) return false;
    return data->data(QLatin1String(kPasswordManagerHint)).trimmed() == "secret";
}

void QtPasteboard::writeString(const QString& text) {
    if (!clipboard_) return;
    writing_ = true;
    clipboard_->setText(text, QClipboard::Clipboard);
    writing_ = false;
    ++count_;
}

void QtPasteboard::writeImage(const QImage& image) {
    if (!clipboard_) return;
    writing_ = true;
    clipboard_->setImage(image, QClipboard::Clipboard);
    writing_ = false;
    ++count_;
}

}  // namespace nuvora
