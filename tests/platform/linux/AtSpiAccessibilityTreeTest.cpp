// Other applications' windows read over a real AT-SPI2 bus: a private session
// bus with its own at-spi-bus-launcher (which starts the registry), a private
// X server, and small Qt windows of the tests' own that publish their widgets
// to it as every Qt program does when accessibility is on.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

#include <optional>

#include "media/MediaMonitor.h"
#include "platform/linux/AtSpiAccessibilityTree.h"
#include "platform/linux/AtSpiElement.h"
#include "services/TimerService.h"
#include "support/EnvironmentValue.h"
#include "support/FakeRunningApps.h"
#include "support/FakeSoundPlayer.h"
#include "support/ManualClock.h"
#include "support/ManualScheduler.h"
#include "support/PrivateDBus.h"
#include "support/SteppableExecutor.h"
#include "support/X11TestClient.h"
#include "support/XvfbServer.h"

namespace nuvora::testing {
namespace {

// An absolute path, so a system that keeps the launcher elsewhere counts as not having it and the
// tests skip.
const QString kLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

// A desktop session of the test's own: X server, session bus and, once
// started, the accessibility bus.
class AccessibilityDesktop {
public:
    // Looks for the installed programs before starting anything, so a missing one leaves its
    // reason in why, which the callers print as they skip. The accessibility bus is not started
    // here, which lets a test see the desktop without one.
    bool start(QString* why) {
        if (!QFileInfo(kLauncher).isExecutable()) {
            *why = QStringLiteral("at-spi2-core is not installed");
            return false;
        }
        if (XvfbServer::executable().isEmpty()) {
            *why = QStringLiteral("Xvfb is not installed");
            return false;
        }
        // The server is made here and not with the object, so nothing runs when a check above
        // fails. environment() dereferences it and therefore needs a start() that got past this
        // point.
        x_.emplace();
        if (!x_->running()) {
            *why = QStringLiteral("Xvfb did not start");
            return false;
        }
        if (!session_.start(why)) return false;
        bus = session_.connect(QStringLiteral("a11y-test-session"));
        return runtime_.isValid() && bus.isConnected();
    }
    // The session's accessibility bus; its sockets go to a folder of this test.
    bool startAccessibilityBus() {
        launcher_.setProcessEnvironment(environment());
        launcher_.setStandardOutputFile(QProcess::nullDevice());
        launcher_.setStandardErrorFile(QProcess::nullDevice());
        // The launcher runs on the session bus and display that environment() names, so start()
        // has to come first.
        launcher_.start(kLauncher, {QStringLiteral("--launch-immediately"), QStringLiteral("--a11y=1")});
        if (!launcher_.waitForStarted(5000)) return false;
        // A started process does not yet answer on the bus, so the registry itself is asked until
        // it replies or ten seconds are over.
        return waitUntil([this] { return registryAnswers(); }, 10000);
    }
    // Begins with the surroundings of the test process and replaces what ties a program to the
    // user's own session. The launcher and the windows both get it, so they meet on the same bus
    // and the same display.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x_->display());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session_.address());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
        // Qt otherwise publishes its widgets only once the desktop reports that assistive
        // technology is in use, which nothing here does.
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        // An inherited address would lead a program past the private session bus straight to
        // another accessibility bus, and an inherited Wayland display could draw a toolkit away
        // from the X server.
        env.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return env;
    }
    // This body runs before the members go, so the launcher ends while its session bus and X
    // server are still there. It is asked to stop first and killed only after five seconds.
    ~AccessibilityDesktop() {
        if (launcher_.state() == QProcess::NotRunning) return;
        launcher_.terminate();
        if (!launcher_.waitForFinished(5000)) {
            launcher_.kill();
            launcher_.waitForFinished(5000);
        }
    }

    // A QDBusConnection cannot be made without a name, so this one stays unconnected until start()
    // replaces it.
    QDBusConnection bus{QString()};

