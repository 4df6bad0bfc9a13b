#pragma once

#include <QString>

namespace nuvora {

// The desktop's notifications: a title, a body and a sound by the names the
// island uses ("Glass"). Returns at once; failures are silent.
class Notifications {
public:
    virtual ~Notifications() = default;
    virtual void post(const QString& title, const QString& body, const QString& soundName) = 0;
};

}  // namespace nuvora
