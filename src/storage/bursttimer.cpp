/*
 * Each event restarts one single-shot timer, whose firing ends the burst.
 */
#include "storage/bursttimer.h"

#include <QDeadlineTimer>
#include <algorithm>

BurstClock &burstClock() {
    static BurstClock seam([] { return QDeadlineTimer::current().deadline(); });
    return seam;
}

BurstTimer::BurstTimer(int settleMs, int mostDelayMs, QObject *parent)
    : QObject(parent)
    , m_settleMs(settleMs)
    , m_mostDelayMs(mostDelayMs) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Reset first, so that a slot calling note() begins a new burst.
        m_firstMs.reset();
        Q_EMIT settled();
    });
}

void BurstTimer::note() {
    const qint64 now = burstClock()();
    if (!m_firstMs)
        m_firstMs = now;
    // With settle 500 and cap 2000, an event 1800 ms after the first waits 200 ms, not 500.
    const qint64 capLeft = *m_firstMs + m_mostDelayMs - now;
    m_timer.start(int(std::clamp(capLeft, qint64(0), qint64(m_settleMs))));
}
