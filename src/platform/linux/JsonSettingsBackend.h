#pragma once

#include <QHash>
#include <QJsonValue>
#include <QString>

#include "base/Task.h"
#include "platform/SettingsBackend.h"

namespace nuvora {

class LogSink;
class Scheduler;

// Settings kept as one JSON object in a file, written atomically (a new file
// renamed over the old), so a crash mid-write never leaves half a file. JSON
// keeps booleans, numbers and texts apart, which the readers rely on.
class JsonSettingsBackend final : public SettingsBackend {
public:
    // Writes are gathered and flushed shortly after the last one.
    static constexpr double kFlushDelaySeconds = 0.25;

    JsonSettingsBackend(QString filePath, Scheduler& scheduler, LogSink* log = nullptr);
    ~JsonSettingsBackend() override;

    // ~/.config/nuvora-island/settings.json (or under $XDG_CONFIG_HOME).
    static QString defaultFilePath();

    std::optional<QJsonValue> value(const QString& key) const override;
    void setValue(const QString& key, const QJsonValue& value) override;
    void remove(const QString& key) override;
    void flush() override;

    const QString& filePath() const { return path_; }

private:
    void load();
    void scheduleFlush();

    QString path_;
    Scheduler& scheduler_;
    LogSink* log_;
    // Read many times a second (by paints and the pointer timer): a hash, not the
    // JSON object's sorted search.
    QHash<QString, QJsonValue> values_;
    bool dirty_ = false;
    bool keepUnreadableCopy_ = false;
    TaskSlot pendingFlush_;
};

}  // namespace nuvora
