#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace nuvora {

// One element of another application's accessibility tree. Attributes are
// named as the island's readers ask for them ("AXRole", "AXTitle", "AXValue",
// "AXDescription"); nothing when the element cannot tell.
class AccessibilityElement {
public:
    virtual ~AccessibilityElement() = default;
    virtual std::optional<QString> text(const QString& attribute) const = 0;
    // Top-left corner, in one frame for a window and everything in it (the
    // screen's, or the window's own); coordinates grow downward.
    virtual std::optional<QPointF> position() const = 0;
    virtual std::optional<QSizeF> size() const = 0;
    virtual std::vector<std::shared_ptr<AccessibilityElement>> children() const = 0;
};

// The windows of running applications as the accessibility service shows
// them. Safe to call from any thread.
class AccessibilityTree {
public:
    virtual ~AccessibilityTree() = default;
    // Whether the program may read other applications' trees at all.
    virtual bool isTrusted() const = 0;
    // The application's main window; null when it has none or cannot be read.
    virtual std::shared_ptr<AccessibilityElement> mainWindow(qint64 processID) const = 0;
    virtual std::vector<std::shared_ptr<AccessibilityElement>> windows(qint64 processID) const = 0;
};

}  // namespace nuvora
