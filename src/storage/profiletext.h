#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

// The rules by which the Windows profile functions read an INI file, so that
// list files written there, or by hand in a text editor, read the same here.

// Blanks and tabs are the white space of the profile rules; nothing else is.
bool isBlankOrTab(QChar c);
// The text without blanks and tabs at either end.
QStringView trimBlanks(QStringView text);
// The same, for the bytes of text in an encoding that keeps ASCII as it is.
QByteArrayView trimBlanks(QByteArrayView bytes);

// How a file's text is stored. As the profile functions read it: UTF-16 after
// the byte-order mark FF FE (little-endian) or FE FF (big-endian); any other
// file is 8-bit, UTF-8 or Windows-1252 line by line.
enum class ProfileEncoding { EightBit, Utf16LittleEndian, Utf16BigEndian };
ProfileEncoding profileEncoding(QByteArrayView bytes);

// The file's text. An 8-bit file is UTF-8 (a byte-order mark at the start is
// dropped), except that a line whose bytes are not valid UTF-8 is read as
// Windows-1252. A UTF-16 file is read after its byte-order mark, and gives
// nothing where its bytes end inside a character.
std::optional<QString> decodeProfileText(QByteArrayView bytes);
// The bytes of text in an encoding: UTF-8 without a byte-order mark for an
// 8-bit file, UTF-16 after its byte-order mark otherwise.
QByteArray encodeProfileText(const QString &text, ProfileEncoding encoding);

// The bytes without the UTF-8 byte-order mark they may start with.
QByteArrayView withoutByteOrderMark(QByteArrayView bytes);
bool startsWithByteOrderMark(QByteArrayView bytes);
// The bytes as UTF-8, or nothing where they are not valid UTF-8. Like every
// decoding here, it drops a byte-order mark at the start of what it is given.
std::optional<QString> decodeUtf8(QByteArrayView bytes);

// A value as read: blanks and tabs at both ends go, then one pair of equal
// quote characters (' or ") around what is left, if it has at least two characters.
QString profileValue(QStringView raw);

// The text to write so that profileValue() gives `value` back. A value the
// reading rules would change is put inside one added pair of double quotes.
// A value is one line of the file, so each line break in it (a line feed, a
// carriage return, or the two together) is written as one blank.
QString profileValueText(const QString &value);
// Whether profileValueText() gives the value back as it is.
bool writtenAsItStands(QStringView value);
// The same, for a value's UTF-8 bytes.
bool writtenAsItStands(QByteArrayView utf8);

// An integer as the profile functions read it: leading blanks, a sign, then
// decimal digits, or hexadecimal digits after '$' or "0x". Anything else,
// and a number that does not fit in 32 bits, gives no value.
std::optional<qint32> profileInteger(QStringView text);
