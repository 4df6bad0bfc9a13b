#pragma once

#include <QString>

#include <map>

#include "platform/AccessibilityTree.h"

namespace nuvora::testing {

// An element built by the test: attributes by name, an optional frame, children.
class FakeAccessibilityElement final : public AccessibilityElement {
public:
    FakeAccessibilityElement(QString role, QString value, std::optional<QPointF> pos = std::nullopt) {
        if (!role.isEmpty()) attributes[QStringLiteral("AXRole")] = role;
        if (!value.isEmpty()) attributes[QStringLiteral("AXValue")] = value;
        at = pos;
    }
    std::optional<QString> text(const QString& attribute) const override {
        auto it = attributes.find(attribute);
        if (it == attributes.end()) return std::nullopt;
        return it->second;
    }
    std::optional<QPointF> position() const override { return at; }
    std::optional<QSizeF> size() const override { return extent; }
    std::vector<std::shared_ptr<AccessibilityElement>> children() const override { return kids; }

    std::shared_ptr<FakeAccessibilityElement> add(std::shared_ptr<FakeAccessibilityElement> child) {
        kids.push_back(child);
        return child;
    }

    std::map<QString, QString> attributes;
    std::optional<QPointF> at;
    std::optional<QSizeF> extent;
    std::vector<std::shared_ptr<AccessibilityElement>> kids;
};

// Windows per process id, and whether reading is allowed.
class FakeAccessibilityTree final : public AccessibilityTree {
public:
    bool isTrusted() const override { return trusted; }
    std::shared_ptr<AccessibilityElement> mainWindow(qint64 pid) const override {
        auto it = main.find(pid);
        return it == main.end() ? nullptr : it->second;
    }
    std::vector<std::shared_ptr<AccessibilityElement>> windows(qint64 pid) const override {
        auto it = others.find(pid);
        return it == others.end() ? std::vector<std::shared_ptr<AccessibilityElement>>{} : it->second;
    }

    bool trusted = true;
    std::map<qint64, std::shared_ptr<AccessibilityElement>> main;
    std::map<qint64, std::vector<std::shared_ptr<AccessibilityElement>>> others;
};

}  // namespace nuvora::testing
