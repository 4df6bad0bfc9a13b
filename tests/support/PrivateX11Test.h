#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "support/XvfbServer.h"

namespace nuvora::testing {

// A test on a private X server of its own (a small 320 × 240 screen), with
// one plain client connection of the test's. Skipped where Xvfb is not
// installed. A suite's own SetUp calls this one first and returns at once
// unless ready().
class PrivateX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (XvfbServer::executable().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
        server.emplace(320, 240);
        ASSERT_TRUE(server->running()) << "Xvfb did not start";
        display = server->display();
        conn = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(conn), 0);
        root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
    }

    void TearDown() override {
        if (conn != nullptr) xcb_disconnect(conn);
        conn = nullptr;
        server.reset();
    }

    bool ready() const { return !IsSkipped() && !HasFatalFailure(); }

    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            conn, xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return a;
    }

    std::optional<XvfbServer> server;
    QString display;
    xcb_connection_t* conn = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
};

}  // namespace nuvora::testing
