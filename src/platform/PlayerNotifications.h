#pragma once

#include <QString>
#include <QVariantMap>

#include "base/Signal.h"

namespace nuvora {

// Players that announce their own state: each announcement carries a name
// (which player and what happened) and a dictionary of details, and is
// delivered on the main thread. Only the players themselves are believed.
class PlayerNotifications {
public:
    virtual ~PlayerNotifications() = default;
    Signal<QString, QVariantMap> posted;
};

}  // namespace nuvora
