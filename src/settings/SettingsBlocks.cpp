/*
 * Supplies the widgets and views the settings pages are put together from, without touching the
 * settings: state comes in as arguments or getter callbacks and goes out through action callbacks.
 * The factories return widgets without a parent, which the caller adds to a layout that then owns
 * them. Palettes are captured by copy, so a widget keeps the colours it was built with. Toggles
 * and pickers report only user actions, whereas sliders report every move unless their signals are
 * blocked.
 */
#include "settings/SettingsBlocks.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "ui/Fonts.h"
#include "ui/Shapes.h"

namespace nuvora::settings_blocks {

using namespace ui;

MinimalCard::MinimalCard(const MinimalPalette& palette, double padding, QWidget* parent)
    : QWidget(parent), palette_(palette), content_(new QVBoxLayout(this)) {
    // Layout margins are whole pixels, so a fractional padding is rounded. The spacing of 11 set
    // below is a starting value that a page may replace through content(), as the permissions page
    // does with 14.
    const int p = static_cast<int>(std::lround(padding));
    content_->setContentsMargins(p, p, p, p);
    content_->setSpacing(11);
}

void MinimalCard::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A one-pixel pen is centred on its path, so the path is drawn in by half a pixel to keep the
    // whole outline inside the widget. For a widget of 100 by 50 the box runs from 0.5 to 99.5 and
    // from 0.5 to 49.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath path = shapes::continuousRoundedRect(box, 14);
    // Filled before the outline is drawn, since the fill would otherwise cover the inner half of
    // the line.
    p.fillPath(path, palette_.panel().toQColor());
    p.setPen(QPen(palette_.line().toQColor(), 1));
    p.drawPath(path);
}

View sectionHeaderView(const MinimalPalette& palette, const QString& title) {
    return Text(title, FontSpec{13, FontWeight::semibold})
        .tracking(-0.1)
        .foreground(palette.text())
        .frame(Frame{.maxWidth = infinity, .alignment = Alignment::leading});
}

