/*
 * Drives a shelf of dropped files through adding, removing and sharing, and checks its published
 * list and the calls that reach two fakes. add() takes URLs in order and puts each new one in
 * front, so the list reads newest first and the limit of twelve cuts from the back. Items carry an
 * id besides their URL: adding compares files, while removing compares items. Actions such as
 * open() and shareViaAirDrop() pass URLs on to the fakes and leave the list as it was.
 */
#include <gtest/gtest.h>

#include "services/FileShelfService.h"
#include "support/FakeDesktopServices.h"
#include "support/FakeFileSharing.h"

namespace nuvora::testing {
namespace {

// The same number gives an equal URL, which is how the tests offer the shelf a file it already
// has. Nothing is created at these paths.
QUrl file(int n) { return QUrl::fromLocalFile(QStringLiteral("/tmp/shelf/f%1.png").arg(n)); }

// The desktop the shelf's actions reach.
struct ShelfDesktop {
    // Each test declares this struct before its shelf, so the fakes are destroyed after the shelf
    // that was built on them.
    FakeDesktopServices desktop;
    FakeFileSharing sharing;
};

// Reduces items to their URLs, so lists can be compared without the ids.
QList<QUrl> urlsOf(const std::vector<ShelfFileItem>& items) {
    QList<QUrl> urls;
    for (const auto& item : items) urls.append(item.url);
    return urls;
}

TEST(FileShelfServiceTest, NewFilesGoInFrontAndKnownOnesKeepTheirPlace) {
    ShelfDesktop d;
    FileShelfService shelf{d.desktop, d.sharing};
    shelf.add({file(1), file(2)});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(urlsOf(shelf.items.get()), (QList<QUrl>{file(2), file(1)}));
    const QUuid firstId = shelf.items->back().id;

    // File 1 is known and stays last with its id. File 3 goes in front once, as its second mention
    // already finds it on the shelf.
    shelf.add({file(1), file(3), file(3)});
    EXPECT_EQ(urlsOf(shelf.items.get()), (QList<QUrl>{file(3), file(2), file(1)}));
    EXPECT_EQ(shelf.items->back().id, firstId) << "a file already on the shelf is not re-added";

    int publications = 0;
    // Expecting zero also means that subscribing does not itself call the function with the
    // current list.
    auto c = shelf.items.subscribe([&](const auto&) { ++publications; });
    shelf.add({file(2)});
    EXPECT_EQ(publications, 0) << "nothing new, nothing published";
}

TEST(FileShelfServiceTest, KeepsTheTwelveNewest) {
    ShelfDesktop d;
    FileShelfService shelf{d.desktop, d.sharing};
    for (int n = 1; n <= 12; ++n) shelf.add({file(n)});
    shelf.add({file(13)});
    ASSERT_EQ(shelf.items->size(), 12u);
    EXPECT_EQ(shelf.items->front().url, file(13));
    EXPECT_EQ(shelf.items->back().url, file(2)) << "the oldest went";

    FileShelfService fresh{d.desktop, d.sharing};
    QList<QUrl> twenty;
    for (int n = 1; n <= 20; ++n) twenty.append(file(n));
    // One call may bring more than the limit: of twenty files, 20 down to 9 remain, the same
    // twelve that separate calls would leave.
    fresh.add(twenty);
    QList<QUrl> lastTwelve;
    for (int n = 20; n >= 9; --n) lastTwelve.append(file(n));
    EXPECT_EQ(urlsOf(fresh.items.get()), lastTwelve);
}

TEST(FileShelfServiceTest, RemoveTakesOffOnlyThatItemAndClearEmptiesTheShelf) {
    ShelfDesktop d;
    FileShelfService shelf{d.desktop, d.sharing};
    shelf.add({file(1), file(2), file(3)});
    // The order is 3, 2, 1, so index 1 is file 2. This is a copy, which stays valid for the second
    // remove() after the shelf has dropped the item.
    const ShelfFileItem middle = shelf.items.get()[1];
    shelf.remove(middle);
    EXPECT_EQ(urlsOf(shelf.items.get()), (QList<QUrl>{file(3), file(1)}));
    shelf.remove(middle);
    shelf.remove(ShelfFileItem(file(3)));  // same file, another item
    EXPECT_EQ(urlsOf(shelf.items.get()), (QList<QUrl>{file(3), file(1)}));
    shelf.clearAll();
    EXPECT_TRUE(shelf.items->empty());
}

TEST(FileShelfServiceTest, OpenRevealAndShareReachTheDesktop) {
    ShelfDesktop d;
    FileShelfService shelf{d.desktop, d.sharing};
    shelf.add({file(1)});
    const ShelfFileItem item = shelf.items->front();
    shelf.open(item);
    shelf.revealInFinder(item);
    EXPECT_EQ(d.desktop.opened, QList<QUrl>{file(1)});
    EXPECT_EQ(d.desktop.revealed, QList<QList<QUrl>>{{file(1)}});

    const QRectF anchor(100, 40, 30, 30);
    // With no files, or with no anchor to place a picker at, the request is dropped. With both, a
    // picker opens at the anchor as long as nearby sending is unavailable.
    shelf.shareViaAirDrop({}, anchor);
    shelf.shareViaAirDrop({file(1)}, std::nullopt);
    EXPECT_TRUE(d.sharing.pickers.isEmpty());
    EXPECT_TRUE(d.sharing.sentNearby.isEmpty());
    shelf.shareViaAirDrop({file(1)}, anchor);
    ASSERT_EQ(d.sharing.pickers.size(), 1);
    EXPECT_EQ(d.sharing.pickers[0].anchor, anchor);
    d.sharing.nearbyAvailable = true;
    // Once nearby sending is available the files go straight there and no second picker opens.
    // File 2 is not on the shelf, so sharing does not depend on the list.
    shelf.shareViaAirDrop({file(1), file(2)}, anchor);
    EXPECT_EQ(d.sharing.sentNearby, QList<QList<QUrl>>{(QList<QUrl>{file(1), file(2)})});
    EXPECT_EQ(d.sharing.pickers.size(), 1);
    EXPECT_EQ(shelf.items->size(), 1u) << "the shelf is unchanged by its actions";
}

TEST(FileShelfServiceTest, ItemNameIsTheLastPathComponent) {
    EXPECT_EQ(ShelfFileItem(QUrl::fromLocalFile(QStringLiteral("/a/b/photo.png"))).name(), QStringLiteral("photo.png"));
    // A folder URL ends in a slash, where QUrl::fileName() would give an empty string, so the name
    // has to come from the part before it.
    EXPECT_EQ(ShelfFileItem(QUrl::fromLocalFile(QStringLiteral("/a/folder/"))).name(), QStringLiteral("folder"));
}

}  // namespace
}  // namespace nuvora::testing
