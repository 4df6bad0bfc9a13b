// Paint cost of one greeting frame and of the setup card at device pixel
// ratio 2. `--sheet FILE` writes one PNG of the splash at several moments and
// of every step in both languages and both appearances, for review by eye.
#include <QApplication>

#include <benchmark/benchmark.h>

#include "PictureSheet.h"
#include "SheetOrBenchmarks.h"
#include "onboarding/OnboardingView.h"
#include "support/IslandViewModelFixture.h"
#include "ui/Render.h"

using namespace nuvora;
using namespace nuvora::testing;

namespace {

// fx is declared before view, so the view is destroyed first, while the settings, scheduler and
// clock it was built from still exist.
struct Scene {
    IslandViewModelFixture fx;
    std::unique_ptr<OnboardingView> view;

    explicit Scene(AppLanguage language = AppLanguage::vi, bool light = false) {
        // Language and appearance are set before the view is built, so its first layout already
        // has them.
        fx.settings.setLanguage(language);
        fx.settings.setAppearanceMode(light ? AppAppearanceMode::light : AppAppearanceMode::dark);
        view = std::make_unique<OnboardingView>(
            OnboardingView::Dependencies{fx.settings, *fx.vm, fx.permissions, fx.spectrum, fx.scheduler, fx.clock,
                                         {}},
            [] {}, [] {});
        view->resize(OnboardingView::kSize);
        view->appear();
    }
    QImage picture(double dpr = 1) {
        QImage image(QSize(OnboardingView::kSize.width() * dpr, OnboardingView::kSize.height() * dpr),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(QColor(70, 90, 120));  // a desktop behind the clear window
        // DrawChildren without DrawWindowBackground leaves the widget's own background out, so the
        // colour filled above shows wherever the view paints nothing. The empty region means the
        // whole widget.
        view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
};

bool writeSheet(const QString& file) {
    std::vector<QImage> tiles;
    {
        Scene s;
        for (double t : {0.2, 0.6, 1.2, 2.5, 4.2}) {
            // The listed times are readings of the monotonic clock, not steps: going from 0.6 to
            // 1.2 advances by the missing 0.6 s. They must stay in ascending order, or the advance
            // would be negative.
            s.fx.scheduler.advanceSeconds(t - toSeconds(s.fx.clock.monotonic()));
            tiles.push_back(s.picture());
        }
    }
    for (bool light : {false, true}) {
        for (AppLanguage language : {AppLanguage::en, AppLanguage::vi}) {
            Scene s(language, light);
            s.view->click(OnboardingView::kSplashContinueAction);
            s.fx.scheduler.advanceSeconds(2);
            for (int step = 0; step < OnboardingView::kStepCount; ++step) {
                // The first step is already showing once the splash is left, so the button is
                // clicked only before the later ones.
                if (step > 0) s.view->click(OnboardingView::kContinueAction);
                s.fx.scheduler.advanceSeconds(1);
                tiles.push_back(s.picture());
            }
        }
    }
    // The five splash moments fill the first row of four and one cell of the next, so the steps
    // start in the second column of row two.
    return bench::pictureSheet(tiles, OnboardingView::kSize / 2, 4).save(file);
}

void BM_GreetingFrame(benchmark::State& state) {
    Scene s;
    s.fx.scheduler.advanceSeconds(1.5);
    QImage image(OnboardingView::kSize * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        // Moves virtual time on by one 60 Hz frame inside the timed loop, so the result includes
        // the scheduler's work as well as the painting. Without it, each pass would draw the same
        // moment.
        s.fx.scheduler.advanceSeconds(1.0 / 60);
        image.fill(Qt::transparent);
        s.view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    }
}
BENCHMARK(BM_GreetingFrame)->Unit(benchmark::kMillisecond);

void BM_SetupCard(benchmark::State& state) {
    Scene s;
    s.view->click(OnboardingView::kSplashContinueAction);
    // Lets the change from splash to card play out first. No virtual time passes in the loop, so
    // each pass paints the same state.
    s.fx.scheduler.advanceSeconds(2);
    QImage image(OnboardingView::kSize * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        s.view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    }
}
BENCHMARK(BM_SetupCard)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return bench::sheetOrBenchmarks(argc, argv, &writeSheet);
}
