#pragma once

#include "storage/profiletext.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// An INI file's text, read and changed the way the Windows profile functions
// do it, and given back in one piece by content() for a save to write at
// once. Lines and sections it does not change come back as they were, in
// the file's own encoding.
class IniFile {
public:
    enum class LineEnd : quint8 { None, Lf, CrLf, Cr }; // None: a last line without one
    // A line as the file has it.
    struct Line {
        QString text; // without its line end
        LineEnd end = LineEnd::None;
    };
    // Picks lines by the name of their key, folded as names match, and
    // whether the line is the first of that name in its section, the one
    // reads see.
    using KeyFilter = std::function<bool(const QString &key, bool first)>;

    // The file of that name, from its bytes. UTF-16 cut off inside a
    // character throws AppError naming the file.
    IniFile(QString fileName, QByteArrayView content);

    qsizetype lineCount() const;

    // Section and key names match without regard to case; the first
    // matching section, and in it the first matching key, wins.
    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    qint32 ReadInteger(const QString &section, const QString &key, qint32 def) const;
    // The key names of a section, in file order.
    QStringList ReadSection(const QString &section) const;

    // Removes the section of that name that reads see, with all its lines.
    // A later section of the same name is seen by no read and so, like any
    // section the program does not use, kept as it was.
    void EraseSection(const QString &section);
    // The same, giving back the key lines of the section that `keep` picks,
    // in file order.
    QList<Line> takeSection(const QString &section, const KeyFilter &keep);
    // Adds lines as they stand after the last line of the section, which is
    // added first where there is none, as WriteString() adds it.
    void appendLines(const QString &section, const QList<Line> &lines);
    // A key that exists gets its new value in place; a new key goes after the
    // last line of its section; a new section goes at the end of the file,
    // but ahead of the first section that repeats an earlier name, so that
    // reads find the new section before any repeat of its name.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, qint32 value);

    // The whole file as it would be written: UTF-8 without a byte-order mark,
    // or UTF-16 in the byte order it came in, after its byte-order mark.
    QByteArray content() const;

private:
    struct Section {
        bool hasHeader = false; // false only for the lines before the first section
        bool repeat = false;    // an earlier section has the same name: no read sees it
        QString name;
        Line header;
        QList<Line> body;     // up to its last line that is not blank
        QList<Line> trailing; // the blank lines after that
        // Folded key name -> its first line in body. Built when first asked
        // for, as a save erases our sections without looking into them.
        mutable QHash<QString, qsizetype> keys;
        mutable bool indexed = false;
        const QHash<QString, qsizetype> &keyIndex() const;
    };

    void parse(const QString &text);
    void indexSections();
    // The section of that name that reads see, added where there is none.
    Section &sectionToWrite(const QString &section);
    const Line *findKey(const QString &section, const QString &key) const;
    LineEnd newLineEnd() const;

    QString m_fileName;
    QList<Section> m_sections;                 // m_sections[0] holds the lines before any section
    QHash<QString, qsizetype> m_sectionByName; // folded name -> the section of that name reads see
    LineEnd m_lineEnd = LineEnd::None;         // for new lines: the file's own, else LF
    ProfileEncoding m_encoding = ProfileEncoding::EightBit;
};
