/*
 * Turns a table of four permissions into rows, each showing either a granted label or two buttons.
 * The rows keep no copy of the state: they ask a callback that reads a flag in the permissions
 * service or the download monitor. The page subscribes to those four flags and runs sync() over
 * the rows when one changes. Requests and pane openings go straight to the services, whose
 * references the callbacks hold, so both services must outlive the page.
 */
#include "settings/PermissionsTab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "model/AppL10n.h"
#include "model/AppSettings.h"
#include "services/DownloadMonitor.h"
#include "system/SystemPermissionsService.h"

namespace nuvora {

using namespace ui;
using namespace settings_blocks;

// Creates the widgets for both states at once and lets sync() choose which to show, so a change of
// state never rebuilds the row. granted is kept for those later checks, while grant and openPane
// are moved into their buttons.
PermissionRow::PermissionRow(const MinimalPalette& palette, const QString& icon, const QString& title,
                             const QString& subtitle, const QString& grantTitle, const QString& grantedTitle,
                             std::function<bool()> granted, std::function<void()> grant,
                             std::function<void()> openPane, QWidget* parent)
    : QWidget(parent), granted_(std::move(granted)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* tile = new ViewBox([palette, icon] { return iconTile(palette, icon, 32, 9, 13); });
    tile->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(tile);
    // The subtitle wraps when the row is narrow; the row grows and stays centred.
    texts_ = new ViewBox([palette, title, subtitle] {
        return VStack(HAlign::leading, 2,
                      {Text(title, FontSpec{13, FontWeight::semibold}).foreground(palette.text()),
                       Text(subtitle, FontSpec{11.5}).foreground(palette.muted())})
            .frame(Frame{.maxWidth = infinity, .alignment = Alignment::leading});
    });
    texts_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(texts_, 1);

    const Color green = systemColor(SystemColor::green);
    grantedLabel_ = new ViewBox([green, grantedTitle] {
        return HStack(VAlign::center, 4,
                      {Symbol(QStringLiteral("checkmark.circle.fill"), 11.5, FontWeight::semibold),
                       Text(grantedTitle, FontSpec{11.5, FontWeight::semibold})})
            .foreground(green);
    });
    grantedLabel_->setObjectName(QStringLiteral("granted-label"));
    grantedLabel_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(grantedLabel_);
    grant_ = new ViewButton(
        [palette, grantTitle] {
            return Text(grantTitle, FontSpec{11.5, FontWeight::semibold})
                .foreground(palette.btnFg())
                .padding(EdgeInsets{5.5, 11, 5.5, 11})
                .background(RoundedRectangle(7, CornerStyle::continuous).fill(palette.btnBg()));
        },
        std::move(grant));
    grant_->setObjectName(QStringLiteral("grant-button"));
    grant_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(grant_);
    // Adds -6 to the layout's own spacing of 12, which brings the two buttons to 6 apart while the
    // other items keep the full 12.
    row->addSpacing(6 - 12);
    openPane_ = new ViewButton(
        [palette] {
            return Symbol(QStringLiteral("arrow.up.forward.square"), 13).foreground(palette.muted()).frame(24, 24);
        },
        std::move(openPane));
    openPane_->setObjectName(QStringLiteral("open-pane-button"));
    openPane_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(openPane_);
    // Comes last because it sets the visibility of widgets created above; without it the label and
    // the buttons would all be shown together at first.
    sync();
}

void PermissionRow::sync() {
    // An empty callback counts as not granted, so the row then offers its buttons.
    const bool on = granted_ && granted_();
    grantedLabel_->setVisible(on);
    grant_->setVisible(!on);
    openPane_->setVisible(!on);
}

PermissionsTab::PermissionsTab(SettingsContext& context, QWidget* parent) : QWidget(parent), c_(context) {
    const MinimalPalette palette = MinimalPalette::fromSettings(c_.settings);
    const AppLanguage lang = c_.settings.language();
    const auto t = [lang](const char* key) { return AppL10n::t(QString::fromLatin1(key), lang); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* card = new MinimalCard(palette, 16);
    card->content()->setSpacing(14);
    layout->addWidget(card);

    SystemPermissionsService& p = c_.permissions;
    DownloadMonitor& d = c_.download;
    // name only forms the row's object name, title and subtitle are text keys, and anchor is the
    // pane passed to openSystemSettingsPane().
    struct Row {
        const char* name;
        const char* icon;
        const char* title;
        const char* subtitle;
        std::function<bool()> granted;
        std::function<void()> grant;
        const char* anchor;
    };
    // The audio row rests on the screen recording flag, request and pane, so those three must be
    // kept in step. The downloads row takes its flag and request from the download monitor, yet
    // its pane is opened through the permissions service like the others.
    const Row rows[] = {
        {"accessibility", "hand.raised", "perm_ax_t", "perm_ax_s", [&p] { return p.isAccessibilityGranted.get(); },
         [&p] { p.requestAccessibilityPrompt(); }, "Privacy_Accessibility"},
        {"automation", "music.note", "perm_auto_t", "perm_auto_s", [&p] { return p.isAutomationGranted.get(); },
         [&p] { p.requestAutomationTrigger(); }, "Privacy_Automation"},
        {"audio", "waveform", "perm_audio_t", "perm_audio_s", [&p] { return p.isScreenRecordingGranted.get(); },
         [&p] { p.requestScreenRecordingAccess(); }, "Privacy_ScreenCapture"},
        {"downloads", "arrow.down.circle", "perm_dl_t", "perm_dl_s", [&d] { return d.hasDownloadsAccess.get(); },
         [&d] { d.requestDownloadsAccess(); }, "Privacy_FilesAndFolders"},
    };
    for (const Row& r : rows) {
        // rows_ is still empty on the first pass, so lines fall only between rows: four rows get
        // three.
        if (!rows_.empty()) card->content()->addWidget(hairline(palette));
        // The callbacks are copied out of the local table, and the anchor is turned into a string
        // owned by its lambda, so the row needs nothing from the table afterwards.
        auto* row = new PermissionRow(palette, QString::fromLatin1(r.icon), t(r.title), t(r.subtitle), t("grant"),
                                      t("granted"), r.granted, r.grant,
                                      [&p, anchor = QString::fromLatin1(r.anchor)] { p.openSystemSettingsPane(anchor); });
        row->setObjectName(QStringLiteral("perm-row-") + QString::fromLatin1(r.name));
        rows_.push_back(row);
        card->content()->addWidget(row);
    }
    // Ignores the value it is given, since sync() reads the flags afresh; that lets one handler
    // serve all four subscriptions.
    const auto follow = [this](bool) { sync(); };
    // The connections are held in a member because the handler captures this, which ties them to
    // the page's lifetime. A new row with a flag of its own needs a subscription here, or it would
    // change only when sync() is called from elsewhere.
    connections_.push_back(p.isAccessibilityGranted.subscribe(follow));
    connections_.push_back(p.isAutomationGranted.subscribe(follow));
    connections_.push_back(p.isScreenRecordingGranted.subscribe(follow));
    connections_.push_back(d.hasDownloadsAccess.subscribe(follow));
}

void PermissionsTab::sync() {
    for (PermissionRow* row : rows_) row->sync();
}

}  // namespace nuvora
