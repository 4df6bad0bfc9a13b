/*
 * Answers a reader's questions about one accessible object by turning them into AT-SPI calls
 * through calls_. State, role, interface list and extents sit behind once flags, so the first
 * request fetches them and a failed fetch is remembered as well, while names, text and children
 * are asked for again on each request. Text, extents and the default child listing check isShown()
 * first, so a hidden object costs no call beyond its state. Reply shapes are checked before
 * decoding, and a reply that does not fit becomes an empty result.
 */
#include "platform/linux/AtSpiElement.h"

#include <QDBusArgument>
#include <QRectF>

#include <algorithm>

namespace nuvora {

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kText = QStringLiteral("org.a11y.atspi.Text");
const QString kComponent = QStringLiteral("org.a11y.atspi.Component");

// AT-SPI state bits (AtspiStateType).
constexpr quint64 kStateActive = quint64(1) << 1;
constexpr quint64 kStateDefunct = quint64(1) << 6;
constexpr quint64 kStateVisible = quint64(1) << 30;

// AT-SPI role numbers (AtspiRole) the readers tell apart.
enum : quint32 {
    kRoleAcceleratorLabel = 1,
    kRoleDialog = 16,
    kRoleFiller = 20,
    kRoleFrame = 23,
    kRoleLabel = 29,
    kRolePanel = 39,
    kRolePasswordText = 40,
    kRolePushButton = 43,
    kRoleStatusBar = 54,
    kRoleText = 61,
    kRoleToggleButton = 62,
    kRoleToolBar = 63,
    kRoleWindow = 69,
    kRoleHeader = 71,
    kRoleFooter = 72,
    kRoleParagraph = 73,
    kRoleApplication = 75,
    kRoleEntry = 79,
    kRoleCaption = 81,
    kRoleHeading = 83,
    kRoleSection = 85,
    kRoleForm = 87,
    kRoleGrouping = 99,
    kRoleStatic = 116,
};

// At most this many labels make up one displayed time.
constexpr std::size_t kMaxTimeParts = 8;

// A lone separator such as ":" passes, which joinedTimeParts() needs because clocks may draw
// separators as labels of their own. Empty text does not pass.
bool isTimeText(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text) {
        if (!c.isDigit() && c != u':' && c != u'.' && c != u',' && c != QChar(0x2236)) return false;
    }
    return true;
}

// Clocks separate hours, minutes and seconds with the ratio sign.
std::optional<QString> withColons(std::optional<QString> text) {
    // Text with anything besides digits and separators stays as it is, so "Scale 1∶50" keeps its
    // ratio sign while "12∶30" becomes "12:30".
    if (text && isTimeText(*text)) text->replace(QChar(0x2236), QLatin1Char(':'));
    return text;
}

QList<uint> unsignedList(const QVariant& value) {
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument arg = qvariant_cast<QDBusArgument>(value);
        // The signature is compared before streaming, because the extraction below fits just an
        // array of unsigned integers. Another shape gives an empty list.
        if (arg.currentSignature() != QLatin1String("au")) return {};
        QList<uint> out;
        arg >> out;
        return out;
    }
    return qvariant_cast<QList<uint>>(value);
}

}  // namespace

AtSpiElement::AtSpiElement(std::shared_ptr<AtSpiCalls> calls, QString path)
    : calls_(std::move(calls)), path_(std::move(path)) {}

QString AtSpiElement::roleName(quint32 role) {
    switch (role) {
        case kRoleLabel:
        case kRoleStatic:
        case kRoleCaption:
        case kRoleAcceleratorLabel:
            return QStringLiteral("AXStaticText");
        case kRoleText:
        case kRoleEntry:
            return QStringLiteral("AXTextField");
        case kRolePasswordText:
            return QStringLiteral("AXSecureTextField");
        case kRolePushButton:
        case kRoleToggleButton:
            return QStringLiteral("AXButton");
        case kRoleHeading:
            return QStringLiteral("AXHeading");
        // These containers share one name on purpose: joinedTimeParts() looks for a split time in
        // an element whose role maps to "AXGroup".
        case kRolePanel:
        case kRoleFiller:
        case kRoleSection:
        case kRoleGrouping:
        case kRoleParagraph:
        case kRoleForm:
        case kRoleToolBar:
        case kRoleStatusBar:
        case kRoleHeader:
        case kRoleFooter:
            return QStringLiteral("AXGroup");
        case kRoleFrame:
        case kRoleWindow:
        case kRoleDialog:
            return QStringLiteral("AXWindow");
        case kRoleApplication:
            return QStringLiteral("AXApplication");
        default:
            return QStringLiteral("AXUnknown");
    }
}

