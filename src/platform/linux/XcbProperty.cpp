#include "platform/linux/XcbProperty.h"

#include <cstring>

#include "platform/linux/XcbDisplay.h"

namespace nuvora {

std::vector<std::uint32_t> XcbProperty::values32() const {
    std::vector<std::uint32_t> v;
    if (format != 32) return v;
    v.resize(static_cast<std::size_t>(data.size()) / sizeof(std::uint32_t));
    if (!v.empty()) std::memcpy(v.data(), data.constData(), v.size() * sizeof(std::uint32_t));
    return v;
}

std::optional<std::uint32_t> XcbProperty::value32() const {
    const auto v = values32();
    if (v.empty()) return std::nullopt;
    return v.front();
}

std::optional<XcbProperty> takeProperty(xcb_connection_t* connection, xcb_get_property_cookie_t cookie,
                                        xcb_atom_t type) {
    xcb_generic_error_t* rawError = nullptr;
    XcbPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, &rawError));
    XcbPtr<xcb_generic_error_t> error(rawError);
    if (!reply || reply->type == XCB_ATOM_NONE) return std::nullopt;
    if (type != XCB_GET_PROPERTY_TYPE_ANY && reply->type != type) return std::nullopt;
    XcbProperty p;
    p.type = reply->type;
    p.format = reply->format;
    const int length = xcb_get_property_value_length(reply.get());
    if (length > 0) p.data = QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
    return p;
}

std::optional<XcbProperty> readProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                        xcb_atom_t type, std::uint32_t longs) {
    if (connection == nullptr || property == XCB_ATOM_NONE) return std::nullopt;
    return takeProperty(connection, xcb_get_property(connection, 0, window, property, type, 0, longs), type);
}

}  // namespace nuvora
