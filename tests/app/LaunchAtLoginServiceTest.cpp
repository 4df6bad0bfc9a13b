#include <gtest/gtest.h>

#include "app/LaunchAtLoginService.h"
#include "support/FakeLogSink.h"
#include "support/FakeLoginItem.h"

namespace nuvora::testing {
namespace {

struct LaunchAtLoginServiceTest : ::testing::Test {
    FakeLoginItem item;
    FakeLogSink log;
    LaunchAtLoginService service{item, log};
};

TEST_F(LaunchAtLoginServiceTest, ActsOnlyWhenTheStateDiffers) {
    item.state = LoginItem::Status::enabled;
    EXPECT_TRUE(service.setEnabled(true));
    EXPECT_EQ(item.registerCalls, 0);
    item.state = LoginItem::Status::notFound;
    EXPECT_FALSE(service.isEnabled()) << "only enabled counts as on";
    EXPECT_FALSE(service.setEnabled(false));
    EXPECT_EQ(item.unregisterCalls, 0);
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(LaunchAtLoginServiceTest, FailuresLogOneLineAndReturnTheStateReadBack) {
    item.registerError = QStringLiteral("disk full");
    EXPECT_FALSE(service.setEnabled(true));
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("LaunchAtLogin error: disk full")});

    item.state = LoginItem::Status::enabled;
    item.unregisterError = QStringLiteral("busy");
    EXPECT_TRUE(service.setEnabled(false)) << "a failed disable reports still on";
    EXPECT_EQ(log.lines.size(), 2);
}

TEST_F(LaunchAtLoginServiceTest, RegistrationHeldBackReportsOff) {
    item.stateAfterRegister = LoginItem::Status::notRegistered;
    EXPECT_FALSE(service.setEnabled(true));
    EXPECT_EQ(item.registerCalls, 1);
    EXPECT_TRUE(log.lines.isEmpty());
}

}  // namespace
}  // namespace nuvora::testing
