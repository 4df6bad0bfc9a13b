// A small X client for the smoke run: paints the root window a known colour
// and reads back pixels of the screen.
//   screen_probe background RRGGBB
//   screen_probe sample X,Y [X,Y ...]   -> one RRGGBB per line
//   screen_probe chord KEYSYM-HEX        -> Control+Alt+key, typed through XTest
//   screen_probe key KEYSYM-HEX          -> the key alone (a media key, say)
//   screen_probe type                    -> types the printable ASCII text read
//                                           from standard input (so a secret
//                                           never stands on a command line)
//   screen_probe find X0,Y0,X1,Y1 RRGGBB -> how many pixels of the box are near
//                                           the colour; fails when none is
//   screen_probe click X,Y               -> the pointer there, a left click
//   screen_probe move X,Y                -> the pointer there, through XTest
//   screen_probe capture X0,Y0,X1,Y1 FILE -> the box as a grey PGM, dark on light
//                                           and three times the size, for OCR
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

struct Free {
    void operator()(void* p) const { std::free(p); }
};

int background(xcb_connection_t* c, xcb_screen_t* screen, const char* hex) {
    const std::uint32_t rgb = static_cast<std::uint32_t>(std::strtoul(hex, nullptr, 16));
    const std::uint32_t value = rgb;  // TrueColor, 24 bits: the pixel is the colour
    xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXEL, &value);
    xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
    std::unique_ptr<xcb_get_input_focus_reply_t, Free> sync(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return sync ? 0 : 1;
}

int sample(xcb_connection_t* c, xcb_screen_t* screen, int argc, char** argv) {
    for (int i = 0; i < argc; ++i) {
        int x = 0;
        int y = 0;
        if (std::sscanf(argv[i], "%d,%d", &x, &y) != 2) return 2;
        std::unique_ptr<xcb_get_image_reply_t, Free> image(xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), 1, 1, ~0u),
            nullptr));
        if (!image) return 1;
        const std::uint8_t* data = xcb_get_image_data(image.get());
        if (xcb_get_image_data_length(image.get()) < 3) return 1;
        std::printf("%02X%02X%02X\n", data[2], data[1], data[0]);
    }
    return 0;
}

int find(xcb_connection_t* c, xcb_screen_t* screen, const char* box, const char* hex) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (std::sscanf(box, "%d,%d,%d,%d", &x0, &y0, &x1, &y1) != 4 || x1 <= x0 || y1 <= y0) return 2;
    const std::uint32_t rgb = static_cast<std::uint32_t>(std::strtoul(hex, nullptr, 16));
    const int want[3] = {static_cast<int>((rgb >> 16) & 255), static_cast<int>((rgb >> 8) & 255),
                         static_cast<int>(rgb & 255)};
    const int w = x1 - x0;
    const int h = y1 - y0;
    std::unique_ptr<xcb_get_image_reply_t, Free> image(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<std::int16_t>(x0),
                      static_cast<std::int16_t>(y0), static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), ~0u),
        nullptr));
    if (!image) return 1;
    const std::uint8_t* data = xcb_get_image_data(image.get());
    const int length = xcb_get_image_data_length(image.get());
    if (length < w * h * 4) return 1;
    int near = 0;
    for (int i = 0; i < w * h; ++i) {
        const std::uint8_t* p = data + i * 4;  // B, G, R, pad
        const int d = std::abs(p[2] - want[0]) + std::abs(p[1] - want[1]) + std::abs(p[0] - want[2]);
        if (d <= 60) ++near;
    }
    std::printf("%d\n", near);
    return near > 0 ? 0 : 1;
}

int move(xcb_connection_t* c, xcb_screen_t* screen, const char* point) {
    int x = 0;
    int y = 0;
    if (std::sscanf(point, "%d,%d", &x, &y) != 2) return 2;
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen->root, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), 0);
    std::unique_ptr<xcb_get_input_focus_reply_t, Free> sync(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return sync ? 0 : 1;
}

int capture(xcb_connection_t* c, xcb_screen_t* screen, const char* box, const char* file) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (std::sscanf(box, "%d,%d,%d,%d", &x0, &y0, &x1, &y1) != 4 || x1 <= x0 || y1 <= y0) return 2;
    const int w = x1 - x0;
    const int h = y1 - y0;
    std::unique_ptr<xcb_get_image_reply_t, Free> image(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<std::int16_t>(x0),
                      static_cast<std::int16_t>(y0), static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), ~0u),
        nullptr));
    if (!image || xcb_get_image_data_length(image.get()) < w * h * 4) return 1;
    const std::uint8_t* data = xcb_get_image_data(image.get());
    constexpr int kScale = 3;
    std::FILE* out = std::fopen(file, "wb");
    if (!out) return 1;
    std::fprintf(out, "P5\n%d %d\n255\n", w * kScale, h * kScale);
    std::vector<unsigned char> row(static_cast<std::size_t>(w * kScale));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = data + (y * w + x) * 4;  // B, G, R, pad
            // The brightest channel, so coloured text on black reads as ink.
            const int v = std::max({p[0], p[1], p[2]});
            for (int s = 0; s < kScale; ++s) row[static_cast<std::size_t>(x * kScale + s)] = static_cast<unsigned char>(255 - v);
        }
        for (int s = 0; s < kScale; ++s) std::fwrite(row.data(), 1, row.size(), out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}

