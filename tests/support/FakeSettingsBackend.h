#pragma once

#include <QHash>

#include "platform/SettingsBackend.h"

namespace nuvora::testing {

// An in-memory store that counts writes and flushes.
class FakeSettingsBackend final : public SettingsBackend {
public:
    std::optional<QJsonValue> value(const QString& key) const override {
        auto it = values.constFind(key);
        if (it == values.constEnd()) return std::nullopt;
        return *it;
    }
    void setValue(const QString& key, const QJsonValue& v) override {
        values.insert(key, v);
        ++writeCount;
    }
    void remove(const QString& key) override { values.remove(key); }
    void flush() override { ++flushCount; }

    QHash<QString, QJsonValue> values;
    int writeCount = 0;
    int flushCount = 0;
};

}  // namespace nuvora::testing
