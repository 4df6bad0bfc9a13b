/*
 * Checks the drop shelf's panel from three sides: its layout, the actions behind its buttons, and
 * the real container view with scrolling, clicks and drags. Tests write small files into a
 * temporary folder, add them to the shelf and open the panel, then look nodes up by item id or
 * action string, or perform those same strings through shelfActions. Results are read back from
 * the folder, the fakes' records, the shelf and the current presentation. The shelf is ordered
 * newest first, and most expectations on tiles, reveals and sending rest on that order.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "services/FileDropConverter.h"
#include "support/ExpandedPanelFixture.h"
#include "support/FakeFilePreviewer.h"
#include "views/expanded/NuvoDropExpandedView.h"
#include "window/IslandContainerView.h"

namespace nuvora::testing {
namespace {

using Drop = NuvoDropExpandedView;
using ui::LaidOutNode;

// The shelf's files are real files in a folder of the test's own, converted
// for real; the previewer, the file manager and nearby sending are fakes.
struct ShelfPanelTest : ExpandedPanelFixture {
    // Each test gets a fixture of its own and so a new folder, which is deleted with it. File
    // names can therefore repeat between tests, and a name such as photo_1.png is predictable.
    QTemporaryDir folder;
    FakeFilePreviewer previewer;
    // Members are built in the order they are declared. The converter takes the previewer and
    // shelfActions takes the converter's address, so both must come before what uses them, and
    // they are destroyed after it.
    FileDropConverter converter{previewer};
    ExpandedPanelActions shelfActions{*f.vm, f.scheduler, motion, {&f.workspace, &signaller, &f.executor, &converter}};

    QUrl image(const QString& name) {
        QImage picture(8, 6, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        const QString path = folder.filePath(name);
        // The image format follows from the file's suffix, so the name passed in must end in one
        // Qt can write. A failed save marks the test as failed but does not stop it.
        EXPECT_TRUE(picture.save(path));
        return QUrl::fromLocalFile(path);
    }
    QUrl text(const QString& name) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Notes for the shelf.\n");
        // The file is closed, and its text flushed, when the local QFile goes out of scope on
        // return, so the caller gets the URL of a complete file.
        return QUrl::fromLocalFile(file.fileName());
    }
    // Index 0 is the file added last. Removing or adding files shifts the indices, so tests ask
    // again after each change rather than keep a number.
    const ShelfFileItem& item(std::size_t index) const { return f.shelf.items.get().at(index); }
    // Gives null when no alert is up, so callers assert the pointer before reading the title or
    // subtitle.
    const HUDAlert::Notification* notice() const {
        const HUDAlert* alert = f.presentation().alert();
        return alert ? alert->as<HUDAlert::Notification>() : nullptr;
    }
    // Sorting by name makes the list comparable as a whole, whatever order the files were written
    // in.
    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(ShelfPanelTest, AnEmptyShelfInvitesADropAndOffersNoActions) {
    const auto laid = open(ActiveLiveActivity::dropShelf);
    const LaidOutNode* tray = laid.findSymbol(QStringLiteral("tray.and.arrow.down.fill"));
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->color, systemColor(SystemColor::indigo));
    EXPECT_EQ(tray->font.size, 22);
    EXPECT_NE(laid.findText(QStringLiteral("Drop Files to Hold, AirDrop or Convert")), nullptr);
    EXPECT_NE(laid.findText(QStringLiteral("Images & text convert natively to PDF, PNG, or JPEG")), nullptr);
    for (const QString& action : {Drop::kPdfAction, Drop::kPngAction, Drop::kAirDropAction, Drop::kClearAction}) {
        EXPECT_EQ(laid.findAction(action), nullptr) << action.toStdString();
    }
    // The tiles' container is missing altogether on an empty shelf, not merely empty, so code that
    // looks it up must expect null.
    EXPECT_EQ(laid.findId(Drop::kTilesID), nullptr);
}

TEST_F(ShelfPanelTest, TilesFollowTheShelfWithTheirIconBadgeAndName) {
    // The files are added in two calls, so the long name comes second and takes index 0. That is
    // why the table expects the first tile's name to be cut and the second's to fit.
    f.shelf.add({image(QStringLiteral("photo.png"))});
    f.shelf.add({text(QStringLiteral("a-very-long-file-name-that-will-not-fit.txt"))});
    const auto laid = open(ActiveLiveActivity::dropShelf);
    ASSERT_NE(laid.findId(Drop::kTilesID), nullptr);
    const struct {
        std::size_t index;
        bool cut;
    } cases[] = {{0, true}, {1, false}};
    double lastLeft = -1;
    for (const auto& c : cases) {
        const ShelfFileItem& it = item(c.index);
        // A tile's id is its item's UUID without braces. Using the same format here and in the
        // view is what lets a tile be found from its item.
        const LaidOutNode* tile = laid.findId(it.id.toString(QUuid::WithoutBraces));
        ASSERT_NE(tile, nullptr);
        EXPECT_GT(tile->frame.left(), lastLeft) << "shelf order, newest first";
        lastLeft = tile->frame.left();
        const LaidOutNode* icon = laid.findAction(Drop::previewAction(it.id));
        const LaidOutNode* badge = laid.findAction(Drop::removeAction(it.id));
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(icon->frame.size(), QSizeF(34, 34));
        // The badge sits on the icon's top-trailing corner, 4 right and 4 up.
        EXPECT_NEAR(badge->frame.right(), icon->frame.right() + 4, 1e-6);
        EXPECT_NEAR(badge->frame.top(), icon->frame.top() - 4, 1e-6);
        // The badge hangs over the icon's corner, and both take presses. If hit testing found the
        // icon first, a press meant to remove the file would preview it instead.
        EXPECT_EQ(laid.nodeAt(badge->frame.center())->action, Drop::removeAction(it.id)) << "the badge is on top";
        const LaidOutNode* symbol = badge->findSymbol(QStringLiteral("xmark.circle.fill"));
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->color, Color::white(0.8));
        EXPECT_NE(badge->find([](const LaidOutNode& n) { return n.color == Color::black(); }), nullptr)
            << "the second tone is black";
        const LaidOutNode* name = laid.findText(it.name());
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->lineCount, 1);
        EXPECT_EQ(name->truncated, c.cut) << it.name().toStdString();
        // The name may take 60 units at most, and the small allowance covers floating-point
        // rounding only.
        EXPECT_LE(name->frame.width(), 60 + 1e-6);
        // The icon starts at least 6 below the tile's top. The badge rises 4 above the icon, so it
        // stays inside the tile with 2 to spare.
        EXPECT_GE(icon->frame.top() - 6, tile->frame.top() - 1e-6);
    }
    // The pills in order, then Clear; no JPEG.
    const struct {
        QString action;
        const char* symbol;
        const char* title;
        SystemColor tint;
    } pills[] = {{Drop::kPdfAction, "doc.richtext.fill", "To PDF", SystemColor::red},
                 {Drop::kPngAction, "photo.fill", "To PNG", SystemColor::cyan},
                 {Drop::kAirDropAction, "airplayaudio", "AirDrop", SystemColor::blue}};
    // This carries the left edge from one pill to the next and finally to Clear, so a single chain
    // of comparisons proves the order of all four.
    double left = -1;
    for (const auto& p : pills) {
        const LaidOutNode* pill = laid.findAction(p.action);
        ASSERT_NE(pill, nullptr) << p.title;
        EXPECT_GT(pill->frame.left(), left);
        left = pill->frame.left();
        EXPECT_NE(pill->findSymbol(QLatin1String(p.symbol)), nullptr) << p.title;
        EXPECT_NE(pill->findText(QLatin1String(p.title)), nullptr) << p.title;
        // The pill's background has no id to look up, so it is searched for by kind and colour: a
        // shape in the system tint at 0.75 opacity.
        EXPECT_NE(pill->find([&](const LaidOutNode& n) {
            return n.kind == ui::NodeKind::shape && n.color == systemColor(p.tint).withOpacity(0.75);
        }),
                  nullptr)
            << p.title;
    }
    const LaidOutNode* clear = laid.findAction(Drop::kClearAction);
    ASSERT_NE(clear, nullptr);
    EXPECT_GT(clear->frame.left(), left);
    EXPECT_FALSE(laid.texts().contains(QStringLiteral("To JPEG")));
}

TEST_F(ShelfPanelTest, ToPDFConvertsEveryFileRevealsTheNewestsThenClosesAndTellsTheName) {
    f.shelf.add({image(QStringLiteral("photo.png"))});
    // Added last, notes.txt is the newest file, which makes notes.pdf the one revealed and named
    // in the notice, although photo.png is converted too.
    f.shelf.add({text(QStringLiteral("notes.txt"))});
    open(ActiveLiveActivity::dropShelf);
    const int haptics = f.hapticCount();
    ASSERT_TRUE(shelfActions.perform(Drop::kPdfAction));
    EXPECT_EQ(f.hapticCount(), haptics + 1);
    // The files are there as soon as perform() returns, with no clock advance between. Each PDF
    // lies beside its source and takes its base name.
    EXPECT_EQ(filesInFolder(), (QStringList{"notes.pdf", "notes.txt", "photo.pdf", "photo.png"}));
    ASSERT_EQ(f.desktop.revealed.size(), 1);
    EXPECT_EQ(f.desktop.revealed[0], (QList<QUrl>{QUrl::fromLocalFile(folder.filePath("notes.pdf"))}));
    ASSERT_TRUE(f.presentation().isHud()) << "closed, then the notice";
    const HUDAlert::Notification* shown = notice();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->title, QStringLiteral("Converted to PDF"));
    EXPECT_EQ(shown->subtitle, QStringLiteral("notes.pdf"));
    EXPECT_EQ(shown->icon, QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(shown->color, systemColor(SystemColor::green));
    EXPECT_EQ(f.shelf.items.get().size(), 2u) << "the shelf keeps its files";
    // The notice is still up after 2.5 s and gone after 2.7 s.
    f.advance(2.5);
    EXPECT_TRUE(f.presentation().isHud());
    f.advance(0.2);
    EXPECT_FALSE(f.presentation().isHud());

    // To PNG takes the image only; the new file never replaces the old one.
    f.vm->expand(ActiveLiveActivity::dropShelf);
    f.advance(0.5);
    ASSERT_TRUE(shelfActions.perform(Drop::kPngAction));
    // The source is itself photo.png, so the plain name is taken and the new file gets the suffix
    // _1. The text file yields no PNG, which leaves the image's as the one to reveal and name.
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("photo_1.png")));
    EXPECT_EQ(f.desktop.revealed.back(), (QList<QUrl>{QUrl::fromLocalFile(folder.filePath("photo_1.png"))}));
    const HUDAlert::Notification* png = notice();
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->title, QStringLiteral("Converted to PNG"));
    EXPECT_EQ(png->subtitle, QStringLiteral("photo_1.png"));
}

TEST_F(ShelfPanelTest, ToPNGOnTextAloneWritesNothingAndThePanelStays) {
    // Neither file is an image, so there is nothing to convert. The press is still handled, but
    // with no output there is no reveal and no notice, and the panel stays open.
    f.shelf.add({text(QStringLiteral("a.txt")), text(QStringLiteral("b.md"))});
    open(ActiveLiveActivity::dropShelf);
    const QStringList before = filesInFolder();
    ASSERT_TRUE(shelfActions.perform(Drop::kPngAction));
    EXPECT_EQ(filesInFolder(), before);
    EXPECT_TRUE(f.desktop.revealed.isEmpty());
    EXPECT_EQ(f.presentation(), IslandPresentationState::expanded(ActiveLiveActivity::dropShelf));
    // Waiting a second catches a close or a notice that was merely delayed.
    f.advance(1);
    EXPECT_EQ(f.presentation(), IslandPresentationState::expanded(ActiveLiveActivity::dropShelf));
}

TEST_F(ShelfPanelTest, TheTileBadgeClearPreviewAndAirDropDoOnlyTheirPart) {
    const QUrl a = text(QStringLiteral("a.txt"));
    const QUrl b = image(QStringLiteral("b.png"));
    const QUrl c = text(QStringLiteral("c.txt"));
    f.shelf.add({a, b, c});  // shelf order c, b, a
    open(ActiveLiveActivity::dropShelf);
    const int haptics = f.hapticCount();
    const auto expandedShelf = IslandPresentationState::expanded(ActiveLiveActivity::dropShelf);

    // The badge of the middle tile takes only that file off.
    ASSERT_TRUE(shelfActions.perform(Drop::removeAction(item(1).id)));
    ASSERT_EQ(f.shelf.items.get().size(), 2u);
    EXPECT_EQ(item(0).url, c);
    EXPECT_EQ(item(1).url, a);
    const auto laid = lay(ActiveLiveActivity::dropShelf);
    // The badges are counted by the prefix of their action, since the rest of the string differs
    // for each item. Two files left means two badges.
    EXPECT_EQ(laid.root.findAll([](const LaidOutNode& n) { return n.action.startsWith("shelf.remove:"); }).size(), 2u);

    // The icon previews its file.
    ASSERT_TRUE(shelfActions.perform(Drop::previewAction(item(1).id)));
    EXPECT_EQ(previewer.previewed, (QList<QUrl>{a}));
    // A drag's file is looked up from the action under the pointer. Actions other than a tile's
    // preview, such as Clear, give no file.
    EXPECT_EQ(Drop::dragFile(*f.vm, Drop::previewAction(item(1).id)), a) << "and a drag from it carries that file";
    EXPECT_EQ(Drop::dragFile(*f.vm, Drop::kClearAction), std::nullopt);

    // Nearby sending that cannot take the files: nothing happens.
    ASSERT_TRUE(shelfActions.perform(Drop::kAirDropAction));
    EXPECT_TRUE(f.sharing.sentNearby.isEmpty());
    EXPECT_TRUE(f.sharing.pickers.isEmpty());
    f.sharing.nearbyAvailable = true;
    ASSERT_TRUE(shelfActions.perform(Drop::kAirDropAction));
    // All files go out in one send, in shelf order. The earlier press added nothing to the record,
    // so exactly one entry is expected.
    EXPECT_EQ(f.sharing.sentNearby, (QList<QList<QUrl>>{{c, a}}));
    // Removing, previewing and sending give no haptic, unlike the conversion to PDF, which gives
    // one.
    EXPECT_EQ(f.hapticCount(), haptics);
    EXPECT_EQ(f.presentation(), expandedShelf);

    // Clear empties the shelf and closes the panel.
    ASSERT_TRUE(shelfActions.perform(Drop::kClearAction));
    EXPECT_TRUE(f.shelf.items.get().empty());
    EXPECT_FALSE(f.presentation().isExpanded());
    EXPECT_EQ(f.hapticCount(), haptics);
}

// A full shelf runs past the panel's width: a wheel (vertical) or a touchpad
// (sideways) over the tiles moves them along, never past either end.
TEST_F(ShelfPanelTest, TheTilesScrollSidewaysWithTheWheelAndTheTouchpad) {
    // This test needs the real container, because it is the view that turns a wheel delta into a
    // scroll offset and keeps it between layouts.
    IslandContainerView view(*f.vm, f.spectrum, f.update, f.scheduler, f.clock,
                             ExpandedPanelActions::Platform{&f.workspace, &signaller, &f.executor, &converter});
    QList<QUrl> files;
    for (int i = 0; i < 12; ++i) files.push_back(text(QStringLiteral("file-%1.txt").arg(i)));
    f.shelf.add(files);
    f.vm->expand(ActiveLiveActivity::dropShelf);
    f.advance(2);
    auto laid = view.layout();
    const LaidOutNode* tiles = laid.findId(Drop::kTilesID);
    ASSERT_NE(tiles, nullptr);
    // The furthest offset is the part of the content that does not fit. The assertion below makes
    // sure twelve tiles do overflow; otherwise the scroll cases would have nothing to move.
    const double end = tiles->contentSize.width() - tiles->frame.width();
    ASSERT_GT(end, 0);
    const QPointF over = tiles->frame.center();
    const struct {
        const char* name;
        QPointF delta;
        double offset;  // from where the previous case left it
    } cases[] = {{"wheel notch down", {0, -48}, 48},
                 {"touchpad to the left", {-30, 0}, 78},
                 {"wheel notch up", {0, 48}, 30},
                 {"far back", {0, 5000}, 0},
                 {"far on", {-5000, 0}, end}};
    for (const auto& c : cases) {
        EXPECT_TRUE(view.scrolled(over, c.delta)) << c.name;
        EXPECT_DOUBLE_EQ(view.scrollOffset(Drop::kTilesID), c.offset) << c.name;
    }
    // Assigning a new layout ends the old one, and with it the node tiles pointed to, so the
    // pointer is looked up again before use. Being the first file added, file-0.txt is the oldest
    // and sits at the far end.
    laid = view.layout();
    const LaidOutNode* oldest = laid.findText(QStringLiteral("file-0.txt"));
    tiles = laid.findId(Drop::kTilesID);
    ASSERT_NE(oldest, nullptr);
    ASSERT_NE(tiles, nullptr);
    EXPECT_LE(oldest->frame.right(), tiles->frame.right() + 1e-6) << "the last tile in view at the end";
    EXPECT_GE(oldest->frame.left(), tiles->frame.left());
}

// In the island: a press on a tile's icon that moves on becomes a drag of
// its file, and its release previews nothing; a press elsewhere drags nothing.
TEST_F(ShelfPanelTest, APressOnATileIconDragsItsFileOut) {
    IslandContainerView view(*f.vm, f.spectrum, f.update, f.scheduler, f.clock,
                             ExpandedPanelActions::Platform{&f.workspace, &signaller, &f.executor, &converter});
    const QUrl file = text(QStringLiteral("report.txt"));
    f.shelf.add({file});
    f.vm->expand(ActiveLiveActivity::dropShelf);
    f.advance(2);
    const auto laid = view.layout();
    const LaidOutNode* icon = laid.findAction(Drop::previewAction(item(0).id));
    const LaidOutNode* clear = laid.findAction(Drop::kClearAction);
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(clear, nullptr);

    // The open panel redraws when the shelf changes.
    int repaints = 0;
    const Connection repaint = view.needsDisplay.connect([&repaints] { ++repaints; });
    f.shelf.add({text(QStringLiteral("extra.txt"))});
    // Only a rise is required, since the number of repaints for one change is no part of the rule.
    EXPECT_GT(repaints, 0);

    view.pointerPressed(clear->frame.center());
    // Asking for a payload over Clear yields none, so the press is not turned into a drag and its
    // release still clears the shelf.
    EXPECT_EQ(view.dragPayload(clear->frame.center()).data, nullptr);
    view.pointerReleased(clear->frame.center());
    EXPECT_TRUE(f.shelf.items.get().empty()) << "still a click";

    // Clear has emptied the shelf and closed the panel, so the file is added and the panel opened
    // anew. The layout must be fresh as well, because the icon is looked up by the id of the item
    // now on the shelf.
    f.shelf.add({file});
    f.vm->expand(ActiveLiveActivity::dropShelf);
    f.advance(2);
    const auto again = view.layout();
    const QPointF press = again.findAction(Drop::previewAction(item(0).id))->frame.center();
    view.pointerPressed(press);
    // Taking a payload that holds a file turns the press into a drag, so it has to happen between
    // press and release. Without this call the same two events would be a click.
    const HostedView::DragPayload payload = view.dragPayload(press);
    ASSERT_NE(payload.data, nullptr);
    EXPECT_EQ(payload.data->urls(), (QList<QUrl>{file}));
    view.pointerReleased(press);
    EXPECT_TRUE(previewer.previewed.isEmpty()) << "the drag's press previews nothing";
    EXPECT_EQ(f.shelf.items.get().size(), 1u) << "dragging leaves the shelf as it was";
    // The next plain click on the icon previews.
    view.pointerPressed(press);
    // The drag must not leave its mark on later presses: the same spot, pressed and released
    // without a payload being asked for, previews the file once.
    view.pointerReleased(press);
    EXPECT_EQ(previewer.previewed, (QList<QUrl>{file}));
}

}  // namespace
}  // namespace nuvora::testing
