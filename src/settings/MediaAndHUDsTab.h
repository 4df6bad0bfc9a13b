#pragma once

#include <QCheckBox>
#include <QWidget>

#include <vector>

#include "settings/SettingsBlocks.h"
#include "settings/SettingsContext.h"

namespace nuvora {

// The second page: what music does on the island, and which readouts and
// privacy dots show. Every control writes its setting at once; the live
// waveform switch starts or stops the capture, the volume and brightness
// switches hand their keys over at once.
class MediaAndHUDsTab final : public QWidget {
public:
    explicit MediaAndHUDsTab(SettingsContext& context, QWidget* parent = nullptr);
    void sync();

private:
    QWidget* nowPlayingCard();
    QWidget* hudCard();

    SettingsContext& c_;
    MinimalPalette palette_;
    QCheckBox* mediaControls_ = nullptr;
    QComboBox* source_ = nullptr;
    QCheckBox* liveWaveform_ = nullptr;
    QCheckBox* autoPeek_ = nullptr;
    QCheckBox* hideWhileActive_ = nullptr;
    QCheckBox* cleanTitles_ = nullptr;
    QCheckBox* volume_ = nullptr;
    QCheckBox* brightness_ = nullptr;
    QCheckBox* airpods_ = nullptr;
    QCheckBox* battery_ = nullptr;
    QCheckBox* privacy_ = nullptr;
    std::vector<QWidget*> pills_;
};

}  // namespace nuvora
