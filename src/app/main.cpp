#include <QApplication>

#include "app/AppComposition.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nuvora-island"));
    QApplication::setApplicationDisplayName(QStringLiteral("Nuvora Island Pro"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    // A background utility: closing its windows never ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    nuvora::AppComposition composition;
    return QApplication::exec();
}
