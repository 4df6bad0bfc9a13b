#pragma once

#include <QImage>
#include <QString>

#include <optional>

#include "platform/Pasteboard.h"

namespace nuvora::testing {

// A clipboard the test fills: copy() and copyImage() act as another program's
// copy; the monitor's writes are recorded and count one change each.
class FakePasteboard final : public Pasteboard {
public:
    std::int64_t changeCount() const override { return count; }
    std::optional<QString> string() const override { return text; }
    std::optional<QImage> image() const override { return picture; }
    bool isMarkedSecret() const override { return secret; }
    void writeString(const QString& value) override {
        set(value, std::nullopt, false);
        ++writes;
    }
    void writeImage(const QImage& value) override {
        set(std::nullopt, value, false);
        ++writes;
    }

    void copy(const QString& value, bool markedSecret = false) { set(value, std::nullopt, markedSecret); }
    void copyImage(const QImage& value) { set(std::nullopt, value, false); }
    void set(std::optional<QString> t, std::optional<QImage> i, bool markedSecret) {
        text = std::move(t);
        picture = std::move(i);
        secret = markedSecret;
        ++count;
    }

    std::int64_t count = 0;
    std::optional<QString> text;
    std::optional<QImage> picture;
    bool secret = false;
    int writes = 0;
};

}  // namespace nuvora::testing
