/*
 * Reads and writes the settings as one JSON value per key in a SettingsBackend, and keeps no copy
 * of its own. A getter asks the store on each call, decodes the value and falls back to the
 * default; a setter encodes, stores and then notifies changed. Most accessor pairs are generated
 * from the NUVORA_SETTINGS list, and the springs are worked out from bounceAmount() whenever they
 * are asked for.
 */
#include "model/AppSettings.h"

#include <QJsonValue>

#include <cmath>

#include "base/Shared.h"
#include "platform/SettingsBackend.h"

namespace nuvora {

namespace {

// A stored value the setting's type cannot read gives nothing, and the caller
// falls back to the default; the stored value itself is left alone.
template <class T>
std::optional<T> decode(const QJsonValue& v);

template <>
std::optional<bool> decode<bool>(const QJsonValue& v) {
    if (!v.isBool()) return std::nullopt;
    return v.toBool();
}

template <>
std::optional<double> decode<double>(const QJsonValue& v) {
    if (!v.isDouble()) return std::nullopt;
    return v.toDouble();
}

template <>
std::optional<QString> decode<QString>(const QJsonValue& v) {
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

// Enums are stored by their raw string, the counterpart of the enum encode() below, so reordering
// enumerators does not disturb stored values.
template <class E>
std::optional<E> decodeEnum(const QJsonValue& v) {
    if (!v.isString()) return std::nullopt;
    return fromRawValue<E>(v.toString());
}

#define NUVORA_ENUM_DECODE(E) \
    template <>               \
    std::optional<E> decode<E>(const QJsonValue& v) { return decodeEnum<E>(v); }
NUVORA_ENUM_DECODE(IslandStyle)
NUVORA_ENUM_DECODE(DisplayTargetMode)
NUVORA_ENUM_DECODE(HUDBarStyle)
NUVORA_ENUM_DECODE(WaveformStyle)
NUVORA_ENUM_DECODE(LockScreenCardStyle)
NUVORA_ENUM_DECODE(AppAppearanceMode)
NUVORA_ENUM_DECODE(AppLanguage)
NUVORA_ENUM_DECODE(MusicSourceFilter)
#undef NUVORA_ENUM_DECODE

QJsonValue encode(bool v) { return QJsonValue(v); }
QJsonValue encode(double v) { return QJsonValue(v); }
QJsonValue encode(const QString& v) { return QJsonValue(v); }
template <class E>
    requires std::is_enum_v<E>
QJsonValue encode(E v) {
    return QJsonValue(rawValue(v));
}

template <class T>
T read(const SettingsBackend& store, const char* key, const T& fallback) {
    auto stored = store.value(QString::fromLatin1(key));
    if (!stored) return fallback;
    return decode<T>(*stored).value_or(fallback);
}

// Bounds a derived bounce; a NaN lands on the upper bound.
double boundBounce(double x, double lo, double hi) {
    // Written as a negated test because every comparison with NaN is false: x >= hi would let a
    // NaN through.
    if (!(x < hi)) return hi;
    if (x < lo) return lo;
    return x;
}

// More bounce means a smaller second value: a bounce of 0.30 gives 0.70.
Spring derived(double response, double bounce) { return Spring{response, 1.0 - bounce, 0.0}; }

constexpr const char* kDeveloperUnlockCodeKey = "developerUnlockCode";

}  // namespace

AppSettings::AppSettings(SettingsBackend& store) : store_(store) {}

AppSettings& AppSettings::shared() { return Shared<AppSettings>::get(); }

QString AppSettings::defaultUpdateFeedURL() { return QStringLiteral("https://updates.nuvoraisland.app/updates.json"); }

QString AppSettings::defaultDeveloperUnlockCode() { return QStringLiteral("20261219"); }

// The store is written before changed fires, so a listener that calls the getter sees the new
// value. Setting an equal value notifies as well.
#define NUVORA_DEFINE_SETTING(Type, name, setter, key, def)          \
    Type AppSettings::name() const { return read<Type>(store_, key, def); } \
    void AppSettings::setter(const Type& value) {                    \
        store_.setValue(QStringLiteral(key), encode(value));          \
        changed.notify();                                               \
    }
NUVORA_SETTINGS(NUVORA_DEFINE_SETTING)
#undef NUVORA_DEFINE_SETTING

QString AppSettings::developerUnlockCode() const {
    return read<QString>(store_, kDeveloperUnlockCodeKey, defaultDeveloperUnlockCode());
}

void AppSettings::setDeveloperUnlockCode(const QString& code) {
    store_.setValue(QString::fromLatin1(kDeveloperUnlockCodeKey), encode(code));
    changed.notify();
}

// Uses the ordinary setters, so a listener may run between two of them and see a partly reset
// size.
void AppSettings::resetSizeDefaults() {
    setSizeScale(1.0);
    setWidthOffset(0.0);
    setHeightOffset(0.0);
    setIslandTopOffset(8.0);
}

Spring AppSettings::expandSpring() const { return derived(0.46, boundBounce(bounceAmount(), 0.08, 0.52)); }
Spring AppSettings::collapseSpring() const { return derived(0.40, boundBounce(bounceAmount() * 0.72, 0.06, 0.40)); }
Spring AppSettings::hudSpring() const { return derived(0.42, boundBounce(bounceAmount() * 0.94, 0.08, 0.48)); }
Spring AppSettings::morphSpring() const { return derived(0.44, boundBounce(bounceAmount(), 0.08, 0.48)); }
// The 0.06 is added before bounding, so 0.5 becomes 0.56 and is held at 0.54.
Spring AppSettings::bubbleSpring() const { return derived(0.48, boundBounce(bounceAmount() + 0.06, 0.12, 0.54)); }
// Fixed values; bounceAmount() has no effect here.
Spring AppSettings::hoverSpring() const { return Spring{0.32, 0.70, 0.0}; }

bool AppSettings::activateDeveloper(const QString& key) {
    // QString::trimmed() strips Unicode white space, line breaks included. An
    // empty entry never unlocks, even if the code setting was emptied.
    const QString entered = key.trimmed();
    if (entered.isEmpty() || entered != developerUnlockCode()) return false;
    setIsDeveloperUnlocked(true);
    return true;
}

// Clears only the flag; the code setting stays as it is.
void AppSettings::lockDeveloper() { setIsDeveloperUnlocked(false); }

}  // namespace nuvora