    // Asks the session bus where the accessibility bus listens. An error, a time-out of one second
    // or a reply without arguments all give an empty string, which registryAnswers() takes as not
    // yet there.
    QString accessibilityAddress() {
        QDBusMessage get = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                          QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        // Without this the session bus could start an installed service for the name by itself,
        // and the answer would no longer depend on startAccessibilityBus().
        get.setAutoStartService(false);
        const QDBusMessage address = bus.call(get, QDBus::Block, 1000);
        if (address.type() != QDBusMessage::ReplyMessage || address.arguments().isEmpty()) return {};
        return address.arguments().front().toString();
    }

private:
    // One attempt of the wait in startAccessibilityBus(). A reply of the right type is enough: the
    // list of applications in it may well be empty, since no window is open yet.
    bool registryAnswers() {
        const QString address = accessibilityAddress();
        if (address.isEmpty()) return false;
        QDBusConnection a11y = QDBusConnection::connectToBus(address, QStringLiteral("a11y-test-probe"));
        const QDBusMessage reply = a11y.call(
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"),
                                           QStringLiteral("/org/a11y/atspi/accessible/root"),
                                           QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren")),
            QDBus::Block, 1000);
        // Qt hands back the existing connection for a name that is in use, so without this a later
        // attempt would reuse this one instead of connecting anew.
        QDBusConnection::disconnectFromBus(QStringLiteral("a11y-test-probe"));
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    // Members are destroyed from the bottom up: launcher, runtime folder, session bus, and the X
    // server last, so nothing loses its surroundings while it still runs.
    std::optional<XvfbServer> x_;
    PrivateDBus session_;
    QTemporaryDir runtime_;
    QProcess launcher_;
};

// One window of tests/probes/a11y_window_main.cpp.
class ProbeWindow {
public:
    // Only starts the process; ready() has to succeed before the window can be relied on. Each
    // argument describes one part of the window, such as title:Clocks or label:04:59.
    ProbeWindow(const AccessibilityDesktop& desktop, const QStringList& args,
                const QString& program = QStringLiteral(NUVORA_A11Y_WINDOW)) {
        process_.setProcessEnvironment(desktop.environment());
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(program, args);
    }
    ~ProbeWindow() {
        // A stopped process could not act on the quit command below and would have to be killed
        // after the full wait.
        resume();
        if (process_.state() == QProcess::NotRunning) return;
        process_.write("quit\n");
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
    // The wait also ends when the process has exited, because read() is then false. The second
    // look at the output therefore tells a window that came up from a program that died early.
    bool ready() {
        return waitUntil([this] { return output_.contains("ready\n") || !read(); }, 15000) &&
               output_.contains("ready\n");
    }
    // Shows text in the index-th label or button; true once the window did.
    bool set(int index, const QString& text) {
        // Counted before the command is written, since replies to earlier commands stay in
        // output_. After two earlier ones the wait below needs a third.
        const qsizetype before = output_.count("done\n");
        process_.write(QStringLiteral("set %1 %2\n").arg(index).arg(text).toUtf8());
        // read() comes first because it fetches the output that the count then looks at.
        return waitUntil([&] { return read() && output_.count("done\n") > before; }, 5000);
    }
    qint64 pid() const { return process_.processId(); }
    // SIGSTOP leaves the process and its bus connections in place but silent. Killing it would let
    // the bus report it as gone, which is a different case from a hung application.
    void pause() {
        ::kill(static_cast<pid_t>(pid()), SIGSTOP);
        paused_ = true;
    }
    // Sends the signal only after a pause(), so the destructor can call it whether or not the test
    // has resumed the window.
    void resume() {
        if (paused_) ::kill(static_cast<pid_t>(pid()), SIGCONT);
        paused_ = false;
    }

private:
    // Collects the output before looking at the state, so the last words of a finished process are
    // kept. False means that it no longer runs.
    bool read() {
        output_ += process_.readAllStandardOutput();
        return process_.state() != QProcess::NotRunning;
    }

    QProcess process_;
    // Grows for the life of the window and is never cut; ready() and set() search all of it.
    QByteArray output_;
    bool paused_ = false;
};

// A copy of what one element said, usable after the application has changed or stopped. A missing
// role or title becomes an empty string, while value and position stay optional so that a test can
// tell not given from empty.
struct Flat {
    QString role;
    QString title;
    std::optional<QString> value;
    std::optional<QPointF> at;
};

// The tree below element, depth first, as a reader sees it.
void flatten(const AccessibilityElement& element, std::vector<Flat>& out) {
    for (const auto& child : element.children()) {
        // The parent is added before its children are visited, and the element passed in is itself
        // left out.
        out.push_back({child->text(QStringLiteral("AXRole")).value_or(QString()),
                       child->text(QStringLiteral("AXTitle")).value_or(QString()), child->text(QStringLiteral("AXValue")),
                       child->position()});
        flatten(*child, out);
    }
}

// Takes the first exact match, or null. The pointer goes into the list, so the list must stay
// unchanged while it is used.
const Flat* find(const std::vector<Flat>& all, const QString& title) {
    for (const Flat& f : all) {
        if (f.title == title) return &f;
    }
    return nullptr;
}

// The timer service mirroring the clock application through tree, on
// virtual time; poll() runs one of its once-a-second readings.
struct ClockMirror {
    // The timer gets references to the members above it, and tree and apps belong to the test, so
    // both must outlive the mirror.
    ClockMirror(AccessibilityTree& tree, RunningApps& apps)
        : timer{scheduler, sounds, [](const HUDAlert&, double) {},
                TimerService::ClockAppSources{scheduler, tree, apps, executor}} {}
    void poll() {
        scheduler.advanceSeconds(1);
        // The order matters: the virtual second makes the reading due, the executor runs the work
        // handed to it, and the scheduler then runs what that work left to be done.
        executor.runAll();
        scheduler.runUntilIdle();
    }

