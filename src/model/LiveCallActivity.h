#pragma once

#include <QDateTime>
#include <QString>

namespace nuvora {

// An ongoing call or voice recording.
struct LiveCallActivity {
    QString callerName;
    QString appName;
    QDateTime startDate;
    bool isMicMuted = false;
    bool isSpeakerOn = false;
    bool isVoiceMemo = false;

    friend bool operator==(const LiveCallActivity&, const LiveCallActivity&) = default;
};

}  // namespace nuvora
