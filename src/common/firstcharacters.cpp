#include "common/firstcharacters.h"

namespace {
// Index in UTF-16 units just past the first `count` code points of `text`,
// or -1 when the text holds no more than `count` code points.
qsizetype endOfCodePoints(QStringView text, qsizetype count) {
    qsizetype i = 0;
    for (qsizetype seen = 0; i < text.size(); ++seen) {
        if (seen == count)
            return i;
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        i += pair ? 2 : 1;
    }
    return -1;
}
} // namespace

QString firstCharacters(const QString &text, qsizetype count) {
    const qsizetype end = endOfCodePoints(text, count);
    return end < 0 ? text : text.left(end);
}

bool longerThan(QStringView text, qsizetype count) {
    return endOfCodePoints(text, count) >= 0;
}
