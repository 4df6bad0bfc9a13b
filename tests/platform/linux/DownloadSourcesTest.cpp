/*
 * Tests the Linux sources around downloads against the real thing where possible: a watched
 * folder, extended attributes on a file, a made-up process folder and a file manager on a private
 * bus. Events from the folder and the bus arrive through the event loop, so those tests pump it
 * until the effect shows. Where the file system or the bus cannot support a test, it is skipped
 * rather than failed.
 */
#include <sys/xattr.h>

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/linux/FreedesktopDesktopServices.h"
#include "platform/linux/InotifyFolderWatch.h"
#include "platform/linux/LinuxExtendedAttributes.h"
#include "platform/linux/ProcBrowserPages.h"
#include "support/PrivateDBus.h"
#include "support/PumpUntil.h"

namespace nuvora::testing {
namespace {

// Growth of a file inside the folder fires, as do a new entry and a rename.
TEST(InotifyFolderWatchTest, FiresForEntriesAndGrowthInside) {
    QTemporaryDir dir;
    InotifyFolderWatch watch;
    // A missing folder is refused, and the same object can still watch another one afterwards.
    EXPECT_FALSE(watch.watch(dir.filePath(QStringLiteral("missing"))));
    ASSERT_TRUE(watch.watch(dir.path()));
    int fired = 0;
    Connection c = watch.changed.connect([&fired] { ++fired; });

    QFile file(dir.filePath(QStringLiteral("a.part")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(pumpUntil([&] { return fired > 0; }));

    // Set back before each step, so that the wait cannot be satisfied by a count left from the
    // step before.
    fired = 0;
    file.write("more bytes");
    // QFile buffers what is written, and the kernel reports nothing until the bytes leave that
    // buffer. The file stays open here, so growth must be noticed without waiting for a close.
    file.flush();
    EXPECT_TRUE(pumpUntil([&] { return fired > 0; }));
    file.close();

    fired = 0;
    ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("a.part")), dir.filePath(QStringLiteral("a"))));
    EXPECT_TRUE(pumpUntil([&] { return fired > 0; }));
}

TEST(LinuxExtendedAttributesTest, ReadsUserAttributesWithinTheSizeLimit) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    // The temporary object creates an empty file and closes it at the end of the statement. An
    // attribute needs an existing file to sit on.
    QFile(path).open(QIODevice::WriteOnly);
    const auto set = [&](const char* name, const QByteArray& value) {
        return ::setxattr(QFile::encodeName(path).constData(), name, value.constData(), value.size(), 0) == 0;
    };
    // Tried first, because some file systems refuse attributes in the user namespace. The names
    // set here carry the user. prefix, while read is given them without it.
    if (!set("user.probe", "1")) GTEST_SKIP() << "no user extended attributes on this file system";
    LinuxExtendedAttributes attributes;
    ASSERT_TRUE(set("user.com.apple.progress.fractionCompleted", " 0.42\n"));
    // The value comes back raw, with its space and line end, so trimming is left to the caller.
    EXPECT_EQ(attributes.read(path, QStringLiteral("com.apple.progress.fractionCompleted"), 63), " 0.42\n");
    // The limit is inclusive and never shortens a value: 64 bytes are refused at 63 and returned
    // whole at 64.
    ASSERT_TRUE(set("user.long", QByteArray(64, '1')));
    EXPECT_FALSE(attributes.read(path, QStringLiteral("long"), 63));
    EXPECT_EQ(attributes.read(path, QStringLiteral("long"), 64)->size(), 64);
    EXPECT_FALSE(attributes.read(path, QStringLiteral("absent"), 63));
    EXPECT_FALSE(attributes.read(dir.filePath(QStringLiteral("gone")), QStringLiteral("probe"), 63));
}

// A /proc of a test's own: the page goes to the running browser's own
// executable, as one argument.
TEST(ProcBrowserPagesTest, HandsTheAddressToTheRunningBrowser) {
    QTemporaryDir proc;
    const auto process = [&](const char* pid, const char* comm, const QString& exe) {
        QDir(proc.path()).mkpath(QString::fromLatin1(pid));
        QFile f(proc.filePath(QString::fromLatin1(pid) + QStringLiteral("/comm")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(comm);
        f.write("\n");
        // The link's target need not exist, so the browser does not have to be installed.
        if (!exe.isEmpty()) QFile::link(exe, proc.filePath(QString::fromLatin1(pid) + QStringLiteral("/exe")));
    };
    // Among the wanted process stand a shell, another browser with two processes and a folder
    // whose name is not a number, all of which must be passed over.
    process("1200", "brave", QStringLiteral("/opt/brave.com/brave/brave"));
    process("31", "bash", QStringLiteral("/usr/bin/bash"));
    process("400", "chrome", QStringLiteral("/opt/google/chrome/chrome"));
    process("401", "chrome", QStringLiteral("/opt/google/chrome/chrome"));
    QDir(proc.path()).mkpath(QStringLiteral("self"));

    QList<QPair<QString, QStringList>> started;
    ProcBrowserPages pages(proc.path(), [&](const QString& program, const QStringList& args) {
        started.push_back({program, args});
        return true;
    });
    EXPECT_TRUE(pages.openPage(QStringLiteral("com.brave.Browser"), QStringLiteral("brave://downloads")));
    // No process of this browser is listed, so the call fails, and the count below shows that it
    // started nothing.
    EXPECT_FALSE(pages.openPage(QStringLiteral("com.microsoft.edgemac"), QStringLiteral("edge://downloads")));
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].first, QStringLiteral("/opt/brave.com/brave/brave"));
    EXPECT_EQ(started[0].second, QStringList{QStringLiteral("brave://downloads")});
}

// The file manager's interface, as a file manager on the bus offers it.
class FakeFileManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shown;

public Q_SLOTS:
    // The parameter types form the D-Bus signature, so the unnamed second string must stay for the
    // call to find this slot.
    void ShowItems(const QStringList& uris, const QString&) { shown.push_back(uris); }
};

TEST(FreedesktopDesktopServicesTest, RevealGoesToTheFileManager) {
    PrivateDBus bus;
    QString why;
    if (!bus.start(&why)) GTEST_SKIP() << why.toStdString();
    // The file manager and the tested object get separate connections, so the call really crosses
    // the bus. Name and object are registered before anything is revealed.
    QDBusConnection manager = bus.connect(QStringLiteral("manager"));
    ASSERT_TRUE(manager.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    FakeFileManager files;
    ASSERT_TRUE(manager.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &files,
                                       QDBusConnection::ExportAllSlots));
    FreedesktopDesktopServices desktop(bus.connect(QStringLiteral("island")));
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/Downloads/a b.iso"));
    EXPECT_TRUE(desktop.revealFiles({file}));
    // The slot runs from this thread's event loop, so a successful return from revealFiles does
    // not yet mean that it was called.
    ASSERT_TRUE(pumpUntil([&] { return !files.shown.isEmpty(); }));
    // The space must arrive encoded as %20, since the interface takes URIs, not paths.
    EXPECT_EQ(files.shown.first(), QStringList{QStringLiteral("file:///tmp/Downloads/a%20b.iso")});
}

}  // namespace
}  // namespace nuvora::testing

#include "DownloadSourcesTest.moc"
