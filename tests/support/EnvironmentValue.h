#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace nuvora::testing {

// One environment variable of this process, set while this lives; the old
// value (or its absence) comes back afterwards.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~EnvironmentValue() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

}  // namespace nuvora::testing
