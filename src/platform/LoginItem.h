#pragma once

#include <QString>

#include <optional>

namespace nuvora {

// The program's own entry among the programs the desktop starts at login.
class LoginItem {
public:
    enum class Status { enabled, notRegistered, notFound };

    virtual ~LoginItem() = default;
    virtual Status status() const = 0;
    // Each returns the reason on failure, nothing on success.
    virtual std::optional<QString> registerItem() = 0;
    virtual std::optional<QString> unregisterItem() = 0;
};

}  // namespace nuvora
