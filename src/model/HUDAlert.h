/*
 * Models a readout as a variant with one small struct per case, so an alert carries just the data
 * of its own kind. Callers build one through a named factory or directly from a case struct, ask
 * kind() which case it is, and fetch the data with as() or by visiting payload(). The kind is not
 * stored separately but computed from the variant's index, which ties the order of two lists
 * together.
 */
#pragma once

#include <QImage>
#include <QString>

#include <optional>
#include <type_traits>
#include <variant>

#include "model/UpcomingEvent.h"
#include "ui/Color.h"

namespace nuvora {

// The island's transient readouts. Equality is by hand: levels within 0.005
// (compared in single precision), AirDrop progress within 0.01, and artwork,
// tints and all event fields but the id ignored, so a readout that moved by a
// rounding step or changed its picture counts as the same readout.
class HUDAlert {
public:
    struct Volume { float level; bool muted; };
    struct Brightness { float level; };
    struct Silent { bool isSilent; };
    struct Charging { int percent; bool isCharging; };
    struct LowBattery { int percent; };
    struct AirPods { QString name; int battery; };
    struct FaceID { bool verified; };
    struct ScreenLock { bool locked; };
    struct AirDrop { QString fileName; double progress; };
    struct Focus { QString name; bool enabled; };
    // A missing ssid and an empty one are different values, so two alerts that differ only in this
    // are unequal.
    struct WiFi { bool enabled; std::optional<QString> ssid; };
    struct Bluetooth { bool enabled; };
    struct ScreenSharing { bool active; QString label; };
    struct NowPlayingPeek { QString title; QString artist; std::optional<QImage> artwork; Color accent; };
    struct CalendarAlert { UpcomingEvent event; };
    struct Notification { QString title; QString subtitle; QString icon; Color color; };
    struct UpdateAvailable { QString version; QString subtitle; };

    // Case order matters: it is the order of the kinds.
    using Payload = std::variant<Volume, Brightness, Silent, Charging, LowBattery, AirPods, FaceID, ScreenLock,
                                 AirDrop, Focus, WiFi, Bluetooth, ScreenSharing, NowPlayingPeek, CalendarAlert,
                                 Notification, UpdateAvailable>;

    // Must list the cases in the same order as Payload, because kind() casts the variant's index
    // to this type. Inserting a case in only one list would make the later kinds report the wrong
    // name.
    enum class Kind {
        volume,
        brightness,
        silent,
        charging,
        lowBattery,
        airpods,
        faceID,
        screenLock,
        airDrop,
        focus,
        wifi,
        bluetooth,
        screenSharing,
        nowPlayingPeek,
        calendarAlert,
        notification,
        updateAvailable,
    };

    // Lets a case struct become an alert implicitly. The first condition keeps this template out
    // of copying and moving alerts, which belong to the class's own constructors; the second
    // rejects types the variant cannot be built from. The argument is taken by value and then
    // moved into place.
    template <class Case>
        requires(!std::is_same_v<std::decay_t<Case>, HUDAlert> && std::is_constructible_v<Payload, Case>)
    HUDAlert(Case payload) : payload_(std::move(payload)) {}  // NOLINT(google-explicit-constructor)

    // The factories build a case struct and rely on the converting constructor to wrap it.
    // Arguments are stored as given, without range checks or rounding.
    static HUDAlert volume(float level, bool muted) { return Volume{level, muted}; }
    static HUDAlert brightness(float level) { return Brightness{level}; }
    static HUDAlert silent(bool isSilent) { return Silent{isSilent}; }
    static HUDAlert charging(int percent, bool isCharging) { return Charging{percent, isCharging}; }
    static HUDAlert lowBattery(int percent) { return LowBattery{percent}; }
    static HUDAlert airpods(QString name, int battery) { return AirPods{std::move(name), battery}; }
    static HUDAlert faceID(bool verified) { return FaceID{verified}; }
    static HUDAlert screenLock(bool locked) { return ScreenLock{locked}; }
    static HUDAlert airDrop(QString fileName, double progress) { return AirDrop{std::move(fileName), progress}; }
    static HUDAlert focus(QString name, bool enabled) { return Focus{std::move(name), enabled}; }
    static HUDAlert wifi(bool enabled, std::optional<QString> ssid) { return WiFi{enabled, std::move(ssid)}; }
    static HUDAlert bluetooth(bool enabled) { return Bluetooth{enabled}; }
    static HUDAlert screenSharing(bool active, QString label) { return ScreenSharing{active, std::move(label)}; }
    static HUDAlert nowPlayingPeek(QString title, QString artist, std::optional<QImage> artwork, Color accent) {
        return NowPlayingPeek{std::move(title), std::move(artist), std::move(artwork), accent};
    }
    static HUDAlert calendarAlert(UpcomingEvent event) { return CalendarAlert{std::move(event)}; }
    static HUDAlert notification(QString title, QString subtitle, QString icon, Color color) {
        return Notification{std::move(title), std::move(subtitle), std::move(icon), color};
    }
    static HUDAlert updateAvailable(QString version, QString subtitle) {
        return UpdateAvailable{std::move(version), std::move(subtitle)};
    }

    // For example, a Charging payload has index 3, which is Kind::charging.
    Kind kind() const { return static_cast<Kind>(payload_.index()); }
    const Payload& payload() const { return payload_; }
    // Gives null when the alert holds another case, so test the result before use. The pointer
    // leads into this alert and is valid only until the alert is destroyed or assigned. A type
    // that is not one of the cases does not compile.
    template <class Case>
    const Case* as() const {
        return std::get_if<Case>(&payload_);
    }

    // A friend because it reads payload_ of both sides. Under C++20 rules it also serves the !=
    // operator.
    friend bool operator==(const HUDAlert& a, const HUDAlert& b);

private:
    // There is no default constructor, so an alert cannot be created without choosing a case.
    Payload payload_;
};

// The case name ("volume", "airDrop", ...), for identities and debugging.
QString caseName(HUDAlert::Kind kind);

}  // namespace nuvora
