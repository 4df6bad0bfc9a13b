#pragma once

#include <QColor>
#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/StatusTray.h"

namespace nuvora::testing {

// A tray that keeps what each item was built with and lets the test click it.
class FakeStatusTray final : public StatusTray {
public:
    class Item final : public StatusItem {
    public:
        Item(FakeStatusTray& tray, StatusItemSetup itemSetup) : setup(std::move(itemSetup)), tray_(tray) {
            tray_.live.push_back(this);
        }
        ~Item() override { std::erase(tray_.live, this); }
        void setIcon(const QIcon& icon) override {
            setup.icon = icon;
            ++iconChanges;
        }

        // The primary click.
        void click() const {
            if (setup.onTrigger) setup.onTrigger();
        }
        // Chooses the menu row with that title; false when there is none.
        bool choose(const QString& title) const {
            for (const StatusMenuEntry& entry : setup.menu) {
                if (entry.title == title) {
                    if (entry.action) entry.action();
                    return true;
                }
            }
            return false;
        }

        StatusItemSetup setup;
        int iconChanges = 0;

    private:
        FakeStatusTray& tray_;
    };

    bool isAvailable() const override { return available; }
    std::unique_ptr<StatusItem> addItem(StatusItemSetup setup) override {
        ++addedCount;
        return std::make_unique<Item>(*this, std::move(setup));
    }
    std::optional<QColor> symbolicColor() const override { return symbolic; }
    // Sets the tray's colour as a desktop would, and says so.
    void setSymbolicColor(std::optional<QColor> colour) {
        symbolic = colour;
        colorsChanged.notify();
    }

    // The item shown now, if exactly one is.
    Item* current() const { return live.size() == 1 ? live.front() : nullptr; }

    bool available = true;
    std::optional<QColor> symbolic;
    int addedCount = 0;
    std::vector<Item*> live;  // items not yet removed, oldest first
};

}  // namespace nuvora::testing
