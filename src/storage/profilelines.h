#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <functional>
#include <optional>

// The lines and section headers of a list file's bytes, found as IniFile
// finds them in the decoded text, for the paths that read and write the
// common file without the INI layer. Both decodings IniFile uses for an 8-bit
// file keep every ASCII byte as the same character and turn no other byte
// into one, so the lines and the brackets, blanks and '=' in them are where
// the bytes have them.

class ProfileLines {
public:
    // The bytes after any byte-order mark.
    explicit ProfileLines(QByteArrayView bytes)
        : m_bytes(bytes) {}

    // Moves to the next line; false past the last one.
    bool next();
    // The line without its end: a line feed, a carriage return, or the two
    // together, as Windows editors write them.
    QByteArrayView text() const { return m_text; }
    // "\r\n", "\n", "\r", or empty for a last line without an end.
    QByteArrayView lineEnd() const { return m_end; }

private:
    QByteArrayView m_bytes;
    QByteArrayView m_text;
    QByteArrayView m_end;
    qsizetype m_next = 0;
    // Where the next line feed and carriage return are, at or after the
    // line, or the end; before the line: not looked for yet.
    qsizetype m_nextLineFeed = -1;
    qsizetype m_nextReturn = -1;
};

// The same lines, of bytes that come in chunks: each line goes to `take`
// whole once its end, or the end of the bytes, has come. A byte-order mark at
// the start of the bytes is no part of the first line. Bytes that start with
// a UTF-16 byte-order mark have no lines here: their text is not ASCII.
class ChunkedProfileLines {
public:
    // Takes a line's text and end, as ProfileLines gives them.
    using Take = std::function<bool(QByteArrayView text, QByteArrayView lineEnd)>;
    // False from `take` stops, as UTF-16 does: feed() and finish() return
    // false from then on.
    bool feed(QByteArrayView chunk, const Take &take);
    // At the end of the bytes, for the lines not yet taken: a last line
    // without a line end (or one that ends in a carriage return that no
    // more bytes followed), or every line of bytes too short to tell from a
    // byte-order mark.
    bool finish(const Take &take);

private:
    bool feedStart(QByteArrayView start, const Take &take);
    bool feedLines(QByteArrayView lines, const Take &take);
    qsizetype carriedLineEnd(QByteArrayView lines) const;
    bool stop();

    QByteArray m_carry; // a line begun in an earlier chunk
    bool m_atStart = true;
    bool m_stopped = false;
};

// The name a section header line gives, or nothing for any other line: after
// blanks and tabs, '[' and a later ']' (the last one closes the name); the
// name is what is between them, without blanks and tabs at its ends. IniFile
// also looks past byte-order marks before the '[': a line that starts with
// one, after blanks, is left to it.
std::optional<QByteArrayView> sectionHeaderName(QByteArrayView line);

// The name as IniFile matches names, without regard to case, when it is all
// ASCII; nothing for any other name, whose folding is left to IniFile.
std::optional<QByteArray> foldedAsciiName(QByteArrayView name);