QWidget* sectionHeader(const MinimalPalette& palette, const QString& title) {
    auto* box = new ViewBox([palette, title] { return sectionHeaderView(palette, title); });
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

// The height is fixed on the widget as well as in the view, so a layout with room to spare cannot
// stretch the line.
QWidget* hairline(const MinimalPalette& palette) {
    auto* line = new ViewBox([palette] { return Fill(palette.line()).frame(Frame{.height = 1}); });
    line->setFixedHeight(1);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}

// Starts from the box's current palette, so roles not named here keep their colours. Text and
// background are each set under several roles because widget styles differ in which one they draw
// with.
void styleCheckBox(QCheckBox& box, const MinimalPalette& palette, double size) {
    box.setFont(fonts::system(size));
    QPalette pal = box.palette();
    pal.setColor(QPalette::WindowText, palette.text().toQColor());
    pal.setColor(QPalette::ButtonText, palette.text().toQColor());
    pal.setColor(QPalette::Base, palette.panel2().toQColor());
    pal.setColor(QPalette::Button, palette.panel2().toQColor());
    pal.setColor(QPalette::Text, palette.text().toQColor());
    box.setPalette(pal);
}

// The blocker silences the box for this call and restores its former signal state on return. The
// handler of toggleRow() listens to clicked, which setChecked() does not emit, so the blocker
// matters for anything connected to toggled.
void setChecked(QCheckBox* box, bool on) {
    const QSignalBlocker block(box);
    box->setChecked(on);
}

QCheckBox* toggleRow(const MinimalPalette& palette, const QString& title, bool on, std::function<void(bool)> onToggle) {
    // A plain "&" is text here, not a keyboard mnemonic.
    auto* box = new QCheckBox(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
    styleCheckBox(*box, palette);
    box->setChecked(on);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // clicked is used rather than toggled so that setting the state in code, as above and in
    // setChecked(), never reaches onToggle. With the box as context object, the connection ends
    // when the box is destroyed.
    QObject::connect(box, &QCheckBox::clicked, box, [onToggle = std::move(onToggle)](bool checked) {
        if (onToggle) onToggle(checked);
    });
    return box;
}

// The slider counts whole steps from zero. With a minimum of 0.5 and a step of 0.1, position 5
// stands for 1.0.
double sliderValue(const QSlider& slider, double minimum, double step) { return minimum + slider.value() * step; }

int sliderPosition(double value, double minimum, double maximum, double step) {
    if (!std::isfinite(value)) value = minimum;
    value = std::clamp(value, minimum, maximum);
    return static_cast<int>(std::lround((value - minimum) / step));
}

// The slider starts at position 0, the minimum, and the value box has no content yet; the caller
// sets both through the returned pointers.
SliderRow sliderRow(const MinimalPalette& palette, const QString& title, double minimum, double maximum, double step,
                    std::function<void(double)> onChange) {
    SliderRow r;
    r.row = new QWidget;
    auto* layout = new QHBoxLayout(r.row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ViewBox([palette, title] { return Text(title, FontSpec{12.5}).foreground(palette.text()); }));
    layout->addStretch(1);
    r.value = new ViewBox({});
    // A fixed width keeps the slider from shifting as the value's text grows or shrinks.
    r.value->setFixedWidth(48);
    layout->addWidget(r.value);
    r.slider = new QSlider(Qt::Horizontal);
    // The range should be a whole multiple of the step, or the last position misses the maximum: 0
    // to 1 by 0.3 rounds to 3 positions and ends at 0.9.
    r.slider->setRange(0, sliderPosition(maximum, minimum, maximum, step));
    r.slider->setFixedWidth(180);
    layout->addWidget(r.slider);
    // valueChanged fires for setValue() as well as for drags and keys, so code that moves the
    // slider to match a setting must block its signals first, or onChange would write the value
    // back.
    QObject::connect(r.slider, &QSlider::valueChanged, r.slider,
                     [slider = r.slider, minimum, step, onChange = std::move(onChange)](int) {
                         // Programmatic moves (keeping the slider in step with the setting) are not the user's.
                         if (slider->signalsBlocked() || !onChange) return;
                         onChange(sliderValue(*slider, minimum, step));
                     });
    return r;
}

// A filled combo box starts on its first item, so the caller has to select the stored one. onPick
// receives the position within items, whose order the caller must therefore know.
PickerRow pickerRow(const MinimalPalette& palette, const QString& title, FontWeight weight, const Color& titleColor,
                    const QStringList& items, int width, std::function<void(int)> onPick) {
    PickerRow r;
    r.row = new QWidget;
    auto* layout = new QHBoxLayout(r.row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new ViewBox([title, weight, titleColor] { return Text(title, FontSpec{12.5, weight}).foreground(titleColor); }));
    layout->addStretch(1);
    r.picker = new QComboBox;
    r.picker->addItems(items);
    r.picker->setFixedWidth(width);
    r.picker->setFont(fonts::system(12));
    QPalette pal = r.picker->palette();
    pal.setColor(QPalette::ButtonText, palette.text().toQColor());
    pal.setColor(QPalette::Text, palette.text().toQColor());
    pal.setColor(QPalette::Button, palette.panel2().toQColor());
    pal.setColor(QPalette::Base, palette.panel2().toQColor());
    r.picker->setPalette(pal);
    layout->addWidget(r.picker);
    // activated is emitted only when the user chooses an entry, even the one already selected;
    // setCurrentIndex() does not trigger it.
    QObject::connect(r.picker, &QComboBox::activated, r.picker, [onPick = std::move(onPick)](int index) {
        if (onPick) onPick(index);
    });
    return r;
}

ViewButton* minimalSecondaryButton(const MinimalPalette& palette, const QString& title, std::function<void()> action) {
    auto* button = new ViewButton(
        [palette, title] {
            return Text(title, FontSpec{11.5, FontWeight::medium})
                .foreground(palette.text())
                .padding(EdgeInsets{5, 10, 5, 10})
                .background(RoundedRectangle(7, CornerStyle::continuous)
                                .fill(palette.panel2())
                                .overlay(RoundedRectangle(7, CornerStyle::continuous).stroke(palette.line(), 1)));
        },
        std::move(action));
    // The title is drawn by the view in the body, so it is given again here for screen readers.
    button->setAccessibleName(title);
    return button;
}

// Selection changes the text weight, the text colour, the fill and the outline, but not the dot,
// which has its own fill. The unlimited width lets pills in a row fill equal shares whatever their
// titles.
View stylePillView(const MinimalPalette& palette, const QString& title, const Color& dot, bool selected) {
    const Shape shape = RoundedRectangle(9, CornerStyle::continuous);
    return HStack(VAlign::center, 6,
                  {Circle().fill(dot).frame(7, 7),
                   Text(title, FontSpec{11.5, selected ? FontWeight::semibold : FontWeight::medium})})
        .foreground(selected ? palette.text() : palette.muted())
        .frame(Frame{.maxWidth = infinity})
        .padding(Edge::vertical, 7.5)
        .background(shape.fill(selected ? palette.segActive() : palette.panel2())
                        .overlay(shape.stroke(selected ? palette.text() : palette.line(), selected ? 1.2 : 1)));
}

ViewButton* stylePillCard(const MinimalPalette& palette, const QString& title, const Color& dot,
                          std::function<bool()> selected, std::function<void()> action) {
    auto* pill = new ViewButton(
        [palette, title, dot, selected = std::move(selected)] {
            // selected is called each time the body is built, not once at creation, which lets a
            // pill follow its setting after an update(). An empty callback leaves it unselected.
            return stylePillView(palette, title, dot, selected && selected());
        },
        std::move(action));
    pill->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    pill->setAccessibleName(title);
    return pill;
}

View iconTile(const MinimalPalette& palette, const QString& icon, double side, double radius, double iconSize) {
    const Shape shape = RoundedRectangle(radius, CornerStyle::continuous);
    return ZStack({shape.fill(palette.panel2()).overlay(shape.stroke(palette.line(), 1)),
                   Symbol(icon, iconSize, FontWeight::medium).foreground(palette.text())})
        .frame(side, side);
}

// Returns pointers to the parts as well as the card, so the caller can refresh or rename them
// later. The subtitle is a callback read whenever the texts are built, so it can report changing
// state; an empty one gives a blank line.
ToolCard toolCard(const MinimalPalette& palette, const QString& icon, const QString& title,
                  std::function<QString()> subtitle, const QString& openTitle, bool on,
                  std::function<void(bool)> onToggle, std::function<void()> open) {
    ToolCard t;
    t.card = new MinimalCard(palette, 14);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* tile = new ViewBox([palette, icon] { return iconTile(palette, icon, 34, 9, 14); });
    tile->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(tile);
    t.texts = new ViewBox([palette, title, subtitle = std::move(subtitle)] {
        return VStack(HAlign::leading, 2,
                      {Text(title, FontSpec{13, FontWeight::semibold}).foreground(palette.text()),
                       Text(subtitle ? subtitle() : QString(), FontSpec{11.5}).foreground(palette.muted()).lineLimit(1)})
            .frame(Frame{.maxWidth = infinity, .alignment = Alignment::leading});
    });
    t.texts->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(t.texts, 1);
    t.open = minimalSecondaryButton(palette, openTitle, std::move(open));
    t.open->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(t.open);
    // The title already stands in the texts, so the switch itself carries none.
    t.toggle = toggleRow(palette, QString(), on, std::move(onToggle));
    t.toggle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(t.toggle);
    // The row layout had no widget of its own until now; adding it to the card's content makes the
    // card the parent of everything placed in it.
    t.card->content()->addLayout(row);
    return t;
}

// The trailing spacer takes up the spare width, which keeps the icon and title at the leading edge
// when the button is stretched.
View devButtonView(const MinimalPalette& palette, const QString& icon, const QString& title) {
    const Shape shape = RoundedRectangle(9, CornerStyle::continuous);
    return HStack(VAlign::center, 6,
                  {Symbol(icon, 11.5, FontWeight::medium).foreground(palette.muted()),
                   Text(title, FontSpec{11.5, FontWeight::medium}).foreground(palette.text()).lineLimit(1),
                   Spacer(0)})
        .padding(EdgeInsets{8, 10, 8, 10})
        .background(shape.fill(palette.panel2()).overlay(shape.stroke(palette.line(), 1)));
}

ViewButton* devButton(const MinimalPalette& palette, const QString& icon, const QString& title,
                      std::function<void()> haptic, std::function<void()> action) {
    auto* button = new ViewButton([palette, icon, title] { return devButtonView(palette, icon, title); },
                                  [haptic = std::move(haptic), action = std::move(action)] {
                                      // The haptic comes first, so it is felt before the action
                                      // does its work. Either callback may be empty.
                                      if (haptic) haptic();
                                      if (action) action();
                                  });
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

}  // namespace nuvora::settings_blocks
