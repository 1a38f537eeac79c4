#pragma once

#include "common/seam.h"

#include <QObject>
#include <QTimer>
#include <QtGlobal>
#include <optional>

// The clock a burst is timed by: milliseconds that only go forward.
using BurstClock = Seam<qint64()>;
BurstClock &burstClock();

// Makes one signal of a burst of events: once none has come for the settle
// time, and at the latest the cap after the first one not yet signalled, so
// that a steady stream of events cannot put the signal off for good.
class BurstTimer : public QObject {
    Q_OBJECT

public:
    BurstTimer(int settleMs, int mostDelayMs, QObject *parent = nullptr);

    // An event of the burst.
    void note();

Q_SIGNALS:
    void settled();

private:
    int m_settleMs;
    int m_mostDelayMs;
    std::optional<qint64> m_firstMs; // of the first event not yet signalled
    QTimer m_timer;
};
