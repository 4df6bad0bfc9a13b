#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <optional>

#include "settings/SettingsContext.h"

namespace nuvora {

class ViewBox;
class ViewButton;

// The developer page. Locked: the code field and Unlock (Return does the same)
// with the error line; unlocked: the header with Lock and the two grids of demo
// buttons. The typed text and the error belong to the window, so they outlive
// a rebuild of the page (the error keeps the language it was shown in).
class DeveloperTab final : public QWidget {
public:
    struct State {
        QString input;
        std::optional<QString> error;
    };
    DeveloperTab(SettingsContext& context, State& state, QWidget* parent = nullptr);

    bool isUnlockedForm() const { return unlockedForm_; }
    QLineEdit* codeField() const { return field_; }
    ViewButton* unlockButton() const { return unlock_; }
    ViewBox* errorLine() const { return error_; }
    ViewButton* lockButton() const { return lock_; }
    // The demo button labelled so, or null.
    ViewButton* demo(const QString& label) const;
    void submitDeveloperKey();

private:
    void buildLocked();
    void buildUnlocked();

    SettingsContext& c_;
    State& state_;
    bool unlockedForm_ = false;
    QLineEdit* field_ = nullptr;
    ViewButton* unlock_ = nullptr;
    ViewBox* error_ = nullptr;
    ViewButton* lock_ = nullptr;
};

}  // namespace nuvora
