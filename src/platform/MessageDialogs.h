#pragma once

#include <QString>
#include <QStringList>

namespace nuvora {

// A modal informational question with its buttons, first one the default.
class MessageDialogs {
public:
    virtual ~MessageDialogs() = default;
    // Brings the program forward and waits for the answer: the index of the
    // button chosen, or -1 when the dialog was closed without one.
    virtual int ask(const QString& title, const QString& text, const QStringList& buttons) = 0;
};

}  // namespace nuvora
