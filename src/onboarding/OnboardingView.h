#pragma once

#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "base/Signal.h"
#include "widgets/PressedButton.h"

namespace nuvora {

class AppSettings;
class IslandViewModel;

// The first-run window's content: a rounded card with a close control, the
// welcome title and the launch button that completes the onboarding. It draws
// its own card and background, so its window can be clear and borderless.
class OnboardingView final : public QWidget {
public:
    static constexpr QSize kSize{780, 620};
    static constexpr QSize kCardSize{740, 560};

    // onClose may be empty; onFinish runs after the onboarding is marked done.
    OnboardingView(AppSettings& settings, IslandViewModel& viewModel, std::function<void()> onClose,
                   std::function<void()> onFinish, QWidget* parent = nullptr);

    QSize sizeHint() const override { return kSize; }

    static QString titleText() { return QStringLiteral("Welcome to Nuvora Island Pro"); }
    // The launch button's text in the current language.
    QString launchText() const;

    // Layout in widget coordinates.
    QRectF cardRect() const;
    QRectF closeControlRect() const;
    QRectF launchButtonRect() const;

    // What the two controls do: close calls onClose only; launch gives haptic
    // feedback, stores the onboarding as completed, then calls onFinish.
    void pressClose();
    void pressLaunch();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Control { close, launch };
    std::optional<Control> controlAt(const QPointF& point) const;

    AppSettings& settings_;
    IslandViewModel& viewModel_;
    std::function<void()> onClose_;
    std::function<void()> onFinish_;
    PressedButton<Control> pressed_;
    Connection settingsChanged_;
};

}  // namespace nuvora
