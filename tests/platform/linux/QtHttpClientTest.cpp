#include <gtest/gtest.h>

#include "platform/linux/QtHttpClient.h"
#include "support/LoopbackHttpServer.h"

namespace nuvora::testing {
namespace {

TEST(QtHttpClientTest, AnswersStatusesAndFailures) {
    LoopbackHttpServer server;
    server.route(QStringLiteral("/ok"), 200, "{\"a\":1}");
    server.route(QStringLiteral("/missing"), 404, "not here");
    server.route(QStringLiteral("/broken"), 500, "");
    server.route(QStringLiteral("/silent"), LoopbackHttpServer::Answer{200, {}, true});
    QtHttpClient http;

    HttpResponse ok = http.get({server.url(QStringLiteral("/ok?x=1")), 2000, true, {{"User-Agent", "Test/1"}}});
    EXPECT_TRUE(ok.received);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "{\"a\":1}");
    EXPECT_EQ(server.requests().last().target, QStringLiteral("/ok?x=1"));
    EXPECT_EQ(server.requests().last().headers.value("user-agent"), "Test/1");

    // An error status is still an answer, with its body.
    HttpResponse missing = http.get({server.url(QStringLiteral("/missing")), 2000, false, {}});
    EXPECT_TRUE(missing.received);
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, "not here");
    EXPECT_EQ(http.get({server.url(QStringLiteral("/broken")), 2000, false, {}}).status, 500);

    // The time limit ends a request that gets no answer.
    EXPECT_FALSE(http.get({server.url(QStringLiteral("/silent")), 150, false, {}}).received);
}

// A body past the bound is no answer; one at the bound is.
TEST(QtHttpClientTest, ABodyPastTheBoundIsDroppedAsAFailure) {
    LoopbackHttpServer server;
    server.route(QStringLiteral("/fits"), 200, QByteArray(4096, 'a'));
    server.route(QStringLiteral("/big"), 200, QByteArray(4097, 'a'));
    QtHttpClient http(4096);
    const HttpResponse fits = http.get({server.url(QStringLiteral("/fits")), 2000, true, {}});
    EXPECT_TRUE(fits.received);
    EXPECT_EQ(fits.body.size(), 4096);
    const HttpResponse big = http.get({server.url(QStringLiteral("/big")), 2000, true, {}});
    EXPECT_FALSE(big.received);
    EXPECT_TRUE(big.body.isEmpty());
}

TEST(QtHttpClientTest, FetchesOnlyWebAddresses) {
    QtHttpClient http;
    EXPECT_FALSE(http.get({QUrl(QStringLiteral("file:///etc/hostname")), 1000, false, {}}).received);
    EXPECT_FALSE(http.get({QUrl(QStringLiteral("not a url")), 1000, false, {}}).received);
    // Nothing listens on port 1 of the loopback.
    EXPECT_FALSE(http.get({QUrl(QStringLiteral("http://127.0.0.1:1/")), 1000, false, {}}).received);
}

}  // namespace
}  // namespace nuvora::testing
