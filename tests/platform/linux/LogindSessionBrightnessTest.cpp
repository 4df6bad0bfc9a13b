/*
 * Puts a fake logind session on a private bus and lets the brightness writer call it over a second
 * connection. The writer blocks until it has its answer, so each call runs on a thread of its own
 * while the test's thread turns the event loop in which the fake replies. The writer's result has
 * to follow that reply.
 */
#include <QDBusContext>
#include <QObject>

#include <gtest/gtest.h>

#include <future>

#include "platform/linux/LogindSessionBrightness.h"
#include "support/PrivateDBus.h"

namespace nuvora::testing {
namespace {

// The one method of a logind session that the backlight needs.
class FakeLogindSession final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")

public:
    QStringList calls;
    bool refuse = false;

public Q_SLOTS:
    // Exported as a slot, so QtDBus takes the signature from the parameters: two strings and an
    // unsigned integer, "ssu".
    void SetBrightness(const QString& subsystem, const QString& name, uint value) {
        // Noted before the refusal, so refused calls are in the list too.
        calls << QStringLiteral("%1 %2 %3").arg(subsystem, name).arg(value);
        // Takes the place of the empty success reply that would otherwise follow the slot.
        if (refuse) sendErrorReply(QDBusError::AccessDenied, QStringLiteral("not your session"));
    }
};

TEST(LogindSessionBrightnessTest, CallsSetBrightnessOnTheCallersSession) {
    PrivateDBus bus;
    QString why;
    if (!bus.start(&why)) GTEST_SKIP() << why.toStdString();
    QDBusConnection logind = bus.connect(QStringLiteral("logind"));
    QDBusConnection island = bus.connect(QStringLiteral("island"));
    ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));
    FakeLogindSession session;
    ASSERT_TRUE(logind.registerObject(QStringLiteral("/org/freedesktop/login1/session/auto"), &session,
                                      QDBusConnection::ExportAllSlots));

    LogindSessionBrightness writer(island);
    // The call blocks, as on the background thread; the fake answers here.
    const auto set = [&writer](uint value) {
        auto done = std::async(std::launch::async, [&writer, value] {
            const bool ok = writer.setBrightness(QStringLiteral("backlight"), QStringLiteral("acpi_video0"), value);
            // Wakes the loop that waits for the answer.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
            return ok;
        });
        // Waiting zero seconds only asks whether the result is there; a real wait would stop the
        // loop the fake needs.
        EXPECT_TRUE(pumpUntil([&done] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return done.get();
    };
    EXPECT_TRUE(set(8));
    session.refuse = true;
    EXPECT_FALSE(set(9));
    EXPECT_EQ(session.calls, (QStringList{QStringLiteral("backlight acpi_video0 8"),
                                          QStringLiteral("backlight acpi_video0 9")}));

    // No connection has this name, so the call has to fail at once and can run on the test's own
    // thread.
    EXPECT_FALSE(LogindSessionBrightness(QDBusConnection(QStringLiteral("nowhere")))
                     .setBrightness(QStringLiteral("backlight"), QStringLiteral("acpi_video0"), 1));
}

}  // namespace
}  // namespace nuvora::testing

#include "LogindSessionBrightnessTest.moc"
