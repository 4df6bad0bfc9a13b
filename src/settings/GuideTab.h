#pragma once

#include <QWidget>

#include "settings/SettingsContext.h"
#include "ui/View.h"

namespace nuvora {

class ViewBox;
struct MinimalPalette;

// The guide page: the gestures and the global shortcuts with their key caps,
// read-only. The caps are fixed texts that agree with the registered hot keys.
class GuideTab final : public QWidget {
public:
    explicit GuideTab(SettingsContext& context, QWidget* parent = nullptr);
    ViewBox* gestures() const { return gestures_; }
    ViewBox* shortcuts() const { return shortcuts_; }

    static ui::View guideRow(const MinimalPalette& palette, const QString& icon, const QString& title,
                             const QString& subtitle);
    static ui::View shortcutRow(const MinimalPalette& palette, const QString& label, const QStringList& caps);

private:
    ViewBox* gestures_ = nullptr;
    ViewBox* shortcuts_ = nullptr;
};

}  // namespace nuvora
