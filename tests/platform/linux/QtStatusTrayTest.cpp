#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

#include "platform/linux/QtStatusTray.h"

namespace nuvora::testing {
namespace {

StatusItemSetup sampleSetup(int& settings, int& quits, int& triggers) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::black);
    StatusItemSetup setup;
    setup.icon = QIcon(pixmap);
    setup.toolTip = QStringLiteral("Nuvora Island Pro");
    setup.menu = {
        {QStringLiteral("Settings"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Comma), [&settings] { ++settings; }},
        {QStringLiteral("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), [&quits] { ++quits; }},
    };
    setup.onTrigger = [&triggers] { ++triggers; };
    return setup;
}

TEST(QtStatusTrayTest, TheMenuShowsEachRowWithItsShortcut) {
    int settings = 0;
    int quits = 0;
    int triggers = 0;
    QtStatusTray tray;
    std::unique_ptr<StatusItem> item = tray.addItem(sampleSetup(settings, quits, triggers));
    auto* qtItem = dynamic_cast<QtStatusItem*>(item.get());
    ASSERT_NE(qtItem, nullptr);

    EXPECT_EQ(qtItem->trayIcon().toolTip(), QStringLiteral("Nuvora Island Pro"));
    EXPECT_FALSE(qtItem->trayIcon().icon().isNull());
    EXPECT_EQ(qtItem->trayIcon().contextMenu(), &qtItem->menu());
    const QList<QAction*> actions = qtItem->menu().actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Settings"));
    EXPECT_EQ(actions[0]->shortcut().toString(QKeySequence::PortableText), QStringLiteral("Ctrl+Alt+,"));
    EXPECT_TRUE(actions[0]->isShortcutVisibleInContextMenu());
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Quit"));
    EXPECT_EQ(actions[1]->shortcut().toString(QKeySequence::PortableText), QStringLiteral("Ctrl+Q"));

    actions[0]->trigger();
    actions[1]->trigger();
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(quits, 1);
}

TEST(QtStatusTrayTest, OnlyThePrimaryClickOpensTheHeader) {
    int settings = 0;
    int quits = 0;
    int triggers = 0;
    QtStatusTray tray;
    std::unique_ptr<StatusItem> item = tray.addItem(sampleSetup(settings, quits, triggers));
    auto& icon = dynamic_cast<QtStatusItem&>(*item).trayIcon();
    Q_EMIT icon.activated(QSystemTrayIcon::Context);
    Q_EMIT icon.activated(QSystemTrayIcon::DoubleClick);
    Q_EMIT icon.activated(QSystemTrayIcon::MiddleClick);
    EXPECT_EQ(triggers, 0);
    Q_EMIT icon.activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(triggers, 1);
}

TEST(QtStatusTrayTest, AnItemCanBeRemovedAndAddedAgain) {
    int settings = 0;
    int quits = 0;
    int triggers = 0;
    QtStatusTray tray;
    std::unique_ptr<StatusItem> first = tray.addItem(sampleSetup(settings, quits, triggers));
    first.reset();
    std::unique_ptr<StatusItem> second = tray.addItem(sampleSetup(settings, quits, triggers));
    EXPECT_NE(second, nullptr);
}

}  // namespace
}  // namespace nuvora::testing
