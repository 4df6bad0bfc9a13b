/*
 * Builds a read-only page in one pass: each constant table becomes a list of row views, and each
 * list is shown by one ViewBox inside a card. The constructor reads the palette and the language
 * once and copies the results into the rows, so a later change of either shows only on a newly
 * built page. Nothing here writes a setting or registers a key; the tables supply symbol names,
 * text keys and key letters.
 */
#include "settings/GuideTab.h"

#include <QVBoxLayout>

#include "model/AppL10n.h"
#include "model/AppSettings.h"
#include "settings/SettingsBlocks.h"
#include "widgets/MinimalPalette.h"
#include "widgets/ViewButton.h"

namespace nuvora {

using namespace ui;
using namespace settings_blocks;

namespace {

// title and subtitle are keys for AppL10n::t(), while icon goes to the symbol view as it stands.
// The constructor converts all three with fromLatin1, so they must stay plain ASCII.
struct Gesture {
    const char* icon;
    const char* title;
    const char* subtitle;
};
constexpr Gesture kGestures[] = {{"cursorarrow.motionlines", "guide_g1_t", "guide_g1_s"},
                                 {"music.note", "guide_g2_t", "guide_g2_s"},
                                 {"hand.tap", "guide_g3_t", "guide_g3_s"},
                                 {"tray.and.arrow.down", "guide_g4_t", "guide_g4_s"},
                                 {"speaker.wave.2", "guide_g5_t", "guide_g5_s"}};

// Control and Option, then the key: the bindings the island registers.
struct Shortcut {
    // A text key to be translated, unlike key below, which is printed on the cap unchanged.
    const char* label;
    const char* key;
};
constexpr Shortcut kShortcuts[] = {{"sc_style", "S"},  {"sc_clip", "V"},  {"sc_drop", "D"},
                                   {"sc_switch", "A"}, {"sc_glance", "G"}, {"sc_timer", "5"},
                                   {"sc_stopwatch", "T"}, {"sc_settings", ","}};

View line(const MinimalPalette& palette) { return Fill(palette.line()).frame(Frame{.height = 1}); }

// Returns the box inside the card rather than the card itself, so the caller can name it and keep
// it for the accessors. Adding the card to the page's layout hands its ownership to the page.
ViewBox* card(QVBoxLayout* page, const MinimalPalette& palette, ViewBox::Body body) {
    auto* c = new MinimalCard(palette, 16);
    auto* box = new ViewBox(std::move(body));
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    c->content()->addWidget(box);
    page->addWidget(c);
    return box;
}

}  // namespace

View GuideTab::guideRow(const MinimalPalette& palette, const QString& icon, const QString& title,
                        const QString& subtitle) {
    return HStack(VAlign::top, 12,
                  {iconTile(palette, icon, 30, 8, 13),
                   VStack(HAlign::leading, 2,
                          {Text(title, FontSpec{12.5, FontWeight::semibold}).foreground(palette.text()),
                           Text(subtitle, FontSpec{11.5}).foreground(palette.muted())})
                       // Fills the row so the texts stay leading; the subtitle wraps, the tile stays on top.
                       .frame(Frame{.maxWidth = infinity, .alignment = Alignment::topLeading})});
}

// Each cap is at least 22 by 22 before 5 of padding on either side, so a single letter gives a
// tile about 32 wide and a longer text widens it. The id is made from the cap's text, so the caps
// within one row should differ.
View GuideTab::shortcutRow(const MinimalPalette& palette, const QString& label, const QStringList& caps) {
    std::vector<View> tiles;
    const Shape shape = RoundedRectangle(6, CornerStyle::continuous);
    for (const QString& cap : caps) {
        tiles.push_back(Text(cap, FontSpec{11, FontWeight::semibold, FontDesign::monospaced})
                            .foreground(palette.text())
                            .frame(Frame{.minWidth = 22, .minHeight = 22})
                            .padding(EdgeInsets{0, 5, 0, 5})
                            .background(shape.fill(palette.panel2()).overlay(shape.stroke(palette.lineStrong(), 1)))
                            .id(QStringLiteral("cap-") + cap));
    }
    return HStack(VAlign::center, std::nullopt,
                  {Text(label, FontSpec{12.5}).foreground(palette.text()), Spacer(), HStack(VAlign::center, 4, tiles)});
}

GuideTab::GuideTab(SettingsContext& context, QWidget* parent) : QWidget(parent) {
    const MinimalPalette palette = MinimalPalette::fromSettings(context.settings);
    const AppLanguage lang = context.settings.language();
    const auto t = [lang](const char* key) { return AppL10n::t(QString::fromLatin1(key), lang); };
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(14);

    std::vector<View> gestures{sectionHeaderView(palette, t("guide_gestures_sec")), line(palette)};
    for (const Gesture& g : kGestures) {
        // The list starts with two entries, the header and its line, so the first gesture adds no
        // second line. Five gestures give 2 + 5 + 4 = 11 views, with no line after the last.
        if (gestures.size() > 2) gestures.push_back(line(palette));
        gestures.push_back(guideRow(palette, QString::fromLatin1(g.icon), t(g.title), t(g.subtitle)));
    }
    // The list is captured by copy because the body is kept by the box and outlives this
    // constructor's locals.
    gestures_ = card(page, palette, [gestures] { return VStack(HAlign::center, 11, gestures); });
    gestures_->setObjectName(QStringLiteral("guide-gestures"));

    std::vector<View> shortcuts{sectionHeaderView(palette, t("guide_shortcuts_sec")), line(palette)};
    for (const Shortcut& s : kShortcuts) {
        if (shortcuts.size() > 2) shortcuts.push_back(line(palette));
        // The first two caps are the Control and Option signs, the same on each row; only the last
        // one comes from the table. The first row therefore reads Control, Option, S.
        shortcuts.push_back(shortcutRow(palette, t(s.label),
                                        {QStringLiteral("\u2303"), QStringLiteral("\u2325"), QString::fromLatin1(s.key)}));
    }
    shortcuts_ = card(page, palette, [shortcuts] { return VStack(HAlign::center, 10, shortcuts); });
    shortcuts_->setObjectName(QStringLiteral("guide-shortcuts"));
}

}  // namespace nuvora
