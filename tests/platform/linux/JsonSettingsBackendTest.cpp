#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

#include "platform/linux/JsonSettingsBackend.h"
#include "support/FakeLogSink.h"
#include "support/ManualScheduler.h"

namespace nuvora::testing {
namespace {

struct JsonSettingsBackendTest : ::testing::Test {
    QTemporaryDir dir;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    FakeLogSink log;
    QString path() const { return dir.path() + QStringLiteral("/nuvora-island/settings.json"); }
    QByteArray fileContents() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeFile(const QByteArray& bytes) {
        QDir().mkpath(dir.path() + QStringLiteral("/nuvora-island"));
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(JsonSettingsBackendTest, TypesSurviveARestart) {
    {
        JsonSettingsBackend store(path(), scheduler, &log);
        store.setValue(QStringLiteral("flag"), true);
        store.setValue(QStringLiteral("number"), 1.0);  // a whole number stays a number, not a Boolean
        store.setValue(QStringLiteral("text"), QStringLiteral("Main Display"));
        store.setValue(QStringLiteral("textTrue"), QStringLiteral("true"));
    }
    JsonSettingsBackend reread(path(), scheduler, &log);
    EXPECT_TRUE(reread.value(QStringLiteral("flag"))->isBool());
    EXPECT_TRUE(reread.value(QStringLiteral("number"))->isDouble());
    EXPECT_EQ(reread.value(QStringLiteral("number"))->toDouble(), 1.0);
    EXPECT_EQ(reread.value(QStringLiteral("text"))->toString(), QStringLiteral("Main Display"));
    EXPECT_TRUE(reread.value(QStringLiteral("textTrue"))->isString());
    EXPECT_FALSE(reread.value(QStringLiteral("absent")).has_value());
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(JsonSettingsBackendTest, WritesAreVisibleAtOnceAndReachTheFileAfterTheFlushDelay) {
    JsonSettingsBackend store(path(), scheduler, &log);
    store.setValue(QStringLiteral("a"), 1.5);
    store.setValue(QStringLiteral("b"), false);
    EXPECT_EQ(store.value(QStringLiteral("a"))->toDouble(), 1.5);
    EXPECT_FALSE(QFile::exists(path())) << "writes are gathered";
    scheduler.advanceSeconds(JsonSettingsBackend::kFlushDelaySeconds);
    EXPECT_TRUE(fileContents().contains("\"a\": 1.5"));
    EXPECT_TRUE(fileContents().contains("\"b\": false"));
}

TEST_F(JsonSettingsBackendTest, ForeignValuesAreKeptAsTheyAre) {
    writeFile(R"({"islandStyle": ["notch"], "lastSeenAnnouncement_7": true, "sizeScale": 1.2})");
    JsonSettingsBackend store(path(), scheduler, &log);
    EXPECT_TRUE(store.value(QStringLiteral("islandStyle"))->isArray());
    store.setValue(QStringLiteral("sizeScale"), 0.9);
    store.flush();
    JsonSettingsBackend reread(path(), scheduler, &log);
    EXPECT_TRUE(reread.value(QStringLiteral("islandStyle"))->isArray()) << "only the written key changes";
    EXPECT_TRUE(reread.value(QStringLiteral("lastSeenAnnouncement_7"))->toBool());
    EXPECT_EQ(reread.value(QStringLiteral("sizeScale"))->toDouble(), 0.9);
}

TEST_F(JsonSettingsBackendTest, UnreadableFileIsSetAsideBeforeTheFirstWriteReplacesIt) {
    writeFile("{ this is not json");
    JsonSettingsBackend store(path(), scheduler, &log);
    EXPECT_FALSE(store.value(QStringLiteral("anything")).has_value());
    EXPECT_EQ(fileContents(), QByteArray("{ this is not json")) << "reading never rewrites the file";
    store.setValue(QStringLiteral("showInDock"), true);
    store.flush();
    QDir folder(dir.path() + QStringLiteral("/nuvora-island"));
    const QStringList aside = folder.entryList({QStringLiteral("settings.json.unreadable-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile copy(folder.filePath(aside.first()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("{ this is not json"));
    EXPECT_TRUE(fileContents().contains("\"showInDock\": true"));
}

TEST_F(JsonSettingsBackendTest, NonFiniteNumberReadsBackInThisRunAndIsStoredAsNull) {
    {
        JsonSettingsBackend store(path(), scheduler, &log);
        store.setValue(QStringLiteral("hudDuration"), std::numeric_limits<double>::infinity());
        EXPECT_TRUE(std::isinf(store.value(QStringLiteral("hudDuration"))->toDouble()));
    }
    EXPECT_TRUE(fileContents().contains("\"hudDuration\": null"));
    JsonSettingsBackend reread(path(), scheduler, &log);
    EXPECT_TRUE(reread.value(QStringLiteral("hudDuration"))->isNull());
}

TEST_F(JsonSettingsBackendTest, FailedSaveIsLoggedAndRetriedOnTheNextWrite) {
    // A file where the folder should be: the folder cannot be made.
    QFile blocker(dir.path() + QStringLiteral("/nuvora-island"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    JsonSettingsBackend store(path(), scheduler, &log);
    store.setValue(QStringLiteral("a"), true);
    store.flush();
    EXPECT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(store.value(QStringLiteral("a"))->toBool()) << "the value stays for this run";
    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    store.setValue(QStringLiteral("b"), true);
    store.flush();
    EXPECT_TRUE(fileContents().contains("\"a\": true"));
}

}  // namespace
}  // namespace nuvora::testing
