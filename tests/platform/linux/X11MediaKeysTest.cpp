/*
 * Checks the volume and brightness keys from the decoding of a key symbol up to a changed volume.
 * A table covers the decoder by itself; the other tests run against a private X server, where a
 * second client types the keys and plays a desktop that may hold them first. Volume keys are taken
 * away from other clients, while brightness keys are just watched. The last test joins the grab to
 * the HUD interceptor, with fake audio and manual clocks, so that retries need no real waiting.
 * Events arrive through a signal into a list and must be waited for.
 */
#include <gtest/gtest.h>

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "model/AppSettings.h"
#include "model/HUDAlert.h"
#include "media/AudioMonitor.h"
#include "platform/linux/X11MediaKeyDecoder.h"
#include "platform/linux/X11MediaKeys.h"
#include "support/FakeAudioSystem.h"
#include "support/FakeScriptRunner.h"
#include "support/FakeSettingsBackend.h"
#include "support/ManualScheduler.h"
#include "support/SteppableExecutor.h"
#include "support/X11TestClient.h"
#include "support/XcbTestKeys.h"
#include "support/XvfbServer.h"
#include "system/SystemHUDInterceptor.h"

namespace nuvora::testing {
namespace {

TEST(X11MediaKeyDecoderTest, KeysymsAndModifiersBecomeMediaKeyEvents) {
    constexpr std::uint16_t alt = XCB_MOD_MASK_1;
    constexpr std::uint16_t shift = XCB_MOD_MASK_SHIFT;
    // An expected event is the key, whether it is a press, then Shift and Alt. Locks are left out
    // of the event, and play, next and ordinary keys give no event at all.
    const struct {
        std::uint32_t keysym;
        // The modifier bit that carries Alt in the current keymap. It is passed in because Alt
        // need not be on Mod1: with Mod4 as the mask, a state of Mod1 is not Alt.
        std::uint16_t state, altMask;
        bool press;
        std::optional<MediaKeyEvent> expected;
    } cases[] = {
        {XF86XK_AudioRaiseVolume, 0, alt, true, MediaKeyEvent{MediaKey::volumeUp, true, false, false}},
        {XF86XK_AudioLowerVolume, shift | alt, alt, false, MediaKeyEvent{MediaKey::volumeDown, false, true, true}},
        {XF86XK_AudioMute, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2, alt, true,
         MediaKeyEvent{MediaKey::mute, true, false, false}},
        {XF86XK_MonBrightnessUp, shift, alt, true, MediaKeyEvent{MediaKey::brightnessUp, true, true, false}},
        // Alt where this keymap puts it, not on Mod1.
        {XF86XK_MonBrightnessDown, XCB_MOD_MASK_1, XCB_MOD_MASK_4, true,
         MediaKeyEvent{MediaKey::brightnessDown, true, false, false}},
        {XF86XK_MonBrightnessDown, XCB_MOD_MASK_4, XCB_MOD_MASK_4, true,
         MediaKeyEvent{MediaKey::brightnessDown, true, false, true}},
        {XF86XK_AudioPlay, 0, alt, true, std::nullopt},
        {XF86XK_AudioNext, 0, alt, true, std::nullopt},
        {XK_a, 0, alt, true, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeMediaKeyEvent(c.keysym, c.state, c.altMask, c.press), c.expected) << std::hex << c.keysym;
    }
}

TEST(X11MediaKeysWithoutDisplayTest, HoldsNothing) {
    X11MediaKeys keys(QStringLiteral("unix:/nonexistent/x11-socket:0"));
    EXPECT_FALSE(keys.isAvailable());
    // The first flag asks for the volume keys, the second for watching brightness. Both requests
    // fail without a server, and the ungrab after them must be harmless.
    EXPECT_FALSE(keys.grab({true, true}));
    EXPECT_FALSE(keys.grab({false, true}));
    keys.ungrab();
}

// A private X server; the test's own client types with XTest and plays the
// desktop's media-key daemon that may hold a key first.
class X11MediaKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (XvfbServer::executable().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
        server = std::make_unique<XvfbServer>(320, 240);
        ASSERT_TRUE(server->running()) << "Xvfb did not start";
        other = std::make_unique<X11TestClient>(server->display());
        ASSERT_TRUE(other->connected());
        conn = other->connection();
        // The connection belongs to the client object and is borrowed here, so the client must
        // outlive the key table.
        symbols = xcb_key_symbols_alloc(conn);
        raise = keycode(XF86XK_AudioRaiseVolume);
        lower = keycode(XF86XK_AudioLowerVolume);
        mute = keycode(XF86XK_AudioMute);
        brighter = keycode(XF86XK_MonBrightnessUp);
        // A code of 0 means the keymap lacks the key, and the tests could not type it.
        ASSERT_TRUE(raise != 0 && lower != 0 && mute != 0 && brighter != 0) << "the keymap lacks a media key";
    }

