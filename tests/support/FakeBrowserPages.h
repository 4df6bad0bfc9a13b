#pragma once

#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>

#include "platform/BrowserPages.h"

namespace nuvora::testing {

// Records the pages asked for.
struct FakeBrowserPages final : BrowserPages {
    QList<QPair<QString, QString>> opened;  // (application, address)
    QMutex mutex;
    bool openPage(const QString& applicationID, const QString& address) override {
        QMutexLocker lock(&mutex);
        opened.push_back({applicationID, address});
        return true;
    }
};

}  // namespace nuvora::testing
