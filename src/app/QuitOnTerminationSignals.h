#pragma once

#include <QObject>

class QSocketNotifier;

namespace nuvora {

// Turns SIGTERM, SIGINT and SIGHUP into a normal quit of the event loop, so the
// settings still pending their write reach the disk when the session ends.
class QuitOnTerminationSignals final : public QObject {
public:
    QuitOnTerminationSignals();
    ~QuitOnTerminationSignals() override;

private:
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace nuvora
