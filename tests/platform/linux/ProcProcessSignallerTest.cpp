/*
 * Runs the signaller against the machine's real process list, with two harmless sleeping children
 * as the subjects. The predicate both records the names offered to it and picks the one to signal,
 * which shows that a process can be looked at and left alone.
 */
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/linux/ProcProcessSignaller.h"

namespace nuvora::testing {
namespace {

// Two children of the test's own: one under a recorder's name, one not. Only
// the first is interrupted, by its pid.
TEST(ProcProcessSignallerTest, InterruptsOnlyTheProcessesWhoseCommandNameMatches) {
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    if (sleep.isEmpty()) GTEST_SKIP() << "no sleep program";
    QTemporaryDir dir;
    // Linux cuts a command name to 15 characters; this one has 14, so it can be compared whole.
    const QString recorder = dir.filePath(QStringLiteral("nvtestrecorder"));
    ASSERT_TRUE(QFile::copy(sleep, recorder));
    // The copy must be executable by its owner, or start() would fail.
    ASSERT_TRUE(QFile::setPermissions(recorder, QFile::ReadOwner | QFile::ExeOwner));

    QProcess target;
    target.start(recorder, {QStringLiteral("30")});
    QProcess bystander;
    bystander.start(sleep, {QStringLiteral("30")});
    ASSERT_TRUE(target.waitForStarted() && bystander.waitForStarted());

    ProcProcessSignaller signaller;
    QStringList seen;
    const int signalled = signaller.interruptProcesses([&](const QString& name) {
        seen << name;
        return name == QLatin1String("nvtestrecorder");
    });
    EXPECT_EQ(signalled, 1);
    EXPECT_TRUE(seen.contains(QStringLiteral("sleep")));
    ASSERT_TRUE(target.waitForFinished(5000));
    EXPECT_EQ(target.exitStatus(), QProcess::CrashExit);  // ended by the signal
    EXPECT_EQ(bystander.state(), QProcess::Running);
    bystander.kill();
    bystander.waitForFinished();

    // An empty predicate matches nothing and must not be called.
    EXPECT_EQ(signaller.interruptProcesses({}), 0);
}

}  // namespace
}  // namespace nuvora::testing
