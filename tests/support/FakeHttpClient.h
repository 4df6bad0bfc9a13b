#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include "platform/HttpClient.h"

namespace nuvora::testing {

// Answers by address (without the query); unknown addresses fail as a
// transport error. Records every request.
struct FakeHttpClient final : HttpClient {
    QHash<QString, HttpResponse> answers;
    QList<HttpRequest> requests;
    QMutex mutex;

    void answer(const QString& address, int status, const QByteArray& body) {
        answers[address] = HttpResponse{true, status, body};
    }
    HttpResponse get(const HttpRequest& request) override {
        QMutexLocker lock(&mutex);
        requests.push_back(request);
        return answers.value(request.url.adjusted(QUrl::RemoveQuery).toString());
    }
};

}  // namespace nuvora::testing
