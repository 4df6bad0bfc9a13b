/*
 * Builds the settings window's frame once and swaps the active tab's page inside it. The drawn
 * pieces read the settings, the update state and activeTab_ whenever they paint, so refreshChrome
 * only has to ask for a repaint. Pages hold native controls instead: a plain settings change syncs
 * the current page, while a new language, appearance or developer lock state builds it again
 * through showPage. Showing and hiding the view starts and stops the live permission refresh, with
 * appeared_ keeping the two calls paired.
 */
#include "settings/SettingsView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "base/Scheduler.h"
#include "model/AppL10n.h"
#include "model/AppSettings.h"
#include "platform/Screens.h"
#include "services/UpdateService.h"
#include "settings/GeneralTab.h"
#include "settings/MediaAndHUDsTab.h"
#include "settings/SettingsBlocks.h"
#include "settings/ToolsTab.h"
#include "settings/GuideTab.h"
#include "settings/DeveloperTab.h"
#include "settings/AboutTab.h"
#include "settings/PermissionsTab.h"
#include "system/SystemPermissionsService.h"
#include "ui/Fonts.h"
#include "widgets/MinimalHeaderControls.h"
#include "widgets/MinimalPalette.h"
#include "widgets/ViewButton.h"

namespace nuvora {

using namespace ui;

namespace {

// Computed afresh at each call, so a draw that uses it picks up the current look without anything
// being stored here.
MinimalPalette paletteOf(const AppSettings& s) { return MinimalPalette::fromSettings(s); }

// The scrolling page paints the window's background itself, in the look of
// the moment, under whatever the tab leaves open.
class PageBackground final : public QWidget {
public:
    // Keeps a reference, so the settings object must outlive this widget.
    explicit PageBackground(const AppSettings& settings) : settings_(settings) {}

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter p(this);
        p.fillRect(rect(), paletteOf(settings_).bg().toQColor());
    }

private:
    const AppSettings& settings_;
};

// Wraps child in a box whose only job is the margins. The layout makes child a child of the box,
// and the box has no parent yet, so the caller must put it in a layout to give it an owner.
QWidget* inset(QWidget* child, int left, int top, int right, int bottom) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(0);
    layout->addWidget(child);
    return box;
}

}  // namespace

// The remembered values are read from c_, not from context, which has been moved from by then.
// This relies on c_ being declared before them in the class. They are the baseline that
// settingsChanged compares with.
SettingsView::SettingsView(SettingsContext context, QWidget* parent)
    : QWidget(parent),
      c_(std::move(context)),
      lastLanguage_(c_.settings.language()),
      lastAppearance_(c_.settings.appearanceMode()),
      lastDeveloperUnlocked_(c_.settings.isDeveloperUnlocked()) {
    fonts::ensureLoaded();
    setMinimumSize(kSize);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildSidebar());
    divider_ = new ViewBox([this] { return Fill(paletteOf(c_.settings).line()); });
    divider_->setFixedWidth(1);
    divider_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    row->addWidget(divider_);
    row->addWidget(buildMain(), 1);
    // Must come after buildMain, which creates the pageLayout_ that the page goes into. The login
    // item's state has not been read yet, so this first page gets launchAtLogin_ as false until
    // appear() corrects it.
    showPage();

    // Connected last, when the widgets these callbacks touch exist.
    connections_.push_back(c_.settings.changed.connect([this] { settingsChanged(); }));
    connections_.push_back(c_.update.hasUpdateAvailable.subscribe([this](bool) { refreshChrome(); }));
    connections_.push_back(c_.update.latestVersion.subscribe([this](const QString&) { refreshChrome(); }));
    // The monitor list follows screens coming and going.
    connections_.push_back(c_.screens.screensChanged.connect([this] {
        // Null while another tab is shown, so there is no list to update then.
        if (general_) general_->sync();
    }));
}

SettingsView::~SettingsView() {
    // Stops the refresh if the view is destroyed while still shown. After disappear() the flag is
    // false, so it is not stopped a second time.
    if (appeared_) c_.permissions.stopLiveRefresh();
}

