// `--sheet FILE` writes one PNG of the settings window's tabs in both
// appearances and languages, for review by eye; otherwise times one paint of
// the window at device pixel ratio 2.
#include <QApplication>

#include <benchmark/benchmark.h>

#include "PictureSheet.h"
#include "SheetOrBenchmarks.h"
#include "settings/SettingsView.h"
#include "support/FakeMediaKeySource.h"
#include "support/IslandViewModelFixture.h"
#include "system/SystemHUDInterceptor.h"

using namespace nuvora;
using namespace nuvora::testing;

namespace {

struct Scene {
    IslandViewModelFixture fx;
    FakeMediaKeySource keys;
    SystemHUDInterceptor interceptor{{fx.settings, keys, fx.scheduler, [this]() -> AudioMonitor& { return fx.audio; },
                                      [] { return 0.5f; }, [](float) {}, [](const HUDAlert&, double) {}}};
    std::unique_ptr<SettingsView> view;

    Scene(AppLanguage language, bool light) {
        fx.settings.setLanguage(language);
        fx.settings.setAppearanceMode(light ? AppAppearanceMode::light : AppAppearanceMode::dark);
        view = std::make_unique<SettingsView>(SettingsContext{
            fx.settings, *fx.vm, fx.permissions, fx.update, fx.download, fx.spectrum, interceptor, fx.screens,
            fx.scheduler, fx.clock, [] {}, [] {}, [] { return false; }, [](bool) { return false; }, [] {}});
        view->resize(SettingsView::kSize);
        view->show();
        QApplication::processEvents();
    }
    QImage picture() {
        QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        view->render(&image);
        return image;
    }
};

bool writeSheet(const QString& file) {
    // One row per look and language, one column per tab.
    std::vector<QImage> tiles;
    for (bool light : {false, true}) {
        for (AppLanguage language : {AppLanguage::en, AppLanguage::vi}) {
            Scene s(language, light);
            if (language == AppLanguage::en && !light) {
                s.fx.update.latestVersion = QStringLiteral("2.0.0");
                s.fx.update.hasUpdateAvailable = true;
            }
            for (SettingsTab tab : kSettingsTabs) {
                s.view->setActiveTab(tab);
                // The page settles over a few turns: its layout, then the scroll area's.
                for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
                tiles.push_back(s.picture());
            }
        }
    }
    return bench::pictureSheet(tiles, SettingsView::kSize, static_cast<int>(kSettingsTabs.size())).save(file);
}

void BM_SettingsWindowPaint(benchmark::State& state) {
    Scene s(AppLanguage::en, false);
    QImage image(SettingsView::kSize * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) s.view->render(&image);
}
BENCHMARK(BM_SettingsWindowPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return bench::sheetOrBenchmarks(argc, argv, &writeSheet);
}
