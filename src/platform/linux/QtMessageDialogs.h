#pragma once

#include "platform/MessageDialogs.h"

namespace nuvora {

// QMessageBox, information style.
class QtMessageDialogs final : public MessageDialogs {
public:
    int ask(const QString& title, const QString& text, const QStringList& buttons) override;
};

}  // namespace nuvora
