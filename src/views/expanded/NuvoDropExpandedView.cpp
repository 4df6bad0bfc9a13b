/*
 * Builds the shelf's panel from the items held at that moment and carries out the clicks made on
 * it. Each clickable part carries an action string, which perform later turns into calls on the
 * shelf, the converter or the view model. A tile's strings hold the item's id rather than its
 * position, so a click is matched against the shelf as it is then, and an item that has gone is
 * simply not found. The one state kept between builds is the cache of icon pictures.
 */
#include "views/expanded/NuvoDropExpandedView.h"

#include <QIcon>

#include <algorithm>
#include <unordered_map>

#include "core/IslandViewModel.h"
#include "services/FileShelfService.h"

namespace nuvora {

namespace {

using namespace ui;
using Format = FileDropConverter::ConvertFormat;

// Neither prefix begins the other or one of the fixed button actions, so perform can test them in
// whatever order. A new action must keep this true.
const QString kPreviewPrefix = QStringLiteral("shelf.preview:");
const QString kRemovePrefix = QStringLiteral("shelf.remove:");

// Reads back what previewAction and removeAction write. Text after the prefix that is no UUID
// parses to the null id, which is turned into nothing, so callers need just the one test.
std::optional<QUuid> itemOf(const QString& action, const QString& prefix) {
    if (!action.startsWith(prefix)) return std::nullopt;
    const QUuid id = QUuid::fromString(QStringView(action).mid(prefix.size()));
    if (id.isNull()) return std::nullopt;
    return id;
}

// The pointer leads into the vector itself and holds until that vector changes. Null means no item
// has the id, as when it was removed after the panel was drawn.
const ShelfFileItem* findItem(const std::vector<ShelfFileItem>& items, const QUuid& id) {
    const auto it = std::find_if(items.begin(), items.end(), [&](const ShelfFileItem& i) { return i.id == id; });
    return it == items.end() ? nullptr : &*it;
}

QList<QUrl> urlsOf(const std::vector<ShelfFileItem>& items) {
    QList<QUrl> urls;
    urls.reserve(static_cast<qsizetype>(items.size()));
    for (const ShelfFileItem& item : items) urls.push_back(item.url);
    return urls;
}

// The desktop's icon at twice the tile's size, for sharp drawing at ratio 2.
// Looking it up decodes the theme's picture again each time, and the panel
// is built at every frame while it animates: the pictures are kept by path,
// a few shelves' worth (main thread only).
QImage iconImage(const ShelfFileItem& item) {
    // The picture is returned by value. QImage shares its pixels, so that is cheap, and a caller's
    // picture outlives a later clearing of the cache.
    static std::unordered_map<QString, QImage> cache;
    const QString key = item.url.toString();
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    // A full cache is emptied whole instead of tracking which picture is oldest. The check comes
    // after the lookup, so a hit never clears; pictures still on screen are looked up again at the
    // next build.
    if (cache.size() >= 4 * FileShelfService::capacity) cache.clear();
    // A side of 34 asks for 68 by 68 pixels. QIcon may hand back a smaller picture; the tile fits
    // it into its 34 by 34 frame.
    const int side = static_cast<int>(NuvoDropExpandedView::kIconSide * 2);
    return cache.emplace(key, item.icon().pixmap(side, side).toImage()).first->second;
}

// The spacers above and below share the spare height, which keeps the message in the middle of the
// panel.
View emptyShelf() {
    return VStack(HAlign::center, 8,
                  {Spacer(),
                   VStack(HAlign::center, 5,
                          {Symbol(QStringLiteral("tray.and.arrow.down.fill"), 22)
                               .foreground(systemColor(SystemColor::indigo)),
                           Text(QStringLiteral("Drop Files to Hold, AirDrop or Convert"),
                                FontSpec{12, FontWeight::semibold})
                               .foreground(Color::white()),
                           Text(QStringLiteral("Images & text convert natively to PDF, PNG, or JPEG"), FontSpec{10.5})
                               .foreground(Color::white(0.5))}),
                   Spacer()});
}

// The badge in two tones: the white disc of the symbol over black, which
// shows through its cross.
View removeBadge(const QUuid& id) {
    return ZStack({Circle().fill(Color::black()).padding(1.5),
                   Symbol(QStringLiteral("xmark.circle.fill"), 11).foreground(Color::white(0.8))})
        .fixedSize()
        .action(NuvoDropExpandedView::removeAction(id));
}

View tile(const ShelfFileItem& item) {
    const View icon = Image(iconImage(item), ContentMode::fit)
                          .frame(NuvoDropExpandedView::kIconSide, NuvoDropExpandedView::kIconSide)
                          .action(NuvoDropExpandedView::previewAction(item.id));
    // The badge is overlaid after the icon has its preview action and brings its own remove
    // action. The offset of 4 and -4 pushes it past the icon's corner, so that it hides less of
    // the picture.
    const View iconWithBadge = icon.overlay(removeBadge(item.id).offset(4, -4), Alignment::topTrailing);
    return VStack(HAlign::center, 3,
                  {iconWithBadge,
                   Text(item.name(), FontSpec{9.5})
                       .foreground(Color::white(0.85))
                       .lineLimit(1)
                       .frame({.width = NuvoDropExpandedView::kNameWidth})})
        .padding(6)
        .background(RoundedRectangle(10, CornerStyle::continuous).fill(Color::white(0.08)))
        .id(item.id.toString(QUuid::WithoutBraces));
}

}  // namespace

// The id is written without braces, a form QUuid::fromString accepts as well, so itemOf gets the
// same id back.
QString NuvoDropExpandedView::previewAction(const QUuid& item) {
    return kPreviewPrefix + item.toString(QUuid::WithoutBraces);
}

QString NuvoDropExpandedView::removeAction(const QUuid& item) {
    return kRemovePrefix + item.toString(QUuid::WithoutBraces);
}

// The white foreground is set on the whole stack and so reaches both symbol and title. The padding
// comes before the background, which makes the capsule enclose the padded content.
ui::View NuvoDropExpandedView::dropActionPill(const QString& symbol, const QString& title, const Color& tint,
                                              const QString& action) {
    return HStack(VAlign::center, 4,
                  {Symbol(symbol, 10, FontWeight::bold), Text(title, FontSpec{10.5, FontWeight::semibold})})
        .foreground(Color::white())
        .padding(EdgeInsets::symmetric(9, 5))
        .background(Capsule(CornerStyle::continuous).fill(tint.withOpacity(0.75)))
        .action(action);
}

ui::View NuvoDropExpandedView::body() const {
    // A reference to the live list, used within this build alone. The tiles take what they need
    // from each item and keep no pointer into it.
    const std::vector<ShelfFileItem>& items = viewModel.shelf.items.get();
    if (items.empty()) return emptyShelf().padding(Edge::horizontal, 4);
    std::vector<View> tiles;
    tiles.reserve(items.size());
    for (const ShelfFileItem& item : items) tiles.push_back(tile(item));
    const View actions = HStack(VAlign::center, 6,
                                {dropActionPill(QStringLiteral("doc.richtext.fill"), QStringLiteral("To PDF"),
                                                systemColor(SystemColor::red), kPdfAction),
                                 dropActionPill(QStringLiteral("photo.fill"), QStringLiteral("To PNG"),
                                                systemColor(SystemColor::cyan), kPngAction),
                                 dropActionPill(QStringLiteral("airplayaudio"), QStringLiteral("AirDrop"),
                                                systemColor(SystemColor::blue), kAirDropAction),
                                 Spacer(),
                                 Text(QStringLiteral("Clear"), FontSpec{10.5})
                                     .foreground(Color::white(0.55))
                                     .action(kClearAction)});
    // The tiles and the buttons are each kept as one image while they draw
    // the same: the island repaints while its rim breathes.
    return VStack(HAlign::center, 8,
                  {ScrollView(Axis::horizontal, HStack(VAlign::center, 8, std::move(tiles)).drawingGroup(),
                              frame.offsetOf(kTilesID))
                       .id(kTilesID),
                   actions.drawingGroup()})
        .padding(Edge::horizontal, 4);
}

// True means that the action belongs to this panel, not that something happened: a missing
// converter or an item that has gone still gives true. A caller can therefore try the next panel
// on false without handling one click twice.
bool NuvoDropExpandedView::perform(IslandViewModel& viewModel, FileDropConverter* converter, const QString& action) {
    FileShelfService& shelf = viewModel.shelf;
    if (action == kPdfAction || action == kPngAction) {
        if (converter != nullptr) convertFiles(viewModel, *converter, action == kPdfAction ? Format::pdf : Format::png);
        return true;
    }
    if (action == kAirDropAction) {
        // No anchor: where nearby sending cannot take the files, nothing happens.
        shelf.shareViaAirDrop(urlsOf(shelf.items.get()), std::nullopt);
        return true;
    }
    if (action == kClearAction) {
        shelf.clearAll();
        viewModel.collapse();
        return true;
    }
    if (const auto id = itemOf(action, kRemovePrefix)) {
        // The item is copied before the call because the pointer leads into the very list that
        // remove works on. Passing *item by reference would let the argument change or vanish
        // while the list is being altered.
        if (const ShelfFileItem* item = findItem(shelf.items.get(), *id)) shelf.remove(ShelfFileItem(*item));
        return true;
    }
    if (const auto id = itemOf(action, kPreviewPrefix)) {
        const ShelfFileItem* item = findItem(shelf.items.get(), *id);
        if (item != nullptr && converter != nullptr) converter->quickLook(item->url);
        return true;
    }
    return false;
}

// The haptic answers the click itself, so it comes before the outcome is known. The order at the
// end matters: the island has to be collapsed before showHUD, since an expanded one drops notices.
// With three files written, the first is revealed and named in the notice; the other two are not
// mentioned. The method itself takes nothing off the shelf.
void NuvoDropExpandedView::convertFiles(IslandViewModel& viewModel, FileDropConverter& converter, Format format) {
    viewModel.triggerHaptic();
    FileShelfService& shelf = viewModel.shelf;
    const QList<QUrl> written = converter.convert(urlsOf(shelf.items.get()), format);
    if (written.isEmpty()) return;
    const QUrl& first = written.front();
    shelf.revealInFinder(ShelfFileItem(first));
    viewModel.collapse();
    viewModel.showHUD(HUDAlert::notification(QStringLiteral("Converted to ") + FileDropConverter::rawValue(format),
                                             ShelfFileItem(first).name(), QStringLiteral("checkmark.circle.fill"),
                                             systemColor(SystemColor::green)),
                      kNoticeSeconds);
}

// Tests for the preview prefix alone, so a drag begun on the remove badge or on a button carries
// nothing. The URL is returned as a copy and stays valid if the item leaves the shelf during the
// drag.
std::optional<QUrl> NuvoDropExpandedView::dragFile(const IslandViewModel& viewModel, const QString& action) {
    const auto id = itemOf(action, kPreviewPrefix);
    if (!id) return std::nullopt;
    const ShelfFileItem* item = findItem(viewModel.shelf.items.get(), *id);
    if (item == nullptr) return std::nullopt;
    return item->url;
}

}  // namespace nuvora