    void TearDown() override {
        // Users of the server go before the server itself: first the grabs under test, then the
        // key table, then the client whose connection that table uses.
        keys.reset();
        if (symbols != nullptr) xcb_key_symbols_free(symbols);
        other.reset();
        server.reset();
    }

    X11MediaKeys& makeKeys() {
        // Made on demand, so that a test can let the other client take a key first.
        keys = std::make_unique<X11MediaKeys>(server->display());
        listener = keys->keyEvent.connect([this](const MediaKeyEvent& e) { events.push_back(e); });
        return *keys;
    }

    xcb_keycode_t keycode(xcb_keysym_t keysym) { return firstKeycode(symbols, keysym); }

    // Like up(), this leaves the request in the connection's buffer; tap() flushes it.
    void down(xcb_keycode_t code) { xcb_test_fake_input(conn, XCB_KEY_PRESS, code, 0, XCB_WINDOW_NONE, 0, 0, 0); }
    void up(xcb_keycode_t code) { xcb_test_fake_input(conn, XCB_KEY_RELEASE, code, 0, XCB_WINDOW_NONE, 0, 0, 0); }
    // The key pressed and let go with the modifiers held around it.
    void tap(xcb_keycode_t code, std::vector<xcb_keycode_t> held = {}) {
        for (auto h : held) down(h);
        down(code);
        up(code);
        // The modifiers are let go in reverse and after the key, so its release carries the same
        // modifiers as its press.
        for (auto it = held.rbegin(); it != held.rend(); ++it) up(*it);
        xcb_flush(conn);
    }

    // True means that nobody else held the combination. The grab then stays with the test's client
    // until otherLetsGo is called for the same mask.
    bool otherGrabs(xcb_keycode_t code, std::uint16_t mask) { return grabKeyAs(conn, other->root(), code, mask); }
    void otherLetsGo(xcb_keycode_t code, std::uint16_t mask) {
        xcb_ungrab_key(conn, code, other->root(), mask);
        // Waits until the server has given the key up; otherwise a grab from another connection
        // could still be refused.
        other->sync();
    }

    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<X11TestClient> other;
    xcb_connection_t* conn = nullptr;
    xcb_key_symbols_t* symbols = nullptr;
    xcb_keycode_t raise = 0, lower = 0, mute = 0, brighter = 0;
    std::unique_ptr<X11MediaKeys> keys;
    Connection listener;
    std::vector<MediaKeyEvent> events;
};

TEST_F(X11MediaKeysTest, VolumeKeysAreTakenWithAnyModifiersAndTheLocks) {
    auto& k = makeKeys();
    ASSERT_TRUE(k.isAvailable());
    ASSERT_TRUE(k.grab({true, false}));
    EXPECT_FALSE(otherGrabs(raise, 0)) << "the desktop can no longer have it";
    // Combinations nobody would type on purpose are probed as well, because a single variant left
    // free would let the desktop handle that press.
    EXPECT_FALSE(otherGrabs(mute, XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1 | XCB_MOD_MASK_2));
    EXPECT_FALSE(otherGrabs(lower, XCB_MOD_MASK_CONTROL));
    EXPECT_FALSE(otherGrabs(raise, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT));

    tap(raise);
    tap(lower, {keycode(XK_Shift_L), keycode(XK_Alt_L)});
    // Both locks stay on from here, so the taps that follow also show that they neither block a
    // grab nor appear in an event.
    tap(keycode(XK_Num_Lock));
    tap(keycode(XK_Caps_Lock));
    tap(mute, {keycode(XK_Alt_L)});
    // With Control or Super held they are taken too, at the normal step.
    tap(raise, {keycode(XK_Control_L)});
    tap(lower, {keycode(XK_Super_L), keycode(XK_Shift_L)});
    // Five taps of volume keys give a press and a release each, which makes 10; the two lock keys
    // give none.
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 10; }));
    // Control and Super leave no trace: Control with raise reads as no modifiers, and Super+Shift
    // with lower reads as Shift alone.
    EXPECT_EQ(events, (std::vector<MediaKeyEvent>{
                          {MediaKey::volumeUp, true, false, false},
                          {MediaKey::volumeUp, false, false, false},
                          {MediaKey::volumeDown, true, true, true},
                          {MediaKey::volumeDown, false, true, true},
                          {MediaKey::mute, true, false, true},
                          {MediaKey::mute, false, false, true},
                          {MediaKey::volumeUp, true, false, false},
                          {MediaKey::volumeUp, false, false, false},
                          {MediaKey::volumeDown, true, true, false},
                          {MediaKey::volumeDown, false, true, false},
                      }));
}

