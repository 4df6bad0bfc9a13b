/*
 * Checks the one-line title that a clipboard entry shows for its text or image, and that two
 * entries are equal only when they are the same entry.
 */
#include <gtest/gtest.h>

#include "model/ClipboardEntry.h"

namespace nuvora::testing {
namespace {

ClipboardEntry textEntry(const QString& text) { return ClipboardEntry(text, std::nullopt, QDateTime()); }

// The ends are trimmed first, then inner line breaks become spaces, while a tab stays. The limit
// is 64 characters as a reader sees them, not code units: 64 thumbs are 256 units and stay whole,
// and a cut never splits one. The ellipsis comes on top of the 64.
TEST(ClipboardEntryTest, PreviewTitle) {
    const QString ellipsis(QChar(0x2026));
    const QString thumb = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");  // one character, four code units
    const QString e = QString::fromUtf8("e\xCC\x81");                           // e + combining acute
    const struct {
        QString text;
        QString title;
    } cases[] = {
        {QStringLiteral("  word \n"), QStringLiteral("word")},
        {QStringLiteral("\nline one\nline two\n"), QStringLiteral("line one line two")},
        {QStringLiteral("a\tb"), QStringLiteral("a\tb")},
        {QString(64, u'x'), QString(64, u'x')},
        {QString(65, u'x'), QString(64, u'x') + ellipsis},
        {thumb.repeated(64), thumb.repeated(64)},
        {thumb.repeated(65), thumb.repeated(64) + ellipsis},
        {e.repeated(70), e.repeated(64) + ellipsis},
    };
    for (const auto& c : cases) EXPECT_EQ(textEntry(c.text).previewTitle(), c.title) << c.text.toStdString();

    EXPECT_EQ(ClipboardEntry(std::nullopt, QImage(2, 2, QImage::Format_ARGB32), QDateTime()).previewTitle(),
              QStringLiteral("Copied Image"));
}

// Both entries have the same text and date, so only an identity given to each new entry can tell
// them apart.
TEST(ClipboardEntryTest, EqualOnlyByIdentity) {
    const ClipboardEntry a = textEntry(QStringLiteral("same"));
    const ClipboardEntry b = textEntry(QStringLiteral("same"));
    EXPECT_NE(a, b);
    EXPECT_EQ(a, a);
}

}  // namespace
}  // namespace nuvora::testing
