#pragma once

#include <QString>

#include <array>
#include <functional>

#include "ui/Color.h"

namespace nuvora {

// The live activities the island can expand into (declaration order; the view
// model decides their priority, not this order).
enum class ActiveLiveActivity {
    media,
    timer,
    call,
    screenRecording,
    download,
    clipboard,
    dropShelf,
    appSwitcher,
    glance,
    sports,
    flight,
};

inline constexpr std::array<ActiveLiveActivity, 11> kAllActivities{
    ActiveLiveActivity::media,     ActiveLiveActivity::timer,     ActiveLiveActivity::call,
    ActiveLiveActivity::screenRecording, ActiveLiveActivity::download, ActiveLiveActivity::clipboard,
    ActiveLiveActivity::dropShelf, ActiveLiveActivity::appSwitcher, ActiveLiveActivity::glance,
    ActiveLiveActivity::sports,    ActiveLiveActivity::flight,
};

// Symbol name drawn for the activity.
QString iconName(ActiveLiveActivity activity);
// The activity's tint.
Color accentColor(ActiveLiveActivity activity);
// The case name, for identities and debugging.
QString caseName(ActiveLiveActivity activity);

}  // namespace nuvora
