// Paint time of the island in each presentation at device pixel ratio 2, and
// the cost of one animation frame (springs stepped, body painted) mid-morph.
// Side by side in one run: BM_Paint draws the whole 780 x 340 panel as every
// frame once did; BM_Frame is a frame as the hosting view now makes it (laid
// out once, the window mask from the outlines when they change, only the
// changed area repainted); BM_Mask compares cutting the window by scanning the
// painted frame with cutting it from the laid-out outlines.
// `--dump DIR` also writes one PNG per presentation and per expanded panel for a look;
// `--hud-sheet FILE` writes one PNG of every alert readout in both styles.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstring>
#include <iterator>
#include <string>

#include "support/HUDSamples.h"
#include "support/IslandViewModelFixture.h"
#include "support/SolidPixels.h"
#include "ui/Fonts.h"
#include "ui/Render.h"
#include "views/hud/HUDContentView.h"
#include "views/compact/CompactContentView.h"
#include "window/IslandContainerView.h"
#include "window/IslandSizing.h"
#include "window/PassthroughHostingView.h"

using namespace nuvora;
using namespace nuvora::testing;

namespace {

struct Scene {
    IslandViewModelFixture f;
    IslandContainerView view{*f.vm, f.spectrum, f.update, f.scheduler, f.clock,
                             ExpandedPanelActions::Platform{.workspace = &f.workspace}};
};

void prepare(Scene& s, int presentation) {
    switch (presentation) {
    case 0:
        break;
    case 1:
        s.f.runTimer();
        s.f.vm->reconcileBaselineState();
        break;
    case 2:
        s.f.vm->expand(ActiveLiveActivity::media);
        break;
    case 3:
        s.f.vm->showHUD(HUDAlert::volume(0.6f, false), 100);
        break;
    }
    s.f.advance(2);
}

const char* kNames[] = {"idle", "compact", "expanded", "hud"};

void paintOnce(IslandContainerView& view, QImage& image) {
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    view.paint(painter, IslandContainerView::kPanelSize);
}

QImage panelImage() {
    QImage image(QSize(780 * 2, 340 * 2), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    return image;
}

void BM_Paint(benchmark::State& state) {
    Scene s;
    prepare(s, static_cast<int>(state.range(0)));
    QImage image = panelImage();
    for (auto _ : state) paintOnce(s.view, image);
    state.SetLabel(kNames[state.range(0)]);
}
BENCHMARK(BM_Paint)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The island in its hosting view as the program runs it without a
// compositor: each change is laid out and the window cut; a frame repaints
// the changed area of the panel's backing image.
struct HostedScene : Scene {
    HostedScene() {
        host.resize(780, 340);
        host.clipToPaintedArea = [] { return true; };
    }
    // Moves time on by dt (the springs and glows step and ask for a repaint),
    // then paints what changed. A presentation at rest is asked to repaint.
    void frame(QImage& image, double dt) {
        const int before = changes;
        f.scheduler.advanceSeconds(dt);
        if (changes == before) view.needsDisplay.notify();
        const QRect area = host.paintedArea().united(host.laidOutArea());
        {
            // The backing store clears what it repaints.
            QPainter clear(&image);
            clear.setCompositionMode(QPainter::CompositionMode_Source);
            clear.fillRect(area, Qt::transparent);
        }
        host.render(&image, QPoint(), QRegion(area), QWidget::RenderFlags());
    }
    PassthroughHostingView host{view, f.clock};
    int changes = 0;
    Connection counter = view.needsDisplay.connect([this] { ++changes; });
};

void BM_Frame(benchmark::State& state) {
    HostedScene s;
    prepare(s, static_cast<int>(state.range(0)));
    QImage image = panelImage();
    image.fill(Qt::transparent);
    for (auto _ : state) s.frame(image, 1.0 / 30);
    state.SetLabel(kNames[state.range(0)]);
}
BENCHMARK(BM_Frame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Mid-morph between the resting island and an open panel: on "whole" every
// frame lays out and draws the whole panel, on "frame" it goes through the
// hosting view.
void BM_MorphFrame(benchmark::State& state) {
    const bool hosted = state.range(0) == 1;
    HostedScene s;
    QImage image = panelImage();
    image.fill(Qt::transparent);
    bool expanded = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (!s.view.isAnimating()) {
            expanded = !expanded;
            if (expanded) {
                s.f.vm->expand(ActiveLiveActivity::timer);
            } else {
                s.f.vm->collapse();
            }
        }
        state.ResumeTiming();
        if (hosted) {
            s.frame(image, 1.0 / 60);
        } else {
            s.f.scheduler.advanceSeconds(1.0 / 60);  // steps the springs
            paintOnce(s.view, image);
        }
    }
    state.SetLabel(hosted ? "frame" : "whole");
}
BENCHMARK(BM_MorphFrame)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// One volume readout's whole life through the hosting view, as a volume key
// makes it: it opens, breathes, closes, and the island settles; each change
// the container asks for is painted, in virtual time at the frames' own pace.
// The time is per readout; "frames" counts the paints. Ratio 1 is the
// private desktop of the probes, 2 the rest of this bench.
void BM_VolumeReadout(benchmark::State& state) {
    const double ratio = static_cast<double>(state.range(0));
    HostedScene s;
    s.f.advance(2);
    QImage image(QSize(int(780 * ratio), int(340 * ratio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    int frames = 0;
    float volume = 0.3f;
    for (auto _ : state) {
        volume = volume >= 0.9f ? 0.3f : volume + 0.05f;
        s.f.vm->showHUD(HUDAlert::volume(volume, false));
        for (int tick = 0; tick < 4 * 240; ++tick) {
            const int before = s.changes;
            s.f.scheduler.advanceSeconds(1.0 / 240);
            if (s.changes == before) continue;
            ++frames;
            const QRect area = s.host.paintedArea().united(s.host.laidOutArea());
            {
                QPainter clear(&image);
                clear.setCompositionMode(QPainter::CompositionMode_Source);
                clear.fillRect(area, Qt::transparent);
            }
            s.host.render(&image, QPoint(), QRegion(area), QWidget::RenderFlags());
        }
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.SetLabel(ratio == 1 ? "ratio 1" : "ratio 2");
}
BENCHMARK(BM_VolumeReadout)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Cutting the window: "scan" reads every pixel of the painted panel, as once
// at every frame; "outlines" turns the laid-out outlines into pixels, as now
// whenever the outline changes.
void BM_Mask(benchmark::State& state) {
    const bool scan = state.range(1) == 0;
    Scene s;
    prepare(s, static_cast<int>(state.range(0)));
    QImage image = panelImage();
    s.view.layOut(IslandContainerView::kPanelSize);
    paintOnce(s.view, image);
    const std::vector<QPainterPath> outlines = s.view.opaqueOutlines();
    for (auto _ : state) {
        if (scan) {
            benchmark::DoNotOptimize(solidPixels(image));
        } else {
            benchmark::DoNotOptimize(PassthroughHostingView::outlineRegion(outlines, 2));
        }
    }
    state.SetLabel(std::string(kNames[state.range(0)]) + (scan ? " scan" : " outlines"));
}
BENCHMARK(BM_Mask)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMicrosecond);

// One compact strip per activity, laid out and painted at its island size.
const char* kStripNames[] = {"media", "timer", "call", "recording", "download", "sports", "flight"};

void startStrip(Scene& s, int kind) {
    auto& f = s.f;
    switch (kind) {
    case 0: f.playMusic(); break;
    case 1: f.runTimer(); break;
    case 2: f.vm->activeCall = LiveCallActivity{"Anna", "Phone", f.clock.now().addSecs(-65), false, false, false}; break;
    case 3:
        f.privacy.isScreenRecording = true;
        f.privacy.screenRecordingStartDate = f.clock.now().addSecs(-9);
        break;
    case 4: {
        LiveDownloadActivity d;
        d.fileName = QStringLiteral("a.zip");
        d.progress = 0.4;
        f.download.activeDownload = d;
        break;
    }
    case 5: f.vm->toggleDemoSports(); break;
    case 6: f.vm->toggleDemoFlight(); break;
    }
    f.vm->reconcileBaselineState();
    f.advance(2);
}

void BM_CompactStrip(benchmark::State& state) {
    Scene s;
    startStrip(s, static_cast<int>(state.range(0)));
    const QSizeF size = s.view.targetSize();
    QImage image(QSize(int(size.width() * 2), int(size.height() * 2)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        ui::render(painter, ui::layout(CompactContentView{*s.f.vm, s.f.settings.style(), s.f.clock.now()}.body(), size));
    }
    state.SetLabel(kStripNames[state.range(0)]);
}
BENCHMARK(BM_CompactStrip)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

// One expanded panel, painted in the whole island panel as the container
// shows it once settled.
const ActiveLiveActivity kPanels[] = {ActiveLiveActivity::media, ActiveLiveActivity::timer, ActiveLiveActivity::call,
                                      ActiveLiveActivity::screenRecording, ActiveLiveActivity::download,
                                      ActiveLiveActivity::clipboard, ActiveLiveActivity::dropShelf,
                                      ActiveLiveActivity::glance, ActiveLiveActivity::sports,
                                      ActiveLiveActivity::flight, ActiveLiveActivity::appSwitcher};

// An application icon as desktops hand them over: 76 pixels, a rounded tile.
QImage sampleIcon(const QColor& color) {
    QImage image(76, 76, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(4, 4, 68, 68), 16, 16);
    return image;
}

// Files for the shelf's tiles, as a drop would bring them.
QList<QUrl> shelfFiles() {
    static QTemporaryDir folder;
    QList<QUrl> urls;
    for (const char* name : {"holiday-photo.png", "meeting-notes.txt", "quarterly-report-final-version.pdf"}) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write("x");
        urls.push_back(QUrl::fromLocalFile(path));
    }
    return urls;
}

void openPanel(Scene& s, ActiveLiveActivity activity) {
    auto& f = s.f;
    switch (activity) {
    case ActiveLiveActivity::media: {
        f.playMusic();
        MediaTrack t = f.media.track.get();
        t.duration = 215;
        t.position = 74;
        f.media.track = t;
        break;
    }
    case ActiveLiveActivity::timer: f.runTimer(); break;
    case ActiveLiveActivity::call:
        f.vm->activeCall = LiveCallActivity{"Anna", "Zoom", f.clock.now().addSecs(-125), true, true, false};
        break;
    case ActiveLiveActivity::screenRecording:
        f.privacy.isScreenRecording = true;
        f.privacy.screenRecordingStartDate = f.clock.now().addSecs(-75);
        break;
    case ActiveLiveActivity::download: {
        LiveDownloadActivity d;
        d.fileName = QStringLiteral("debian-12.iso");
        d.detailText = QStringLiteral("412 MB / 628 MB • 9.6 MB/s");
        d.progress = 0.66;
        f.download.activeDownload = d;
        break;
    }
    case ActiveLiveActivity::glance:
        f.weather.current = WeatherSnapshot{-4, QStringLiteral("Light Snow"), QStringLiteral("cloud.snow.fill"), 1, -7,
                                            QStringLiteral("Oslo"), QStringLiteral("#64D2FF")};
        break;
    case ActiveLiveActivity::sports:
        f.vm->activeSports = LiveSportsActivity{QStringLiteral("Premier League"), QStringLiteral("ARS"),
                                                QStringLiteral("LIV"), 3, 2, QStringLiteral("88'"), {}, {}};
        break;
    case ActiveLiveActivity::flight:
        f.vm->activeFlight = LiveFlightActivity{QStringLiteral("LH 1842"), QStringLiteral("FRA"), QStringLiteral("LIS"),
                                                QStringLiteral("Gate B44"), QStringLiteral("Boarding"), 0.35, {}};
        break;
    case ActiveLiveActivity::appSwitcher: {
        const char* names[] = {"Files", "Firefox Web Browser", "Terminal", "Text Editor", "Spotify", "Settings"};
        const QColor colors[] = {Qt::darkCyan, QColor(255, 120, 0), Qt::darkGray, Qt::darkGreen, Qt::green, Qt::gray};
        for (int i = 0; i < 6; ++i) {
            f.workspace.running.push_back({100 + i, QString::fromUtf8(names[i]), QStringLiteral("app.%1").arg(i), true,
                                           i == 2 ? QImage() : sampleIcon(colors[i])});
        }
        f.workspace.activate(QStringLiteral("app.1"));
        f.advance(0.1);  // the activation lands before the island opens
        break;
    }
    case ActiveLiveActivity::clipboard:
        // Seven copies, oldest first: the panel lists the newest six.
        for (const char* text : {"an older copy", "https://example.org/a/long/address", "Meeting at 3 pm in room 2",
                                 "npm run build", "Thanks, see you tomorrow!", "42 Wallaby Way, Sydney",
                                 "git rebase main"}) {
            f.pasteboard.copy(QString::fromUtf8(text));
            f.monitorScheduler.advanceSeconds(0.75);
        }
        break;
    case ActiveLiveActivity::dropShelf: f.shelf.add(shelfFiles()); break;
    default: break;
    }
    f.vm->expand(activity);
    f.advance(2);
}

void BM_ExpandedPanel(benchmark::State& state) {
    Scene s;
    const ActiveLiveActivity activity = kPanels[state.range(0)];
    openPanel(s, activity);
    QImage image = panelImage();
    for (auto _ : state) paintOnce(s.view, image);
    state.SetLabel(caseName(activity).toStdString());
}
BENCHMARK(BM_ExpandedPanel)->DenseRange(0, int(std::size(kPanels)) - 1)->Unit(benchmark::kMillisecond);

// One alert readout, laid out and painted in the content space the island
// gives it (its size less the container's side insets), notch and island style.
constexpr int kHUDKinds = 17;

void BM_HUDReadout(benchmark::State& state) {
    Scene s;
    const int index = static_cast<int>(state.range(0));
    const IslandStyle style = state.range(1) == 0 ? IslandStyle::notch : IslandStyle::island;
    const HUDAlert alert = sampleHUDAlerts(s.f.clock.now())[static_cast<std::size_t>(index)];
    IslandSizeInputs in;
    in.presentation = IslandPresentationState::hud(alert);
    in.style = style;
    in.notchWidth = 196;
    in.notchHeight = 33;
    const QSizeF island = islandTargetSize(in);
    const QSizeF size(island.width() - 2 * (style == IslandStyle::notch ? 18 : 12), island.height());
    QImage image(QSize(int(size.width() * 2), int(size.height() * 2)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    const HUDContentView view{.alert = alert, .style = style, .settings = s.f.settings, .now = s.f.clock.now()};
    for (auto _ : state) {
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        ui::render(painter, ui::layout(view.body(), size));
    }
    state.SetLabel((caseName(alert.kind()) + u' ' + rawValue(style)).toStdString());
}
BENCHMARK(BM_HUDReadout)->ArgsProduct({benchmark::CreateDenseRange(0, kHUDKinds - 1, 1), {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// Every readout as the island shows it, notch style on the left and island
// style on the right, one kind a row.
bool writeHUDSheet(const QString& file) {
    constexpr double kCellWidth = 500;
    constexpr double kCellHeight = 100;
    constexpr double kLabelWidth = 120;
    constexpr double kDpr = 2;
    QImage sheet(QSize(int((kLabelWidth + 2 * kCellWidth) * kDpr), int(kHUDKinds * kCellHeight * kDpr)),
                 QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(kDpr);
    sheet.fill(QColor(60, 90, 130));
    QPainter out(&sheet);
    out.setRenderHint(QPainter::Antialiasing);
    for (int column = 0; column < 2; ++column) {
        const IslandStyle style = column == 0 ? IslandStyle::notch : IslandStyle::island;
        for (int row = 0; row < kHUDKinds; ++row) {
            Scene s;
            s.f.settings.setStyle(style);
            const HUDAlert alert = sampleHUDAlerts(s.f.clock.now())[static_cast<std::size_t>(row)];
            s.f.vm->showHUD(alert, 100);
            s.f.advance(2);
            QImage panel = panelImage();
            panel.fill(Qt::transparent);
            {
                QPainter painter(&panel);
                painter.setRenderHint(QPainter::Antialiasing);
                s.view.paint(painter, IslandContainerView::kPanelSize);
            }
            // The panel's top centre, where the island hangs.
            const QRectF source(390 - kCellWidth / 2, 0, kCellWidth, kCellHeight);
            const QRectF target(kLabelWidth + column * kCellWidth, row * kCellHeight, kCellWidth, kCellHeight);
            out.drawImage(target, panel,
                          QRectF(source.x() * kDpr, source.y() * kDpr, source.width() * kDpr, source.height() * kDpr));
            if (column == 0) {
                out.setPen(Qt::white);
                out.setFont(fonts::system(13, FontWeight::semibold));
                out.drawText(QRectF(10, row * kCellHeight + 8, kLabelWidth - 10, 40), Qt::AlignVCenter,
                             caseName(alert.kind()));
            }
        }
    }
    out.end();
    return sheet.save(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--hud-sheet") == 0) return writeHUDSheet(QString::fromLocal8Bit(argv[i + 1])) ? 0 : 1;
        if (std::strcmp(argv[i], "--dump") == 0) {
            const QString dir = QString::fromLocal8Bit(argv[i + 1]);
            QDir().mkpath(dir);
            // The scene's whole panel over a blue-grey ground, saved as name.png.
            const auto save = [&dir](Scene& s, const QString& name) {
                QImage image = panelImage();
                image.fill(QColor(60, 90, 130));
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                s.view.paint(painter, IslandContainerView::kPanelSize);
                painter.end();
                image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
            };
            for (int p = 0; p < 4; ++p) {
                Scene s;
                prepare(s, p);
                save(s, QStringLiteral("island-") + QString::fromLatin1(kNames[p]));
            }
            for (const ActiveLiveActivity activity : kPanels) {
                Scene s;
                openPanel(s, activity);
                save(s, QStringLiteral("expanded-") + caseName(activity));
            }
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
