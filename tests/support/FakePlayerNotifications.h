#pragma once

#include "platform/PlayerNotifications.h"

namespace nuvora::testing {

// Announcements a test posts as if a player had sent them.
class FakePlayerNotifications final : public PlayerNotifications {
public:
    void post(const QString& name, const QVariantMap& userInfo) { posted.notify(name, userInfo); }
};

}  // namespace nuvora::testing