TEST_F(X11MediaKeysTest, BrightnessKeysAreSeenButNotTaken) {
    auto& k = makeKeys();
    ASSERT_TRUE(k.canWatchBrightness());
    ASSERT_TRUE(k.grab({true, true}));
    // The desktop still gets the key: it may grab it and it receives the press.
    ASSERT_TRUE(otherGrabs(brighter, XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1));
    // The modifiers are read when the press is handled, as a hand holds them.
    down(keycode(XK_Shift_L));
    down(keycode(XK_Alt_L));
    tap(brighter);
    // Shift and Alt stay down until the event has come. Let go earlier, they could be missing from
    // it.
    ASSERT_TRUE(waitUntil([&] { return !events.empty(); }));
    up(keycode(XK_Alt_L));
    up(keycode(XK_Shift_L));
    tap(keycode(XF86XK_MonBrightnessDown));
    tap(raise);  // after the others, so all of them have arrived by then
    // Watched keys report the press alone, grabbed ones the release too: one for each brightness
    // key and two for the volume key make 4.
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 4; }));
    EXPECT_EQ(events, (std::vector<MediaKeyEvent>{
                          {MediaKey::brightnessUp, true, true, true},
                          {MediaKey::brightnessDown, true, false, false},
                          {MediaKey::volumeUp, true, false, false},
                          {MediaKey::volumeUp, false, false, false},
                      }));
    bool otherGotIt = false;
    // Empties the rival's queue. Its grab with Shift and Alt matched the first tap, so a press
    // must be among the events.
    while (auto* ev = xcb_poll_for_event(conn)) {
        // The mask removes the bit that marks events sent by a client.
        otherGotIt = otherGotIt || (ev->response_type & 0x7f) == XCB_KEY_PRESS;
        std::free(ev);
    }
    EXPECT_TRUE(otherGotIt);
}

TEST_F(X11MediaKeysTest, AVolumeKeyHeldElsewhereFailsAndNothingIsKept) {
    // One variant of one key is enough to make the whole volume grab fail.
    ASSERT_TRUE(otherGrabs(mute, XCB_MOD_MASK_2));  // only with Num Lock on
    auto& k = makeKeys();
    EXPECT_FALSE(k.grab({true, true}));
    // The two other volume keys must be free again after the failure. Mute is not probed, as the
    // rival itself holds a variant of it.
    for (int mask : {0, int{XCB_MOD_MASK_SHIFT}, XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK}) {
        EXPECT_TRUE(otherGrabs(raise, static_cast<std::uint16_t>(mask))) << mask;
        EXPECT_TRUE(otherGrabs(lower, static_cast<std::uint16_t>(mask))) << mask;
    }
    // The probe above left this grab with the test's client. Without it, a press of the key has no
    // holder, and one kept by mistake would show.
    otherLetsGo(raise, 0);
    // Still watching brightness, and nothing of the volume keys arrives.
    tap(raise);
    tap(brighter);
    ASSERT_TRUE(waitUntil([&] { return !events.empty(); }));
    // The grab failed because of the volume keys, yet the brightness watch it also asked for stays
    // on, and its event is the only one.
    EXPECT_EQ(events, (std::vector<MediaKeyEvent>{{MediaKey::brightnessUp, true, false, false}}));
}

