#include "platform/linux/QtMessageDialogs.h"

#include <QMessageBox>
#include <QPushButton>

namespace nuvora {

int QtMessageDialogs::ask(const QString& title, const QString& text, const QStringList& buttons) {
    QMessageBox box;
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(QStringLiteral("Nuvora Island Pro"));
    box.setText(title);
    box.setInformativeText(text);
    QList<QPushButton*> added;
    for (int i = 0; i < buttons.size(); ++i) {
        added.push_back(box.addButton(buttons[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    }
    if (!added.isEmpty()) box.setDefaultButton(added.first());
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.show();
    box.raise();
    box.activateWindow();
    box.exec();
    return static_cast<int>(added.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
}

}  // namespace nuvora
