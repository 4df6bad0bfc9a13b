#include "platform/linux/JsonSettingsBackend.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>

#include "base/Scheduler.h"
#include "platform/LogSink.h"

namespace nuvora {

namespace {
// JSON has no NaN or infinity; such a number is kept in memory for this run
// and written as null, which reads back as the setting's default.
QJsonValue storable(const QJsonValue& v) {
    if (v.isDouble() && !std::isfinite(v.toDouble())) return QJsonValue(QJsonValue::Null);
    return v;
}
}  // namespace

JsonSettingsBackend::JsonSettingsBackend(QString filePath, Scheduler& scheduler, LogSink* log)
    : path_(std::move(filePath)), scheduler_(scheduler), log_(log) {
    load();
}

JsonSettingsBackend::~JsonSettingsBackend() { flush(); }

QString JsonSettingsBackend::defaultFilePath() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/nuvora-island/settings.json");
}

void JsonSettingsBackend::load() {
    QFile file(path_);
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) {
        keepUnreadableCopy_ = true;
        return;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        // Keep the user's file aside before our first write replaces it.
        keepUnreadableCopy_ = true;
        if (log_) log_->line(QStringLiteral("Settings file unreadable, using defaults: ") + path_);
        return;
    }
    const QJsonObject stored = doc.object();
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) values_.insert(it.key(), it.value());
}

std::optional<QJsonValue> JsonSettingsBackend::value(const QString& key) const {
    auto it = values_.constFind(key);
    if (it == values_.constEnd()) return std::nullopt;
    return it.value();
}

void JsonSettingsBackend::setValue(const QString& key, const QJsonValue& value) {
    values_.insert(key, value);
    scheduleFlush();
}

void JsonSettingsBackend::remove(const QString& key) {
    values_.remove(key);
    scheduleFlush();
}

void JsonSettingsBackend::scheduleFlush() {
    dirty_ = true;
    if (!pendingFlush_.isPending()) {
        pendingFlush_ = scheduler_.afterSeconds(kFlushDelaySeconds, [this] { flush(); });
    }
}

void JsonSettingsBackend::flush() {
    pendingFlush_.cancel();
    if (!dirty_) return;
    const QFileInfo info(path_);
    if (!QDir().mkpath(info.absolutePath())) {
        if (log_) log_->line(QStringLiteral("Settings not saved: cannot create ") + info.absolutePath());
        return;
    }
    if (keepUnreadableCopy_) {
        const QString aside = path_ + QStringLiteral(".unreadable-") +
                              QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QFile::copy(path_, aside);
        keepUnreadableCopy_ = false;
    }
    QJsonObject out;
    for (auto it = values_.constBegin(); it != values_.constEnd(); ++it) out.insert(it.key(), storable(it.value()));
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(out).toJson(QJsonDocument::Indented)) < 0 ||
        !file.commit()) {
        if (log_) log_->line(QStringLiteral("Settings not saved: ") + file.errorString());
        return;  // stays dirty; the next write tries again
    }
    dirty_ = false;
}

}  // namespace nuvora
