#pragma once

#include "platform/HttpClient.h"

namespace nuvora {

// GET over QNetworkAccessManager: one manager and event loop of its own per
// request on the calling thread, so any thread may call it. Only http and
// https addresses are fetched.
// An answer whose body grows past the bound is dropped as a failure: no
// lookup, feed or picture of ours comes near it, and a server that never stops
// sending must not fill the memory.
class QtHttpClient final : public HttpClient {
public:
    static constexpr qint64 kDefaultBodyLimit = 32 * 1024 * 1024;
    explicit QtHttpClient(qint64 bodyLimit = kDefaultBodyLimit) : bodyLimit_(bodyLimit) {}
    HttpResponse get(const HttpRequest& request) override;

private:
    qint64 bodyLimit_;
};

}  // namespace nuvora
