#pragma once

#include <QWidget>

#include <memory>
#include <vector>

#include "base/Signal.h"
#include "settings/SettingsContext.h"

namespace nuvora {

class ViewBox;
class ViewButton;
class WaveformView;

// The about page: the island badge with its live bars, the name, version and
// notch lines, the welcome guide and update check buttons, and what the last
// update check published (status, announcement, changelog, download buttons).
class AboutTab final : public QWidget {
public:
    explicit AboutTab(SettingsContext& context, QWidget* parent = nullptr);
    ~AboutTab() override;

    ViewBox* identity() const { return identity_; }
    ViewButton* welcomeButton() const { return welcome_; }
    ViewButton* checkButton() const { return check_; }
    // Status, announcement and changelog box; hidden when there is nothing.
    ViewBox* updateSection() const { return section_; }
    ViewButton* downloadButton() const { return download_; }
    ViewButton* changelogButton() const { return changelog_; }
    // Follows the services: called when one of their values changes.
    void sync();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    SettingsContext& c_;
    std::unique_ptr<WaveformView> waveform_;
    ViewBox* badge_ = nullptr;
    ViewBox* identity_ = nullptr;
    ViewButton* welcome_ = nullptr;
    ViewButton* check_ = nullptr;
    ViewBox* section_ = nullptr;
    QWidget* downloadRow_ = nullptr;
    ViewButton* download_ = nullptr;
    ViewButton* changelog_ = nullptr;
    std::vector<Connection> connections_;
};

}  // namespace nuvora
