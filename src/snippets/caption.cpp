/*
 * Shortens snippets for display and escapes menu text.
 */
#include "snippets/caption.h"

#include "common/firstcharacters.h"

namespace {
constexpr qsizetype kWholeUpTo = 12;
// With the three dots a cut text has 13 characters, no longer than the shortest one cut.
constexpr qsizetype kKeptWhenCut = 10;
constexpr QLatin1StringView kEllipsis("...");
} // namespace

QString displayForm(const QString &snippet) {
    if (!longerThan(snippet, kWholeUpTo))
        return snippet;
    return firstCharacters(snippet, kKeptWhenCut) + kEllipsis;
}

QString menuItemText(const QString &caption) {
    QString text = caption;
    // "A&B" becomes "A&&B".
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}
