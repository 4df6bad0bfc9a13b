#include "settings/AboutTab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/IslandViewModel.h"
#include "model/AppL10n.h"
#include "model/AppSettings.h"
#include "services/UpdateService.h"
#include "settings/SettingsBlocks.h"
#include "views/common/WaveformView.h"
#include "widgets/MinimalPalette.h"
#include "widgets/ViewButton.h"

namespace nuvora {

using namespace ui;
using namespace settings_blocks;

namespace {

QWidget* centredRow(int spacing, std::initializer_list<QWidget*> items) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addStretch(1);
    for (QWidget* w : items) layout->addWidget(w);
    layout->addStretch(1);
    return row;
}

ViewButton* filledButton(const MinimalPalette& pal, std::function<QString()> title, EdgeInsets padding, double radius,
                         std::function<void()> action) {
    auto* b = new ViewButton(
        [pal, title = std::move(title), padding, radius] {
            return Text(title(), FontSpec{12, FontWeight::semibold})
                .foreground(pal.btnFg())
                .padding(padding)
                .background(RoundedRectangle(radius, CornerStyle::continuous).fill(pal.btnBg()));
        },
        std::move(action));
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return b;
}

}  // namespace

AboutTab::AboutTab(SettingsContext& context, QWidget* parent) : QWidget(parent), c_(context) {
    const MinimalPalette pal = MinimalPalette::fromSettings(c_.settings);
    const bool vi = c_.settings.language() == AppLanguage::vi;
    const auto pick = [vi](const char* viText, const char* enText) {
        return QString::fromUtf8(vi ? viText : enText);
    };
    UpdateService& u = c_.update;
    IslandViewModel& vm = c_.viewModel;

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    auto* card = new MinimalCard(pal, 24);
    card->content()->setSpacing(14);
    page->addWidget(card);
    QVBoxLayout* column = card->content();

    waveform_ = std::make_unique<WaveformView>(
        WaveformView::Dependencies{c_.spectrum, c_.settings, c_.scheduler, c_.clock}, true, Color::white(), 5, 11);
    badge_ = new ViewBox([this, pal] {
        const Shape capsule = Capsule(CornerStyle::continuous);
        return ZStack({capsule.fill(Color::black())
                           .overlay(capsule.stroke(Color::white(0.16), 0.8))
                           .frame(118, 32)
                           .shadow(Color::black(pal.isLight ? 0.16 : 0.45), 14, 0, 6),
                       HStack(VAlign::center, 10,
                              {RoundedRectangle(4, CornerStyle::continuous).fill(Color::white(0.22)).frame(14, 14),
                               Spacer(), waveform_->body()})
                           .padding(EdgeInsets{0, 12, 0, 12})
                           .frame(Frame{.width = 118})});
    });
    badge_->setObjectName(QStringLiteral("about-badge"));
    connections_.push_back(waveform_->needsDisplay.connect([this] { badge_->update(); }));
    column->addWidget(badge_, 0, Qt::AlignHCenter);

    const QString versionPrefix = pick("Phiên bản ", "Version ");
    const QString credit = pick(" · Xây dựng bằng C++ và Qt", " · Built with C++ and Qt");
    const QString noNotch = pick("Màn hình không có tai thỏ vật lý", "No physical notch on active display");
    identity_ = new ViewBox([pal, &u, &vm, versionPrefix, credit, noNotch] {
        // Whole points, truncated: 199.8 reads 199.
        const QString notch =
            vm.hasPhysicalNotch.get()
                ? QStringLiteral("MacBook Notch: %1\u00D7%2 pt")
                      .arg(static_cast<long long>(vm.hardwareNotchWidth.get()))
                      .arg(static_cast<long long>(vm.hardwareNotchHeight.get()))
                : noNotch;
        return VStack(HAlign::center, 4,
                      {Text(QStringLiteral("Nuvora Island Pro"), FontSpec{18, FontWeight::semibold})
                           .tracking(-0.3)
                           .foreground(pal.text()),
                       Text(versionPrefix + u.currentVersion + credit, FontSpec{12}).foreground(pal.muted()),
                       Text(notch, FontSpec{11, FontWeight::regular, FontDesign::monospaced}).foreground(pal.dim())});
    });
    identity_->setObjectName(QStringLiteral("about-identity"));
    column->addWidget(identity_);

    welcome_ = filledButton(
        pal, [t = AppL10n::t(QStringLiteral("open_welcome"), c_.settings.language())] { return t; },
        EdgeInsets{8.5, 15, 8.5, 15}, 9, [this] {
            if (c_.openOnboardingWindow) c_.openOnboardingWindow();
        });
    welcome_->setObjectName(QStringLiteral("about-welcome"));
    check_ = minimalSecondaryButton(pal, pick("Kiểm tra cập nhật", "Check for Updates"),
                                    [&u] { u.checkForUpdates(true, true); });
    check_->setObjectName(QStringLiteral("about-check"));
    check_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    column->addWidget(centredRow(10, {welcome_, check_}));

    section_ = new ViewBox([pal, &u] {
        std::vector<View> parts;
        const bool available = u.hasUpdateAvailable.get();
        if (!u.lastStatusText.get().isEmpty()) {
            parts.push_back(Text(u.lastStatusText.get(), FontSpec{12, FontWeight::semibold})
                                .foreground(available ? systemColor(SystemColor::cyan) : pal.muted())
                                .id(QStringLiteral("about-status")));
        }
        if (!u.announcementText.get().isEmpty()) {
            parts.push_back(Text(u.announcementText.get(), FontSpec{12})
                                .foreground(pal.text())
                                .multilineTextAlignment(TextAlignment::center)
                                .id(QStringLiteral("about-announcement")));
        }
        const QString title = u.latestChangelogTitle.get();
        const QStringList items = u.latestChangelogItems.get();
        if (available && (!title.isEmpty() || !items.isEmpty())) {
            std::vector<View> rows;
            if (!title.isEmpty()) {
                rows.push_back(Text(title, FontSpec{12, FontWeight::semibold}).foreground(pal.text()));
            }
            // The newest entry's first six items; the rest are left out.
            for (qsizetype i = 0; i < std::min<qsizetype>(items.size(), 6); ++i) {
                rows.push_back(Text(QStringLiteral("• ") + items[i], FontSpec{11.5}).foreground(pal.muted()));
            }
            const Shape shape = RoundedRectangle(10, CornerStyle::continuous);
            parts.push_back(VStack(HAlign::leading, 5, rows)
                                .frame(Frame{.maxWidth = infinity, .alignment = Alignment::leading})
                                .padding(12)
                                .background(shape.fill(pal.panel2()).overlay(shape.stroke(pal.line(), 1)))
                                .id(QStringLiteral("about-changelog")));
        }
        return VStack(HAlign::center, 8, parts).padding(EdgeInsets{6, 0, 0, 0});
    });
    section_->setObjectName(QStringLiteral("about-update-section"));
    section_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    column->addWidget(section_);

    download_ = filledButton(
        pal, [&u, prefix = pick("Tải bản mới v", "Download v")] { return prefix + u.latestVersion.get(); },
        EdgeInsets{8, 14, 8, 14}, 8, [&u] { u.openDirectDownload(); });
    download_->setObjectName(QStringLiteral("about-download"));
    changelog_ = minimalSecondaryButton(pal, pick("Xem Changelog", "View Changelog"), [&u] { u.openDownloadLink(); });
    changelog_->setObjectName(QStringLiteral("about-changelog-button"));
    changelog_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    downloadRow_ = centredRow(8, {download_, changelog_});
    downloadRow_->setContentsMargins(0, 4, 0, 0);
    column->addWidget(downloadRow_);

    const auto follow = [this](const auto&) { sync(); };
    connections_.push_back(u.lastStatusText.subscribe(follow));
    connections_.push_back(u.announcementText.subscribe(follow));
    connections_.push_back(u.latestChangelogTitle.subscribe(follow));
    connections_.push_back(u.latestChangelogItems.subscribe(follow));
    connections_.push_back(u.hasUpdateAvailable.subscribe(follow));
    connections_.push_back(u.latestVersion.subscribe(follow));
    connections_.push_back(vm.hasPhysicalNotch.subscribe(follow));
    connections_.push_back(vm.hardwareNotchWidth.subscribe(follow));
    connections_.push_back(vm.hardwareNotchHeight.subscribe(follow));
    sync();
}

AboutTab::~AboutTab() = default;

void AboutTab::sync() {
    const UpdateService& u = c_.update;
    const bool available = u.hasUpdateAvailable.get();
    section_->setVisible(!u.lastStatusText.get().isEmpty() || !u.announcementText.get().isEmpty() || available);
    downloadRow_->setVisible(available);
    for (QWidget* w : {static_cast<QWidget*>(identity_), static_cast<QWidget*>(section_),
                       static_cast<QWidget*>(download_)}) {
        w->updateGeometry();
        w->update();
    }
}

void AboutTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    waveform_->appear();
}

void AboutTab::hideEvent(QHideEvent* event) {
    waveform_->disappear();
    QWidget::hideEvent(event);
}

}  // namespace nuvora
