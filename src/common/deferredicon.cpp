#include "common/deferredicon.h"

#include <QPainter>
#include <utility>

DeferredIconEngine::DeferredIconEngine(Maker make)
    : m_make(std::move(make)) {}

QIcon &DeferredIconEngine::icon() {
    if (m_make)
        m_icon = std::exchange(m_make, nullptr)();
    return m_icon;
}

void DeferredIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
                               QIcon::State state) {
    // QIcon::paint has placed the rectangle already: the icon's own size, so
    // centring it again leaves it where it is.
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize DeferredIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) {
    return icon().actualSize(size, mode, state);
}

QPixmap DeferredIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) {
    // At a ratio of 1, QIcon asks its engine for exactly this size.
    return icon().pixmap(size, 1.0, mode, state);
}

QPixmap DeferredIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                                         qreal scale) {
    if (scale <= 1.0)
        return pixmap(size, mode, state);
    // Before Qt 6.8, QIcon asked its engine for the size it was given times
    // the ratio, which dividing gives back; since, for the size as given.
    constexpr bool kGivenTimesRatio = QT_VERSION < QT_VERSION_CHECK(6, 8, 0);
    return icon().pixmap(kGivenTimesRatio ? size / scale : size, scale, mode, state);
}

void DeferredIconEngine::addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) {
    icon().addPixmap(pixmap, mode, state);
}

void DeferredIconEngine::addFile(const QString &fileName, const QSize &size, QIcon::Mode mode,
                                 QIcon::State state) {
    icon().addFile(fileName, size, mode, state);
}

QList<QSize> DeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
    return icon().availableSizes(mode, state);
}

QString DeferredIconEngine::iconName() {
    return icon().name();
}

bool DeferredIconEngine::isNull() {
    return icon().isNull();
}

QString DeferredIconEngine::key() const {
    return QStringLiteral("DeferredIconEngine");
}

QIconEngine *DeferredIconEngine::clone() const {
    auto *copy = new DeferredIconEngine(m_make);
    copy->m_icon = m_icon;
    return copy;
}