quint64 AtSpiElement::states() const {
    std::call_once(statesRead_, [this] {
        const auto args = calls_->call(path_, kAccessible, QStringLiteral("GetState"));
        // Leaving states_ unset here leads to the fallback at the end. A reply that arrives but
        // holds no words stores 0 instead, which reads as not shown.
        if (!args || args->isEmpty()) return;
        const QList<uint> words = unsignedList(args->front());
        quint64 bits = 0;
        // The first word holds bits 0 to 31, the second bits 32 to 63. Words {0x40000002, 0} set
        // bits 30 and 1, so the object is visible and active. Widening before the shift keeps the
        // upper word, and stopping at two words avoids a shift by 64, which is undefined.
        for (qsizetype i = 0; i < std::min<qsizetype>(words.size(), 2); ++i) bits |= quint64(words[i]) << (32 * i);
        states_ = bits;
    });
    // An application that cannot tell its states shows what it lists.
    return states_.value_or(kStateVisible);
}

bool AtSpiElement::isShown() const {
    const quint64 s = states();
    // Defunct wins over visible, since an object that is gone may still carry its old visible bit.
    return (s & kStateVisible) && !(s & kStateDefunct);
}

// When the states could not be read, the fallback carries just the visible bit, so such an object
// is shown but not active.
bool AtSpiElement::isActive() const { return isShown() && (states() & kStateActive); }

std::optional<quint32> AtSpiElement::roleNumber() const {
    std::call_once(roleRead_, [this] {
        const auto args = calls_->call(path_, kAccessible, QStringLiteral("GetRole"));
        if (!args || args->isEmpty()) return;
        bool ok = false;
        const uint role = args->front().toUInt(&ok);
        // A reply that is not a number leaves role_ empty, which keeps it apart from a role that
        // was read but has no name here.
        if (ok) role_ = role;
    });
    return role_;
}

// The reference points into this element and lives as long as it does. After a failed call the
// list is empty, so textContent() and extents() give nothing.
const QStringList& AtSpiElement::interfaces() const {
    std::call_once(interfacesRead_, [this] {
        const auto args = calls_->call(path_, kAccessible, QStringLiteral("GetInterfaces"));
        if (args && !args->isEmpty()) interfaces_ = args->front().toStringList();
    });
    return interfaces_;
}

std::optional<QString> AtSpiElement::stringProperty(const char* name) const {
    const auto value = calls_->property(path_, kAccessible, QLatin1String(name));
    // The type is checked first because toString() would also turn a number or a Boolean into
    // text.
    if (!value || value->typeId() != QMetaType::QString) return std::nullopt;
    return value->toString().left(kMaxTextLength);
}

std::optional<QString> AtSpiElement::textContent() const {
    if (!interfaces().contains(kText)) return std::nullopt;
    // What a password field holds is never read.
    if (roleNumber() == kRolePasswordText) return std::nullopt;
    // Asking past the end makes some toolkits complain, so the length comes first.
    const auto count = calls_->property(path_, kText, QStringLiteral("CharacterCount"));
    if (!count) return std::nullopt;
    bool ok = false;
    const int length = count->toInt(&ok);
    if (!ok || length < 0) return std::nullopt;
    // An empty string means the element has text and it is empty. text() takes that as the answer
    // and does not go on to look for time parts.
    if (length == 0) return QString();
    // The range runs from 0 to the length or the cap, whichever is smaller: 12 characters ask for
    // 0 to 12, 10000 ask for 0 to 4096.
    const auto args = calls_->call(path_, kText, QStringLiteral("GetText"),
                                   {0, std::min(length, kMaxTextLength)});
    if (!args || args->isEmpty() || args->front().typeId() != QMetaType::QString) return std::nullopt;
    return args->front().toString();
}

