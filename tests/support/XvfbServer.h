#pragma once

#include <QProcess>
#include <QString>

namespace nuvora::testing {

// A private virtual X server for one test: picks a free display number itself
// (-displayfd), listens on no TCP port, and is stopped when this goes away.
// running() is false when Xvfb is not installed or did not come up in time.
class XvfbServer {
public:
    XvfbServer(int width = 1280, int height = 800);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    static QString executable();  // /usr/bin/Xvfb, empty when missing
    bool running() const { return !display_.isEmpty(); }
    QString display() const { return display_; }  // ":N"
    // Ends the server at once, as a crash would; true once it has gone.
    bool kill();

private:
    QProcess process_;
    QString display_;
};

}  // namespace nuvora::testing
