#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

#include "model/SettingsEnums.h"

namespace nuvora {

// The texts of the onboarding and settings windows in Vietnamese and English.
// Keys are plain strings rather than tr() sources so both languages can be
// switched live without installing translators.
class AppL10n final {
public:
    using Row = QPair<QString, QString>;  // key, display text

    // A fixed list of (key, text) rows with a lookup by key. Never changes once built.
    class Table final {
    public:
        explicit Table(QList<Row> rows);

        // The text for key, or nullptr when the table lacks it.
        const QString* find(const QString& key) const;
        bool contains(const QString& key) const { return find(key) != nullptr; }

        const QList<Row>& rows() const { return rows_; }
        QStringList keys() const;
        qsizetype size() const { return rows_.size(); }
        // Distinct keys; equals size() unless a key was listed twice.
        qsizetype distinctKeyCount() const { return index_.size(); }

    private:
        QList<Row> rows_;
        QHash<QString, qsizetype> index_;  // key to its first row
    };

    AppL10n() = delete;

    // Built on first use and kept for the life of the program.
    static const Table& en();
    static const Table& vi();

    // The text for key: from the table of language, else from the other table,
    // else the key itself. The other table is only touched when needed.
    static QString t(const QString& key, AppLanguage language);

    // t()'s order over any two tables; second is called only when first lacks the key.
    static QString resolve(const QString& key, const Table& first, const std::function<const Table&()>& second);
};

}  // namespace nuvora
