#pragma once

namespace nuvora {

class AppSettings;

// Takes the volume keys over from the desktop and watches the brightness keys,
// so the island's readouts replace the system's. The key grab and its 2 s
// retry arrive with the key backend; until then start() only syncs settings.
class SystemHUDInterceptor final {
public:
    explicit SystemHUDInterceptor(AppSettings& settings);
    SystemHUDInterceptor(const SystemHUDInterceptor&) = delete;
    SystemHUDInterceptor& operator=(const SystemHUDInterceptor&) = delete;

    static SystemHUDInterceptor& shared();

    // Makes sure the key interception exists or is being retried; harmless to
    // call again.
    void start();
    // Copies showVolumeHUD and showBrightnessHUD: a readout switched off hands
    // its keys back to the desktop.
    void syncSettings();

private:
    AppSettings& settings_;
    // Copies for the key handler, which reads them without the settings store.
    bool interceptVolumeEnabled_ = true;
    bool interceptBrightnessEnabled_ = true;
};

}  // namespace nuvora
