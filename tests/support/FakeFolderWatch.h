#pragma once

#include <QStringList>

#include "platform/FolderWatch.h"

namespace nuvora::testing {

// Watches succeed while `available`; the test fires changes itself.
struct FakeFolderWatch final : FolderWatch {
    bool available = true;
    QStringList attempts;
    bool watch(const QString& folder) override {
        attempts.push_back(folder);
        return available;
    }
    void fire() { changed.notify(); }
};

}  // namespace nuvora::testing