QWidget* SettingsView::buildSidebar() {
    auto* sidebar = new QWidget;
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setFixedWidth(kSidebarWidth);
    auto* column = new QVBoxLayout(sidebar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The lambda runs at draw time, so the logo's outline and the text colours follow the palette:
    // a dark outline on a light look, a light one otherwise.
    brand_ = new ViewBox([this] {
        const MinimalPalette pal = paletteOf(c_.settings);
        View logo = ZStack({Capsule(CornerStyle::continuous)
                                .fill(Color::black())
                                .overlay(Capsule(CornerStyle::continuous)
                                             .stroke(pal.isLight ? Color::black(0.18) : Color::white(0.22), 0.8))
                                .frame(26, 12),
                            Circle().fill(systemColor(SystemColor::cyan)).frame(3.8, 3.8).offset(-6, 0),
                            Capsule().fill(Color::white(0.75)).frame(7, 2.5).offset(5, 0)});
        View names = VStack(HAlign::leading, 1,
                            {Text(QStringLiteral("Nuvora Island"), FontSpec{13, FontWeight::semibold})
                                 .tracking(-0.2)
                                 .foreground(pal.text()),
                             Text(QStringLiteral("Pro · v") + c_.update.currentVersion,
                                  FontSpec{10.5, FontWeight::medium, FontDesign::monospaced})
                                 .foreground(pal.dim())});
        return HStack(VAlign::center, 9, {logo, names}).frame(Frame{.maxWidth = infinity, .alignment = Alignment::leading});
    });
    column->addWidget(inset(brand_, 16, 38, 16, 18));

    auto* tabs = new QWidget;
    auto* list = new QVBoxLayout(tabs);
    list->setContentsMargins(10, 0, 10, 0);
    list->setSpacing(4);
    for (SettingsTab tab : kSettingsTabs) {
        // tab is captured by value because the loop variable is gone when the row draws or is
        // clicked. Selection is worked out at draw time from activeTab_, so switching tabs
        // repaints the same buttons instead of making new ones.
        auto* rowButton = new ViewButton(
            [this, tab] {
                const MinimalPalette pal = paletteOf(c_.settings);
                const bool selected = activeTab_ == tab;
                const FontWeight weight = selected ? FontWeight::semibold : FontWeight::medium;
                // Stays a default View unless this is the about row and an update is available.
                View dot;
                if (tab == SettingsTab::about && c_.update.hasUpdateAvailable.get()) {
                    dot = Circle().fill(systemColor(SystemColor::cyan)).frame(6, 6).id(QStringLiteral("update-dot"));
                }
                return HStack(VAlign::center, 10,
                              {Symbol(settingsTabIcon(tab, c_.settings.isDeveloperUnlocked()), 13, weight)
                                   .frame(Frame{.width = 18}),
                               Text(AppL10n::t(settingsTabTitleKey(tab), c_.settings.language()), FontSpec{13, weight})
                                   .lineLimit(1),
                               Spacer(), dot})
                    .foreground(selected ? pal.btnFg() : pal.muted())
                    .padding(EdgeInsets{8.5, 12, 8.5, 12})
                    .background(RoundedRectangle(9, CornerStyle::continuous).fill(selected ? pal.btnBg() : Color::clear()));
            },
            [this, tab] { setActiveTab(tab); });
        rowButton->setObjectName(QStringLiteral("tab-row-") + settingsTabRawValue(tab));
        rowButton->setAccessibleName(AppL10n::t(settingsTabTitleKey(tab), c_.settings.language()));
        rowButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Rows are stored in the order of kSettingsTabs. tabRow and refreshChrome pair the two by
        // index, so nothing else may be inserted here.
        tabRows_.push_back(rowButton);
        list->addWidget(rowButton);
    }
    column->addWidget(tabs);
    // Takes the spare height, which keeps the line and the switches at the bottom of the sidebar.
    column->addStretch(1);
    sidebarLine_ = new ViewBox([this] { return Fill(paletteOf(c_.settings).line()).frame(Frame{.height = 1}); });
    sidebarLine_->setFixedHeight(1);
    column->addWidget(inset(sidebarLine_, 14, 0, 14, 12));
    auto* controlsRow = new QWidget;
    auto* controls = new QHBoxLayout(controlsRow);
    controls->setContentsMargins(14, 0, 14, 14);
    controls_ = new MinimalHeaderControls(c_.settings, c_.scheduler, c_.clock);
    controls->addWidget(controls_);
    controls->addStretch(1);
    column->addWidget(controlsRow);
    return sidebar;
}

QWidget* SettingsView::buildMain() {
    auto* main = new QWidget;
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* headerRow = new QWidget;
    auto* header = new QHBoxLayout(headerRow);
    header->setContentsMargins(24, 16, 24, 13);
    header->setSpacing(10);
    headerTitle_ = new ViewBox([this] {
        const MinimalPalette pal = paletteOf(c_.settings);
        return HStack(VAlign::center, 10,
                      {Symbol(settingsTabIcon(activeTab_, c_.settings.isDeveloperUnlocked()), 14, FontWeight::semibold)
                           .foreground(pal.muted()),
                       Text(AppL10n::t(settingsTabTitleKey(activeTab_), c_.settings.language()),
                            FontSpec{16, FontWeight::semibold})
                           .tracking(-0.3)
                           .foreground(pal.text())});
    });
    header->addWidget(headerTitle_);
    header->addStretch(1);
    badge_ = new ViewButton(
        [this] {
            // Read at each draw. With version "1.2" the badge says "Có bản v1.2" in Vietnamese and
            // "v1.2 Available" in any other language.
            const QString version = c_.update.latestVersion.get();
            const QString text = c_.settings.language() == AppLanguage::vi
                                     ? QStringLiteral("Có bản v") + version
                                     : QStringLiteral("v") + version + QStringLiteral(" Available");
            const Color cyan = systemColor(SystemColor::cyan);
            return HStack(VAlign::center, 5,
                          {Circle().fill(cyan).frame(6, 6), Text(text, FontSpec{11, FontWeight::semibold})})
                .foreground(cyan)
                .padding(EdgeInsets{4.5, 10, 4.5, 10})
                .background(Capsule(CornerStyle::continuous).fill(cyan.withOpacity(0.14)));
        },
        [this] { setActiveTab(SettingsTab::about); });
    badge_->setObjectName(QStringLiteral("update-badge"));
    header->addWidget(badge_);
    column->addWidget(headerRow);

    headerLine_ = new ViewBox([this] { return Fill(paletteOf(c_.settings).line()).frame(Frame{.height = 1}); });
    headerLine_->setFixedHeight(1);
    column->addWidget(headerLine_);

    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    auto* content = new PageBackground(c_.settings);
    pageLayout_ = new QVBoxLayout(content);
    pageLayout_->setContentsMargins(24, 16, 24, 26);
    pageLayout_->setSpacing(14);
    // showPage inserts the page at index 0, above this stretch, so a page shorter than the
    // viewport stays at the top instead of being spread over the height.
    pageLayout_->addStretch(1);
    scroll_->setWidget(content);
    column->addWidget(scroll_, 1);
    // Gives the badge its first visibility. By now it sits in the header's layout and so has a
    // parent; showing it without one would open it as a window of its own.
    refreshChrome();
    return main;
}

// Finds the row by its position in kSettingsTabs, and answers nullptr for a value that isn't in
// that array.
ViewButton* SettingsView::tabRow(SettingsTab tab) const {
    for (std::size_t i = 0; i < kSettingsTabs.size(); ++i) {
        if (kSettingsTabs[i] == tab) return tabRows_[i];
    }
    return nullptr;
}

// Choosing the active tab again does nothing, so its page and whatever was being edited there
// stay. Otherwise activeTab_ has to change first, since both showPage and the redrawn title and
// rows read it.
void SettingsView::setActiveTab(SettingsTab tab) {
    if (tab == activeTab_) return;
    activeTab_ = tab;
    showPage();
    refreshChrome();
}

// Replaces the page with a new one for activeTab_, also when the tab is unchanged, which is how a
// rebuild works. The old page is hidden at once but deleted later, so a handler of one of its
// controls that is still on the call stack does not return into a freed object.
void SettingsView::showPage() {
    if (page_) {
        pageLayout_->removeWidget(page_);
        page_->hide();
        page_->deleteLater();
        page_ = nullptr;
    }
    // These point at the page just discarded. Clearing them all before the switch means that at
    // most one is set afterwards, and the sync calls elsewhere skip the rest.
    general_ = nullptr;
    media_ = nullptr;
    tools_ = nullptr;
    permissionsTab_ = nullptr;
    switch (activeTab_) {
        // The typed pointer and page_ refer to the same widget; the typed one exists for calls
        // such as sync() and launchAtLoginToggle().
        case SettingsTab::general: page_ = general_ = new GeneralTab(c_, launchAtLogin_); break;
        case SettingsTab::mediaAndHUDs: page_ = media_ = new MediaAndHUDsTab(c_); break;
        case SettingsTab::tools: page_ = tools_ = new ToolsTab(c_); break;
        case SettingsTab::guide: page_ = new GuideTab(c_); break;
        case SettingsTab::about: page_ = new AboutTab(c_); break;
        case SettingsTab::developer: page_ = new DeveloperTab(c_, developer_); break;
        case SettingsTab::permissions: page_ = permissionsTab_ = new PermissionsTab(c_); break;
    }
    // Reached with no page only if activeTab_ holds a value outside the enum; the column then
    // stays empty.
    if (!page_) return;
    page_->setObjectName(QStringLiteral("tab-page-") + settingsTabRawValue(activeTab_));
    pageLayout_->insertWidget(0, page_);
}

// Runs on each change signal from the settings and decides between a cheap sync and a full rebuild
// of the page.
void SettingsView::settingsChanged() {
    // Unlocking or locking swaps the developer page's form.
    const bool relook = c_.settings.language() != lastLanguage_ || c_.settings.appearanceMode() != lastAppearance_ ||
                        c_.settings.isDeveloperUnlocked() != lastDeveloperUnlocked_;
    // Remembered before the rebuild is posted, so the next unrelated change compares equal and
    // takes the sync path. Switching the language posts one rebuild; a toggle flipped after that
    // only syncs.
    lastLanguage_ = c_.settings.language();
    lastAppearance_ = c_.settings.appearanceMode();
    lastDeveloperUnlocked_ = c_.settings.isDeveloperUnlocked();
    refreshChrome();
    if (relook) {
        // The page's native controls carry their texts and colours: build it
        // again, on the next turn (the change may come from inside one of them).
        rebuild_ = c_.scheduler.post(life_.guard([this] { showPage(); }));
        // The current page is about to be replaced, so bringing its controls up to date would be
        // wasted work.
        return;
    }
    if (general_) general_->sync();
    if (media_) media_->sync();
    if (tools_) tools_->sync();
}

// Brings everything around the page up to date: repaints for what is drawn from the settings, and
// explicit writes for what Qt stores, namely the badge's visibility and the accessible names.
void SettingsView::refreshChrome() {
    if (scroll_ && scroll_->widget()) scroll_->widget()->update();
    if (badge_) {
        badge_->setVisible(c_.update.hasUpdateAvailable.get());
        badge_->setAccessibleName(QStringLiteral("v") + c_.update.latestVersion.get());
    }
    for (QWidget* w : {static_cast<QWidget*>(brand_), static_cast<QWidget*>(sidebarLine_),
                       static_cast<QWidget*>(divider_), static_cast<QWidget*>(headerTitle_),
                       static_cast<QWidget*>(headerLine_), static_cast<QWidget*>(badge_)}) {
        if (w) {
            // A new language or version changes the length of the drawn text, so the layout has to
            // ask for the size again before the repaint.
            w->updateGeometry();
            w->update();
        }
    }
    for (std::size_t i = 0; i < tabRows_.size(); ++i) {
        // The label is translated at each draw, but the accessible name is a stored string and
        // would stay in the old language.
        tabRows_[i]->setAccessibleName(AppL10n::t(settingsTabTitleKey(kSettingsTabs[i]), c_.settings.language()));
        tabRows_[i]->update();
    }
    update();
}

// The guard lets showEvent and a direct call both arrive while the refresh starts only once. The
// login item's state is kept in launchAtLogin_ for General pages built later, and counts as off
// when no callback is set.
void SettingsView::appear() {
    if (appeared_) return;
    appeared_ = true;
    c_.permissions.startLiveRefresh();
    launchAtLogin_ = c_.isLaunchAtLoginEnabled ? c_.isLaunchAtLoginEnabled() : false;
    // The General page may have been built before this read, so its box is corrected in place.
    // Doing it silently matters: showing the window reports the state and must not act on it.
    if (general_) {
        settings_blocks::setChecked(general_->launchAtLoginToggle(), launchAtLogin_);
    }
}

// Does nothing unless appear() ran first, so the refresh is not stopped twice when a direct call
// is followed by a hide event.
void SettingsView::disappear() {
    if (!appeared_) return;
    appeared_ = false;
    c_.permissions.stopLiveRefresh();
}

void SettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    appear();
}

void SettingsView::hideEvent(QHideEvent* event) {
    disappear();
    QWidget::hideEvent(event);
}

// The background covers the whole view first and the sidebar's panel colour goes over its left 214
// pixels; in the other order the strip would be painted over. The sidebar widget has no painting
// of its own, so this strip shows behind its rows.
void SettingsView::paintEvent(QPaintEvent* /*event*/) {
    const MinimalPalette pal = paletteOf(c_.settings);
    QPainter p(this);
    p.fillRect(rect(), pal.bg().toQColor());
    p.fillRect(QRect(0, 0, kSidebarWidth, height()), pal.panel().toQColor());
}

}  // namespace nuvora
