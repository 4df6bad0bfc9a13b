#include <gtest/gtest.h>

#include "platform/linux/LinuxPermissionProbe.h"
#include "support/EnvironmentValue.h"
#include "support/PulseAudioServer.h"
#include "support/XvfbServer.h"

namespace nuvora::testing {
namespace {

// Real peers: a private X server and a private sound server with a sink, so
// its monitor source can be read.
TEST(LinuxPermissionProbeTest, GrantedWhereTheDisplayAndASinkMonitorAreThere) {
    if (const QString tool = PulseAudioServer::missingTool(); !tool.isEmpty()) GTEST_SKIP() << tool.toStdString();
    XvfbServer x(320, 240);
    if (!x.running()) GTEST_SKIP() << "Xvfb is not available";

    PulseAudioServer silent;  // not started: no sound server
    const EnvironmentValue nowhere("PULSE_SERVER", silent.address().toUtf8());
    LinuxPermissionProbe probe(x.display());
    EXPECT_TRUE(probe.isAccessibilityTrusted());
    EXPECT_TRUE(probe.mayAutomate(QStringLiteral("com.spotify.client"), false));
    EXPECT_FALSE(probe.preflightScreenCapture());
    EXPECT_FALSE(probe.shareableContentHasDisplay());

    PulseAudioServer sound;
    ASSERT_TRUE(sound.start());
    EXPECT_TRUE(probe.shareableContentHasDisplay());

    LinuxPermissionProbe headless(QStringLiteral("unix:/nonexistent/x11-socket:0"));
    EXPECT_FALSE(headless.isAccessibilityTrusted());
    EXPECT_FALSE(headless.mayAutomate(QStringLiteral("com.apple.finder"), true));
    EXPECT_FALSE(headless.shareableContentHasDisplay());
}

}  // namespace
}  // namespace nuvora::testing
