#pragma once

#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>

#include "base/Signal.h"

namespace nuvora {

class AppSettings;

// The settings window's content; for now its title and an empty card.
class SettingsView final : public QWidget {
public:
    static constexpr QSize kSize{760, 610};

    explicit SettingsView(AppSettings& settings, QWidget* parent = nullptr);

    QSize sizeHint() const override { return kSize; }

    static QString titleText() { return QStringLiteral("Nuvora Island Pro Settings"); }

    QRectF titleRect() const;
    QRectF placeholderCardRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppSettings& settings_;
    Connection settingsChanged_;
};

}  // namespace nuvora
