#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

#include "platform/AccessibilityTree.h"
#include "platform/linux/AtSpiCalls.h"

namespace nuvora {

// One accessible object of another application over AT-SPI2, read lazily:
// each attribute is asked for when a reader wants it, through the calls of
// the walk it belongs to. AT-SPI roles are given under the names the readers
// know ("AXStaticText" for a label, "AXButton", "AXTextField", "AXGroup" for
// plain containers, "AXHeading", "AXWindow"); "AXTitle" is the accessible
// name, "AXDescription" its description, "AXValue" the text of an element
// that has one (never of a password field). A clock that draws each part
// of a time as a label of its own ("00", "∶", "05", ".", "2", as GNOME
// Clocks does) reads as one text: the group holding only such parts has them
// joined as its "AXValue". In texts made of digits and separators the ratio
// sign (U+2236) that clocks show between the parts reads as a colon. Positions are in the window's
// own coordinates (toolkits without screen coordinates complain at every
// request for them), the same frame for a window and everything in it. An
// object the application does not show (hidden, or gone) answers nothing
// and has no children.
class AtSpiElement final : public AccessibilityElement {
public:
    // No walk looks at more elements than this, so longer child lists are cut.
    static constexpr int kMaxChildren = 450;
    // Longer texts are cut: no reader takes more than a short line.
    static constexpr int kMaxTextLength = 4096;

    AtSpiElement(std::shared_ptr<AtSpiCalls> calls, QString path);

    std::optional<QString> text(const QString& attribute) const override;
    std::optional<QPointF> position() const override;
    std::optional<QSizeF> size() const override;
    std::vector<std::shared_ptr<AccessibilityElement>> children() const override;

    // The children; an application's own root lists its windows even though
    // toolkits do not mark it shown.
    enum class Listing { shownOnly, evenIfHidden };
    std::vector<std::shared_ptr<AtSpiElement>> childElements(Listing listing = Listing::shownOnly) const;
    // Whether the application marks this object as its active window.
    bool isActive() const;
    bool isShown() const;
    const QString& service() const { return calls_->service(); }
    const QString& path() const { return path_; }
    // The AT-SPI role number; nothing when it cannot be read.
    std::optional<quint32> roleNumber() const;
    // The reader's name for an AT-SPI role number.
    static QString roleName(quint32 role);

private:
    std::optional<QString> stringProperty(const char* name) const;
    std::optional<QString> textContent() const;
    std::optional<QString> joinedTimeParts() const;
    const QStringList& interfaces() const;
    const std::optional<QRectF>& extents() const;
    quint64 states() const;

    std::shared_ptr<AtSpiCalls> calls_;
    QString path_;
    mutable std::once_flag statesRead_, roleRead_, interfacesRead_, extentsRead_;
    mutable std::optional<quint64> states_;
    mutable std::optional<quint32> role_;
    mutable QStringList interfaces_;
    mutable std::optional<QRectF> extents_;
};

}  // namespace nuvora
