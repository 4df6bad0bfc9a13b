/*
 * Turns one macro table into the typed getters and setters of the settings class, so a setting's
 * type, name, key and default stand together in a single row. The object itself holds only a
 * reference to the store and the change signal. A caller reads through a getter, writes through a
 * setter, and learns of writes by listening to the signal of the same instance, then reading again
 * the settings it depends on. The developer code and the springs stand outside the table and are
 * declared by hand.
 */
#pragma once

#include <QString>

#include "base/Signal.h"
#include "model/SettingsEnums.h"
#include "ui/Spring.h"

namespace nuvora {

// A forward declaration is enough because this header only takes and keeps a reference. Code that
// calls the store needs the full definition, but users of the settings don't get it from here.
class SettingsBackend;

// X(type, property, Setter, "key", default): the user's settings in declaration
// order. The key is the property name except for five settings.
#define NUVORA_SETTINGS(X)                                                                              \
    X(bool, hasCompletedOnboarding, setHasCompletedOnboarding, "hasCompletedOnboarding", false)         \
    X(bool, isDeveloperUnlocked, setIsDeveloperUnlocked, "isDeveloperUnlocked", false)                  \
    X(AppAppearanceMode, appearanceMode, setAppearanceMode, "appAppearanceMode", AppAppearanceMode::dark) \
    X(AppLanguage, language, setLanguage, "appLanguage", AppLanguage::vi)                               \
    X(QString, updateFeedURL, setUpdateFeedURL, "updateFeedURL", AppSettings::defaultUpdateFeedURL())   \
    X(bool, showInMenuBar, setShowInMenuBar, "showInMenuBar", true)                                     \
    X(bool, showInDock, setShowInDock, "showInDock", false)                                             \
    X(IslandStyle, style, setStyle, "islandStyle", IslandStyle::island)                                 \
    X(double, sizeScale, setSizeScale, "sizeScale", 1.0)                                                \
    X(double, widthOffset, setWidthOffset, "widthOffset", 0.0)                                          \
    X(double, heightOffset, setHeightOffset, "heightOffset", 0.0)                                       \
    X(double, islandTopOffset, setIslandTopOffset, "islandTopOffset", 8.0)                              \
    X(bool, showInFullscreen, setShowInFullscreen, "showInFullscreen", true)                            \
    X(DisplayTargetMode, displayTargetMode, setDisplayTargetMode, "displayTargetMode",                  \
      DisplayTargetMode::mainDisplay)                                                                   \
    X(QString, preferredDisplayName, setPreferredDisplayName, "preferredDisplayName", QString())        \
    X(bool, showAmbientGlow, setShowAmbientGlow, "showAmbientGlow", true)                               \
    X(bool, autoExpandOnHover, setAutoExpandOnHover, "autoExpandOnHover", true)                         \
    X(double, hoverOpenDelay, setHoverOpenDelay, "hoverOpenDelay", 0.18)                                \
    X(double, hoverCloseDelay, setHoverCloseDelay, "hoverCloseDelay", 0.28)                             \
    X(bool, tapOpensAppLongPressExpands, setTapOpensAppLongPressExpands, "tapOpensAppLongPressExpands", \
      false)                                                                                            \
    X(bool, swipeToHide, setSwipeToHide, "swipeToHide", true)                                           \
    X(bool, hapticFeedback, setHapticFeedback, "hapticFeedback", true)                                  \
    X(double, bounceAmount, setBounceAmount, "islandBounceAmount", 0.34)                                \
    X(bool, showVolumeHUD, setShowVolumeHUD, "showVolumeHUD", true)                                     \
    X(bool, showBrightnessHUD, setShowBrightnessHUD, "showBrightnessHUD", true)                         \
    X(bool, showSilentHUD, setShowSilentHUD, "showSilentHUD", true)                                     \
    X(bool, showLockScreenHUD, setShowLockScreenHUD, "showLockScreenHUD", true)                         \
    X(bool, playSoundOnLock, setPlaySoundOnLock, "playSoundOnLock", false)                              \
    X(bool, playSoundOnUnlock, setPlaySoundOnUnlock, "playSoundOnUnlock", true)                         \
    X(LockScreenCardStyle, lockScreenCardStyle, setLockScreenCardStyle, "lockScreenCardStyle",          \
      LockScreenCardStyle::glass)                                                                       \
    X(bool, showVolumeOnLockScreen, setShowVolumeOnLockScreen, "showVolumeOnLockScreen", true)          \
    X(double, hudDuration, setHudDuration, "hudDuration", 1.6)                                          \
    X(HUDBarStyle, soundBarStyle, setSoundBarStyle, "soundBarStyle", HUDBarStyle::decibel)              \
    X(HUDBarStyle, displayBarStyle, setDisplayBarStyle, "displayBarStyle", HUDBarStyle::glow)           \
    X(bool, showHUDPercentage, setShowHUDPercentage, "showHUDPercentage", true)                         \
    X(bool, hideHUDLabel, setHideHUDLabel, "hideHUDLabel", false)                                       \
    X(bool, showBatteryAlerts, setShowBatteryAlerts, "showBatteryAlerts", true)                         \
    X(bool, showLowBatteryAlerts, setShowLowBatteryAlerts, "showLowBatteryAlerts", true)                \
    X(double, lowBatteryThreshold, setLowBatteryThreshold, "lowBatteryThreshold", 20.0)                 \
    X(bool, showAirPodsAlerts, setShowAirPodsAlerts, "showAirPodsAlerts", true)                         \
    X(bool, showClipboardHUD, setShowClipboardHUD, "showClipboardHUD", true)                            \
    X(bool, enableFileDrop, setEnableFileDrop, "enableFileDrop", true)                                  \
    X(bool, showPrivacyIndicators, setShowPrivacyIndicators, "showPrivacyIndicators", true)             \
    X(bool, showScreenRecordingDot, setShowScreenRecordingDot, "showScreenRecordingDot", true)          \
    X(bool, enableMediaControls, setEnableMediaControls, "enableMediaControls", true)                   \
    X(MusicSourceFilter, musicSource, setMusicSource, "musicSourceFilter", MusicSourceFilter::all)      \
    X(bool, autoPeekOnNewSong, setAutoPeekOnNewSong, "autoPeekOnNewSong", true)                         \
    X(bool, useSimulatedWaveform, setUseSimulatedWaveform, "useSimulatedWaveform", false)               \
    X(WaveformStyle, waveformStyle, setWaveformStyle, "waveformStyle", WaveformStyle::colored)          \
    X(bool, hideMediaTitleExtras, setHideMediaTitleExtras, "hideMediaTitleExtras", true)                \
    X(bool, hideWhileSourceActive, setHideWhileSourceActive, "hideWhileSourceActive", true)             \
    X(bool, enableAppSwitcher, setEnableAppSwitcher, "enableAppSwitcher", true)                         \
    X(bool, enableGlance, setEnableGlance, "enableGlance", true)                                        \
    X(bool, enableAutoCallActivity, setEnableAutoCallActivity, "enableAutoCallActivity", true)          \
    X(bool, enableCalendar, setEnableCalendar, "enableCalendar", true)                                  \
    X(bool, enableWeather, setEnableWeather, "enableWeather", true)                                     \
    X(bool, enableDuoMode, setEnableDuoMode, "enableDuoMode", true)                                     \
    X(bool, enableSiriGlow, setEnableSiriGlow, "enableSiriGlow", true)

// The whole configuration of the program, kept in the user's settings store.
// Nothing is cached: every read asks the store. Nothing is written until a
// setting is written; every write stores (also a value equal to the default) and
// emits `changed` once. Writes are never clamped: readers apply their bounds.
class AppSettings final {
public:
    // The store is borrowed, not owned: it must outlive this object, because getters and setters
    // use it for as long as they are called. The constructor is explicit, so a store is not
    // silently turned into a settings object.
    explicit AppSettings(SettingsBackend& store);
    // A copy would use the same store but have its own signal, so listeners of one object would
    // miss writes made through the other. Declaring this also suppresses the implicit move
    // constructor, which keeps the object, and the signal others listen to, in one place.
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    // Listeners and writers have to use the same instance. The constructor is public, so another
    // object can be built over another store, and its signal is separate from this one's.
    static AppSettings& shared();

// Uses only the first three columns. The row for showInDock becomes "bool showInDock() const;" and
// "void setShowInDock(const bool& value);". The key and default are dropped here, which is why a
// row can name AppSettings::defaultUpdateFeedURL() before that function is declared. The parameter
// list must keep the table's five columns in order, even though two go unused.
#define NUVORA_DECLARE_SETTING(Type, name, setter, key, def) \
    Type name() const;                                         \
    void setter(const Type& value);
    // Each row yields two public members, so a new setting needs a row and no edit here. The
    // helper macro is removed right after use, while NUVORA_SETTINGS stays defined and can be
    // expanded again with a different X.
    NUVORA_SETTINGS(NUVORA_DECLARE_SETTING)
#undef NUVORA_DECLARE_SETTING

