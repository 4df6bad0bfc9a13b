#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace nuvora {

// The download the island shows as a live activity.
struct LiveDownloadActivity {
    QString fileName;
    double progress = 0;  // 0...1; 1 once complete, unchanged when cancelled
    QString detailText;
    std::optional<QUrl> fileURL;
    bool isCompleted = false;
    bool isCancelled = false;
    bool isPaused = false;
    bool isDemo = false;

    friend bool operator==(const LiveDownloadActivity&, const LiveDownloadActivity&) = default;
};

}  // namespace nuvora
