#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace nuvora {

// The user's key-value store. Booleans, numbers and texts keep their types;
// anything else a key may hold (arrays, objects, null) comes back as it is, for
// the reader to reject.
class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;

    // Nothing when the key holds no value.
    virtual std::optional<QJsonValue> value(const QString& key) const = 0;
    // Replaces whatever the key held; visible to the next value() at once.
    virtual void setValue(const QString& key, const QJsonValue& value) = 0;
    virtual void remove(const QString& key) = 0;
    // Writes pending changes to lasting storage now.
    virtual void flush() = 0;
};

}  // namespace nuvora
