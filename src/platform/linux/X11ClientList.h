#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

namespace nuvora {

// The rules that turn the window manager's client list into the applications
// people switch between: which windows count, how they group into
// processes, and which of a window's icons to show. Pure, so the rules can be
// checked without a display.
struct X11ClientList {
    // The first of the window's _NET_WM_WINDOW_TYPE atoms that is one of the
    // standard types; absent when it names none.
    enum class WindowType { absent, normal, dialog, other };

    struct Window {
        std::uint32_t id = 0;
        std::uint32_t pid = 0;  // 0 when unknown or on another host
        WindowType type = WindowType::absent;
        bool transient = false;    // WM_TRANSIENT_FOR is set
        bool skipTaskbar = false;  // _NET_WM_STATE_SKIP_TASKBAR
    };

    struct Process {
        std::uint32_t pid = 0;
        std::vector<std::uint32_t> windows;  // all of its clients, in the list's order
        // It has a window that shows in the taskbar, and that one names it.
        bool regular = false;
        std::uint32_t representative = 0;  // the first such window, else its first window
    };

    // A normal window (an untyped one unless it is transient, which makes it a
    // dialog) that does not ask to be left out of the taskbar.
    static bool showsInTaskbar(const Window& window);

    // One entry per known pid in the order the pid first appears; windows of
    // ownPid (this program's) and of no known pid are left out.
    static std::vector<Process> processes(const std::vector<Window>& clients, std::uint32_t ownPid);

    // The icon of a _NET_WM_ICON value (width, height, then width x height
    // ARGB pixels, repeated per size): the smallest at least wantedPixels
    // wide and high, else the largest. Malformed sizes end the reading; a
    // null image when none is usable.
    static QImage bestIcon(const std::vector<std::uint32_t>& values, int wantedPixels);
};

}  // namespace nuvora
