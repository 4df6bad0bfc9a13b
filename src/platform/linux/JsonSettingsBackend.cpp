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
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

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

// The live backends, for the flush at exit. Never destroyed, so it is still
// there however late exit() runs.
std::mutex& liveMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::vector<JsonSettingsBackend*>& live() {
    static auto* backends = new std::vector<JsonSettingsBackend*>;
    return *backends;
}

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }
}  // namespace

JsonSettingsBackend::JsonSettingsBackend(QString filePath, Scheduler& scheduler, LogSink* log)
    : path_(std::move(filePath)), scheduler_(scheduler), log_(log) {
    load();
    static const bool atExitInstalled = std::atexit(&JsonSettingsBackend::flushAllAtExit) == 0;
    (void)atExitInstalled;
    const std::lock_guard lock(liveMutex());
    live().push_back(this);
}

JsonSettingsBackend::~JsonSettingsBackend() {
    {
        const std::lock_guard lock(liveMutex());
        std::erase(live(), this);
    }
    flush();
}

void JsonSettingsBackend::flushAllAtExit() {
    const std::lock_guard lock(liveMutex());
    for (JsonSettingsBackend* backend : live()) {
        // Its state belongs to its own thread; exit() from another one leaves it.
        if (backend->owner_ == std::this_thread::get_id()) backend->flush();
    }
}

QString JsonSettingsBackend::defaultFilePath() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/nuvora-island/settings.json");
}

void JsonSettingsBackend::logLine(const QString& text) const {
    if (log_) log_->line(text);
}

// The same changes tried again without a change between (the destructor's
// flush after the composition's last one) fail quietly: once is enough.
void JsonSettingsBackend::logSaveFailure(const QString& why) {
    if (!saveFailureLogged_) logLine(QStringLiteral("Settings not saved: ") + why);
    saveFailureLogged_ = true;
}

void JsonSettingsBackend::load() {
    // Opened without waiting and checked before any read: a pipe would block
    // the start for ever, a device would be read without end.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) return;  // nothing there yet (or a link to nothing)
    const QString unreadable = QStringLiteral("Settings file unreadable, using defaults: ") + path_;
    if (fd < 0) {
        keepUnreadableCopy_ = QFileInfo(path_).isFile();
        logLine(unreadable);
        return;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        logLine(unreadable);
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        logLine(unreadable);
        return;
    }
    // Read one byte past the bound, in case the file grew since fstat.
    const QByteArray bytes = st.st_size > kMaxFileBytes ? QByteArray() : file.read(kMaxFileBytes + 1);
    const bool tooBig = st.st_size > kMaxFileBytes || bytes.size() > kMaxFileBytes;
    QJsonParseError error{};
    const QJsonDocument doc = tooBig ? QJsonDocument() : QJsonDocument::fromJson(bytes, &error);
    if (tooBig || error.error != QJsonParseError::NoError || !doc.isObject()) {
        // Keep the user's file aside before our first write replaces it.
        keepUnreadableCopy_ = true;
        logLine(unreadable);
        return;
    }
    fileIsOurs_ = true;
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
    saveFailureLogged_ = false;
    if (!pendingFlush_.isPending()) {
        pendingFlush_ = scheduler_.afterSeconds(kFlushDelaySeconds, [this] { flush(); });
    }
}

void JsonSettingsBackend::flush() {
    pendingFlush_.cancel();
    if (!dirty_) return;
    const QFileInfo info(path_);
    if (!QDir().mkpath(info.absolutePath())) {
        logSaveFailure(QStringLiteral("cannot create ") + info.absolutePath());
        return;
    }
    // info describes the entry itself when it is a link, and exists() its target.
    const bool link = info.isSymLink();
    if (!link && info.exists() && !info.isFile()) {
        if (!refusalLogged_) logLine(QStringLiteral("Settings not saved: not a regular file: ") + path_);
        refusalLogged_ = true;
        return;  // stays dirty, kept for this run
    }
    if (keepUnreadableCopy_ && !keepAside()) return;
    QJsonObject out;
    for (auto it = values_.constBegin(); it != values_.constEnd(); ++it) out.insert(it.key(), storable(it.value()));
    const QByteArray bytes = QJsonDocument(out).toJson(QJsonDocument::Indented);
    // A link is written through only onto our own settings (a dotfiles
    // folder) or where its target does not exist yet; anything else behind it
    // is left as it is and the link gives way to our own file.
    const bool written = link && !fileIsOurs_ && info.exists() ? replaceLink(bytes) : save(bytes);
    if (!written) return;  // stays dirty; the next write tries again
    dirty_ = false;
    saveFailureLogged_ = false;
    fileIsOurs_ = true;
}

bool JsonSettingsBackend::keepAside() {
    const QString stem = path_ + QStringLiteral(".unreadable-") +
                         QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stem;
    for (int n = 2; QFileInfo(aside).exists() || QFileInfo(aside).isSymLink(); ++n) {
        aside = stem + QLatin1Char('-') + QString::number(n);
    }
    if (!QFile::copy(path_, aside)) {
        // Without the copy the file is not replaced: its keys would be lost.
        if (!copyFailureLogged_) {
            logLine(QStringLiteral("Settings not saved: cannot keep a copy of the unreadable file ") + path_ +
                    QStringLiteral("; changes are kept until quit"));
        }
        copyFailureLogged_ = true;
        return false;
    }
    keepUnreadableCopy_ = false;
    return true;
}

bool JsonSettingsBackend::save(const QByteArray& bytes) {
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit()) {
        logSaveFailure(file.errorString());
        return false;
    }
    return true;
}

bool JsonSettingsBackend::replaceLink(const QByteArray& bytes) {
    // A new file beside the link, renamed over the link itself (rename never
    // follows it), so the link's target stays untouched.
    QTemporaryFile file(path_ + QStringLiteral(".XXXXXX"));
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        logSaveFailure(file.errorString());
        return false;
    }
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path_).constData()) != 0) {
        logSaveFailure(systemError());
        return false;
    }
    file.setAutoRemove(false);
    return true;
}

}  // namespace nuvora
