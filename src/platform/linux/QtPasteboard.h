#pragma once

#include <QMetaObject>

#include "platform/Pasteboard.h"

class QClipboard;

namespace nuvora {

// The desktop's clipboard through QClipboard. Qt tells of changes but keeps
// no count, so the count here grows at each change Qt reports, and by exactly
// one for a write of ours (whatever Qt reports while it is made).
class QtPasteboard final : public Pasteboard {
public:
    QtPasteboard();
    ~QtPasteboard() override;
    QtPasteboard(const QtPasteboard&) = delete;
    QtPasteboard& operator=(const QtPasteboard&) = delete;

    std::int64_t changeCount() const override { return count_; }
    std::optional<QString> string() const override;
    std::optional<QImage> image() const override;
    bool isMarkedSecret() const override;
    void writeString(const QString& text) override;
    void writeImage(const QImage& image) override;

    // The format a password manager sets to "secret" beside what it copies.
    static constexpr const char* kPasswordManagerHint = "x-kde-passwordManagerHint";

private:
    QClipboard* clipboard_ = nullptr;
    QMetaObject::Connection changed_;
    std::int64_t count_ = 0;
    bool writing_ = false;
};

}  // namespace nuvora
