#pragma once

#include <QList>
#include <QUrl>

#include "platform/FilePreviewer.h"

namespace nuvora::testing {

// Records every file it is asked to preview.
struct FakeFilePreviewer final : FilePreviewer {
    QList<QUrl> previewed;
    void preview(const QUrl& file) override { previewed.push_back(file); }
};

}  // namespace nuvora::testing
