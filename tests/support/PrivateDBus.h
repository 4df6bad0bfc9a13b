#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

namespace nuvora::testing {

// Runs the Qt event loop until pred holds. It blocks on events, not on the
// clock; the deadline only bounds a broken round trip.
template <class Pred>
bool pumpUntil(Pred pred, int deadlineMs = 5000) {
    QTimer deadline;
    deadline.setSingleShot(true);
    bool expired = false;
    QObject::connect(&deadline, &QTimer::timeout, [&] { expired = true; });
    deadline.start(deadlineMs);
    for (int turns = 0; !pred() && !expired && turns < 10000; ++turns) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return pred();
}

// A session bus of our own in a temporary folder; connections made through
// it are closed when it goes.
class PrivateDBus {
public:
    PrivateDBus() = default;
    ~PrivateDBus();
    PrivateDBus(const PrivateDBus&) = delete;
    PrivateDBus& operator=(const PrivateDBus&) = delete;

    // False (with why) when dbus-daemon is missing or does not start.
    bool start(QString* why = nullptr);
    QDBusConnection connect(const QString& name);
    const QString& address() const { return address_; }

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

}  // namespace nuvora::testing
