/*
 * Checks the pure decisions behind the list of running programs: which windows count for the
 * taskbar, how windows are grouped into processes, and which icon size is picked from a window's
 * icon data. Nothing here talks to an X server; windows and icon values are written out as plain
 * data and handed to static functions. The grouping builds on the taskbar rule, since a process is
 * regular when one of its windows would show there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/linux/X11ClientList.h"

namespace nuvora::testing {
namespace {

using Type = X11ClientList::WindowType;
using Window = X11ClientList::Window;

TEST(X11ClientListTest, OnlyNormalWindowsOutsideTheSkipListShowInTheTaskbar) {
    // The type wins over the transient hint, which matters just for windows without a type, and
    // skipTaskbar turns off even a window that would otherwise show.
    const struct {
        Type type;
        bool transient;
        bool skipTaskbar;
        bool shows;
    } cases[] = {
        {Type::absent, false, false, true},   // an untyped window is a normal one
        {Type::normal, false, false, true},
        {Type::normal, true, false, true},    // typed normal: the transient hint does not retype it
        {Type::absent, true, false, false},   // an untyped transient is a dialog
        {Type::dialog, false, false, false},
        {Type::other, false, false, false},   // docks, utilities, splashes ...
        {Type::normal, false, true, false},
        {Type::absent, false, true, false},
    };
    for (const auto& c : cases) {
        Window w;
        w.type = c.type;
        w.transient = c.transient;
        w.skipTaskbar = c.skipTaskbar;
        EXPECT_EQ(X11ClientList::showsInTaskbar(w), c.shows)
            << static_cast<int>(c.type) << ' ' << c.transient << ' ' << c.skipTaskbar;
    }
}

TEST(X11ClientListTest, WindowsGroupByProcessInListOrderWithoutOursOrUnknownOnes) {
    // Each row is window id, process id, type, transient, skipTaskbar.
    const std::vector<Window> clients{
        {1, 40, Type::dialog, false, false},  // a dialog first: it belongs, but does not name the process
        {2, 50, Type::normal, false, false},
        {3, 40, Type::absent, false, false},
        {4, 0, Type::normal, false, false},   // no pid (or another host's)
        {5, 99, Type::normal, false, false},  // this program
        {6, 60, Type::normal, false, true},   // a helper that keeps out of the taskbar
        {7, 50, Type::other, false, false},
    };
    const auto processes = X11ClientList::processes(clients, 99);
    // Windows 4 and 5 fall out, which leaves the processes 40, 50 and 60 in the order their first
    // window appears.
    ASSERT_EQ(processes.size(), 3u);
    EXPECT_EQ(processes[0].pid, 40u);
    EXPECT_EQ(processes[0].windows, (std::vector<std::uint32_t>{1, 3}));
    EXPECT_TRUE(processes[0].regular);
    // Window 1 comes first but is a dialog, so window 3, untyped and not transient, represents the
    // process and makes it regular.
    EXPECT_EQ(processes[0].representative, 3u);
    EXPECT_EQ(processes[1].pid, 50u);
    EXPECT_EQ(processes[1].windows, (std::vector<std::uint32_t>{2, 7}));
    EXPECT_EQ(processes[1].representative, 2u);
    EXPECT_EQ(processes[2].pid, 60u);
    EXPECT_FALSE(processes[2].regular);
    // No window of process 60 shows in the taskbar. It is kept as not regular, and its first
    // window still represents it.
    EXPECT_EQ(processes[2].representative, 6u);
}

// width, height, then the pixels, all of one colour so a size tells itself.
std::vector<std::uint32_t> icon(std::uint32_t width, std::uint32_t height, std::uint32_t argb) {
    std::vector<std::uint32_t> v{width, height};
    // Widened before multiplying, so the count is not computed in 32 bits.
    v.insert(v.end(), std::size_t{width} * height, argb);
    return v;
}
std::vector<std::uint32_t> join(std::initializer_list<std::vector<std::uint32_t>> parts) {
    std::vector<std::uint32_t> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

TEST(X11ClientListTest, TheIconIsTheSmallestLargeEnoughElseTheLargest) {
    // The sizes are out of order on purpose: taking the first or last one that fits would give a
    // wrong answer for 76, where 128 comes before 96.
    const auto sizes = join({icon(16, 16, 0xffff0000), icon(128, 128, 0xff00ff00), icon(96, 96, 0xff0000ff),
                             icon(48, 48, 0xffffffff)});
    std::vector<std::uint32_t> truncated = icon(32, 32, 0xff00ff00);
    // A 32 by 32 icon needs 2 + 1024 values; this one has 1025, so its header promises one pixel
    // more than there is.
    truncated.resize(truncated.size() - 1);
    // Reading stops at a bad header and keeps what came before it: the 20 pixel icon survives the
    // 5000 entry behind it, while a zero side at the very start hides the good 16 pixel icon after
    // it.
    const struct {
        const char* what;
        std::vector<std::uint32_t> values;
        int wanted;
        int side;  // 0: no icon
    } cases[] = {
        {"smallest of those large enough", sizes, 76, 96},
        {"exact size", sizes, 48, 48},
        {"none large enough: the largest", sizes, 200, 128},
        {"a truncated size is not read", join({icon(8, 8, 0xff000000), truncated}), 76, 8},
        {"a side beyond any icon ends the reading", join({icon(20, 20, 0xff000000), {5000, 5000, 1, 2}}), 76, 20},
        {"a zero side ends it", join({{0, 16}, icon(16, 16, 0xff000000)}), 16, 0},
        {"a size that would overflow", {0xffffffffu, 0xffffffffu, 1}, 16, 0},
        {"empty", {}, 76, 0},
        {"only a width", {16}, 76, 0},
    };
    for (const auto& c : cases) {
        const QImage image = X11ClientList::bestIcon(c.values, c.wanted);
        EXPECT_EQ(image.isNull() ? 0 : image.width(), c.side) << c.what;
    }
    // Pixels are 0xAARRGGBB, kept as they are.
    EXPECT_EQ(X11ClientList::bestIcon(sizes, 76).pixelColor(5, 5), QColor(0, 0, 255));
    EXPECT_EQ(X11ClientList::bestIcon(icon(2, 2, 0x80ff0000), 2).pixelColor(0, 0).alpha(), 0x80);
}

}  // namespace
}  // namespace nuvora::testing