// Presses the keys in order (modifiers first), then lets go in reverse order.
int type(xcb_connection_t* c, xcb_screen_t* screen, std::initializer_list<xcb_keysym_t> keysyms) {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    if (!symbols) return 1;
    std::vector<xcb_keycode_t> keys;
    for (xcb_keysym_t sym : keysyms) {
        std::unique_ptr<xcb_keycode_t, Free> codes(xcb_key_symbols_get_keycode(symbols, sym));
        keys.push_back(codes ? codes.get()[0] : 0);
    }
    xcb_key_symbols_free(symbols);
    for (xcb_keycode_t k : keys) {
        if (k == 0) return 1;
    }
    for (xcb_keycode_t k : keys) xcb_test_fake_input(c, XCB_KEY_PRESS, k, XCB_CURRENT_TIME, screen->root, 0, 0, 0);
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
        xcb_test_fake_input(c, XCB_KEY_RELEASE, *k, XCB_CURRENT_TIME, screen->root, 0, 0, 0);
    }
    std::unique_ptr<xcb_get_input_focus_reply_t, Free> sync(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return sync ? 0 : 1;
}

// Each character as its own key, with Shift where the keymap puts it on the
// shifted level.
int typeText(xcb_connection_t* c, xcb_screen_t* screen, const std::string& text) {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    if (!symbols) return 1;
    std::unique_ptr<xcb_keycode_t, Free> shiftCodes(xcb_key_symbols_get_keycode(symbols, 0xffe1));  // Shift_L
    const xcb_keycode_t shift = shiftCodes ? shiftCodes.get()[0] : 0;
    int rc = 0;
    for (const char ch : text) {
        if (ch < 0x20 || ch > 0x7e) continue;
        const auto sym = static_cast<xcb_keysym_t>(static_cast<unsigned char>(ch));
        std::unique_ptr<xcb_keycode_t, Free> codes(xcb_key_symbols_get_keycode(symbols, sym));
        const xcb_keycode_t key = codes ? codes.get()[0] : 0;
        if (key == 0) {
            rc = 1;
            break;
        }
        const bool shifted = xcb_key_symbols_get_keysym(symbols, key, 0) != sym;
        if (shifted && shift == 0) {
            rc = 1;
            break;
        }
        if (shifted) xcb_test_fake_input(c, XCB_KEY_PRESS, shift, XCB_CURRENT_TIME, screen->root, 0, 0, 0);
        xcb_test_fake_input(c, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, screen->root, 0, 0, 0);
        xcb_test_fake_input(c, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, screen->root, 0, 0, 0);
        if (shifted) xcb_test_fake_input(c, XCB_KEY_RELEASE, shift, XCB_CURRENT_TIME, screen->root, 0, 0, 0);
    }
    xcb_key_symbols_free(symbols);
    std::unique_ptr<xcb_get_input_focus_reply_t, Free> sync(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return sync ? rc : 1;
}

int click(xcb_connection_t* c, xcb_screen_t* screen, const char* at) {
    int x = 0;
    int y = 0;
    if (std::sscanf(at, "%d,%d", &x, &y) != 2) return 2;
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen->root, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), 0);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, screen->root, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, screen->root, 0, 0, 0);
    std::unique_ptr<xcb_get_input_focus_reply_t, Free> sync(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return sync ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 && !(argc == 2 && std::strcmp(argv[1], "type") == 0)) {
        std::fprintf(stderr, "usage: screen_probe background RRGGBB | sample X,Y ... | find X0,Y0,X1,Y1 RRGGBB | move X,Y | capture X0,Y0,X1,Y1 FILE | chord KEYSYM-HEX | key KEYSYM-HEX | type < TEXT | click X,Y\n");
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (!c || xcb_connection_has_error(c)) return 1;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
    int rc = 2;
    if (std::strcmp(argv[1], "background") == 0) rc = background(c, it.data, argv[2]);
    if (std::strcmp(argv[1], "sample") == 0) rc = sample(c, it.data, argc - 2, argv + 2);
    if (std::strcmp(argv[1], "find") == 0 && argc >= 4) rc = find(c, it.data, argv[2], argv[3]);
    if (std::strcmp(argv[1], "move") == 0) rc = move(c, it.data, argv[2]);
    if (std::strcmp(argv[1], "capture") == 0 && argc >= 4) rc = capture(c, it.data, argv[2], argv[3]);
    const auto keysym = [&] { return static_cast<xcb_keysym_t>(std::strtoul(argv[2], nullptr, 16)); };
    if (std::strcmp(argv[1], "chord") == 0) rc = type(c, it.data, {0xffe3, 0xffe9, keysym()});  // Control_L, Alt_L
    if (std::strcmp(argv[1], "key") == 0) rc = type(c, it.data, {keysym()});
    if (std::strcmp(argv[1], "click") == 0) rc = click(c, it.data, argv[2]);
    if (std::strcmp(argv[1], "type") == 0) {
        std::string text;
        char chunk[256];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;) text.append(chunk, n);
        rc = typeText(c, it.data, text);
    }
    xcb_disconnect(c);
    return rc;
}
