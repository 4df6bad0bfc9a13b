/*
 * Checks global hotkeys against a private X server, with real key presses made through XTest. The
 * test's own client types the keys and also acts as a rival application: a grab it obtains shows
 * that the combination was free, a refused one that the backend holds it. Presses travel from the
 * server to the backend and out through its signal, which appends ids to a list while the event
 * loop is pumped. To show that something did not fire, a test sends a different hotkey afterwards
 * and relies on the server's order.
 */
#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/linux/X11HotkeyBackend.h"
#include "support/PrivateX11Test.h"
#include "support/PumpUntil.h"
#include "support/XcbTestKeys.h"

namespace nuvora::testing {
namespace {

constexpr auto kControlAlt = HotkeyModifiers::control | HotkeyModifiers::alt;

// A private X server; the test's own client types with XTest and plays the
// other application that may hold a combination first.
class X11HotkeyBackendTest : public PrivateX11Test {
protected:
    // The key table comes from the connection, so it is loaded after the base has set that up.
    // Code 0 means the keymap has no such key, and chords could then not be typed.
    void SetUp() override {
        PrivateX11Test::SetUp();
        if (!ready()) return;
        symbols = xcb_key_symbols_alloc(conn);
        control = keycode(XK_Control_L);
        alt = keycode(XK_Alt_L);
        ASSERT_NE(control, 0);
        ASSERT_NE(alt, 0);
    }

    void TearDown() override {
        // The backend goes first, while the server and the members its callback uses are still
        // there; the key table goes before the base fixture that holds its connection.
        backend.reset();
        if (symbols != nullptr) xcb_key_symbols_free(symbols);
        PrivateX11Test::TearDown();
    }

    // Called by the test rather than by SetUp, so that a rival can grab a combination before the
    // backend exists. The reference is valid until the next call or TearDown.
    X11HotkeyBackend& makeBackend() {
        backend = std::make_unique<X11HotkeyBackend>(display);
        connection = backend->pressed.connect([this](int id) { fired.push_back(id); });
        return *backend;
    }

    xcb_keycode_t keycode(xcb_keysym_t keysym) { return firstKeycode(symbols, keysym); }

    // delayMs: the server waits that long before it takes the event.
    void fake(std::uint8_t type, xcb_keycode_t code, std::uint32_t delayMs = 0) {
        // This only queues the request. A caller that uses down, up or tap directly must flush, or
        // the keys may never reach the server.
        xcb_test_fake_input(conn, type, code, delayMs, XCB_WINDOW_NONE, 0, 0, 0);
    }
    void down(xcb_keycode_t code, std::uint32_t delayMs = 0) { fake(XCB_KEY_PRESS, code, delayMs); }
    void up(xcb_keycode_t code) { fake(XCB_KEY_RELEASE, code); }
    void tap(xcb_keycode_t code) {
        down(code);
        up(code);
    }

    // Control+Alt (plus the extra keys) and the key, pressed and let go.
    void chord(xcb_keycode_t key, std::vector<xcb_keycode_t> extra = {}, std::uint32_t delayMs = 0) {
        // The modifiers go down first because a key grab is matched against the modifier state at
        // the moment of the press. The delay sits on the main key alone, setting its press apart
        // from an earlier release.
        down(control);
        down(alt);
        for (auto e : extra) down(e);
        down(key, delayMs);
        up(key);
        for (auto e : extra) up(e);
        up(alt);
        up(control);
        xcb_flush(conn);
    }

    // A successful call leaves the combination grabbed by the test's client, so used as a probe it
    // also takes what it finds free.
    bool grabFirst(xcb_keycode_t key, std::uint16_t mask) { return grabKeyAs(conn, root, key, mask); }

    std::uint16_t modifierState() {
        // Waiting for the reply also ensures that the key events sent before it without delay have
        // been handled. The mask holds modifiers and buttons; without a reply it reads as nothing
        // held.
        auto* reply = xcb_query_pointer_reply(conn, xcb_query_pointer(conn, root), nullptr);
        const std::uint16_t mask = reply != nullptr ? reply->mask : std::uint16_t{0};
        std::free(reply);
        return mask;
    }

