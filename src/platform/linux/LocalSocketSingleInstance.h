#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "platform/SingleInstance.h"

class QLocalServer;

namespace nuvora {

// For sessions without a bus: the running instance listens on a socket that
// only the user can reach; a later launch connects and writes one line.
class LocalSocketSingleInstance final : public SingleInstance {
public:
    explicit LocalSocketSingleInstance(QString socketPath);
    ~LocalSocketSingleInstance() override;
    LocalSocketSingleInstance(const LocalSocketSingleInstance&) = delete;
    LocalSocketSingleInstance& operator=(const LocalSocketSingleInstance&) = delete;

    // A socket file nobody listens on (left by a crash) is replaced.
    Claim claim(std::function<void()> onReopen) override;

    // "app.nuvora.Island" in the user's runtime folder.
    static QString defaultSocketPath();

private:
    QString path_;
    std::unique_ptr<QLocalServer> server_;
    std::function<void()> onReopen_;
};

}  // namespace nuvora
