#include "common/snippetlist.h"

#include "common/hugepages.h"

#include <algorithm>
#include <utility>

SnippetList::SnippetList(const QStringList &snippets) {
    qsizetype characters = 0;
    for (const QString &snippet : snippets)
        characters += snippet.size();
    reserve(snippets.size(), characters);
    for (const QString &snippet : snippets)
        append(snippet);
}

QStringList SnippetList::toStringList() const {
    QStringList strings;
    strings.reserve(size());
    for (qsizetype position = 0; position < size(); ++position)
        strings.append(string(position));
    return strings;
}

void SnippetList::reserve(qsizetype count, qsizetype characters) {
    m_spans.reserve(m_spans.size() + size_t(count));
    m_text.reserve(m_text.size() + characters);
    // The room taken here is what a long list fills next.
    adviseHugePages(m_spans.data() + m_spans.size(),
                    qsizetype((m_spans.capacity() - m_spans.size()) * sizeof(Span)));
    adviseHugePages(m_text.data() + m_text.size(),
                    (m_text.capacity() - m_text.size()) * qsizetype(sizeof(QChar)));
}

void SnippetList::append(QStringView text) {
    const qsizetype start = m_text.size();
    m_text.append(text);
    appended(start);
}

void SnippetList::appendLatin1(QByteArrayView text) {
    const qsizetype start = m_text.size();
    m_text.append(QLatin1StringView(text));
    appended(start);
}

void SnippetList::append(const SnippetList &more) {
    if (isEmpty()) {
        *this = more;
        return;
    }
    const qsizetype count = more.size(); // `more` may be this list
    reserve(count, more.m_text.size());
    for (qsizetype position = 0; position < count; ++position)
        append(more.at(position));
}

void SnippetList::append(SnippetList &&more) {
    if (isEmpty())
        *this = std::move(more);
    else
        append(std::as_const(more));
}

void SnippetList::resize(qsizetype count) {
    count = std::max<qsizetype>(count, 0);
    if (count == 0) {
        clear();
        return;
    }
    m_spans.resize(size_t(count), Span{m_text.size(), 0});
}

void SnippetList::removeAt(qsizetype position) {
    m_spans.erase(m_spans.begin() + position);
    if (m_spans.empty())
        clear();
}

void SnippetList::clear() {
    m_spans = std::vector<Span>();
    m_text = QString();
}

bool operator==(const SnippetList &a, const SnippetList &b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype position = 0; position < a.size(); ++position) {
        if (a.at(position) != b.at(position))
            return false;
    }
    return true;
}
