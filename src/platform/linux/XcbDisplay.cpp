#include "platform/linux/XcbDisplay.h"

#include <QByteArray>

#include <cstring>

namespace nuvora {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    XcbPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::optional<XcbDisplay> connectToDisplay(const QString& displayName) {
    int screenNumber = 0;
    const QByteArray name = displayName.toLocal8Bit();
    xcb_connection_t* c = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber);
    if (c == nullptr) return std::nullopt;
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return std::nullopt;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem > 0; ++i) xcb_screen_next(&it);
    if (it.rem == 0) {
        xcb_disconnect(c);
        return std::nullopt;
    }
    return XcbDisplay{c, it.data->root, screenNumber};
}

}  // namespace nuvora
