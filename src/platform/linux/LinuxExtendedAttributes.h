#pragma once

#include "platform/ExtendedAttributes.h"

namespace nuvora {

// Extended attributes in Linux's "user." namespace; read-only.
class LinuxExtendedAttributes final : public ExtendedAttributes {
public:
    std::optional<QByteArray> read(const QString& path, const QString& name, int maxBytes) const override;
};

}  // namespace nuvora
