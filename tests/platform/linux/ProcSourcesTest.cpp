#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include "platform/linux/ProcProcessList.h"
#include "platform/linux/ProcRunningApplications.h"
#include "platform/linux/ProcVideoDeviceActivity.h"
#include "support/SysfsTree.h"

namespace nuvora::testing {
namespace {

// A /proc-shaped tree: process folders with comm, cmdline and fd links.
struct ProcTree {
    SysfsTree tree;
    void process(int pid, const char* comm, const char* cmdline = "", std::vector<const char*> fds = {}) {
        const QString dir = QString::number(pid);
        tree.set(dir + QStringLiteral("/comm"), QString::fromLatin1(comm));
        QFile f(tree.path(dir + QStringLiteral("/cmdline")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(cmdline) + '\0' + "--flag" + '\0');
        ASSERT_TRUE(QDir().mkpath(tree.path(dir + QStringLiteral("/fd"))));
        int n = 0;
        for (const char* target : fds) {
            const QString link = tree.path(dir + QStringLiteral("/fd/") + QString::number(n++));
            ASSERT_EQ(::symlink(target, QFile::encodeName(link).constData()), 0);
        }
    }
};

TEST(ProcSourcesTest, CommandNamesAndKnownApplicationsInProcessOrder) {
    ProcTree p;
    p.process(900, "slack");
    p.process(12, "bash");
    p.process(40, "telegram-deskto");
    p.process(77, "electron", "/opt/Zoom/zoom");
    p.process(1000, "slack");
    p.tree.set(QStringLiteral("self/comm"), QStringLiteral("not a process folder"));
    EXPECT_EQ(ProcProcessList(p.tree.root()).commandNames(),
              (QStringList{QStringLiteral("bash"), QStringLiteral("telegram-deskto"), QStringLiteral("electron"),
                           QStringLiteral("slack"), QStringLiteral("slack")}));
    EXPECT_EQ(ProcRunningApplications(p.tree.root()).identifiers(),
              (QStringList{QStringLiteral("org.telegram.desktop"), QStringLiteral("us.zoom.xos"),
                           QStringLiteral("com.tinyspeck.slackmacgap")}));
    EXPECT_TRUE(ProcProcessList(p.tree.path(QStringLiteral("missing"))).commandNames().isEmpty());

    // The same process running another program is seen afresh.
    ProcRunningApplications apps(p.tree.root());
    apps.identifiers();
    p.tree.set(QStringLiteral("12/comm"), QStringLiteral("discord"));
    EXPECT_EQ(apps.identifiers().front(), QStringLiteral("com.hnc.Discord"));
}

// What a process's executable and arguments say is kept between scans; it
// must not outlive the process. A new process has a new folder (a new inode)
// even under a reused id and the same command name; kernel threads, marked by
// their flags, run no program at all.
TEST(ProcSourcesTest, AReusedProcessIdIsReadAfreshAndKernelThreadsAreLeftOut) {
    ProcTree p;
    p.process(77, "electron", "/opt/Zoom/zoom");
    p.process(2, "kworker/0:1-ev");
    p.tree.set(QStringLiteral("2/stat"), QStringLiteral("2 (kworker/0:1-ev) I 2 0 0 0 -1 69238880 0 0"));
    p.process(5, "we (ird) x");
    p.tree.set(QStringLiteral("5/stat"), QStringLiteral("5 (we (ird) x) S 1 5 5 0 -1 4194560 0 0"));
    ProcRunningApplications apps(p.tree.root());
    ProcProcessList processes(p.tree.root());
    EXPECT_EQ(apps.identifiers(), QStringList{QStringLiteral("us.zoom.xos")});
    EXPECT_EQ(processes.commandNames(), (QStringList{QStringLiteral("we (ird) x"), QStringLiteral("electron")}));

    // Process 77 ends and another program starts under its id, under the
    // same command name. Its folder is made beside the old one, as a new
    // process gets a new inode.
    ProcTree next;
    next.process(77, "electron", "/usr/lib/slack/slack");
    QDir root(p.tree.root());
    ASSERT_TRUE(QDir(p.tree.path(QStringLiteral("77"))).removeRecursively());
    ASSERT_TRUE(root.rename(next.tree.path(QStringLiteral("77")), p.tree.path(QStringLiteral("77"))));
    EXPECT_EQ(apps.identifiers(), QStringList{QStringLiteral("com.tinyspeck.slackmacgap")});
    EXPECT_EQ(processes.commandNames(), (QStringList{QStringLiteral("we (ird) x"), QStringLiteral("electron")}));
}

TEST(ProcSourcesTest, CameraIsInUseWhileAVideoDeviceIsOpen) {
    ProcTree p;
    const QString prefix = p.tree.path(QStringLiteral("dev/video"));
    const QByteArray device = QFile::encodeName(prefix + QStringLiteral("0"));
    const QByteArray other = QFile::encodeName(prefix + QStringLiteral("-extra/x"));
    p.process(10, "bash", "", {"/dev/pts/1", other.constData()});
    p.process(11, "cheese", "", {"socket:[123]", device.constData()});
    ProcVideoDeviceActivity camera(p.tree.root(), prefix);
    // No device: nothing is scanned, whatever the links say.
    EXPECT_FALSE(camera.isInUse());
    p.tree.set(QStringLiteral("dev/video0"), QString());
    EXPECT_TRUE(camera.isInUse());
    QFile::remove(p.tree.path(QStringLiteral("11/fd/1")));
    EXPECT_FALSE(camera.isInUse());
}

// The real /proc: this process holding a video-like file open, since the
// machine has no camera device.
TEST(ProcSourcesTest, RealProcSeesAnOpenDeviceOfThisProcess) {
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("video"));
    ProcVideoDeviceActivity camera(QStringLiteral("/proc"), prefix);
    EXPECT_FALSE(camera.isInUse());
    {
        QFile device(prefix + QStringLiteral("0"));
        ASSERT_TRUE(device.open(QIODevice::WriteOnly));
        EXPECT_TRUE(camera.isInUse());
    }
    EXPECT_FALSE(camera.isInUse());
    const QStringList names = ProcProcessList().commandNames();
    EXPECT_TRUE(names.contains(QCoreApplication::applicationFilePath().section(QLatin1Char('/'), -1).left(15)));
}

}  // namespace
}  // namespace nuvora::testing
