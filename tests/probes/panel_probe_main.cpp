// A tiny program for the X11 tests: the island panel on a real X server, with
// a fixed clickable rectangle, reporting on stdout what reached it. Commands
// on stdin: "above-fullscreen 0|1", "raise", "quit". With --drag-file PATH a
// press on the island drags that file out; with --drop-target x,y,w,h it is
// instead a plain window there that reports what is dropped on it.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QStringList>

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "base/Clock.h"
#include "platform/linux/X11GlobalClickMonitor.h"
#include "platform/linux/X11PanelWindowSystem.h"
#include "ui/HostedView.h"
#include "window/IslandPanel.h"
#include "window/IslandWindowController.h"
#include "window/PassthroughHostingView.h"

namespace {

// Starts as one of two windows, chosen by the arguments: a plain drop target, or the island panel
// holding a fixed black shape. Pointer events on the view, clicks from the global monitor and
// drops on the target each become one text line, flushed at once because stdout on a pipe is
// otherwise held back until its buffer fills. A "ready" line with the window's id in hex comes
// just before the event loop starts, so a reader can wait for it before sending input. From then
// on the panel also obeys lines read from stdin and answers each with "done".
void say(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The shape it paints and the shape it declares opaque both come from outline(), so the two cannot
// drift apart. Pointer positions are printed exactly as the host passes them in.
class ProbeView final : public nuvora::HostedView {
public:
    explicit ProbeView(QRectF island) : island_(island) {}
    void paint(QPainter& painter, const QSizeF&) override { painter.fillPath(outline(), Qt::black); }
    std::vector<QPainterPath> opaqueOutlines() const override { return {outline()}; }
    void pointerPressed(const QPointF& p) override { say(QStringLiteral("press %1 %2").arg(p.x()).arg(p.y())); }
    void pointerReleased(const QPointF& p) override { say(QStringLiteral("release %1 %2").arg(p.x()).arg(p.y())); }
    // The "drag" line is printed when a payload is asked for and a file is set, not when a drag
    // has really begun. Without a file the payload stays empty and nothing is printed.
    DragPayload dragPayload(const QPointF&) override {
        if (dragFile.isEmpty()) return {};
        say(QStringLiteral("drag"));
        auto data = std::make_unique<QMimeData>();
        data->setUrls({QUrl::fromLocalFile(dragFile)});
        // QImage leaves the pixels of a new image uninitialised, so the fill is needed before the
        // picture is handed out.
        QImage picture(16, 16, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        return {std::move(data), picture};
    }

    QString dragFile;

private:
    // A corner radius of half the height makes the short ends half circles: the default island of
    // 200 by 50 gets a radius of 25.
    QPainterPath outline() const {
        QPainterPath path;
        path.addRoundedRect(island_, island_.height() / 2, island_.height() / 2);
        return path;
    }
    QRectF island_;
};

// Takes any drop of addresses and reports them with the action agreed.
class DropTarget final : public QWidget {
public:
    DropTarget() { setAcceptDrops(true); }

protected:
    // Qt delivers a drop only to a widget that accepted the drag's entry, so a drag without
    // addresses ends here with no output at all.
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (!event->mimeData()->hasUrls()) return;
        say(QStringLiteral("enter"));
        event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        QStringList urls;
        for (const QUrl& url : event->mimeData()->urls()) urls << url.toString();
        // Accepting comes before the report because it sets the drop action to the proposed one,
        // which dropAction() then returns.
        event->acceptProposedAction();
        say(QStringLiteral("dropped %1 %2").arg(event->dropAction() == Qt::CopyAction ? "copy" : "other",
                                                 urls.join(QLatin1Char(' '))));
    }
};

// The fallback covers a missing name, a name with no value after it and a value without exactly
// four parts. A part that is not a number reads as 0: "10,10,abc,50" gives a rectangle of width 0.
QRectF rectArgument(const QStringList& args, const QString& name, QRectF fallback) {
    const qsizetype at = args.indexOf(name);
    if (at < 0 || at + 1 >= args.size()) return fallback;
    const QStringList p = args[at + 1].split(QLatin1Char(','));
    if (p.size() != 4) return fallback;
    return QRectF(p[0].toDouble(), p[1].toDouble(), p[2].toDouble(), p[3].toDouble());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The empty fallback doubles as "not asked for", so a target without a positive width and
    // height also leads on to the panel.
    if (const QRectF target = rectArgument(args, QStringLiteral("--drop-target"), {}); !target.isEmpty()) {
        DropTarget window;
        window.setGeometry(target.toRect());
        window.show();
        say(QStringLiteral("ready 0x%1").arg(window.winId(), 0, 16));
        return QApplication::exec();
    }
    // --island x,y,w,h in panel points
    const QRectF island = rectArgument(args, QStringLiteral("--island"), QRectF(290, 8, 200, 50));

    nuvora::SystemClock clock;
    nuvora::X11PanelWindowSystem windows;
    nuvora::X11GlobalClickMonitor clicks;
    // This goes out in place of the "ready" line, so a reader waiting for the first line gets an
    // answer either way; exit code 2 says the same.
    if (!windows.isSupported()) {
        say(QStringLiteral("unsupported"));
        return 2;
    }
    auto connection = clicks.pressed.connect(
        [](const QPointF& p) { say(QStringLiteral("global %1 %2").arg(p.x()).arg(p.y())); });

    ProbeView view(island);
    if (const qsizetype file = args.indexOf(QStringLiteral("--drag-file")); file >= 0 && file + 1 < args.size()) {
        view.dragFile = args[file + 1];
    }
    nuvora::IslandPanel panel(windows, QRect(0, 0, 780, 340));
    auto* host = new nuvora::PassthroughHostingView(view, clock);
    // The view paints this same rectangle and setInputRegion() below receives it too. All three
    // must agree, or clicks would be taken where nothing is drawn.
    host->interactiveRectProvider = [island] { return island; };
    // Asked anew at each call instead of being fixed at start-up, so the clipping follows the
    // window system's present answer on blending.
    host->clipToPaintedArea = [&windows] { return !windows.blendsTranslucentWindows(); };
    panel.setContentView(host);
    const QRectF screen = QGuiApplication::primaryScreen()->geometry();
    panel.setFrame(nuvora::IslandWindowController::panelFrame(screen));
    panel.setInputRegion(island);
    panel.orderFrontRegardless();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        // End of input gives 0 and an error gives -1. Both quit, so the probe does not outlive the
        // process that holds the other end of the pipe.
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        // The newline that ends a command leaves an empty last piece, which is skipped:
        // "raise\nquit\n" yields two "done" lines. An unknown command is answered as well, so
        // "done" means read, not understood. After "quit" the loop still finishes, because quit()
        // only asks the event loop to end.
        for (const QString& line : QString::fromLatin1(buffer, static_cast<int>(n)).split(QLatin1Char('\n'))) {
            const QString cmd = line.trimmed();
            if (cmd == QLatin1String("above-fullscreen 0")) panel.setShowsAboveFullscreen(false);
            if (cmd == QLatin1String("above-fullscreen 1")) panel.setShowsAboveFullscreen(true);
            if (cmd == QLatin1String("raise")) panel.orderFrontRegardless();
            if (cmd == QLatin1String("quit")) QCoreApplication::quit();
            if (!cmd.isEmpty()) say(QStringLiteral("done ") + cmd);
        }
    });

    say(QStringLiteral("ready 0x%1").arg(panel.winId(), 0, 16));
    return QApplication::exec();
}
