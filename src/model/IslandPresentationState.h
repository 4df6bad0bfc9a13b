/*
 * Holds one presentation at a time in a variant: a readout or activity is stored with its data,
 * while the two states without data are stored as a bare Kind. The factories are the way to build
 * a chosen state.
 */
#pragma once

#include <variant>

#include "model/ActiveLiveActivity.h"
#include "model/HUDAlert.h"

namespace nuvora {

// What the island presents: a readout, one expanded activity, rest, or the
// compact strip. Two readouts are equal by the readout's own rule.
class IslandPresentationState {
public:
    enum class Kind { hud, expanded, idle, compact };

    static IslandPresentationState hud(HUDAlert alert) { return IslandPresentationState(std::move(alert)); }
    static IslandPresentationState expanded(ActiveLiveActivity activity) { return IslandPresentationState(activity); }
    static IslandPresentationState idle() { return IslandPresentationState(Kind::idle); }
    static IslandPresentationState compact() { return IslandPresentationState(Kind::compact); }

    IslandPresentationState() : value_(Kind::idle) {}

    // A stored alert or activity decides the kind by its type. Only idle and compact are ever
    // stored as a Kind, so the last line returns one of those two.
    Kind kind() const {
        if (std::holds_alternative<HUDAlert>(value_)) return Kind::hud;
        if (std::holds_alternative<ActiveLiveActivity>(value_)) return Kind::expanded;
        return std::get<Kind>(value_);
    }
    bool isHud() const { return kind() == Kind::hud; }
    bool isExpanded() const { return kind() == Kind::expanded; }
    bool isIdle() const { return kind() == Kind::idle; }
    bool isCompact() const { return kind() == Kind::compact; }

    // Null unless the state is a readout; it points into this object.
    const HUDAlert* alert() const { return std::get_if<HUDAlert>(&value_); }
    const ActiveLiveActivity* activity() const { return std::get_if<ActiveLiveActivity>(&value_); }

    friend bool operator==(const IslandPresentationState& a, const IslandPresentationState& b) {
        return a.value_ == b.value_;
    }

private:
    explicit IslandPresentationState(HUDAlert alert) : value_(std::move(alert)) {}
    explicit IslandPresentationState(ActiveLiveActivity activity) : value_(activity) {}
    // Private, so outside code cannot create a hud or expanded state that lacks its data.
    explicit IslandPresentationState(Kind simple) : value_(simple) {}

    std::variant<HUDAlert, ActiveLiveActivity, Kind> value_;
};

}  // namespace nuvora
