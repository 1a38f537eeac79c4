#include "common/snippetlist.h"

#include "common/firstcharacters.h"
#include "common/hugepages.h"

#include <QStringDecoder>
#include <algorithm>
#include <utility>

namespace {
// UTF-8 spends at most four bytes on a character.
constexpr qsizetype kLongestCharacter = 4;
constexpr char16_t kFirstNonAscii = 0x80;

// A snippet's bytes as its text. A byte-order mark at its start is a
// character of the snippet, which QString::fromUtf8() would drop.
QString decoded(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}
// Room for `needed` elements, and never less than double what there was:
// appending a snippet at a time must not copy the whole list at each step.
// True where the buffer moved to new room, which a long list fills next.
template <typename Buffer> bool grow(Buffer &buffer, size_t needed) {
    if (needed <= buffer.capacity())
        return false;
    buffer.reserve(std::max(needed, 2 * buffer.capacity()));
    return true;
}
} // namespace

SnippetList::SnippetList(const QStringList &snippets) {
    qsizetype characters = 0;
    for (const QString &snippet : snippets)
        characters += snippet.size();
    reserve(snippets.size(), characters);
    for (const QString &snippet : snippets)
        append(snippet);
}

QString SnippetList::at(qsizetype position) const {
    return decoded(utf8(position));
}

QString SnippetList::start(qsizetype position, qsizetype characters) const {
    // The characters asked for lie inside these bytes; a character cut at
    // their end decodes to what comes after them, and is dropped.
    const QByteArrayView bytes =
        utf8(position).first(std::min(utf8(position).size(), characters * kLongestCharacter));
    return firstCharacters(decoded(bytes), characters);
}

QStringList SnippetList::toStringList() const {
    QStringList strings;
    strings.reserve(size());
    for (qsizetype position = 0; position < size(); ++position)
        strings.append(at(position));
    return strings;
}

void SnippetList::reserve(qsizetype count, qsizetype bytes) {
    if (grow(m_spans, m_spans.size() + size_t(count))) {
        adviseHugePages(m_spans.data() + m_spans.size(),
                        qsizetype((m_spans.capacity() - m_spans.size()) * sizeof(Span)));
    }
    if (grow(m_bytes, m_bytes.size() + size_t(bytes)))
        adviseHugePages(m_bytes.data() + m_bytes.size(),
                        qsizetype(m_bytes.capacity() - m_bytes.size()));
}

void SnippetList::append(QStringView text) {
    char16_t any = 0;
    for (const QChar c : text)
        any |= c.unicode();
    if (any >= kFirstNonAscii) {
        appendUtf8(text.toUtf8());
        return;
    }
    // The common snippet, all ASCII: no string of its own on the way in.
    const auto start = qsizetype(m_bytes.size());
    m_bytes.resize(m_bytes.size() + size_t(text.size()));
    std::transform(text.begin(), text.end(), m_bytes.begin() + start,
                   [](QChar c) { return static_cast<char>(c.unicode()); });
    m_spans.push_back({start, text.size()});
}

void SnippetList::append(const SnippetList &more) {
    if (isEmpty()) {
        *this = more;
        return;
    }
    const qsizetype count = more.size(); // `more` may be this list
    reserve(count, qsizetype(more.m_bytes.size()));
    for (qsizetype position = 0; position < count; ++position)
        appendUtf8(more.utf8(position));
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
    m_spans.resize(size_t(count), Span{qsizetype(m_bytes.size()), 0});
}

void SnippetList::removeAt(qsizetype position) {
    m_spans.erase(m_spans.begin() + position);
    if (m_spans.empty())
        clear();
}

void SnippetList::clear() {
    m_spans = std::vector<Span>();
    m_bytes = std::string();
}

bool operator==(const SnippetList &a, const SnippetList &b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype position = 0; position < a.size(); ++position) {
        if (a.utf8(position) != b.utf8(position))
            return false;
    }
    return true;
}