    // Each member uses ones declared before it, so this order has to stay. The timer comes last
    // and is thereby destroyed first.
    ManualClock clock;
    ManualScheduler scheduler{clock};
    FakeSoundPlayer sounds;
    SteppableExecutor executor{scheduler};
    TimerService timer;
};

class AtSpiAccessibilityTreeTest : public ::testing::Test {
protected:
    // A program that is not installed skips the test, while an accessibility bus that does not
    // come up fails it.
    void SetUp() override {
        QString why;
        if (!desktop.start(&why)) GTEST_SKIP() << qPrintable(why);
        ASSERT_TRUE(desktop.startAccessibilityBus()) << "at-spi-bus-launcher did not bring up the registry";
        // Gets the session bus and not the accessibility bus, whose address the tree has to find
        // by itself.
        tree.emplace(desktop.bus, AtSpiCalls::Limits{300, 3000});
    }
    // The window is shown and its application has joined the registry.
    std::unique_ptr<ProbeWindow> open(const QStringList& args, const QString& program = QStringLiteral(NUVORA_A11Y_WINDOW)) {
        // Gives null on any failure, so each test asserts the result before using it.
        auto window = std::make_unique<ProbeWindow>(desktop, args, program);
        if (!window->ready()) return nullptr;
        const qint64 pid = window->pid();
        // The window's own ready line says nothing about the registry, which the application joins
        // separately. Waiting for the tree to see it keeps the tests from reading too early.
        if (!waitUntil([&] { return !tree->windows(pid).empty(); }, 10000)) return nullptr;
        return window;
    }

