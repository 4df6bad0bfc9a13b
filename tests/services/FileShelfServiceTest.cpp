#include <gtest/gtest.h>

#include "services/FileShelfService.h"

namespace nuvora::testing {
namespace {

QUrl file(int n) { return QUrl::fromLocalFile(QStringLiteral("/tmp/shelf/f%1.png").arg(n)); }

QList<QUrl> urlsOf(const std::vector<ShelfFileItem>& items) {
    QList<QUrl> urls;
    for (const auto& item : items) urls.append(item.url);
    return urls;
}

TEST(FileShelfServiceTest, NewFilesGoInFrontAndKnownOnesKeepTheirPlace) {
    FileShelfService shelf;
    shelf.add({file(1), file(2)});
    EXPECT_EQ(urlsOf(shelf.items.get()), (QList<QUrl>{file(2), file(1)}));
    const QUuid firstId = shelf.items->back().id;

    shelf.add({file(1), file(3), file(3)});
    EXPECT_EQ(urlsOf(shelf.items.get()), (QList<QUrl>{file(3), file(2), file(1)}));
    EXPECT_EQ(shelf.items->back().id, firstId) << "a file already on the shelf is not re-added";

    int publications = 0;
    auto c = shelf.items.subscribe([&](const auto&) { ++publications; });
    shelf.add({file(2)});
    EXPECT_EQ(publications, 0) << "nothing new, nothing published";
}

TEST(FileShelfServiceTest, KeepsTheTwelveNewest) {
    FileShelfService shelf;
    for (int n = 1; n <= 12; ++n) shelf.add({file(n)});
    shelf.add({file(13)});
    ASSERT_EQ(shelf.items->size(), 12u);
    EXPECT_EQ(shelf.items->front().url, file(13));
    EXPECT_EQ(shelf.items->back().url, file(2)) << "the oldest went";

    FileShelfService fresh;
    QList<QUrl> twenty;
    for (int n = 1; n <= 20; ++n) twenty.append(file(n));
    fresh.add(twenty);
    QList<QUrl> lastTwelve;
    for (int n = 20; n >= 9; --n) lastTwelve.append(file(n));
    EXPECT_EQ(urlsOf(fresh.items.get()), lastTwelve);
}

TEST(FileShelfServiceTest, ItemNameIsTheLastPathComponent) {
    EXPECT_EQ(ShelfFileItem(QUrl::fromLocalFile(QStringLiteral("/a/b/photo.png"))).name(), QStringLiteral("photo.png"));
    EXPECT_EQ(ShelfFileItem(QUrl::fromLocalFile(QStringLiteral("/a/folder/"))).name(), QStringLiteral("folder"));
}

}  // namespace
}  // namespace nuvora::testing
