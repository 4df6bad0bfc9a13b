#pragma once

#include "platform/HttpClient.h"

namespace nuvora {

// GET over QNetworkAccessManager: one manager and event loop of its own per
// request on the calling thread, so any thread may call it. Only http and
// https addresses are fetched.
class QtHttpClient final : public HttpClient {
public:
    HttpResponse get(const HttpRequest& request) override;
};

}  // namespace nuvora
