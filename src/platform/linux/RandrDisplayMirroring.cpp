#include "platform/linux/RandrDisplayMirroring.h"

#include <xcb/randr.h>

#include <algorithm>


namespace nuvora {

bool RandrDisplayMirroring::isMirrored(const std::vector<Output>& outputs, std::uint32_t primary) {
    std::vector<const Output*> lit;
    for (const Output& o : outputs) {
        if (o.connected && o.crtc != 0) lit.push_back(&o);
    }
    if (lit.size() < 2) return false;
    auto main = std::find_if(lit.begin(), lit.end(), [primary](const Output* o) { return o->id == primary; });
    const Output* m = main != lit.end() ? *main : lit.front();
    return std::any_of(lit.begin(), lit.end(),
                       [m](const Output* o) { return o != m && (o->crtc == m->crtc || o->area == m->area); });
}

RandrDisplayMirroring::~RandrDisplayMirroring() {
    if (display_) xcb_disconnect(display_->connection);
}

bool RandrDisplayMirroring::isMainDisplayMirrored() {
    std::lock_guard lock(mutex_);
    if (display_ && xcb_connection_has_error(display_->connection) != 0) {
        xcb_disconnect(display_->connection);
        display_.reset();
    }
    if (!display_) display_ = connectToDisplay(displayName_);
    if (!display_) return false;
    const XcbDisplay* display = &*display_;
    xcb_connection_t* c = display->connection;
    std::vector<Output> outputs;
    std::uint32_t primary = 0;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_randr_id);
    if (ext && ext->present) {
        XcbPtr<xcb_randr_get_output_primary_reply_t> p(
            xcb_randr_get_output_primary_reply(c, xcb_randr_get_output_primary(c, display->root), nullptr));
        if (p) primary = p->output;
        XcbPtr<xcb_randr_get_screen_resources_current_reply_t> res(xcb_randr_get_screen_resources_current_reply(
            c, xcb_randr_get_screen_resources_current(c, display->root), nullptr));
        if (res) {
            const xcb_randr_output_t* ids = xcb_randr_get_screen_resources_current_outputs(res.get());
            const int count = xcb_randr_get_screen_resources_current_outputs_length(res.get());
            for (int i = 0; i < count; ++i) {
                XcbPtr<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(
                    c, xcb_randr_get_output_info(c, ids[i], res->config_timestamp), nullptr));
                if (!info) continue;
                Output o{ids[i], info->connection == XCB_RANDR_CONNECTION_CONNECTED, info->crtc, {}};
                if (o.crtc != 0) {
                    XcbPtr<xcb_randr_get_crtc_info_reply_t> crtc(xcb_randr_get_crtc_info_reply(
                        c, xcb_randr_get_crtc_info(c, o.crtc, res->config_timestamp), nullptr));
                    if (crtc) o.area = QRect(crtc->x, crtc->y, crtc->width, crtc->height);
                }
                outputs.push_back(o);
            }
        }
    }
    // Errors of the requests above come as events; none is kept waiting.
    while (XcbPtr<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
    }
    return isMirrored(outputs, primary);
}

}  // namespace nuvora
