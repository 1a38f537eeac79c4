#pragma once

#include <QString>
#include <QStringView>

// A snippet is one line: the list file holds one line per value. Each line
// break (CR, LF, CRLF, and the Unicode line and paragraph separators) becomes
// one blank, so what the list shows, the clipboard gets and the file keeps
// are the same text.
QString oneLineText(QStringView text);
