#pragma once

#include <QList>
#include <QStringList>

#include "platform/MessageDialogs.h"

namespace nuvora::testing {

// Answers every question with `answer` and records what was asked.
struct FakeMessageDialogs final : MessageDialogs {
    struct Asked {
        QString title;
        QString text;
        QStringList buttons;
    };
    QList<Asked> asked;
    int answer = 1;
    int ask(const QString& title, const QString& text, const QStringList& buttons) override {
        asked.push_back({title, text, buttons});
        return answer;
    }
};

}  // namespace nuvora::testing
