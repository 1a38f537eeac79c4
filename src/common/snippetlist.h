#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// A list of snippets that keeps all their text in one buffer. A list of a
// million snippets is then a few allocations to make, copy and free, where a
// string for each snippet is a million: those allocations were most of what
// loading and clearing a long list cost.
//
// A removed snippet's text stays in the buffer, so that a removal costs no
// more than moving the entries after it; the buffer is freed once the list
// is empty. What it can hold in vain is bounded by the text added since then.
class SnippetList {
public:
    SnippetList() = default;
    // So that a QStringList can be given wherever a list of snippets is asked.
    SnippetList(const QStringList &snippets); // NOLINT(google-explicit-constructor)

    qsizetype size() const { return qsizetype(m_spans.size()); }
    bool isEmpty() const { return m_spans.empty(); }
    // Valid until the list next changes.
    QStringView at(qsizetype position) const {
        Q_ASSERT(position >= 0 && position < size());
        const Span span = m_spans[size_t(position)];
        return QStringView(m_text).sliced(span.start, span.length);
    }
    QString string(qsizetype position) const { return at(position).toString(); }
    QStringList toStringList() const;

    // Room for `count` more snippets of `characters` in all: growing a step
    // at a time costs a long list copies of everything held so far.
    void reserve(qsizetype count, qsizetype characters);
    void append(QStringView text);
    // Text in Latin-1, of which ASCII is a part.
    void appendLatin1(QByteArrayView text);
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
    void appended(qsizetype start) { m_spans.push_back({start, m_text.size() - start}); }

    QString m_text;
    // Not a QList: appending to one costs several times as much, and this
    // runs for every snippet a load reads.
    std::vector<Span> m_spans;
};