    xcb_key_symbols_t* symbols = nullptr;
    xcb_keycode_t control = 0;
    xcb_keycode_t alt = 0;
    std::unique_ptr<X11HotkeyBackend> backend;
    Connection connection;
    // Ids in the order the presses were reported, so comparing the whole list also catches extra
    // ones.
    std::vector<int> fired;
};

TEST_F(X11HotkeyBackendTest, ARealControlAltChordFiresItsId) {
    auto& b = makeBackend();
    ASSERT_TRUE(b.isConnected());
    ASSERT_TRUE(b.registerHotkey(7, HotkeyKey::digit5, kControlAlt));
    ASSERT_TRUE(b.registerHotkey(9, HotkeyKey::comma, kControlAlt));

    chord(keycode(XK_5));
    ASSERT_TRUE(pumpUntil([&] { return !fired.empty(); }));
    EXPECT_EQ(fired, (std::vector<int>{7}));

    // A second press, well apart from the first release, is no repeat.
    chord(keycode(XK_5), {}, 30);
    chord(keycode(XK_comma));
    ASSERT_TRUE(pumpUntil([&] { return fired.size() == 3; }));
    EXPECT_EQ(fired, (std::vector<int>{7, 7, 9}));
}

TEST_F(X11HotkeyBackendTest, NumLockAndCapsLockDoNotMatter) {
    auto& b = makeBackend();
    ASSERT_TRUE(b.registerHotkey(7, HotkeyKey::digit5, kControlAlt));

    // A tap toggles the lock, which stays on for the rest of the test. The second chord is
    // therefore typed with both locks on.
    tap(keycode(XK_Num_Lock));
    xcb_flush(conn);
    ASSERT_NE(modifierState() & XCB_MOD_MASK_2, 0) << "Num Lock is on (Mod2 in this keymap)";
    chord(keycode(XK_5));
    ASSERT_TRUE(pumpUntil([&] { return fired.size() == 1; }));

    tap(keycode(XK_Caps_Lock));
    xcb_flush(conn);
    ASSERT_NE(modifierState() & XCB_MOD_MASK_LOCK, 0);
    chord(keycode(XK_5), {}, 30);
    ASSERT_TRUE(pumpUntil([&] { return fired.size() == 2; }));
    EXPECT_EQ(fired, (std::vector<int>{7, 7}));
}

TEST_F(X11HotkeyBackendTest, OtherModifiersDoNotMatch) {
    auto& b = makeBackend();
    ASSERT_TRUE(b.registerHotkey(7, HotkeyKey::digit5, kControlAlt));
    ASSERT_TRUE(b.registerHotkey(3, HotkeyKey::v, kControlAlt));
    const xcb_keycode_t five = keycode(XK_5);

    // One modifier too many: Control+Alt+Shift+5.
    chord(five, {keycode(XK_Shift_L)});
    // One modifier too few: Control+5 without Alt.
    down(control);
    tap(five);
    up(control);
    xcb_flush(conn);
    // What the server handles in order: once V arrives, the others were dropped.
    chord(keycode(XK_v), {}, 30);
    ASSERT_TRUE(pumpUntil([&] { return !fired.empty(); }));
    EXPECT_EQ(fired, (std::vector<int>{3}));
}

TEST_F(X11HotkeyBackendTest, ACombinationAnotherClientHoldsFailsAndTheRestWork) {
    const xcb_keycode_t d = keycode(XK_d);
    // The rival must grab before the backend registers, since the server refuses a combination
    // that another client already holds.
    ASSERT_TRUE(grabFirst(d, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    // Held only with Num Lock on: the key still counts as taken.
    const xcb_keycode_t g = keycode(XK_g);
    ASSERT_TRUE(grabFirst(g, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_2));

    auto& b = makeBackend();
    // A registration has to hold with either lock on or off. One refused variant is enough to fail
    // it: D is taken without locks, G just with Mod2.
    EXPECT_FALSE(b.registerHotkey(4, HotkeyKey::d, kControlAlt));
    EXPECT_FALSE(b.registerHotkey(6, HotkeyKey::g, kControlAlt));
    EXPECT_TRUE(b.registerHotkey(1, HotkeyKey::s, kControlAlt));
    EXPECT_TRUE(b.registerHotkey(7, HotkeyKey::digit5, kControlAlt));

    // Nothing of the failed one stays grabbed.
    EXPECT_TRUE(grabFirst(g, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));

    // This press goes to the rival's grab. The 5 typed after it is what shows that id 4 stayed
    // silent.
    chord(d);
    chord(keycode(XK_5), {}, 30);
    ASSERT_TRUE(pumpUntil([&] { return !fired.empty(); }));
    EXPECT_EQ(fired, (std::vector<int>{7}));
}

TEST_F(X11HotkeyBackendTest, TheSameCombinationTwiceFailsTheSecondTime) {
    auto& b = makeBackend();
    EXPECT_TRUE(b.registerHotkey(7, HotkeyKey::digit5, kControlAlt));
    // X lets a client repeat its own grab without an error, so this refusal cannot come from the
    // server; the backend must know what it has registered.
    EXPECT_FALSE(b.registerHotkey(8, HotkeyKey::digit5, kControlAlt));
    // Id 8 is still usable after its failed attempt, and the same key with other modifiers is a
    // different combination.
    EXPECT_TRUE(b.registerHotkey(8, HotkeyKey::digit5, HotkeyModifiers::control | HotkeyModifiers::shift));
}

TEST_F(X11HotkeyBackendTest, UnregisteringGivesEveryCombinationBack) {
    auto& b = makeBackend();
    ASSERT_TRUE(b.registerHotkey(7, HotkeyKey::digit5, kControlAlt));
    ASSERT_TRUE(b.registerHotkey(1, HotkeyKey::s, kControlAlt));
    b.unregisterAll();
    const auto ca = static_cast<std::uint16_t>(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    // The four states of Caps Lock and Num Lock: neither, either, both. A release that forgot one
    // would make the grab below fail for that mask.
    for (std::uint16_t lock : {std::uint16_t{0}, std::uint16_t{XCB_MOD_MASK_LOCK}, std::uint16_t{XCB_MOD_MASK_2},
                               std::uint16_t{XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2}}) {
        // No events are pumped since unregisterAll, so giving the keys back may not depend on the
        // event loop.
        EXPECT_TRUE(grabFirst(keycode(XK_5), static_cast<std::uint16_t>(ca | lock))) << lock;
        EXPECT_TRUE(grabFirst(keycode(XK_s), static_cast<std::uint16_t>(ca | lock))) << lock;
    }
    // And it can register again.
    b.unregisterAll();
    // V is used because the probes above have left 5 and S grabbed by the test's client.
    EXPECT_TRUE(b.registerHotkey(3, HotkeyKey::v, kControlAlt));
    chord(keycode(XK_v));
    ASSERT_TRUE(pumpUntil([&] { return !fired.empty(); }));
    EXPECT_EQ(fired, (std::vector<int>{3}));
}

// The shortcut is the key's place: a layout that prints other letters there
// (here A and Q trade places, as on a French keyboard, and the 5 moves away)
// keeps every grab where it was.
TEST_F(X11HotkeyBackendTest, ALayoutChangeKeepsTheKeysWhereTheyAre) {
    auto& b = makeBackend();
    ASSERT_TRUE(b.registerHotkey(5, HotkeyKey::a, kControlAlt));
    ASSERT_TRUE(b.registerHotkey(7, HotkeyKey::digit5, kControlAlt));
    // Read before the remapping, because from here on these codes stand for places on the keyboard
    // and not for what is printed there.
    const xcb_keycode_t a = keycode(XK_a);
    const xcb_keycode_t q = keycode(XK_q);
    const xcb_keycode_t five = keycode(XK_5);

    const xcb_setup_t* setup = xcb_get_setup(conn);
    // The whole keymap is fetched to find a key with nothing on it, which can take the 5.
    auto* mapping = xcb_get_keyboard_mapping_reply(
        conn,
        xcb_get_keyboard_mapping(conn, setup->min_keycode,
                                 static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
        nullptr);
    ASSERT_NE(mapping, nullptr);
    // Kept at 1 or more, since it is used as the row length for the new mapping.
    const int per = std::max<int>(mapping->keysyms_per_keycode, 1);
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
    xcb_keycode_t spare = 0;
    for (int code = setup->max_keycode; code >= setup->min_keycode && spare == 0; --code) {
        bool empty = true;
        // The table is one row of per symbols for each code, starting at the lowest code. With a
        // lowest code of 8 and 7 symbols a row, code 10 begins at index 14.
        for (int i = 0; i < per; ++i) empty = empty && syms[(code - setup->min_keycode) * per + i] == XCB_NO_SYMBOL;
        if (empty) spare = static_cast<xcb_keycode_t>(code);
    }
    // The symbols live inside the reply, so it is freed only after the search.
    std::free(mapping);
    ASSERT_NE(spare, 0);
    const auto remap = [&](xcb_keycode_t code, xcb_keysym_t sym) {
        // The request replaces the key's full row: the new symbol goes in the first column and the
        // others are emptied.
        std::vector<xcb_keysym_t> row(static_cast<std::size_t>(per), XCB_NO_SYMBOL);
        row.front() = sym;
        xcb_change_keyboard_mapping(conn, 1, code, static_cast<std::uint8_t>(per), row.data());
    };
    remap(a, XK_q);
    remap(q, XK_a);
    remap(spare, XK_5);
    remap(five, XK_parenleft);
    xcb_flush(conn);
    // The key registered as A now prints Q, yet it must still fire id 5. The old place of the 5
    // likewise still fires id 7.
    chord(a);
    chord(five, {}, 30);
    // The presses reach the backend after the news of the new mapping.
    ASSERT_TRUE(pumpUntil([&] { return fired.size() == 2; }));
    EXPECT_EQ(fired, (std::vector<int>{5, 7}));
    EXPECT_FALSE(grabFirst(a, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1)) << "still ours";
    EXPECT_FALSE(grabFirst(five, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1)) << "still ours";
    EXPECT_TRUE(grabFirst(q, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1)) << "where the A is printed now";
    EXPECT_TRUE(grabFirst(spare, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1)) << "where the 5 is printed now";
}

// The server repeats a held key as a release and a press; only the first
// press counts.
TEST_F(X11HotkeyBackendTest, AHeldChordFiresOnce) {
    // First learn whether and when this server repeats, on a grab of our own.
    const xcb_keycode_t six = keycode(XK_6);
    // With this grab the server reports the held key to the test's client, which can then count
    // the presses.
    ASSERT_TRUE(grabFirst(six, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    down(control);
    down(alt);
    down(six);
    xcb_flush(conn);
    QElapsedTimer held;
    held.start();
    int presses = 0;
    // Three presses are the real one and two repeats, enough to show that repeating has begun. A
    // server that does not repeat ends the loop after two seconds.
    while (presses < 3 && held.elapsed() < 2000) {
        while (auto* ev = xcb_poll_for_event(conn)) {
            if ((ev->response_type & 0x7f) == XCB_KEY_PRESS) ++presses;
            std::free(ev);
        }
        // A short pause between polls keeps the wait from spinning.
        if (presses < 3) usleep(2000);
    }
    const qint64 repeatAfter = held.elapsed();
    // All three keys are let go before the backend is made, so its part of the test starts with no
    // key held.
    up(six);
    up(alt);
    up(control);
    xcb_flush(conn);
    if (presses < 3) GTEST_SKIP() << "this server does not repeat held keys";

    auto& b = makeBackend();
    ASSERT_TRUE(b.registerHotkey(7, HotkeyKey::digit5, kControlAlt));
    ASSERT_TRUE(b.registerHotkey(3, HotkeyKey::v, kControlAlt));
    down(control);
    down(alt);
    down(keycode(XK_5));
    xcb_flush(conn);
    // The condition is never true, so this pumps for the full time: as long as the measurement
    // took plus 300 ms. If three presses took 700 ms, the chord is held for 1000 ms, long enough
    // for repeats to show.
    pumpUntil([] { return false; }, static_cast<int>(repeatAfter) + 300);
    up(keycode(XK_5));
    xcb_flush(conn);
    // V is tapped while Control and Alt are still down. Any repeat reported for the 5 would have
    // come before it, and the list would then not read 7, 3.
    tap(keycode(XK_v));
    up(alt);
    up(control);
    xcb_flush(conn);
    ASSERT_TRUE(pumpUntil([&] { return fired.size() >= 2; }));
    EXPECT_EQ(fired, (std::vector<int>{7, 3}));
}

TEST(X11HotkeyBackendWithoutDisplayTest, EveryRegistrationFailsAndNothingFires) {
    // No socket exists at this path, so connecting fails at once and the backend has to cope
    // without a connection.
    X11HotkeyBackend b(QStringLiteral("unix:/nonexistent/x11-socket:0"));
    EXPECT_FALSE(b.isConnected());
    EXPECT_FALSE(b.registerHotkey(7, HotkeyKey::digit5, kControlAlt));
    // Must be harmless with nothing registered and no server.
    b.unregisterAll();
    int count = 0;
    auto c = b.pressed.connect([&](int) { ++count; });
    QCoreApplication::processEvents();
    EXPECT_EQ(count, 0);
}

// On a US keyboard (the X server's own default map) each key's place carries
// its legend.
TEST_F(X11HotkeyBackendTest, EachKeysPlaceCarriesItsLegendOnAUSKeyboard) {
    // Relies on the order of the enumeration: letters from 0, then the digits, with comma last.
    // For digit5 the distance from digit0 is 5, which gives XK_5. A new value between digit9 and
    // comma would be compared with the comma here.
    for (int i = 0; i <= static_cast<int>(HotkeyKey::comma); ++i) {
        const auto key = static_cast<HotkeyKey>(i);
        xcb_keysym_t legend = XK_comma;
        if (key <= HotkeyKey::z) legend = XK_a + static_cast<xcb_keysym_t>(i);
        else if (key <= HotkeyKey::digit9) legend = XK_0 + static_cast<xcb_keysym_t>(i - static_cast<int>(HotkeyKey::digit0));
        // Column 0 is the symbol without Shift. keycodeOf needs no backend object, so the place of
        // a key does not depend on a connection.
        EXPECT_EQ(xcb_key_symbols_get_keysym(symbols, X11HotkeyBackend::keycodeOf(key), 0), legend) << i;
    }
}

}  // namespace
}  // namespace nuvora::testing
