#include "platform/linux/DesktopDoNotDisturb.h"

#include <QProcess>
#include <QStandardPaths>

namespace nuvora {

namespace {
bool sessionIsGnome() {
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("GNOME"), Qt::CaseInsensitive);
}
}  // namespace

DesktopDoNotDisturb::DesktopDoNotDisturb(QDBusConnection sessionBus)
    : DesktopDoNotDisturb(std::move(sessionBus), sessionIsGnome()) {}

DesktopDoNotDisturb::DesktopDoNotDisturb(QDBusConnection sessionBus, bool askGnome)
    : inhibited_(DBusPropertySensor::notificationsInhibited(std::move(sessionBus))), askGnome_(askGnome) {}

bool DesktopDoNotDisturb::isOn() { return inhibited_.isOn() || (askGnome_ && gnomeBannersOff()); }

bool DesktopDoNotDisturb::gnomeBannersOff() {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (tool.isEmpty()) return false;
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(tool, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.notifications"),
                   QStringLiteral("show-banners")});
    if (!p.waitForFinished(1000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    return p.readAllStandardOutput().trimmed() == "false";
}

}  // namespace nuvora
