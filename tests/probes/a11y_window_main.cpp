// A small window for the accessibility-tree tests: its widgets come from the
// arguments, top to bottom, and it publishes them to the accessibility bus
// as any Qt program does. Arguments after the options, one widget each:
//   label:TEXT        a label
//   button:TEXT       a push button
//   hidden:TEXT       a label that is never shown
//   password:TEXT     a password field holding TEXT
//   nest:N:TEXT       a label inside N nested plain widgets
//   many:N:TEXT       N labels, all TEXT
//   parts:A|B|...     labels side by side in a plain widget, one a part
//   stretch           empty room, pushing what follows to the bottom
//   title:TEXT        the window's title (Qt itself takes a "-title" option)
//   height:N          the window's height
// Prints "ready" once shown; commands on
// stdin: "set I TEXT" (the I-th label or button, from 0, shows TEXT), "quit".
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

void say(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    QString title = QStringLiteral("Probe");
    int height = 400;

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(4, 4, 4, 4);
    std::vector<std::function<void(const QString&)>> setters;
    for (const QString& arg : args) {
        const QString kind = arg.section(QLatin1Char(':'), 0, 0);
        if (kind == QLatin1String("title")) {
            title = arg.section(QLatin1Char(':'), 1);
            continue;
        }
        if (kind == QLatin1String("height")) {
            height = arg.section(QLatin1Char(':'), 1).toInt();
            continue;
        }
        if (kind == QLatin1String("parts")) {
            auto* row = new QWidget;
            auto* box = new QHBoxLayout(row);
            box->setContentsMargins(0, 0, 0, 0);
            for (const QString& part : arg.section(QLatin1Char(':'), 1).split(QLatin1Char('|'))) {
                box->addWidget(new QLabel(part));
            }
            layout->addWidget(row);
            continue;
        }
        if (kind == QLatin1String("stretch")) {
            layout->addStretch(1);
            continue;
        }
        if (kind == QLatin1String("nest") || kind == QLatin1String("many")) {
            const int count = arg.section(QLatin1Char(':'), 1, 1).toInt();
            const QString text = arg.section(QLatin1Char(':'), 2);
            if (kind == QLatin1String("many")) {
                for (int i = 0; i < count; ++i) layout->addWidget(new QLabel(text));
                continue;
            }
            QWidget* outer = new QWidget;
            QWidget* inner = outer;
            for (int i = 1; i < count; ++i) {
                auto* box = new QVBoxLayout(inner);
                box->setContentsMargins(0, 0, 0, 0);
                auto* next = new QWidget;
                box->addWidget(next);
                inner = next;
            }
            auto* box = new QVBoxLayout(inner);
            box->setContentsMargins(0, 0, 0, 0);
            auto* label = new QLabel(text);
            box->addWidget(label);
            layout->addWidget(count > 0 ? outer : label);
            setters.push_back([label](const QString& t) { label->setText(t); });
            continue;
        }
        const QString text = arg.section(QLatin1Char(':'), 1);
        if (kind == QLatin1String("button")) {
            auto* button = new QPushButton(text);
            layout->addWidget(button);
            setters.push_back([button](const QString& t) { button->setText(t); });
        } else if (kind == QLatin1String("password")) {
            auto* field = new QLineEdit(text);
            field->setEchoMode(QLineEdit::Password);
            layout->addWidget(field);
        } else {
            auto* label = new QLabel(text);
            layout->addWidget(label);
            if (kind == QLatin1String("hidden")) label->hide();
            setters.push_back([label](const QString& t) { label->setText(t); });
        }
    }
    window.setWindowTitle(title);
    window.resize(360, height);
    window.move(40, 30);
    window.show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&setters] {
        char buffer[512];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        for (const QString& line : QString::fromUtf8(buffer, static_cast<int>(n)).split(QLatin1Char('\n'))) {
            if (line.trimmed() == QLatin1String("quit")) QCoreApplication::quit();
            if (!line.startsWith(QLatin1String("set "))) continue;
            const int index = line.section(QLatin1Char(' '), 1, 1).toInt();
            if (index >= 0 && index < static_cast<int>(setters.size())) setters[index](line.section(QLatin1Char(' '), 2));
            say("done");
        }
    });
    // Shown and laid out by the next turns of the loop.
    QTimer::singleShot(200, [] { say("ready"); });
    return app.exec();
}
