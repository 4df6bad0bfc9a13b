/*
 * Exercises the X11 workspace: which application is in front, which ones run, and how one is
 * brought forward or started. The fixture's own client writes the window and root properties a
 * window manager would keep, and the workspace reads them over a second connection. State that
 * must be seen at construction is synced first, and later changes are awaited by pumping events.
 * Launches go to an injected function that records them, so no program is started through the
 * launcher. One test hands the manager's part to a real window manager, and the last ones need no
 * server at all.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/linux/X11Workspace.h"
#include "support/FakeWorkspace.h"
#include "support/PrivateX11Test.h"
#include "support/PumpUntil.h"
#include "support/X11TestClient.h"
#include "support/XvfbServer.h"

namespace nuvora::testing {
namespace {

// One launch as the injected starter received it, kept so that tests can compare program and
// arguments.
struct Started {
    QString program;
    QStringList arguments;
};

// A private X server and a client of its own that plays the window manager's
// part: it creates windows and sets the root properties.
class X11WorkspaceTest : public PrivateX11Test {
protected:
    void SetUp() override {
        PrivateX11Test::SetUp();
        // A skip or a failed assertion in the base SetUp() returns only from that function, so the
        // connection must not be used before ready() agrees.
        if (!ready()) return;
        activeWindow = atom("_NET_ACTIVE_WINDOW");
    }

    // The window is never mapped here and the request is only queued. It reaches the server with
    // the next flush or sync().
    xcb_window_t window() {
        const xcb_window_t w = xcb_generate_id(conn);
        xcb_create_window(conn, XCB_COPY_FROM_PARENT, w, root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        return w;
    }

    void setBytes(xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const QByteArray& bytes) {
        xcb_change_property(conn, XCB_PROP_MODE_REPLACE, w, property, type, 8, static_cast<std::uint32_t>(bytes.size()),
                            bytes.constData());
    }
    void setWmClass(xcb_window_t w, const char* instance, const char* windowClass) {
        // WM_CLASS holds two strings, instance then class, each ended by a NUL. Adding the '\0'
        // character appends a real byte, so the size passed on counts both.
        QByteArray bytes = QByteArray(instance) + '\0' + QByteArray(windowClass) + '\0';
        setBytes(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, bytes);
    }
    void set32(xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const std::vector<std::uint32_t>& values) {
        xcb_change_property(conn, XCB_PROP_MODE_REPLACE, w, property, type, 32,
                            static_cast<std::uint32_t>(values.size()), values.data());
    }
    void makeActive(xcb_window_t w) {
        set32(root, activeWindow, XCB_ATOM_WINDOW, {w});
        // The flush sends the change but does not wait for it. A test that needs it in place
        // before going on calls sync(); one that expects a signal pumps events.
        xcb_flush(conn);
    }
    // Waits until the server has handled everything sent so far.
    void sync() {
        // The server handles a connection's requests in order, so a reply to this one shows that
        // all earlier ones are done. The reply belongs to the caller, and free() accepts the null
        // that a lost connection gives.
        std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
    }
    // The requests to make a window active that reached the root's listener
    // (this test) since the last call; every other event is dropped.
    std::vector<xcb_client_message_event_t> activationRequests() {
        // Events the server sent before the reply are queued by the time it is read, so the poll
        // below finds them without waiting.
        sync();
        std::vector<xcb_client_message_event_t> asked;
        while (xcb_generic_event_t* ev = xcb_poll_for_event(conn)) {
            // The top bit of the type marks events made with SendEvent, as these messages are, and
            // has to be masked off before comparing.
            if ((ev->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* msg = reinterpret_cast<const xcb_client_message_event_t*>(ev);
                if (msg->type == activeWindow) asked.push_back(*msg);
            }
            std::free(ev);
        }
        return asked;
    }
    // A desktop entry for Firefox in a folder of its own.
    static void writeFirefoxEntry(const QTemporaryDir& apps) {
        QFile f(apps.filePath(QStringLiteral("firefox.desktop")));
        // A failed assertion leaves only this helper, which is why the callers ask
        // HasFatalFailure() right after it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nType=Application\nName=Firefox Web Browser\nExec=firefox %u\n");
    }

    // Builds the workspace on the private display with a launcher that starts nothing: each launch
    // is recorded if a vector was given and reported as a success. The vector is held by pointer
    // and must outlive the workspace. Only gio can be found as a program, and without dirs there
    // are no desktop entries to find.
    X11Workspace workspace(std::vector<Started>* started = nullptr, QStringList dirs = {}) {
        return X11Workspace(
            DesktopApplicationLauncher(
                std::move(dirs),
                [started](const QString& program, const QStringList& arguments) {
                    if (started != nullptr) started->push_back({program, arguments});
                    return true;
                },
                [](const QString& name) { return name == QLatin1String("gio") ? QStringLiteral("/bin/gio") : QString(); }),
            display);
    }

    // Interned by SetUp(), because the atom's number is known only once the server has given it
    // out.
    xcb_atom_t activeWindow = XCB_ATOM_NONE;
};

TEST_F(X11WorkspaceTest, TheActiveWindowsClassNamesTheFrontmostApplication) {
    const xcb_window_t spotify = window();
    setWmClass(spotify, "spotify", "Spotify");
    makeActive(spotify);
    sync();

    auto ws = workspace();
    ASSERT_TRUE(ws.isConnected());
    EXPECT_EQ(ws.frontmostApplicationID(), QStringLiteral("com.spotify.client"));
}

TEST_F(X11WorkspaceTest, ActivationFiresOncePerChangeOfApplication) {
    const xcb_window_t spotify = window();
    setWmClass(spotify, "spotify", "Spotify");
    const xcb_window_t otherSpotify = window();
    setWmClass(otherSpotify, "spotify", "Spotify");
    const xcb_window_t firefox = window();
    setWmClass(firefox, "Navigator", "firefox");
    makeActive(spotify);
    sync();

    // The application already in front at construction is not announced; the list checked below
    // begins with the first change.
    auto ws = workspace();
    QStringList fired;
    auto connection = ws.applicationActivated.connect([&](const QString& id) { fired << id; });

    // Rewritten with the same window, then another window of the same
    // application: no change of application, so nothing fires for them.
    makeActive(spotify);
    makeActive(otherSpotify);
    makeActive(firefox);
    // The firefox change comes last and so acts as a fence. When it has arrived the two earlier
    // writes have been passed, and a signal for either would stand before it in the list.
    ASSERT_TRUE(pumpUntil([&] { return !fired.isEmpty(); }));
    EXPECT_EQ(fired, QStringList{QStringLiteral("org.mozilla.firefox")});
    EXPECT_EQ(ws.frontmostApplicationID(), QStringLiteral("org.mozilla.firefox"));

    // No active window is a state of its own: it fires once with an empty identifier, and the next
    // window then counts as a change again.
    makeActive(XCB_WINDOW_NONE);
    ASSERT_TRUE(pumpUntil([&] { return fired.size() == 2; }));
    EXPECT_EQ(fired.at(1), QString()) << "nothing in front any more";
    EXPECT_EQ(ws.frontmostApplicationID(), QString());

    makeActive(spotify);
    ASSERT_TRUE(pumpUntil([&] { return fired.size() == 3; }));
    EXPECT_EQ(fired.at(2), QStringLiteral("com.spotify.client"));
}

TEST_F(X11WorkspaceTest, GtkApplicationIdProcessAndOwnerWindowAreFallbacks) {
    const xcb_window_t zoom = window();
    // This window has no class, so the identifier has to come from the GTK property, and it is
    // still translated to the common form, us.zoom.xos.
    setBytes(zoom, atom("_GTK_APPLICATION_ID"), atom("UTF8_STRING"), "us.zoom.Zoom");
    const xcb_window_t ourProcess = window();
    set32(ourProcess, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, {static_cast<std::uint32_t>(getpid())});
    const xcb_window_t spotify = window();
    setWmClass(spotify, "spotify", "Spotify");
    const xcb_window_t dialog = window();
    // The dialog has neither class nor process of its own and must take its identity from the
    // window it belongs to.
    set32(dialog, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, {spotify});
    const xcb_window_t nameless = window();

    // The expected name is read from the kernel, so the test does not depend on what its binary is
    // called. The file ends in a newline, which trimmed() removes.
    QFile comm(QStringLiteral("/proc/self/comm"));
    ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
    const QString ownName = QString::fromUtf8(comm.readAll()).trimmed();

    auto ws = workspace();
    QStringList fired;
    auto connection = ws.applicationActivated.connect([&](const QString& id) { fired << id; });
    // Neighbouring steps need different identifiers, since only a change of application fires and
    // a repeat would leave the wait below to time out.
    const std::pair<xcb_window_t, QString> steps[] = {
        {zoom, QStringLiteral("us.zoom.xos")},
        {ourProcess, ownName},
        {dialog, QStringLiteral("com.spotify.client")},
        {nameless, QString()},
    };
    for (const auto& [w, expected] : steps) {
        const auto before = fired.size();
        makeActive(w);
        ASSERT_TRUE(pumpUntil([&] { return fired.size() > before; })) << expected.toStdString();
        EXPECT_EQ(fired.last(), expected);
    }
}

TEST_F(X11WorkspaceTest, OpeningARunningApplicationAsksTheWindowManagerToActivateIt) {
    const xcb_window_t spotify = window();
    setWmClass(spotify, "spotify", "Spotify");
    const xcb_window_t firefox = window();
    setWmClass(firefox, "Navigator", "firefox");
    // This entry says a manager is present that can activate windows. Without it openApplication()
    // starts the program instead, as a later test shows.
    set32(root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, {activeWindow});
    set32(root, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, {spotify, firefox});
    // The activation message is sent to the root window, and this mask lets the test's client
    // receive it there. It also brings notices about child windows, which activationRequests()
    // throws away.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn, root, XCB_CW_EVENT_MASK, &mask);
    sync();

    std::vector<Started> started;
    auto ws = workspace(&started);
    EXPECT_TRUE(ws.openApplication(QStringLiteral("com.spotify.client")));
    // A running application must not be launched a second time.
    EXPECT_TRUE(started.empty());

    // The request was handled before openApplication returned, so its message
    // is already on its way to us.
    const auto asked = activationRequests();
    EXPECT_FALSE(asked.empty());
    for (const auto& msg : asked) {
        EXPECT_EQ(msg.window, spotify);
        EXPECT_EQ(msg.format, 32);
        // The first value says who is asking: 2 stands for a pager or similar tool acting directly
        // for the user, which managers may treat more leniently than a plain application's 1.
        EXPECT_EQ(msg.data.data32[0], 2u);
    }
}

TEST_F(X11WorkspaceTest, RunningApplicationsAreTheClientListsProcessesNamedByTheirDesktopEntry) {
    QTemporaryDir apps;
    writeFirefoxEntry(apps);
    if (HasFatalFailure()) return;
    const xcb_atom_t pid = atom("_NET_WM_PID");
    const xcb_window_t zoom = window();
    setWmClass(zoom, "zoom", "zoom");
    set32(zoom, pid, XCB_ATOM_CARDINAL, {4242});
    const xcb_window_t firefox = window();
    setWmClass(firefox, "Navigator", "firefox");
    set32(firefox, pid, XCB_ATOM_CARDINAL, {4343});
    const xcb_window_t zoomChat = window();
    setWmClass(zoomChat, "zoom", "zoom");
    // The same process as the first window, so the two must be merged into one entry.
    set32(zoomChat, pid, XCB_ATOM_CARDINAL, {4242});
    const xcb_window_t noPid = window();
    setWmClass(noPid, "xterm", "XTerm");
    set32(root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, {activeWindow});
    set32(root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, {zoom, firefox, zoomChat, noPid});
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn, root, XCB_CW_EVENT_MASK, &mask);
    sync();

    auto ws = workspace(nullptr, {apps.path()});
    // The order is that of each process's first window in the client list. 4242 has no desktop
    // entry and takes its name from the class, while the window without a process number is left
    // out.
    const std::vector<RunningApplication> expected{
        {4242, QStringLiteral("zoom"), QStringLiteral("us.zoom.xos")},
        {4343, QStringLiteral("Firefox Web Browser"), QStringLiteral("org.mozilla.firefox")}};
    EXPECT_EQ(ws.runningApplications(), expected);

    // Every window of the process is asked to the front, and only those.
    EXPECT_TRUE(ws.activateApplication(4242));
    // No window carries this number, so the call reports false and must send nothing; the list of
    // requests below would show it.
    EXPECT_FALSE(ws.activateApplication(999));
    std::vector<xcb_window_t> asked;
    for (const auto& msg : activationRequests()) asked.push_back(msg.window);
    EXPECT_EQ(asked, (std::vector<xcb_window_t>{zoom, zoomChat}));
}

// Client windows as real programs leave them, and a window manager's lists:
// what the switcher lists, with which names and icons, and what it brings forward.
TEST_F(X11WorkspaceTest, TheSwitcherListsTaskbarProcessesAndActivatesEveryWindowOfOne) {
    QTemporaryDir apps;
    writeFirefoxEntry(apps);
    if (HasFatalFailure()) return;
    const xcb_atom_t pid = atom("_NET_WM_PID");
    const xcb_atom_t type = atom("_NET_WM_WINDOW_TYPE");
    const xcb_atom_t state = atom("_NET_WM_STATE");
    const auto withPid = [&](const char* instance, const char* windowClass, std::uint32_t value) {
        const xcb_window_t w = window();
        setWmClass(w, instance, windowClass);
        set32(w, pid, XCB_ATOM_CARDINAL, {value});
        return w;
    };
    // An editor with two windows and an icon in two sizes on the second.
    const xcb_window_t editor = withPid("gedit", "Gedit", 501);
    const xcb_window_t editorSecond = withPid("gedit", "Gedit", 501);
    // The property is a run of images, each a width, a height and then one ARGB value per pixel.
    // Here that is 2 + 256 + 2 + 9216 = 9476 values. Red marks the small image and green the large
    // one, so a single pixel tells which was chosen.
    std::vector<std::uint32_t> icons{16, 16};
    icons.insert(icons.end(), 16 * 16, 0xffff0000u);
    icons.insert(icons.end(), {96, 96});
    icons.insert(icons.end(), 96 * 96, 0xff00ff00u);
    set32(editorSecond, atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, icons);
    // A browser whose first window is a dialog: named by its desktop entry all the same.
    const xcb_window_t browserDialog = withPid("Navigator", "firefox", 502);
    set32(browserDialog, type, XCB_ATOM_ATOM, {atom("_NET_WM_WINDOW_TYPE_DIALOG")});
    const xcb_window_t browser = withPid("Navigator", "firefox", 502);
    // The type property is a list in order of preference. An entry that is not a standard type
    // comes first here and must not keep the normal type behind it from counting.
    set32(browser, type, XCB_ATOM_ATOM, {atom("_KDE_NET_WM_WINDOW_TYPE_OVERRIDE"), atom("_NET_WM_WINDOW_TYPE_NORMAL")});
    // A tray helper out of the taskbar, and a process with only a transient window.
    const xcb_window_t helper = withPid("nm-applet", "Nm-applet", 503);
    // The taskbar flag is second in the list, so looking at the first state alone would miss it.
    set32(helper, state, XCB_ATOM_ATOM, {atom("_NET_WM_STATE_ABOVE"), atom("_NET_WM_STATE_SKIP_TASKBAR")});
    const xcb_window_t popup = withPid("picker", "Picker", 504);
    set32(popup, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, {editor});
    // This program's own settings window.
    const xcb_window_t ours = withPid("ours", "Ours", static_cast<std::uint32_t>(getpid()));
    set32(root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, {activeWindow});
    // This order decides the listing: 501, 502, 503, 504 by first appearance, with our own process
    // dropped. The stacking list below has another order and decides in which order windows are
    // asked forward.
    set32(root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW,
          {editor, browserDialog, helper, ours, editorSecond, popup, browser});
    // The editor's first window was raised last.
    set32(root, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW,
          {editorSecond, browserDialog, helper, ours, popup, browser, editor});
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn, root, XCB_CW_EVENT_MASK, &mask);
    sync();

    auto ws = workspace(nullptr, {apps.path()});
    const auto listed = ws.runningApplications();
    const struct {
        qint64 pid;
        const char* name;
        const char* id;
        bool regular;
        int iconSide;  // 0: none
    } expected[] = {
        {501, "Gedit", "Gedit", true, 0},
        {502, "Firefox Web Browser", "org.mozilla.firefox", true, 0},
        {503, "Nm-applet", "Nm-applet", false, 0},
        {504, "Picker", "Picker", false, 0},
    };
    // The sizes must match before the loop, which uses one index for both arrays.
    ASSERT_EQ(listed.size(), std::size(expected));
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].processID, expected[i].pid);
        EXPECT_EQ(listed[i].name, QString::fromUtf8(expected[i].name)) << expected[i].pid;
        EXPECT_EQ(listed[i].applicationID, QString::fromUtf8(expected[i].id)) << expected[i].pid;
        EXPECT_EQ(listed[i].regular, expected[i].regular) << expected[i].pid;
    }
    // The icon comes from the window that names the process (the editor's
    // first), so the second's icon does not show; give the first one instead.
    EXPECT_TRUE(listed[0].icon.isNull() || listed[0].icon.width() != 96);
    set32(editor, atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, icons);
    // A change of the client list is what makes the workspace read again.
    set32(root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, {editor, browserDialog, editorSecond, browser});
    xcb_flush(conn);
    // The shorter list drops the helper, the popup and our own window, so a fall from four entries
    // to two shows that the new list has been read.
    ASSERT_TRUE(pumpUntil([&] { return ws.runningApplications().size() == 2; }));
    const QImage icon = ws.runningApplications().front().icon;
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(96, 96)) << "the smallest size at least 76 pixels";
    EXPECT_EQ(icon.pixelColor(10, 10), QColor(0, 255, 0));

    // Both editor windows are asked forward, bottom to top, with the server's time.
    activationRequests();
    // The call just above emptied the event queue, so the requests collected below can only come
    // from here on.
    EXPECT_TRUE(ws.activateApplication(501));
    EXPECT_FALSE(ws.activateApplication(getpid())) << "our own windows are not listed";
    std::vector<xcb_window_t> asked;
    for (const auto& msg : activationRequests()) {
        asked.push_back(msg.window);
        EXPECT_EQ(msg.data.data32[0], 2u) << "a request on the user's behalf";
        EXPECT_NE(msg.data.data32[1], 0u) << "a real timestamp, not CurrentTime";
    }
    // The stacking list still names editorSecond below editor. Asking in that order leaves on top
    // the window that was on top before.
    EXPECT_EQ(asked, (std::vector<xcb_window_t>{editorSecond, editor}));
}

// A real window manager on the private server keeps the client list of the
// windows it manages and answers the activation request itself.
TEST_F(X11WorkspaceTest, UnderARealWindowManagerTheChosenApplicationComesToTheFront) {
    // The manager is an optional program on the test machine, so its absence skips the test and
    // does not fail it.
    const QString manager = QStandardPaths::findExecutable(QStringLiteral("matchbox-window-manager"));
    if (manager.isEmpty()) GTEST_SKIP() << "matchbox-window-manager is not installed";
    QProcess wm;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the child gets the private display; the environment of the test process stays as it
    // was.
    env.insert(QStringLiteral("DISPLAY"), display);
    wm.setProcessEnvironment(env);
    wm.setStandardOutputFile(QProcess::nullDevice());
    wm.setStandardErrorFile(QProcess::nullDevice());
    wm.start(manager, {QStringLiteral("-use_titlebar"), QStringLiteral("no")});
    ASSERT_TRUE(wm.waitForStarted());
    // Reads a root property of 32-bit values. The limit of 1024 counts 32-bit units, while the
    // value length comes back in bytes, hence the division by 4. A missing property has format 0
    // and gives an empty vector, and the values are copied out before the reply is freed.
    const auto rootWindows = [&](const char* name) {
        std::vector<xcb_window_t> out;
        auto* reply = xcb_get_property_reply(
            conn, xcb_get_property(conn, 0, root, atom(name), XCB_ATOM_ANY, 0, 1024), nullptr);
        if (reply != nullptr && reply->format == 32) {
            const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            out.assign(v, v + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return out;
    };
    // waitForStarted() only says that the process exists. The manager is ready for windows once it
    // has published what it supports.
    ASSERT_TRUE(waitUntil([&] { return !rootWindows("_NET_SUPPORTED").empty(); })) << "the manager did not start";

    // Two programs' windows, named and numbered before they are mapped, as toolkits do.
    const xcb_atom_t pid = atom("_NET_WM_PID");
    const auto program = [&](const char* instance, const char* windowClass, std::uint32_t value) {
        const xcb_window_t w = window();
        setWmClass(w, instance, windowClass);
        set32(w, pid, XCB_ATOM_CARDINAL, {value});
        // Mapping comes last, because that is when the manager takes the window on; class and
        // process number are then already there to read.
        xcb_map_window(conn, w);
        xcb_flush(conn);
        return w;
    };
    const xcb_window_t editor = program("gedit", "Gedit", 601);
    const xcb_window_t files = program("nautilus", "Nautilus", 602);
    ASSERT_TRUE(waitUntil([&] { return rootWindows("_NET_CLIENT_LIST").size() == 2; }));

    auto ws = workspace();
    ASSERT_TRUE(waitUntil([&] { return ws.runningApplications().size() == 2; }));
    const auto listed = ws.runningApplications();
    EXPECT_EQ(listed[0].processID, 601);
    EXPECT_EQ(listed[1].processID, 602);
    // The editor is asked for both before and after the other program, so switching back is
    // covered as well.
    for (const auto& [target, w] : {std::pair{601, editor}, std::pair{602, files}, std::pair{601, editor}}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(ws.activateApplication(target));
        // The manager writes this property itself, so the expected value shows that it acted on
        // the request and not merely that one was sent.
        const auto active = [&] {
            const auto v = rootWindows("_NET_ACTIVE_WINDOW");
            return v.empty() ? xcb_window_t{XCB_WINDOW_NONE} : v.front();
        };
        EXPECT_TRUE(waitUntil([&] { return active() == w; })) << "active: " << active();
    }
    // Ends the manager while its display still exists. If an assertion leaves the test earlier,
    // the QProcess destructor kills the child.
    wm.terminate();
    wm.waitForFinished();
}

TEST_F(X11WorkspaceTest, WithoutARunningWindowTheApplicationIsStartedFromItsDesktopFile) {
    QTemporaryDir apps;
    QFile f(apps.filePath(QStringLiteral("spotify.desktop")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Desktop Entry]\nType=Application\nExec=spotify %U\n");
    // Closing writes the buffered text to disk, so the entry is complete when the launcher looks
    // for it.
    f.close();
    // A window of it exists, but no window manager that could activate it.
    const xcb_window_t spotify = window();
    setWmClass(spotify, "spotify", "Spotify");
    // The window is listed but _NET_SUPPORTED is not set, so the workspace must not rely on
    // activation and has to launch.
    set32(root, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, {spotify});
    sync();

    std::vector<Started> started;
    auto ws = workspace(&started, {apps.path()});
    EXPECT_TRUE(ws.openApplication(QStringLiteral("com.spotify.client")));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, QStringLiteral("/bin/gio"));
    // The entry is handed to gio as a file, so its Exec line is not taken apart here. f still
    // knows its path after being closed.
    EXPECT_EQ(started[0].arguments, (QStringList{QStringLiteral("launch"), f.fileName()}));

    // One identifier has no desktop entry and the other is empty. The starter would have reported
    // success, so false together with the unchanged count shows that it was never called.
    EXPECT_FALSE(ws.openApplication(QStringLiteral("com.hnc.Discord")));
    EXPECT_FALSE(ws.openApplication(QString()));
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(X11WorkspaceTest, ADisplayThatGoesAwayFallsSilent) {
    const xcb_window_t spotify = window();
    setWmClass(spotify, "spotify", "Spotify");
    makeActive(spotify);
    sync();
    auto ws = workspace();
    int fired = 0;
    auto connection = ws.applicationActivated.connect([&](const QString&) { ++fired; });
    // Makes sure the workspace did know an application, so that the empty answer after the kill is
    // a real change.
    ASSERT_EQ(ws.frontmostApplicationID(), QStringLiteral("com.spotify.client"));

    ASSERT_TRUE(server->kill());
    // The loss is noticed while events are pumped, so the test waits for it before asking
    // anything.
    ASSERT_TRUE(pumpUntil([&] { return !ws.isConnected(); }));
    EXPECT_EQ(ws.frontmostApplicationID(), QString());
    // The identifier becomes empty without a signal: losing the display is not reported as a
    // change of application.
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(ws.openApplication(QStringLiteral("com.spotify.client")));
}

TEST(X11WorkspaceWithoutDisplayTest, AnswersEmptyAndNeverFires) {
    // The starter would report success, so a false from openApplication() means that no entry was
    // found to start.
    X11Workspace ws(DesktopApplicationLauncher({}, [](const QString&, const QStringList&) { return true; },
                                               [](const QString&) { return QString(); }),
                    QStringLiteral(":65000"));
    EXPECT_FALSE(ws.isConnected());
    EXPECT_EQ(ws.frontmostApplicationID(), QString());
    EXPECT_FALSE(ws.openApplication(QStringLiteral("com.spotify.client")));
}

// Pins down what other tests rely on in the fake: activate() both stores the identifier and fires
// the signal, and an open is recorded even when it is set to fail.
TEST(FakeWorkspaceTest, RecordsOpensAndFiresActivations) {
    FakeWorkspace fake;
    QStringList fired;
    auto connection = fake.applicationActivated.connect([&](const QString& id) { fired << id; });
    fake.activate(QStringLiteral("us.zoom.xos"));
    EXPECT_EQ(fake.frontmostApplicationID(), QStringLiteral("us.zoom.xos"));
    EXPECT_EQ(fired, QStringList{QStringLiteral("us.zoom.xos")});
    fake.openResult = false;
    EXPECT_FALSE(fake.openApplication(QStringLiteral("com.vng.zalo")));
    EXPECT_EQ(fake.openedApplications, QStringList{QStringLiteral("com.vng.zalo")});
}

TEST(X11WorkspaceOwnIdentifierTest, IsTheDesktopFileNameOurWindowsCarry) {
    X11Workspace ws(DesktopApplicationLauncher({}, [](const QString&, const QStringList&) { return true; },
                                               [](const QString&) { return QString(); }),
                    QStringLiteral(":65000"));
    // The desktop file name is shared by the whole process, so it is put back at the end. The
    // check in between is an EXPECT, which lets the test run on to that line even when it fails.
    const QString before = QGuiApplication::desktopFileName();
    QGuiApplication::setDesktopFileName(QStringLiteral("nuvora-island"));
    EXPECT_EQ(ws.ownApplicationID(), QStringLiteral("nuvora-island"));
    QGuiApplication::setDesktopFileName(before);
}

}  // namespace
}  // namespace nuvora::testing