    // The developer access code compared by activateDeveloper(); a setting with
    // no control in the windows.
    QString developerUnlockCode() const;
    // Not a row of NUVORA_SETTINGS, so code that expands the table to visit the settings does not
    // reach the developer code. It has to be handled separately.
    void setDeveloperUnlockCode(const QString& code);

    // Static because the default column of the updateFeedURL row calls it by class name, without
    // an object.
    static QString defaultUpdateFeedURL();
    static QString defaultDeveloperUnlockCode();

    // Restores the four size settings: four ordinary writes, no animation.
    void resetSizeDefaults();

    // Springs derived from bounceAmount at every read; hover is fixed.
    Spring expandSpring() const;
    // Like the other springs, this is returned by value. A caller that keeps one does not follow
    // later changes of bounceAmount, so ask again when an animation starts.
    Spring collapseSpring() const;
    Spring hudSpring() const;
    Spring morphSpring() const;
    Spring bubbleSpring() const;
    Spring hoverSpring() const;

    // True (and the developer tab unlocked) when the trimmed key equals the code.
    bool activateDeveloper(const QString& key);
    void lockDeveloper();

    // The one change signal for every setting; says nothing of which changed.
    Signal<> changed;

private:
    // Being a reference, it cannot be null or pointed at another store later. Constness does not
    // pass through it, so the const getters may call non-const functions of the store.
    SettingsBackend& store_;
};

}  // namespace nuvora
