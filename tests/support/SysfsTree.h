#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nuvora::testing {

// A stand-in for a /sys/class folder: device folders with one-line
// attribute files, in a temporary folder.
class SysfsTree {
public:
    QString root() const { return dir_.path(); }
    QString path(const QString& relative) const { return dir_.filePath(relative); }

    // Writes "device/attribute" (creating the device folder) as the kernel
    // shows it, with a line feed.
    void set(const QString& relative, const QString& text) {
        const QString file = path(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8() + '\n');
    }
    void set(const QString& relative, long long value) { set(relative, QString::number(value)); }
    void remove(const QString& relative) { QFile::remove(path(relative)); }

    // The first line of a file, as the kernel would have taken a write.
    QString text(const QString& relative) const {
        QFile f(path(relative));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).trimmed();
    }

private:
    QTemporaryDir dir_;
};

}  // namespace nuvora::testing
