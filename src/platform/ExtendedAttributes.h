#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace nuvora {

// Reads the extended attributes applications store on files. Names are given
// without a namespace; the backend puts them where its system keeps user
// attributes.
class ExtendedAttributes {
public:
    virtual ~ExtendedAttributes() = default;
    // The attribute's bytes; nothing when it is missing, empty, longer than
    // maxBytes, or the file cannot be read.
    virtual std::optional<QByteArray> read(const QString& path, const QString& name, int maxBytes) const = 0;
};

}  // namespace nuvora
