#pragma once

#include <QHash>

#include "platform/ExtendedAttributes.h"

namespace nuvora::testing {

// Attributes by path and name, with the real backend's size rule.
struct FakeExtendedAttributes final : ExtendedAttributes {
    QHash<QString, QByteArray> values;  // key: path + "\n" + name
    void set(const QString& path, const QString& name, const QByteArray& v) { values[path + '\n' + name] = v; }
    std::optional<QByteArray> read(const QString& path, const QString& name, int maxBytes) const override {
        auto it = values.constFind(path + '\n' + name);
        if (it == values.constEnd() || it->isEmpty() || it->size() > maxBytes) return std::nullopt;
        return *it;
    }
};

}  // namespace nuvora::testing
