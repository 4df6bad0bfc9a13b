#pragma once

#include <QDBusConnection>

#include "platform/ScriptRunner.h"
#include "platform/linux/MprisClient.h"

namespace nuvora {

// Linux has no automation scripting. This bridge recognises the scripts the
// island sends to Spotify (the track query, the playback commands, the
// position and artwork questions) and the browsers' media-tab scans, and
// answers them from the players' MPRIS entries in the form the scripts print.
// Any other script answers nothing. A script gets its answer within the time
// limit or none, so a hung player cannot stall whoever waits for it.
class MprisScriptBridge final : public ScriptRunner {
public:
    static constexpr int kDefaultLimitMs = 10000;

    explicit MprisScriptBridge(QDBusConnection bus = QDBusConnection::sessionBus(), int limitMs = kDefaultLimitMs);

    std::optional<QString> run(const QString& script) override;

private:
    std::optional<QString> runPlayerScript(const QString& app, const QString& body, int limitMs);
    std::optional<QString> runTabScan(const QString& browser, const QString& script, int limitMs);

    MprisClient client_;
    int limitMs_;
};

}  // namespace nuvora
