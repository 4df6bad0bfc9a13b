#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nuvora-island"));
    QApplication::setApplicationDisplayName(QStringLiteral("Nuvora Island Pro"));
    QApplication::setQuitOnLastWindowClosed(false);
    return QApplication::exec();
}