TEST_F(X11MediaKeysTest, GivingTheVolumeKeysBackFreesEveryVariant) {
    auto& k = makeKeys();
    ASSERT_TRUE(k.grab({true, true}));
    // Asking again without volume is how those keys are given back while the brightness watch goes
    // on.
    ASSERT_TRUE(k.grab({false, true}));
    const std::uint16_t shiftAlt = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1;
    // Four modifier sets times four lock states make 16 masks, tried for all three keys.
    for (std::uint16_t mods :
         {std::uint16_t{0}, std::uint16_t{XCB_MOD_MASK_SHIFT}, std::uint16_t{XCB_MOD_MASK_1}, shiftAlt}) {
        for (int lock : {0, int{XCB_MOD_MASK_LOCK}, int{XCB_MOD_MASK_2}, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2}) {
            const auto mask = static_cast<std::uint16_t>(mods | lock);
            EXPECT_TRUE(otherGrabs(raise, mask) && otherGrabs(lower, mask) && otherGrabs(mute, mask)) << mask;
            // Each probe is released again, or the renewed grab after the loop would be refused by
            // the test's own client.
            otherLetsGo(raise, mask);
            otherLetsGo(lower, mask);
            otherLetsGo(mute, mask);
        }
    }
    // And they can be taken again.
    ASSERT_TRUE(k.grab({true, true}));
    // Refused again, which shows that the second grab really took the keys; after ungrab the same
    // probe succeeds.
    EXPECT_FALSE(otherGrabs(lower, 0));
    k.ungrab();
    EXPECT_TRUE(otherGrabs(lower, 0));
}

// The whole road on a real server: the desktop holds a volume key at first, the
// retry takes the keys once it lets go, and a press raises the volume.
TEST_F(X11MediaKeysTest, TheInterceptorRetriesUntilTheDesktopLetsGo) {
    // The interceptor and the audio side have schedulers of their own on one shared clock. The
    // interceptor is declared last and so destroyed first, before the locals its callbacks refer
    // to.
    ManualClock clock;
    ManualScheduler scheduler{clock};
    ManualScheduler audioScheduler{clock};
    FakeSettingsBackend store;
    AppSettings settings{store};
    FakeAudioSystem audioSystem;
    FakeScriptRunner scripts;
    SteppableExecutor executor{audioScheduler};
    AudioMonitor audio{audioSystem, audioScheduler, executor, scripts};
    std::vector<HUDAlert> alerts;
    auto& k = makeKeys();
    SystemHUDInterceptor interceptor{{settings, k, scheduler, [&]() -> AudioMonitor& { return audio; },
                                      [] { return 0.5f; }, [](float) {},
                                      [&](const HUDAlert& a, double) { alerts.push_back(a); }}};

    // Must come before start(), so that the first attempt to install fails. Holding one plain key
    // is enough for that.
    ASSERT_TRUE(otherGrabs(raise, 0));
    interceptor.start();
    EXPECT_FALSE(interceptor.isInstalled());
    // Two simulated seconds give the retry its chance. The key is still held, so it must fail
    // without giving up, or the later attempt would never happen.
    scheduler.advanceSeconds(2);
    EXPECT_FALSE(interceptor.isInstalled());

    otherLetsGo(raise, 0);
    // The same span again, now with the key free, must be enough for a retry to succeed.
    scheduler.advanceSeconds(2);
    ASSERT_TRUE(interceptor.isInstalled());
    EXPECT_FALSE(otherGrabs(raise, 0));

    tap(raise);
    // Waits for both the press and the release, so the single alert expected below also shows that
    // the release raises none.
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 2; }));
    // Work put on the scheduler by the key press runs only when the test drives it, so this comes
    // before the volume and the alert are read.
    scheduler.runUntilIdle();
    // 0.5625 is nine sixteenths, which a float holds exactly.
    EXPECT_FLOAT_EQ(*audioSystem.volume, 0.5625f);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], HUDAlert::volume(0.5625f, false));
}

}  // namespace
}  // namespace nuvora::testing