    // The tree runs in this process, which does not get environment(), so the variable is dealt
    // with here too. Declared first, it holds until the desktop and the tree are gone.
    EnvironmentValue noBusOverride{"AT_SPI_BUS_ADDRESS", QByteArray()};
    AccessibilityDesktop desktop;
    // Declared after the desktop so that it is destroyed before the bus it reads from.
    std::optional<AtSpiAccessibilityTree> tree;
};

TEST_F(AtSpiAccessibilityTreeTest, ReadsTheWindowsOfTheApplicationWithTheProcess) {
    // Opened first, so a tree that took whichever application comes first would return the wrong
    // window.
    const auto stranger = open({QStringLiteral("title:Stranger"), QStringLiteral("label:12:00")});
    const auto probe = open({QStringLiteral("title:Clocks"), QStringLiteral("label:Timer"),
                             QStringLiteral("button:Pause"), QStringLiteral("label:04:59"), QStringLiteral("hidden:09:00"),
                             QStringLiteral("password:hunter2"), QStringLiteral("stretch"), QStringLiteral("label:Lap 1")});
    ASSERT_TRUE(stranger && probe);
    EXPECT_TRUE(tree->isTrusted());

    const auto windows = tree->windows(probe->pid());
    ASSERT_EQ(windows.size(), 1u) << "only the application's own window";
    EXPECT_EQ(windows[0]->text(QStringLiteral("AXTitle")), QStringLiteral("Clocks"));
    EXPECT_EQ(windows[0]->size(), QSizeF(360, 400));
    // A process id far from the probe's must give an empty list and not some other window.
    EXPECT_TRUE(tree->windows(probe->pid() + 100000).empty());

    std::vector<Flat> all;
    flatten(*windows[0], all);
    const Flat* timer = find(all, QStringLiteral("04:59"));
    const Flat* button = find(all, QStringLiteral("Pause"));
    const Flat* lap = find(all, QStringLiteral("Lap 1"));
    ASSERT_TRUE(timer && button && lap);
    EXPECT_EQ(timer->role, QStringLiteral("AXStaticText"));
    EXPECT_EQ(button->role, QStringLiteral("AXButton"));
    ASSERT_TRUE(timer->at && lap->at);
    // The stretch between the two labels pushes Lap 1 towards the bottom of a window 400 high,
    // hence a gap of more than 200.
    EXPECT_GT(lap->at->y(), timer->at->y() + 200) << "positions grow downward";
    EXPECT_EQ(find(all, QStringLiteral("09:00")), nullptr) << "a hidden label is not read";
    EXPECT_EQ(find(all, QStringLiteral("12:00")), nullptr) << "another application's label is not read";
    // Without this flag the loop would also pass if no password field had been found at all.
    bool sawPasswordField = false;
    for (const Flat& f : all) {
        if (f.role != QLatin1String("AXSecureTextField")) continue;
        sawPasswordField = true;
        EXPECT_FALSE(f.value) << "a password field's text is never read";
    }
    EXPECT_TRUE(sawPasswordField);
    // Looks at every role, so the password would also be noticed under another element. A missing
    // value compares unequal and passes.
    for (const Flat& f : all) EXPECT_NE(f.value, QStringLiteral("hunter2"));
}

TEST_F(AtSpiAccessibilityTreeTest, TheClockWalkFindsTheTimeWithinItsDepth) {
    // The label sits one level below its innermost plain widget, which sits
    // n levels below the window: depth n + 1.
    const struct {
        int nesting;
        std::optional<double> reading;
    } cases[] = {{0, 299}, {17, 299}, {18, std::nullopt}};
    // 04:59 is 4 * 60 + 59 = 299 seconds. With 17 nested widgets the label is at depth 18 and
    // still read; with 18 it is at depth 19 and gives nothing.
    for (const auto& c : cases) {
        const auto probe = open({QStringLiteral("label:Timer"), QStringLiteral("nest:%1:04:59").arg(c.nesting)});
        ASSERT_TRUE(probe) << c.nesting;
        FakeRunningApps apps;
        // The list ties the clock's identifier to the probe's process, which leads readClockApp()
        // to this window.
        apps.launch(QStringLiteral("com.apple.clock"), QStringLiteral("Clocks"), probe->pid());
        EXPECT_EQ(TimerService::readClockApp(*tree, apps), c.reading) << c.nesting;
    }
}

TEST_F(AtSpiAccessibilityTreeTest, ATimeDrawnInPartsOrWithRatioSignsReadsAsOne) {
    // The first row is 0 minutes, 5 seconds and 2 tenths, so 5.2, and the second is 299 with
    // U+2236 in place of the colon. The last two must give nothing: a lone number is no time, and
    // 12:30 with PM is a time of day.
    const struct {
        const char* shown;
        std::optional<double> reading;
    } cases[] = {
        {"parts:00|\u2236|05|.|2", 5.2},
        {"label:04\u223659", 299},
        {"parts:Lap|1", std::nullopt},
        {"parts:12|\u2236|30|PM", std::nullopt},
    };
    for (const auto& c : cases) {
        // The ratio sign is several bytes in the literal, so it has to be decoded as UTF-8 and not
        // as Latin-1.
        const auto probe = open({QStringLiteral("label:Stopwatch"), QString::fromUtf8(c.shown)});
        ASSERT_TRUE(probe) << c.shown;
        FakeRunningApps apps;
        apps.launch(QStringLiteral("com.apple.clock"), QStringLiteral("Clocks"), probe->pid());
        EXPECT_EQ(TimerService::readClockApp(*tree, apps), c.reading) << c.shown;
    }
}

TEST_F(AtSpiAccessibilityTreeTest, TheBottomBarReaderTakesTheLowestTexts) {
    const auto probe = open({QStringLiteral("title:Player"), QStringLiteral("height:600"), QStringLiteral("label:Up Top"),
                             QStringLiteral("stretch"), QStringLiteral("label:Song"), QStringLiteral("label:Artist"),
                             QStringLiteral("button:Play"), QStringLiteral("label:3:07")});
    ASSERT_TRUE(probe);
    const auto windows = tree->windows(probe->pid());
    ASSERT_FALSE(windows.empty());
    const QPointF origin = windows[0]->position().value_or(QPointF());
    const QSizeF size = windows[0]->size().value_or(QSizeF(1000, 700));
    std::vector<std::pair<QString, double>> texts;
    int visited = 0;
    // Only the lowest fifth of the window counts. With a height of 600 the limit lies 480 below
    // the window's top, which leaves Up Top out.
    MediaMonitor::collectBottomBarTexts(*windows[0], 0, origin.y() + 0.8 * size.height(), visited, texts);
    // The button and the playing time 3:07 sit in the bar too, so the choice has to keep both out
    // of title and artist.
    const auto track = MediaMonitor::selectBottomBarTrack(texts, QStringLiteral("Player"));
    EXPECT_EQ(track.title, QStringLiteral("Song"));
    EXPECT_EQ(track.artist, QStringLiteral("Artist"));
}

TEST_F(AtSpiAccessibilityTreeTest, AChildListIsCutWhereNoWalkReaches) {
    // The number has to stay above kMaxChildren, or the list would not be cut and the test would
    // show nothing.
    const auto probe = open({QStringLiteral("many:460:x")});
    ASSERT_TRUE(probe);
    const auto windows = tree->windows(probe->pid());
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->children().size(), std::size_t(AtSpiElement::kMaxChildren));
}

TEST_F(AtSpiAccessibilityTreeTest, AHungApplicationCostsAWalkOneTimeOut) {
    const auto stranger = open({QStringLiteral("label:12:00")});
    const auto probe = open({QStringLiteral("title:Clocks"), QStringLiteral("label:04:59")});
    ASSERT_TRUE(stranger && probe);

    // A stopped stranger does not hold up finding and reading another.
    stranger->pause();
    FakeRunningApps apps;
    apps.launch(QStringLiteral("com.apple.clock"), QStringLiteral("Clocks"), probe->pid());
    EXPECT_EQ(TimerService::readClockApp(*tree, apps), 299);

    // Fetched while the application still answers, so that the pause below hits the reading of an
    // element and not the search for windows.
    const auto windows = tree->windows(probe->pid());
    ASSERT_EQ(windows.size(), 1u);
    probe->pause();
    EXPECT_EQ(windows[0]->text(QStringLiteral("AXTitle")), std::nullopt) << "times out";
    // From here on the application could answer again, so what follows depends on the walk
    // remembering the time-out.
    probe->resume();
    EXPECT_EQ(windows[0]->text(QStringLiteral("AXDescription")), std::nullopt)
        << "once timed out, the walk asks that application nothing more";
    // The window does hold a label, so an empty list means that the walk did not ask, not that
    // there was nothing to find.
    EXPECT_TRUE(windows[0]->children().empty());
    // Each try is a new walk with no time-out behind it. The resumed process may need a moment to
    // catch up, hence the repeated tries.
    EXPECT_TRUE(waitUntil([&] { return TimerService::readClockApp(*tree, apps) == 299; }, 5000))
        << "the next walk reads it again";
}

TEST_F(AtSpiAccessibilityTreeTest, TheClockMirrorFollowsTheClockApplicationsWindow) {
    const auto probe = open({QStringLiteral("title:Clocks"), QStringLiteral("button:Pause"),
                             QStringLiteral("label:04:59")});
    ASSERT_TRUE(probe);
    // Other tests run clock programs at the same time: the list names this one.
    FakeRunningApps apps;
    apps.launch(QStringLiteral("com.apple.clock"), QStringLiteral("Clocks"), probe->pid());

    ClockMirror mirror{*tree, apps};
    TimerService& timer = mirror.timer;
    auto poll = [&] { mirror.poll(); };
    poll();
    EXPECT_FALSE(timer.isActive.get()) << "a first reading only records";
    // Labels and buttons share one count from zero: Pause is 0 and the time is 1. The fall from
    // 299 to 298 is what shows a running countdown.
    ASSERT_TRUE(probe->set(1, QStringLiteral("04:58")));
    poll();
    EXPECT_TRUE(timer.isActive.get());
    EXPECT_TRUE(timer.isSyncedFromClockApp.get());
    EXPECT_EQ(timer.label.get(), QStringLiteral("Timer"));
    // The total is the first reading recorded and the remaining time the latest one.
    EXPECT_EQ(timer.totalDuration.get(), 299);
    EXPECT_EQ(timer.remaining.get(), 298);

    // Dismissed in the clock application: the next poll ends the mirror.
    ASSERT_TRUE(probe->set(1, QStringLiteral("Ready")));
    poll();
    EXPECT_FALSE(timer.isActive.get());
    EXPECT_FALSE(timer.isSyncedFromClockApp.get());
}

// The first shown element below element whose title contains text.
std::shared_ptr<AtSpiElement> findTitled(const AccessibilityElement& element, const QString& text, const QString& role) {
    // Tests each child before going below it. The role must match exactly, while the title only
    // needs to contain the text; null means that nothing matched.
    for (const auto& child : element.children()) {
        if (child->text(QStringLiteral("AXRole")) == role &&
            child->text(QStringLiteral("AXTitle")).value_or(QString()).contains(text)) {
            // The caller needs the element's bus name and object path, which it takes from this
            // concrete type.
            return std::dynamic_pointer_cast<AtSpiElement>(child);
        }
        if (auto found = findTitled(*child, text, role)) return found;
    }
    return nullptr;
}

TEST_F(AtSpiAccessibilityTreeTest, GnomeClocksStopwatchIsMirrored) {
    const QString clocks = QStringLiteral("/usr/bin/gnome-clocks");
    if (!QFileInfo(clocks).isExecutable()) GTEST_SKIP() << "gnome-clocks is not installed";
    QProcessEnvironment env = desktop.environment();
    // The private X server is the display prepared for this test, and the cairo renderer draws in
    // software, so no graphics hardware is needed.
    env.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("x11"));
    env.insert(QStringLiteral("GSK_RENDERER"), QStringLiteral("cairo"));
    // Its window state stays in memory, away from the user's settings.
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    // A plain process and not a ProbeWindow, since this program knows no ready or quit lines and
    // its error output is wanted at the end.
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(clocks, {});
    ASSERT_TRUE(app.waitForStarted(5000));
    const qint64 pid = app.processId();
    ASSERT_TRUE(waitUntil([&] { return !tree->windows(pid).empty(); }, 15000));
    std::vector<Flat> all;
    for (const auto& window : tree->windows(pid)) flatten(*window, all);
    const Flat* world = find(all, QStringLiteral("World"));
    ASSERT_TRUE(world) << "the page switcher of its main window";
    EXPECT_TRUE(world->at);

