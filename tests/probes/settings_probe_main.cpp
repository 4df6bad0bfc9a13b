// A program on a real X server with one settings change still in its batch:
// its scheduler never comes due, so the change reaches the file only if the
// settings are written when the process ends. The test then ends the server.
//   settings_probe <settings file>
#include <QGuiApplication>

#include <cstdio>

#include "platform/linux/JsonSettingsBackend.h"
#include "support/ManualScheduler.h"

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc < 2) return 2;
    nuvora::testing::ManualClock clock;
    nuvora::testing::ManualScheduler scheduler(clock);
    nuvora::JsonSettingsBackend settings(QString::fromLocal8Bit(argv[1]), scheduler);
    settings.setValue(QStringLiteral("changedLast"), true);
    std::puts("ready");
    std::fflush(stdout);
    return QGuiApplication::exec();
}
