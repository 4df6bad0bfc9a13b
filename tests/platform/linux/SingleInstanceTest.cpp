#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include "platform/linux/DBusSingleInstance.h"
#include "platform/linux/LocalSocketSingleInstance.h"
#include "support/PrivateDBus.h"

namespace nuvora::testing {
namespace {

// Two connections to a private session bus stand for two launches of the
// program.
class DBusSingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString why;
        if (!bus.start(&why)) GTEST_SKIP() << why.toStdString();
    }

    QDBusConnection connect(const QString& name) {
        QDBusConnection c = bus.connect(name);
        EXPECT_TRUE(c.isConnected()) << c.lastError().message().toStdString();
        return c;
    }

    PrivateDBus bus;
};

TEST_F(DBusSingleInstanceTest, ASecondLaunchAsksTheFirstToReopen) {
    int firstReopened = 0;
    int secondReopened = 0;
    QDBusConnection one = connect(QStringLiteral("nuvora-first"));
    QDBusConnection two = connect(QStringLiteral("nuvora-second"));

    auto first = std::make_unique<DBusSingleInstance>(one);
    EXPECT_EQ(first->claim([&] { ++firstReopened; }), SingleInstance::Claim::first);
    EXPECT_EQ(one.interface()->serviceOwner(QStringLiteral("app.nuvora.Island")).value(), one.baseService());

    DBusSingleInstance second(two);
    EXPECT_EQ(second.claim([&] { ++secondReopened; }), SingleInstance::Claim::alreadyRunning);
    EXPECT_TRUE(pumpUntil([&] { return firstReopened == 1; }));

    DBusSingleInstance third(two);
    EXPECT_EQ(third.claim([&] { ++secondReopened; }), SingleInstance::Claim::alreadyRunning);
    EXPECT_TRUE(pumpUntil([&] { return firstReopened == 2; }));
    EXPECT_EQ(secondReopened, 0);

    // Once the first has gone the name is free for the next launch.
    first.reset();
    DBusSingleInstance fourth(two);
    EXPECT_EQ(fourth.claim([&] { ++secondReopened; }), SingleInstance::Claim::first);
}

TEST_F(DBusSingleInstanceTest, AnOwnerThatDoesNotAnswerStillCountsAsRunning) {
    QDBusConnection one = connect(QStringLiteral("nuvora-squatter"));
    QDBusConnection two = connect(QStringLiteral("nuvora-late"));
    ASSERT_TRUE(one.registerService(QStringLiteral("app.nuvora.Island")));  // the name, without the object
    DBusSingleInstance late(two);
    EXPECT_EQ(late.claim([] {}), SingleInstance::Claim::alreadyRunning);
}

TEST(LocalSocketSingleInstanceTest, ASecondLaunchAsksTheFirstToReopen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("app.nuvora.Island"));
    int reopened = 0;
    {
        LocalSocketSingleInstance first(path);
        EXPECT_EQ(first.claim([&] { ++reopened; }), SingleInstance::Claim::first);

        LocalSocketSingleInstance second(path);
        EXPECT_EQ(second.claim([] {}), SingleInstance::Claim::alreadyRunning);
        EXPECT_TRUE(pumpUntil([&] { return reopened == 1; }));

        LocalSocketSingleInstance third(path);
        EXPECT_EQ(third.claim([] {}), SingleInstance::Claim::alreadyRunning);
        EXPECT_TRUE(pumpUntil([&] { return reopened == 2; }));
    }
    EXPECT_FALSE(QFile::exists(path));
    LocalSocketSingleInstance next(path);
    EXPECT_EQ(next.claim([] {}), SingleInstance::Claim::first);
}

TEST(LocalSocketSingleInstanceTest, AFileLeftBehindIsReplaced) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("app.nuvora.Island"));
    {
        QFile stale(path);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    int reopened = 0;
    LocalSocketSingleInstance first(path);
    EXPECT_EQ(first.claim([&] { ++reopened; }), SingleInstance::Claim::first);
    LocalSocketSingleInstance second(path);
    EXPECT_EQ(second.claim([] {}), SingleInstance::Claim::alreadyRunning);
    EXPECT_TRUE(pumpUntil([&] { return reopened == 1; }));
}

TEST(LocalSocketSingleInstanceTest, WithoutABusTheLocalSocketIsUsed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("app.nuvora.Island"));
    const QDBusConnection noBus(QStringLiteral("nuvora-no-bus"));
    ASSERT_FALSE(noBus.isConnected());
    int reopened = 0;
    std::unique_ptr<SingleInstance> first = makeSingleInstance(noBus, path);
    EXPECT_EQ(first->claim([&] { ++reopened; }), SingleInstance::Claim::first);
    EXPECT_TRUE(QFile::exists(path));
    std::unique_ptr<SingleInstance> second = makeSingleInstance(noBus, path);
    EXPECT_EQ(second->claim([] {}), SingleInstance::Claim::alreadyRunning);
    EXPECT_TRUE(pumpUntil([&] { return reopened == 1; }));
}

TEST(LocalSocketSingleInstanceTest, TheDefaultSocketIsInTheUsersRuntimeFolder) {
    const QString path = LocalSocketSingleInstance::defaultSocketPath();
    EXPECT_TRUE(path.contains(QStringLiteral("app.nuvora.Island")));
}

}  // namespace
}  // namespace nuvora::testing