    // The user opens the stopwatch page and presses Start (through the
    // accessibility bus, as a screen reader's user would).
    QDBusConnection a11y = QDBusConnection::connectToBus(desktop.accessibilityAddress(), QStringLiteral("a11y-test-user"));
    // Searches again for up to ten seconds because a page change brings its elements late. True
    // means that the call was answered, not that the button took effect.
    auto press = [&](const QString& title, const QString& role) {
        std::shared_ptr<AtSpiElement> target;
        waitUntil([&] {
            for (const auto& w : tree->windows(pid)) {
                if ((target = findTitled(*w, title, role))) return true;
            }
            return false;
        }, 10000);
        if (!target) return false;
        QDBusMessage click = QDBusMessage::createMethodCall(target->service(), target->path(),
                                                            QStringLiteral("org.a11y.atspi.Action"),
                                                            QStringLiteral("DoAction"));
        // The argument is the index of the action, so this asks for the element's first one.
        click << 0;
        return a11y.call(click, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage;
    };
    EXPECT_TRUE(press(QStringLiteral("Stopwatch"), QStringLiteral("AXUnknown")));

    FakeRunningApps apps;
    apps.launch(QStringLiteral("com.apple.clock"), QStringLiteral("Clocks"), pid);
    ClockMirror mirror{*tree, apps};
    TimerService& timer = mirror.timer;
    auto poll = [&] { mirror.poll(); };
    double shown = 0;
    // Keeps the latest reading in shown for the next call to build on. A window without a readable
    // time counts as 0 and so never passes.
    auto runsPast = [&](double seconds, int withinMs = 10000) {
        return waitUntil([&] {
            shown = TimerService::readClockApp(*tree, apps).value_or(0);
            return shown > seconds;
        }, withinMs);
    };
    // A press during the page's change-over can go unheard or unanswered in
    // time on a busy machine: pressed again then; the stopwatch running decides.
    bool running = false;
    for (int attempt = 0; attempt < 3 && !running; ++attempt) {
        press(QStringLiteral("Start"), QStringLiteral("AXButton"));
        running = runsPast(0.2, 4000);
    }
    ASSERT_TRUE(running) << "the stopwatch runs";
    poll();
    // The first poll only records, so the stopwatch must visibly move on before the second. If
    // shown was 0.5, this waits until it reads more than 0.8. A rising time makes it a stopwatch,
    // where a falling one made a timer.
    ASSERT_TRUE(runsPast(shown + 0.3));
    poll();
    EXPECT_TRUE(timer.isActive.get());
    EXPECT_TRUE(timer.isSyncedFromClockApp.get());
    EXPECT_TRUE(timer.isStopwatch.get());
    EXPECT_EQ(timer.label.get(), QStringLiteral("Stopwatch"));
    EXPECT_GT(timer.elapsed.get(), 0.2);
    QDBusConnection::disconnectFromBus(QStringLiteral("a11y-test-user"));
    app.terminate();
    app.waitForFinished(5000);
    // Read only after the program was told to end and waited for, so that complaints made on the
    // way out are included.
    EXPECT_FALSE(app.readAllStandardError().contains("coordinates")) << "no complaint about what was asked";
}

// Does without the fixture, whose SetUp() would already have started the accessibility bus.
TEST(AtSpiAccessibilityTreeWithoutBusTest, NothingIsTrustedUntilTheBusRuns) {
    EnvironmentValue noBusOverride{"AT_SPI_BUS_ADDRESS", QByteArray()};
    AccessibilityDesktop desktop;
    QString why;
    if (!desktop.start(&why)) GTEST_SKIP() << qPrintable(why);
    // A message handler is a plain function pointer, so the lambda can capture nothing and the
    // counter has to be static. It is set to zero separately because a static keeps its count when
    // the test is repeated in one process.
    static int messages = 0;
    messages = 0;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {
        ++messages;
    });
    AtSpiAccessibilityTree tree(desktop.bus);
    EXPECT_FALSE(tree.isTrusted());
    EXPECT_TRUE(tree.windows(1).empty());
    EXPECT_EQ(tree.mainWindow(1), nullptr);
    // Put back before the bus is started, so only messages from the time without a bus are
    // counted.
    qInstallMessageHandler(previous);
    EXPECT_EQ(messages, 0) << "no bus is no error";

    ASSERT_TRUE(desktop.startAccessibilityBus());
    // The same tree object as above, so its earlier negative answer must not have been kept.
    EXPECT_TRUE(tree.isTrusted()) << "a bus that comes later is used";
}

}  // namespace
}  // namespace nuvora::testing
