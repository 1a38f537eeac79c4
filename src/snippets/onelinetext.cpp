/*
 * Replaces each line break in a text with a blank, taking a CR directly followed by LF as one, so
 * the result is never longer than the input.
 */
#include "snippets/onelinetext.h"

#include <algorithm>

namespace {
constexpr QChar kCarriageReturn(u'\r');
constexpr QChar kLineFeed(u'\n');
constexpr QChar kLineSeparator(u'\u2028');
constexpr QChar kParagraphSeparator(u'\u2029');
constexpr QChar kBlank(u' ');

bool isLineBreak(QChar c) {
    return c == kCarriageReturn || c == kLineFeed || c == kLineSeparator ||
           c == kParagraphSeparator;
}
} // namespace

QString oneLineText(QStringView text) {
    if (std::none_of(text.begin(), text.end(), isLineBreak))
        return text.toString();
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!isLineBreak(c)) {
            line.append(c);
            continue;
        }
        line.append(kBlank);
        // The bound is tested first, so a CR that ends the text reads nothing past it; "a\r\nb"
        // gives "a b".
        if (c == kCarriageReturn && i + 1 < text.size() && text[i + 1] == kLineFeed)
            ++i; // CRLF is one break
    }
    return line;
}
