#include "help/explode.h"

#include "common/platform.h"

#include <QCoreApplication>
#include <QPainter>
#include <QRegion>
#include <QThread>
#include <QWidget>

namespace {
constexpr int kTravelSteps = 8;
constexpr int kGrowSteps = 10;
constexpr int kStepMs = 18; // about a third of a second in all
constexpr int kSmallFraction = 8;
constexpr int kSmallestSide = 8;
constexpr int kOutlineWidth = 2;

QRect interpolate(const QRect &a, const QRect &b, int step, int steps) {
    auto mix = [step, steps](int from, int to) {
        return from + (to - from) * step / steps;
    };
    return QRect(QPoint(mix(a.left(), b.left()), mix(a.top(), b.top())),
                 QPoint(mix(a.right(), b.right()), mix(a.bottom(), b.bottom())));
}

QRegion outline(const QRect &frame) {
    return QRegion(frame).subtracted(
        QRegion(frame.adjusted(kOutlineWidth, kOutlineWidth, -kOutlineWidth, -kOutlineWidth)));
}

// The trail is one solid window cut to the shape of the outlines drawn so
// far; a shape needs no compositor, unlike a translucent window.
class Trail : public QWidget {
public:
    explicit Trail(const QRect &area)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_QuitOnClose, false);
        setGeometry(area);
    }

    void setPicture(const QImage &picture) { m_picture = picture; }

protected:
    void paintEvent(QPaintEvent * /*event*/) override { QPainter(this).drawImage(0, 0, m_picture); }

private:
    QImage m_picture;
};
} // namespace

QList<QRect> explodeFrames(QPoint from, const QRect &target) {
    const QSize small(qMax(target.width() / kSmallFraction, kSmallestSide),
                      qMax(target.height() / kSmallFraction, kSmallestSide));
    QRect start(QPoint(), small);
    start.moveCenter(from);
    QRect landed(QPoint(), small);
    landed.moveCenter(QPoint(target.center().x(), 0));
    landed.moveBottom(target.bottom());

    QList<QRect> frames;
    for (int i = 0; i <= kTravelSteps; ++i)
        frames << interpolate(start, landed, i, kTravelSteps);
    for (int i = 1; i <= kGrowSteps; ++i)
        frames << interpolate(landed, target, i, kGrowSteps);
    return frames;
}

QImage explodeTrail(const QList<QRect> &frames, const QRect &area) {
    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.translate(-area.topLeft());
    for (const QRect &frame : frames) {
        // Two lines of one pixel: QRect's right and bottom are the last
        // pixels inside, and a one-pixel pen draws on them.
        painter.setPen(QColor(Qt::black));
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        painter.setPen(QColor(Qt::white));
        painter.drawRect(frame.adjusted(1, 1, -2, -2));
    }
    return picture;
}

void explode(QPoint from, const QRect &target) {
    if (!onX11() || target.isEmpty())
        return;
    const QList<QRect> frames = explodeFrames(from, target);
    QRect area;
    for (const QRect &frame : frames)
        area |= frame;

    // Painted once: the mask shows the outlines one after another.
    Trail trail(area);
    trail.setPicture(explodeTrail(frames, area));
    QRegion drawn;
    for (const QRect &frame : frames) {
        drawn |= outline(frame.translated(-area.topLeft()));
        trail.setMask(drawn);
        if (!trail.isVisible())
            trail.show();
        // Input waits until the effect is over, so no handler runs inside it.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(kStepMs);
    }
    // Leaving scope destroys the window, which erases the whole trail at once.
}
