#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QString>
#include <QWidget>

#include <functional>

#include "ui/View.h"
#include "widgets/MinimalPalette.h"
#include "widgets/ViewButton.h"

class QVBoxLayout;

namespace nuvora {

// The settings window's small kit: a card, a section title, a hairline, the
// toggle, slider and picker rows, the buttons and the pills. Each block takes
// the palette it is drawn with; the window rebuilds them when the look or the
// language changes and keeps them in step with the settings otherwise.
namespace settings_blocks {

// A rounded panel behind its content, inset by padding on all sides.
class MinimalCard final : public QWidget {
public:
    MinimalCard(const MinimalPalette& palette, double padding, QWidget* parent = nullptr);
    QVBoxLayout* content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MinimalPalette palette_;
    QVBoxLayout* content_;
};

ui::View sectionHeaderView(const MinimalPalette& palette, const QString& title);
QWidget* sectionHeader(const MinimalPalette& palette, const QString& title);
QWidget* hairline(const MinimalPalette& palette);

// A checkbox labelled with title, 12.5 pt, across the width. onToggle runs
// only when the user changes it.
QCheckBox* toggleRow(const MinimalPalette& palette, const QString& title, bool on, std::function<void(bool)> onToggle);
// Shows a state without running the box's reaction.
void setChecked(QCheckBox* box, bool on);
// Colours and font of a checkbox in the palette.
void styleCheckBox(QCheckBox& box, const MinimalPalette& palette, double size = 12.5);

// title ... value text (48 pt, trailing) and a slider 180 pt wide over
// [minimum, maximum] in steps; onChange runs at every step while dragged.
struct SliderRow {
    QWidget* row = nullptr;
    QSlider* slider = nullptr;
    ViewBox* value = nullptr;
};
SliderRow sliderRow(const MinimalPalette& palette, const QString& title, double minimum, double maximum, double step,
                    std::function<void(double)> onChange);
double sliderValue(const QSlider& slider, double minimum, double step);
int sliderPosition(double value, double minimum, double maximum, double step);

// A label and a menu picker of the given width; onPick runs on the user's choice only.
struct PickerRow {
    QWidget* row = nullptr;
    QComboBox* picker = nullptr;
};
PickerRow pickerRow(const MinimalPalette& palette, const QString& title, FontWeight weight, const Color& titleColor,
                    const QStringList& items, int width, std::function<void(int)> onPick);

ViewButton* minimalSecondaryButton(const MinimalPalette& palette, const QString& title, std::function<void()> action);
// selected is read at every draw, so the pill follows the setting.
ViewButton* stylePillCard(const MinimalPalette& palette, const QString& title, const Color& dot,
                          std::function<bool()> selected, std::function<void()> action);
ui::View stylePillView(const MinimalPalette& palette, const QString& title, const Color& dot, bool selected);

// An icon tile, the title over a one-line subtitle, the Open button and a
// bare checkbox. The two are independent: onToggle only writes, open only acts.
// subtitle is read at every draw.
struct ToolCard {
    MinimalCard* card = nullptr;
    ViewBox* texts = nullptr;
    ViewButton* open = nullptr;
    QCheckBox* toggle = nullptr;
};
ToolCard toolCard(const MinimalPalette& palette, const QString& icon, const QString& title,
                  std::function<QString()> subtitle, const QString& openTitle, bool on,
                  std::function<void(bool)> onToggle, std::function<void()> open);

// A rounded tile with an icon at its centre (the tool cards, the permission rows, the guide).
ui::View iconTile(const MinimalPalette& palette, const QString& icon, double side, double radius, double iconSize);

// A demo button: icon and one-line title, leading. haptic runs before action.
ViewButton* devButton(const MinimalPalette& palette, const QString& icon, const QString& title,
                      std::function<void()> haptic, std::function<void()> action);
ui::View devButtonView(const MinimalPalette& palette, const QString& icon, const QString& title);

}  // namespace settings_blocks

}  // namespace nuvora