// Labels "00", "∶" and "05" give "00∶05", which text() then turns into "00:05". One child that
// does not fit rejects the whole group, so a partial time is not reported.
std::optional<QString> AtSpiElement::joinedTimeParts() const {
    const auto role = roleNumber();
    if (!role || roleName(*role) != QLatin1String("AXGroup")) return std::nullopt;
    const auto parts = childElements();
    // The count is checked before the loop because each part examined costs calls of its own for
    // state, role and name.
    if (parts.size() < 2 || parts.size() > kMaxTimeParts) return std::nullopt;
    QString joined;
    for (const auto& part : parts) {
        // The raw role number is compared, so other roles that also read as "AXStaticText" do not
        // count. An unreadable role is an empty optional, which differs from kRoleLabel and
        // rejects the group too.
        if (!part->isShown() || part->roleNumber() != kRoleLabel) return std::nullopt;
        const auto name = part->stringProperty("Name");
        if (!name || !isTimeText(*name)) return std::nullopt;
        joined += *name;
    }
    return joined;
}

std::optional<QString> AtSpiElement::text(const QString& attribute) const {
    if (!isShown()) return std::nullopt;
    if (attribute == QLatin1String("AXRole")) {
        const auto role = roleNumber();
        if (!role) return std::nullopt;
        return roleName(*role);
    }
    if (attribute == QLatin1String("AXTitle")) return withColons(stringProperty("Name"));
    if (attribute == QLatin1String("AXDescription")) return withColons(stringProperty("Description"));
    if (attribute == QLatin1String("AXValue")) {
        // The element's own text comes first; joined parts are tried when it has none to give.
        if (auto content = textContent()) return withColons(std::move(content));
        return withColons(joinedTimeParts());
    }
    return std::nullopt;
}

const std::optional<QRectF>& AtSpiElement::extents() const {
    std::call_once(extentsRead_, [this] {
        // Asking for extents without the Component interface would fail, so the list is consulted
        // first. The empty result is then kept for the life of the element.
        if (!isShown() || !interfaces().contains(kComponent)) return;
        // The window's coordinates (ATSPI_COORD_TYPE_WINDOW).
        const auto args = calls_->call(path_, kComponent, QStringLiteral("GetExtents"), {QVariant::fromValue(1u)});
        if (!args || args->isEmpty() || !args->front().canConvert<QDBusArgument>()) return;
        const QDBusArgument arg = qvariant_cast<QDBusArgument>(args->front());
        if (arg.currentSignature() != QLatin1String("(iiii)")) return;
        int x = 0, y = 0, w = 0, h = 0;
        arg.beginStructure();
        arg >> x >> y >> w >> h;
        arg.endStructure();
        // A reply of (10, 20, 300, 40) gives position (10, 20) and size 300 by 40. Both getters
        // use this one rectangle, so they cannot disagree.
        extents_ = QRectF(x, y, w, h);
    });
    return extents_;
}

std::optional<QPointF> AtSpiElement::position() const {
    if (const auto& r = extents()) return r->topLeft();
    return std::nullopt;
}

std::optional<QSizeF> AtSpiElement::size() const {
    if (const auto& r = extents()) return r->size();
    return std::nullopt;
}

std::vector<std::shared_ptr<AccessibilityElement>> AtSpiElement::children() const {
    const auto elements = childElements();
    // The range constructor converts each pointer to the base type; the elements themselves are
    // shared, not copied.
    return {elements.begin(), elements.end()};
}

// Each listing builds new elements with nothing fetched yet, so a caller that wants to reuse what
// was read must hold on to the elements it got.
std::vector<std::shared_ptr<AtSpiElement>> AtSpiElement::childElements(Listing listing) const {
    if (listing == Listing::shownOnly && !isShown()) return {};
    const auto args = calls_->call(path_, kAccessible, QStringLiteral("GetChildren"));
    if (!args || args->isEmpty()) return {};
    std::vector<std::shared_ptr<AtSpiElement>> out;
    for (const auto& [service, path] : AtSpiCalls::references(args->front(), kMaxChildren)) {
        // A child may live under another bus name than its parent. Its calls must then go to that
        // service, because an object path has meaning just within its own service.
        auto calls = service == calls_->service() ? calls_ : calls_->forService(service);
        out.push_back(std::make_shared<AtSpiElement>(std::move(calls), path));
    }
    return out;
}

}  // namespace nuvora
