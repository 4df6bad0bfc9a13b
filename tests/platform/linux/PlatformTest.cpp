/*
 * Checks the order in which Platform tears down its members: the log sink must still exist while
 * the settings backend is being destroyed. A fake log and fake settings share heap-held flags with
 * the test, so the outcome can be read after the Platform itself is gone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/Platform.h"

namespace nuvora::testing {
namespace {

// Tells whether it still exists, so a late user can check before calling.
struct WatchedLog final : LogSink {
    explicit WatchedLog(std::shared_ptr<bool> alive) : alive_(std::move(alive)) { *alive_ = true; }
    ~WatchedLog() override { *alive_ = false; }
    void line(const QString& text) override { lines.append(text); }
    QStringList lines;

private:
    std::shared_ptr<bool> alive_;
};

// Reports on its way out, as the settings file does when its last save fails.
struct LastWordSettings final : SettingsBackend {
    LastWordSettings(LogSink& log, std::shared_ptr<bool> logAlive, std::shared_ptr<bool> reported)
        : log_(log), logAlive_(std::move(logAlive)), reported_(std::move(reported)) {}
    ~LastWordSettings() override {
        // Asks the shared flag rather than log_, because the reference may already dangle here; a
        // log destroyed first leaves reported_ false instead of crashing the test.
        if (!*logAlive_) return;
        log_.line(QStringLiteral("Settings not saved"));
        *reported_ = true;
    }
    std::optional<QJsonValue> value(const QString&) const override { return std::nullopt; }
    void setValue(const QString&, const QJsonValue&) override {}
    void remove(const QString&) override {}
    void flush() override {}

private:
    LogSink& log_;
    std::shared_ptr<bool> logAlive_;
    std::shared_ptr<bool> reported_;
};

TEST(PlatformTest, TheLogOutlivesTheSettingsThatReportThroughIt) {
    auto logAlive = std::make_shared<bool>(false);
    // Starts false, so settings that stay silent fail the test too.
    auto reported = std::make_shared<bool>(false);
    {
        // The scope's closing brace destroys the Platform, before the expectations run.
        Platform platform;
        platform.log = std::make_unique<WatchedLog>(logAlive);
        platform.settings = std::make_unique<LastWordSettings>(*platform.log, logAlive, reported);
    }
    EXPECT_TRUE(*reported) << "the log was gone before the settings' last word";
    EXPECT_FALSE(*logAlive);
}

}  // namespace
}  // namespace nuvora::testing
