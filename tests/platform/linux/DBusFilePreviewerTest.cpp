/*
 * Checks that a preview goes to the desktop's previewer over D-Bus and that the file is opened
 * instead when this fails. A fake service on a private bus records each request and can answer
 * with an error. The fixture collects the files opened as a fallback, so a test tells the two ways
 * apart by which list has grown.
 */
#include <QDBusContext>
#include <QObject>

#include <gtest/gtest.h>

#include "platform/linux/DBusFilePreviewer.h"
#include "support/PrivateDBus.h"

namespace nuvora::testing {
namespace {

// The desktop previewer's one method the shelf uses.
class FakePreviewerService final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.NautilusPreviewer2")

public:
    QStringList calls;
    bool refuse = false;

public Q_SLOTS:
    void ShowFile(const QString& uri, const QString& windowHandle, bool closeIfShown) {
        calls << QStringLiteral("%1 [%2] %3").arg(uri, windowHandle).arg(closeIfShown);
        // The call is recorded first, so a refused one still counts as received.
        if (refuse) sendErrorReply(QDBusError::Failed, QStringLiteral("cannot show it"));
    }
};

struct DBusFilePreviewerTest : ::testing::Test {
    void SetUp() override {
        QString why;
        if (!bus.start(&why)) GTEST_SKIP() << why.toStdString();
        island.emplace(bus.connect(QStringLiteral("island")));
    }
    DBusFilePreviewer previewer() {
        // The callback writes to the fixture's list, so a previewer must not outlive its test.
        return DBusFilePreviewer(*island, [this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
    }
    PrivateDBus bus;
    std::optional<QDBusConnection> island;
    QList<QUrl> opened;
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/shelf/Report 1.pdf"));
};

TEST_F(DBusFilePreviewerTest, ThePreviewerOnTheBusShowsTheFile) {
    QDBusConnection sushi = bus.connect(QStringLiteral("sushi"));
    ASSERT_TRUE(sushi.registerService(QStringLiteral("org.gnome.NautilusPreviewer")));
    FakePreviewerService service;
    ASSERT_TRUE(sushi.registerObject(QStringLiteral("/org/gnome/NautilusPreviewer"), &service,
                                     QDBusConnection::ExportAllSlots));
    DBusFilePreviewer p = previewer();
    p.preview(file);
    ASSERT_TRUE(pumpUntil([&] { return !service.calls.isEmpty(); }));
    // The space in the name travels as %20, the window handle is empty, and false is printed as 0.
    EXPECT_EQ(service.calls, QStringList{QStringLiteral("file:///tmp/shelf/Report%201.pdf [] 0")});

    // A previewer that refuses leaves the file to its default application.
    service.refuse = true;
    p.preview(file);
    ASSERT_TRUE(pumpUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QList<QUrl>{file});
}

TEST_F(DBusFilePreviewerTest, WithoutAPreviewerTheFileOpens) {
    DBusFilePreviewer p = previewer();
    p.preview(file);
    // No events are processed before this check, so the file must be opened within preview()
    // itself.
    EXPECT_EQ(opened, QList<QUrl>{file});
    // No connection has this name, so the object is not connected to any bus.
    DBusFilePreviewer(QDBusConnection(QStringLiteral("nowhere")), [this](const QUrl& url) {
        opened.push_back(url);
        return true;
    }).preview(file);
    EXPECT_EQ(opened.size(), 2);
}

}  // namespace
}  // namespace nuvora::testing

#include "DBusFilePreviewerTest.moc"
