#include "platform/linux/DesktopEntry.h"

#include <QFile>

namespace nuvora {

namespace {

bool isTrue(const QString& v) { return v == QLatin1String("true") || v == QLatin1String("1"); }
bool isFalse(const QString& v) { return v == QLatin1String("false") || v == QLatin1String("0"); }

bool isSpace(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'); }

}  // namespace

std::optional<DesktopEntry> DesktopEntry::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Desktop files are small; anything huge is not one.
    constexpr qint64 limit = 1 << 20;
    if (file.size() > limit) return std::nullopt;
    return parse(file.readAll());
}

std::optional<DesktopEntry> DesktopEntry::parse(const QByteArray& text) {
    DesktopEntry entry;
    bool inGroup = false;
    bool sawGroup = false;
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            // Only the first group may be [Desktop Entry]; later groups are actions.
            inGroup = !sawGroup && trimmed == QLatin1String("[Desktop Entry]");
            sawGroup = sawGroup || inGroup;
            if (!inGroup && sawGroup) break;
            continue;
        }
        if (!inGroup) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = unescapeString(line.mid(eq + 1).trimmed());
        if (key == QLatin1String("Type")) entry.type = value;
        else if (key == QLatin1String("Name")) entry.name = value;
        else if (key == QLatin1String("Icon")) entry.icon = value;
        else if (key == QLatin1String("Exec")) entry.exec = value;
        else if (key == QLatin1String("TryExec")) entry.tryExec = value;
        else if (key == QLatin1String("StartupWMClass")) entry.startupWMClass = value;
        else if (key == QLatin1String("Hidden")) entry.hidden = isTrue(value);
        else if (key == QLatin1String("Terminal")) entry.terminal = isTrue(value);
        else if (key == QLatin1String("X-GNOME-Autostart-enabled")) entry.autostartEnabled = !isFalse(value);
    }
    if (!sawGroup) return std::nullopt;
    return entry;
}

QString DesktopEntry::unescapeString(const QString& raw) {
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= raw.size()) {
            out.append(c);
            continue;
        }
        const QChar n = raw.at(++i);
        switch (n.unicode()) {
            case 's': out.append(QLatin1Char(' ')); break;
            case 'n': out.append(QLatin1Char('\n')); break;
            case 't': out.append(QLatin1Char('\t')); break;
            case 'r': out.append(QLatin1Char('\r')); break;
            case '\\': out.append(QLatin1Char('\\')); break;
            default:
                // Not a string escape: kept for the Exec quoting rules.
                out.append(c);
                out.append(n);
        }
    }
    return out;
}

std::optional<QStringList> DesktopEntry::arguments(const QString& filePath) const {
    QStringList args;
    QString current;
    QString raw;          // the argument as written, to recognise a lone %i
    bool started = false; // something (even empty quotes) belongs to the argument
    bool quoted = false;  // quotes made it, so an empty one is intended
    bool dropped = false; // a field code was removed from it

    auto finish = [&] {
        if (!started) return;
        if (raw == QLatin1String("%i")) {
            if (!icon.isEmpty()) args << QStringLiteral("--icon") << icon;
        } else if (!current.isEmpty() || (quoted && !dropped)) {
            args << current;
        }
        current.clear();
        raw.clear();
        started = quoted = dropped = false;
    };

    // One field code; a lone % at the very end stays literal (handled by the caller).
    auto fieldCode = [&](QChar code) {
        switch (code.unicode()) {
            case '%': current.append(QLatin1Char('%')); break;
            case 'c': current.append(name); break;
            case 'k': current.append(filePath); break;
            default: dropped = true;  // %f %F %u %U %i inside text, deprecated and unknown codes
        }
    };

    const QString& s = exec;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (isSpace(c)) {
            finish();
            continue;
        }
        started = true;
        if (c == QLatin1Char('"')) {
            quoted = true;
            raw.append(c);
            bool closed = false;
            for (++i; i < s.size(); ++i) {
                const QChar q = s.at(i);
                raw.append(q);
                if (q == QLatin1Char('"')) {
                    closed = true;
                    break;
                }
                if (q == QLatin1Char('\\') && i + 1 < s.size()) {
                    const QChar n = s.at(i + 1);
                    if (n == QLatin1Char('"') || n == QLatin1Char('`') || n == QLatin1Char('$') ||
                        n == QLatin1Char('\\')) {
                        current.append(n);
                        raw.append(n);
                        ++i;
                        continue;
                    }
                }
                if (q == QLatin1Char('%') && i + 1 < s.size()) {
                    raw.append(s.at(i + 1));
                    fieldCode(s.at(++i));
                    continue;
                }
                current.append(q);
            }
            if (!closed) return std::nullopt;
        } else if (c == QLatin1Char('\'')) {
            // Not in the standard, but common: literal up to the next quote.
            quoted = true;
            const qsizetype end = s.indexOf(QLatin1Char('\''), i + 1);
            if (end < 0) return std::nullopt;
            current.append(s.mid(i + 1, end - i - 1));
            raw.append(s.mid(i, end - i + 1));
            i = end;
        } else if (c == QLatin1Char('\\') && i + 1 < s.size()) {
            raw.append(c);
            raw.append(s.at(i + 1));
            current.append(s.at(++i));
        } else if (c == QLatin1Char('%') && i + 1 < s.size()) {
            raw.append(c);
            raw.append(s.at(i + 1));
            fieldCode(s.at(++i));
        } else {
            raw.append(c);
            current.append(c);
        }
    }
    finish();
    if (args.isEmpty()) return std::nullopt;
    return args;
}

}  // namespace nuvora
