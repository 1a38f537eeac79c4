#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <string>
#include <vector>

// A list of snippets that keeps all their text in one buffer, in UTF-8 as the
// list file holds it. A list of a million snippets is then a few allocations
// to make, copy and free, where a string for each snippet is a million: those
// allocations were most of what loading and clearing a long list cost. A
// load copies the file's bytes in, a save copies them out, and only the
// snippets shown or copied are decoded.
//
// A removed snippet's bytes stay in the buffer, so that a removal costs no
// more than moving the entries after it; the buffer is freed once the list
// is empty. What it can hold in vain is bounded by the text added since then.
class SnippetList {
public:
    SnippetList() = default;
    // So that a QStringList can be given wherever a list of snippets is asked.
    SnippetList(const QStringList &snippets); // NOLINT(google-explicit-constructor)

    qsizetype size() const { return qsizetype(m_spans.size()); }
    bool isEmpty() const { return m_spans.empty(); }
    QString at(qsizetype position) const;
    // The first `characters` characters of a snippet, decoding no more of it
    // than those: a snippet may be megabytes long.
    QString start(qsizetype position, qsizetype characters) const;
    // A snippet's bytes, valid until the list next changes.
    QByteArrayView utf8(qsizetype position) const {
        const Span span = m_spans.at(size_t(position));
        return {m_bytes.data() + span.start, span.length};
    }
    QStringList toStringList() const;

    // Room for `count` more snippets of `bytes` in all: growing a step at a
    // time costs a long list copies of everything held so far.
    void reserve(qsizetype count, qsizetype bytes);
    // A lone surrogate, which neither a keyboard nor a file gives, is kept
    // as '?', as QString::toUtf8() and so the list file keep it.
    void append(QStringView text);
    // Bytes that are valid UTF-8, as ASCII is.
    void appendUtf8(QByteArrayView bytes) {
        const auto start = qsizetype(m_bytes.size());
        m_bytes.append(bytes.data(), size_t(bytes.size()));
        m_spans.push_back({start, bytes.size()});
    }
    // Appends every snippet of `more`.
    void append(const SnippetList &more);
    void append(SnippetList &&more);
    // Keeps the first `count` snippets, or adds empty ones up to `count`.
    void resize(qsizetype count);
    void removeAt(qsizetype position);
    void clear();

    friend bool operator==(const SnippetList &a, const SnippetList &b);
    friend bool operator!=(const SnippetList &a, const SnippetList &b) { return !(a == b); }

private:
    struct Span {
        qsizetype start;
        qsizetype length;
    };

    // Not QByteArray and QList: appending to those costs several times as
    // much, and this runs for every snippet a load reads.
    std::string m_bytes;
    std::vector<Span> m_spans;
};
