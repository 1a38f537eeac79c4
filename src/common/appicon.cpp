#include "common/appicon.h"

#include "common/logging.h"

#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <QString>
#include <algorithm>
#include <array>

namespace {
constexpr std::array kSizes = {16, 22, 24, 32, 48, 64};
constexpr int kWindowIconSize = 32;
constexpr char kWindowPixels[] = ":/icons/quillnest-32.rgba";
constexpr int kBytesPerPixel = 4;

QString resourceFor(int size) {
    return QStringLiteral(":/icons/quillnest-%1.png").arg(size);
}

// Our pictures are PNG, which Qt reads itself. Left to guess the format, a
// reader first loads every image-format plugin to ask each whether it knows
// the file: time and memory at start for nothing.
QPixmap rendering(int size) {
    QImageReader reader(resourceFor(size), QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// Loads a rendering only when it is asked for: a QIcon built from files reads
// every one of them at once, which start-up would pay for nothing.
class RenderedSizesEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override {
        // The smallest rendering at least as large as asked, else the largest.
        int chosen = kSizes.back();
        for (int s : kSizes) {
            if (s >= size.width() && s >= size.height()) {
                chosen = s;
                break;
            }
        }
        QPixmap picture = rendering(chosen);
        if (picture.size() != size && !size.isEmpty())
            picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return picture;
    }

    // The picture is square: in a slot of another shape (GNOME's tray gives
    // 22 by 16, a tray at 200% 44 by 24) it is drawn as large as the slot's
    // shorter side allows, centred, not stretched to fill it.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
               QIcon::State state) override {
        QRect square(QPoint(), actualSize(rect.size(), mode, state));
        square.moveCenter(rect.center());
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        painter->drawPixmap(square, pixmap(square.size() * ratio, mode, state));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int s : kSizes)
            sizes.append(QSize(s, s));
        return sizes;
    }

    QIconEngine *clone() const override { return new RenderedSizesEngine; }
    QString key() const override { return QStringLiteral("RenderedSizesEngine"); }
};

// The window's picture as the build stored it, plain pixels read in place
// from the program's own file; null if the build stored none.
QImage windowPixels() {
    const QResource stored(QString::fromLatin1(kWindowPixels));
    const qint64 expected = qint64(kWindowIconSize) * kWindowIconSize * kBytesPerPixel;
    if (!stored.isValid() || stored.compressionAlgorithm() != QResource::NoCompression ||
        stored.size() != expected)
        return {};
    return QImage(stored.data(), kWindowIconSize, kWindowIconSize, kWindowIconSize * kBytesPerPixel,
                  QImage::Format_RGBA8888);
}
} // namespace

// Shown at every start: from plain pixels, it costs no PNG decoding.
QIcon appWindowIcon() {
    const QImage pixels = windowPixels();
    if (pixels.isNull()) {
        qCWarning(quillnestlog, "the window icon's pixels are missing; reading its PNG");
        return QIcon(rendering(kWindowIconSize));
    }
    return QIcon(QPixmap::fromImage(pixels));
}

QIcon applicationIcon() {
    return QIcon(new RenderedSizesEngine);
}
