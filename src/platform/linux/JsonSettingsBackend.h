#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QString>

#include <thread>

#include "base/Task.h"
#include "platform/SettingsBackend.h"

namespace nuvora {

class LogSink;
class Scheduler;

// Settings kept as one JSON object in a file, written atomically (a new file
// renamed over the old), so a crash mid-write never leaves half a file. JSON
// keeps booleans, numbers and texts apart, which the readers rely on.
//
// Whatever stands at the path is treated with care: only a regular file of a
// bounded size is read; a file that does not read as settings is copied aside
// before the first write replaces it (and is left alone if the copy fails); a
// link is written through only onto our own settings; a pipe, device or
// folder at the path is never read nor replaced.
class JsonSettingsBackend final : public SettingsBackend {
public:
    // Writes are gathered and flushed shortly after the last one.
    static constexpr double kFlushDelaySeconds = 0.25;
    // Far above any real settings file; a bigger one is not read.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

    // log, when given, must outlive this backend: its last flush may report.
    JsonSettingsBackend(QString filePath, Scheduler& scheduler, LogSink* log = nullptr);
    ~JsonSettingsBackend() override;
    JsonSettingsBackend(const JsonSettingsBackend&) = delete;
    JsonSettingsBackend& operator=(const JsonSettingsBackend&) = delete;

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
    bool keepAside();
    bool save(const QByteArray& bytes);
    bool replaceLink(const QByteArray& bytes);
    void logLine(const QString& text) const;
    void logSaveFailure(const QString& why);
    // The process can end by exit() with no destructor run (Qt does so when
    // the X server goes away): pending changes are written then too.
    static void flushAllAtExit();

    QString path_;
    Scheduler& scheduler_;
    LogSink* log_;
    const std::thread::id owner_ = std::this_thread::get_id();
    // Read many times a second (by paints and the pointer timer): a hash, not the
    // JSON object's sorted search.
    QHash<QString, QJsonValue> values_;
    bool dirty_ = false;
    // A regular file at the path that did not read as settings: its bytes go
    // aside before our first write.
    bool keepUnreadableCopy_ = false;
    // The file at the path (or behind its link) read as our settings, or we wrote it.
    bool fileIsOurs_ = false;
    bool copyFailureLogged_ = false;
    bool refusalLogged_ = false;
    bool saveFailureLogged_ = false;  // since the last change
    TaskSlot pendingFlush_;
};

}  // namespace nuvora
