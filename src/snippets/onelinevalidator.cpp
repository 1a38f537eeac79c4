#include "snippets/onelinevalidator.h"

#include "snippets/onelinetext.h"

#include <algorithm>

QValidator::State OneLineValidator::validate(QString &input, int &pos) const {
    QString line = oneLineText(input);
    if (line.size() != input.size()) {
        // A CRLF became one blank: the cursor keeps its place in the text.
        const qsizetype cursor = std::clamp<qsizetype>(pos, 0, input.size());
        pos = static_cast<int>(oneLineText(QStringView(input).first(cursor)).size());
    }
    input = std::move(line);
    return Acceptable;
}
