// A tiny program for the clipboard tests: the clipboard history on a real X
// server, reporting each recorded copy on stdout, and "settled" two polls
// after each change of the clipboard, by when the history has taken it in
// (or chosen not to). Commands on stdin:
// "history" (prints the entries, newest first), "copyback N", "quit".
// With --own-secret TEXT it instead copies TEXT marked as a password
// manager's secret and keeps the clipboard until "quit".
#include <QGuiApplication>
#include <QMimeData>
#include <QClipboard>
#include <QSocketNotifier>
#include <QStringList>

#include <unistd.h>

#include <cstdio>

#include "base/Clock.h"
#include "base/QtScheduler.h"
#include "platform/linux/QtPasteboard.h"
#include "services/ClipboardMonitor.h"

namespace {

void say(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QString describe(const nuvora::ClipboardEntry& e) {
    if (e.text) return QStringLiteral("text ") + QString::fromLatin1(e.text->toUtf8().toBase64());
    return QStringLiteral("image %1x%2").arg(e.image->width()).arg(e.image->height());
}

template <class OnCommand>
void readCommands(QSocketNotifier& input, OnCommand onCommand) {
    QObject::connect(&input, &QSocketNotifier::activated, [onCommand] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        for (const QString& line : QString::fromLatin1(buffer, static_cast<int>(n)).split(QLatin1Char('\n'))) {
            const QString cmd = line.trimmed();
            if (cmd == QLatin1String("quit")) QCoreApplication::quit();
            if (!cmd.isEmpty()) onCommand(cmd);
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);

    const qsizetype secret = args.indexOf(QStringLiteral("--own-secret"));
    if (secret >= 0 && secret + 1 < args.size()) {
        auto* data = new QMimeData;
        data->setText(args[secret + 1]);
        data->setData(QLatin1String(nuvora::QtPasteboard::kPasswordManagerHint), "secret");
        QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
        readCommands(input, [](const QString&) {});
        say(QStringLiteral("owning"));
        return QGuiApplication::exec();
    }

    nuvora::QtScheduler scheduler;
    nuvora::SystemClock clock;
    nuvora::QtPasteboard pasteboard;
    nuvora::ClipboardMonitor monitor(pasteboard, scheduler, clock);
    monitor.onNewCopy = [](const nuvora::ClipboardEntry& e) { say(QStringLiteral("copy ") + describe(e)); };
    std::vector<nuvora::Task> settling;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [&] {
        settling.push_back(scheduler.afterSeconds(1.6, [] { say(QStringLiteral("settled")); }));
    });
    readCommands(input, [&monitor](const QString& cmd) {
        if (cmd == QLatin1String("history")) {
            QStringList parts;
            for (const nuvora::ClipboardEntry& e : monitor.history.get()) parts << describe(e);
            say(QStringLiteral("history ") + parts.join(QLatin1String(" | ")));
        } else if (cmd.startsWith(QLatin1String("copyback "))) {
            const auto index = static_cast<std::size_t>(cmd.mid(9).toInt());
            if (index < monitor.history->size()) monitor.copyBack(monitor.history.get()[index]);
            say(QStringLiteral("copied-back"));
        }
    });
    say(QStringLiteral("ready"));
    return QGuiApplication::exec();
}
