#pragma once

#include <QList>
#include <QUrl>

#include "platform/DesktopServices.h"

namespace nuvora::testing {

struct FakeDesktopServices final : DesktopServices {
    QList<QUrl> opened;
    QList<QList<QUrl>> revealed;
    bool openUrl(const QUrl& url) override {
        opened.push_back(url);
        return true;
    }
    bool revealFiles(const QList<QUrl>& files) override {
        revealed.push_back(files);
        return true;
    }
};

}  // namespace nuvora::testing
