#pragma once

#include <QList>
#include <QString>

#include "platform/Notifications.h"

namespace nuvora::testing {

struct FakeNotifications final : Notifications {
    struct Posted {
        QString title;
        QString body;
        QString sound;
    };
    QList<Posted> posted;
    void post(const QString& title, const QString& body, const QString& soundName) override {
        posted.push_back({title, body, soundName});
    }
};

}  // namespace nuvora::testing
