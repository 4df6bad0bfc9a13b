#include "model/ClipboardEntry.h"

#include <QTextBoundaryFinder>

namespace nuvora {

QString ClipboardEntry::previewTitle() const {
    if (!text) return QStringLiteral("Copied Image");
    QString title = text->trimmed();
    title.replace(QLatin1Char('\n'), QLatin1Char(' '));

    // Count user-perceived characters, so an emoji or an accented letter is one.
    constexpr int limit = 64;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, title);
    int count = 0;
    qsizetype cut = 0;
    while (count < limit) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0) break;
        cut = next;
        ++count;
    }
    if (count < limit || cut >= title.size()) return title;
    return title.left(cut) + QChar(0x2026);
}

}  // namespace nuvora
