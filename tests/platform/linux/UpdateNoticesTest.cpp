/*
 * Checks the two ways an update notice reaches the user on Linux: a notification sent over D-Bus
 * and a modal Qt message box. For the first, a fake server on a private bus records what arrives,
 * so texts are compared after their trip over the wire; it must own its service name and object
 * path before the first post. Its slots run from this thread's event loop, which is why results
 * are awaited by pumping. The second answers a real dialog from a timer queued before the blocking
 * call.
 */
#include <QApplication>
#include <QDBusConnection>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/linux/FreedesktopNotifications.h"
#include "platform/linux/QtMessageDialogs.h"
#include "support/PrivateDBus.h"
#include "support/PumpUntil.h"

namespace nuvora::testing {
namespace {

// The one method of a notification server that the update notice uses.
class FakeNotificationServer final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call {
        QString app;
        QString summary;
        QString body;
        QVariantMap hints;
    };
    QList<Call> calls;
    // Starts with plain bodies. The test adds body-markup between two posts of the same poster and
    // expects the second to honour it, so an answer remembered from the first would fail.
    QStringList capabilities{QStringLiteral("body")};

public Q_SLOTS:
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString& app, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int) {
        // The replaced id, icon, actions and timeout are dropped, so the tests say nothing about
        // them.
        calls.push_back({app, summary, body, hints});
        // The notification specification keeps 0 out of the valid ids, so an accepted call answers
        // with a non-zero one.
        return 1;
    }
};

// Quotes, backslashes and markup arrive as the texts they are.
TEST(FreedesktopNotificationsTest, TextsTravelAsData) {
    PrivateDBus bus;
    QString why;
    if (!bus.start(&why)) GTEST_SKIP() << why.toStdString();
    QDBusConnection server = bus.connect(QStringLiteral("server"));
    ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.Notifications")));
    FakeNotificationServer notifications;
    // The slots are exported under the interface named in Q_CLASSINFO; without it Qt would derive
    // another name from the class and the calls would not match.
    ASSERT_TRUE(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications,
                                      QDBusConnection::ExportAllSlots));
    FreedesktopNotifications poster(bus.connect(QStringLiteral("island")));
    // Once C++ has unescaped them, the title ends in a single backslash and the body holds an
    // apostrophe, a backslash, a double quote and an open tag. Any step that built a quoted string
    // or command from them would alter at least one.
    poster.post(QStringLiteral("Nuvora Island Pro — Update v1.2\\"), QStringLiteral("it's \\\" & <b>"),
                QStringLiteral("Glass"));
    ASSERT_TRUE(pumpUntil([&] { return !notifications.calls.isEmpty(); }));
    EXPECT_EQ(notifications.calls[0].app, QStringLiteral("Nuvora Island Pro"));
    EXPECT_EQ(notifications.calls[0].summary, QStringLiteral("Nuvora Island Pro — Update v1.2\\"));
    EXPECT_EQ(notifications.calls[0].body, QStringLiteral("it's \\\" & <b>"));
    // The sound asked for as Glass is expected under the name complete in the hints.
    EXPECT_EQ(notifications.calls[0].hints.value(QStringLiteral("sound-name")).toString(), QStringLiteral("complete"));

    // A server that reads markup in bodies gets the body escaped, so it still
    // shows as written; the summary is never markup.
    notifications.capabilities << QStringLiteral("body-markup");
    poster.post(QStringLiteral("A & <b>"), QStringLiteral("Tips & <b>tricks</b> > 3"), QStringLiteral("Glass"));
    ASSERT_TRUE(pumpUntil([&] { return notifications.calls.size() == 2; }));
    EXPECT_EQ(notifications.calls[1].summary, QStringLiteral("A & <b>"));
    EXPECT_EQ(notifications.calls[1].body, QStringLiteral("Tips &amp; &lt;b&gt;tricks&lt;/b&gt; &gt; 3"));

    // Without a server nothing fails.
    FreedesktopNotifications(QDBusConnection(QStringLiteral("nowhere"))).post(QStringLiteral("t"), {}, {});
}

TEST(QtMessageDialogsTest, AnswersTheButtonChosen) {
    QtMessageDialogs dialogs;
    for (int choice : {0, 1}) {
        // ask() blocks in its own event loop, so the answer has to be queued beforehand; the zero
        // timer fires once that loop runs and the box is the active modal widget.
        QTimer::singleShot(0, [choice] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            EXPECT_EQ(box->text(), QStringLiteral("New Update Available (v2.0)"));
            EXPECT_EQ(box->informativeText(), QStringLiteral("Hi\n\n• a"));
            EXPECT_EQ(box->icon(), QMessageBox::Information);
            const auto buttons = box->findChildren<QPushButton*>();
            for (QPushButton* b : buttons) {
                // The click closes the box and lets ask() return the position of the label in its
                // list: Update Now gives 0, Later gives 1.
                if (b->text() == (choice == 0 ? QStringLiteral("Update Now") : QStringLiteral("Later"))) b->click();
            }
        });
        EXPECT_EQ(dialogs.ask(QStringLiteral("New Update Available (v2.0)"), QStringLiteral("Hi\n\n• a"),
                              {QStringLiteral("Update Now"), QStringLiteral("Later")}),
                  choice);
    }
}

}  // namespace
}  // namespace nuvora::testing

#include "UpdateNoticesTest.moc"
