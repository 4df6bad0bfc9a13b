#pragma once

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QVariant>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace nuvora {

// Blocking calls to one peer on a bus: an application over the accessibility
// bus, for one walk of its tree (or the registry, or a bus itself, for one
// question). Every call waits at most callTimeoutMs, and all of them together
// end by the walk's deadline. A peer that lets one call time out, or leaves
// the bus, is taken as hung: every later call of this walk answers nothing at
// once, so one stalled program costs a walk a single time-out rather than one
// for each of its elements. No call starts a service that is not running.
class AtSpiCalls {
public:
    struct Limits {
        int callTimeoutMs = 500;
        int walkBudgetMs = 2000;
    };

    AtSpiCalls(QDBusConnection bus, QString service, Limits limits);
    // The same walk's calls into another application (a window part that
    // another process draws): the same deadline, a hang of its own.
    std::shared_ptr<AtSpiCalls> forService(const QString& service) const;

    const QString& service() const { return service_; }
    // The reply's arguments; nothing on any error, a time-out or once hung.
    std::optional<QList<QVariant>> call(const QString& path, const QString& interface, const QString& method,
                                        const QVariantList& arguments = {}) const;
    // org.freedesktop.DBus.Properties.Get, unwrapped.
    std::optional<QVariant> property(const QString& path, const QString& interface, const QString& name) const;

    // The objects of an AT-SPI reference list ("a(so)": bus name and path),
    // at most limit of them, leaving out AT-SPI's null reference.
    struct Reference {
        QString service;
        QString path;
    };
    static std::vector<Reference> references(const QVariant& value, std::size_t limit);

private:
    AtSpiCalls(QDBusConnection bus, QString service, Limits limits, QDeadlineTimer deadline);

    QDBusConnection bus_;
    QString service_;
    Limits limits_;
    QDeadlineTimer deadline_;
    mutable std::atomic<bool> hung_{false};
};

}  // namespace nuvora
