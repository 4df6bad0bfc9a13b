/*
 * Builds the tools page: four cards made from one table, then a card with the two lock screen
 * toggles. A user's change goes from a checkbox straight to an AppSettings setter, and sync()
 * carries values the other way, from the settings to the boxes. Open buttons expand the matching
 * panel through the view model and leave the setting alone. Texts and colours are fixed at
 * construction, so a new language or look needs a new page.
 */
#include "settings/ToolsTab.h"

#include <QVBoxLayout>

#include "core/IslandViewModel.h"
#include "model/AppL10n.h"
#include "model/AppSettings.h"
#include "services/ClipboardMonitor.h"

namespace nuvora {

using namespace settings_blocks;

ToolsTab::ToolsTab(SettingsContext& context, QWidget* parent)
    : QWidget(parent), c_(context), palette_(MinimalPalette::fromSettings(context.settings)) {
    AppSettings& s = c_.settings;
    IslandViewModel& vm = c_.viewModel;
    const AppLanguage lang = s.language();
    const auto t = [lang](const char* key) { return AppL10n::t(QString::fromLatin1(key), lang); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    // One row of the table below. The strings are translation keys and names, on is the state at
    // construction, and toggle is the address of the member that receives the card's checkbox, so
    // that sync() can reach it later.
    struct Tool {
        const char* name;
        const char* icon;
        const char* title;
        const char* subtitle;
        bool on;
        std::function<void(bool)> write;
        ActiveLiveActivity panel;
        QCheckBox** toggle;
    };
    const Tool tools[] = {
        {"glance", "cloud.sun", "tool_glance_t", "tool_glance_s", s.enableCalendar(),
         [&s](bool on) { s.setEnableCalendar(on); }, ActiveLiveActivity::glance, &calendar_},
        {"clipboard", "doc.on.clipboard", "tool_clip_t", "tool_clip_s", s.showClipboardHUD(),
         [&s](bool on) { s.setShowClipboardHUD(on); }, ActiveLiveActivity::clipboard, &clipboardHUD_},
        {"drop", "tray.and.arrow.down", "tool_drop_t", "tool_drop_s", s.enableFileDrop(),
         [&s](bool on) { s.setEnableFileDrop(on); }, ActiveLiveActivity::dropShelf, &fileDrop_},
        {"switcher", "square.grid.2x2", "tool_switch_t", "tool_switch_s", s.enableAppSwitcher(),
         [&s](bool on) { s.setEnableAppSwitcher(on); }, ActiveLiveActivity::appSwitcher, &appSwitcher_},
    };
    for (const Tool& tool : tools) {
        const QString name = QString::fromLatin1(tool.name);
        // Only the clipboard card adds a number to its subtitle.
        const bool counted = name == QLatin1String("clipboard");
        // Outlives the loop, so the translated text is captured by value. With three entries in
        // the history the clipboard card reads its text followed by " (3)".
        std::function<QString()> subtitle = [text = t(tool.subtitle), counted, &vm] {
            // The count is read at each draw; the monitor itself is not followed.
            if (!counted) return text;
            return text + QStringLiteral(" (") + QString::number(vm.clipboard.history.get().size()) +
                   QStringLiteral(")");
        };
        // Copied out so that the button's action holds the value; the table is local and gone once
        // the constructor returns.
        const ActiveLiveActivity panel = tool.panel;
        ToolCard card = toolCard(palette_, QString::fromLatin1(tool.icon), t(tool.title), std::move(subtitle), t("open"),
                                 tool.on, tool.write, [&vm, panel] { vm.expand(panel); });
        card.card->setObjectName(QStringLiteral("tool-card-") + name);
        card.open->setObjectName(QStringLiteral("tool-open-") + name);
        card.toggle->setObjectName(QStringLiteral("tool-toggle-") + name);
        card.texts->setObjectName(QStringLiteral("tool-texts-") + name);
        // Kept so that sync() can ask for a redraw of the count.
        if (counted) clipboardTexts_ = card.texts;
        *tool.toggle = card.toggle;
        layout->addWidget(card.card);
    }

    auto* lock = new MinimalCard(palette_, 16);
    lock->setObjectName(QStringLiteral("lock-card"));
    QVBoxLayout* rows = lock->content();
    rows->addWidget(sectionHeader(palette_, t("lock_hud_title")));
    rows->addWidget(hairline(palette_));
    lockHUD_ = toggleRow(palette_, t("lock_padlock"), s.showLockScreenHUD(), [&s](bool on) { s.setShowLockScreenHUD(on); });
    unlockSound_ =
        toggleRow(palette_, t("unlock_sound"), s.playSoundOnUnlock(), [&s](bool on) { s.setPlaySoundOnUnlock(on); });
    rows->addWidget(lockHUD_);
    rows->addWidget(unlockSound_);
    layout->addWidget(lock);
    // Comes last because sync() uses all six boxes and the clipboard texts without checking for
    // null.
    sync();
}

// Copies the settings into the boxes. setChecked skips their reactions, so a change that came from
// the settings is not written back to them.
void ToolsTab::sync() {
    const AppSettings& s = c_.settings;
    const std::pair<QCheckBox*, bool> boxes[] = {
        {calendar_, s.enableCalendar()},       {clipboardHUD_, s.showClipboardHUD()},
        {fileDrop_, s.enableFileDrop()},       {appSwitcher_, s.enableAppSwitcher()},
        {lockHUD_, s.showLockScreenHUD()},     {unlockSound_, s.playSoundOnUnlock()},
    };
    for (const auto& [box, on] : boxes) setChecked(box, on);
    // The count is read while drawing, so a repaint is enough to renew it.
    clipboardTexts_->update();
}

}  // namespace nuvora
