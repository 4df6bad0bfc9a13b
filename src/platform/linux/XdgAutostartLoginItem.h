#pragma once

#include <QString>

#include "platform/LoginItem.h"

namespace nuvora {

// The login item as an XDG autostart entry: enabled while our entry exists in
// the autostart folder and is switched off neither by Hidden=true nor by
// X-GNOME-Autostart-enabled=false. Enabling writes both keys, agreeing.
class XdgAutostartLoginItem final : public LoginItem {
public:
    // configDir: the user's config folder ($XDG_CONFIG_HOME); executable: the
    // program to start at login.
    XdgAutostartLoginItem(QString configDir, QString executable);

    Status status() const override;
    std::optional<QString> registerItem() override;
    std::optional<QString> unregisterItem() override;

    QString entryPath() const;

    // An Exec= value that starts exactly this one program path, quoted and
    // escaped as desktop entries require.
    static QString execValue(const QString& program);

private:
    QString configDir_;
    QString executable_;
};

}  // namespace nuvora
