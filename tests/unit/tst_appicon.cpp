#include "common/appicon.h"
#include "testmain.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <algorithm>
#include <functional>

class TestAppIcon : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // First, before any other test reads a picture: our icons are PNG, which
    // Qt reads itself, and guessing the format would load every image-format
    // plugin at start.
    void iconsLoadNoImagePlugin() {
        QVERIFY(!appWindowIcon().pixmap(QSize(32, 32)).isNull());
        QVERIFY(!applicationIcon().pixmap(QSize(22, 22)).isNull());
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY2(!mapped.contains("/imageformats/"), "an image-format plugin was loaded");
    }

    void windowIconIsTheOnePicture() {
        QCOMPARE(appWindowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
    }

    // The window's picture goes into the program twice, as PNG and as plain
    // pixels stored as they are; the window shows the pixels, which must be
    // the PNG's to the last bit.
    void windowIconIsThePngsPixels() {
        const QResource stored(QStringLiteral(":/icons/quillnest-32.rgba"));
        QVERIFY(stored.isValid());
        QCOMPARE(stored.compressionAlgorithm(), QResource::NoCompression);
        QImageReader png(QStringLiteral(":/icons/quillnest-32.png"), QByteArrayLiteral("png"));
        const QImage expected = QPixmap::fromImage(png.read()).toImage();
        QVERIFY(!expected.isNull());
        QCOMPARE(appWindowIcon().pixmap(QSize(32, 32)).toImage(), expected);
    }

    // A tray on a scaled screen asks for more pixels; it must get a rendering
    // of the drawing at that size, not a small picture blown up.
    void largerSizesComeFromTheirOwnRendering_data() {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("rendering");
        QTest::newRow("exact 22") << 22 << 22;
        QTest::newRow("exact 64") << 64 << 64;
        QTest::newRow("44 from 48") << 44 << 48;
        QTest::newRow("tiny from 16") << 8 << 16;
    }
    void largerSizesComeFromTheirOwnRendering() {
        QFETCH(int, asked);
        QFETCH(int, rendering);
        const QImage got = applicationIcon().pixmap(QSize(asked, asked)).toImage();
        QCOMPARE(got.size(), QSize(asked, asked));
        // Compared as a pixmap holds them: premultiplied.
        QImage expected = QImage(QStringLiteral(":/icons/quillnest-%1.png").arg(rendering))
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(!expected.isNull());
        if (asked != rendering)
            expected = expected.scaled(asked, asked, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QCOMPARE(got.convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
    }

    // A tray slot need not be square (GNOME's XEmbed tray gives 22 by 16, a
    // tray at 200% 44 by 24). Qt's tray icon paints the icon into its whole
    // slot: the picture must keep its shape, centred, at the rendering for
    // the slot's shorter side.
    void keepsItsShapeInAnySlot_data() {
        QTest::addColumn<QSize>("slot");
        QTest::newRow("square 22") << QSize(22, 22);
        QTest::newRow("wide 22x16") << QSize(22, 16);
        QTest::newRow("wide 44x24") << QSize(44, 24);
        QTest::newRow("tall 16x22") << QSize(16, 22);
    }
    void keepsItsShapeInAnySlot() {
        QFETCH(QSize, slot);
        const auto drawn = [slot](const std::function<void(QPainter &)> &draw) {
            QImage image(slot, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            draw(painter);
            return image;
        };
        const QImage got =
            drawn([&](QPainter &p) { applicationIcon().paint(&p, QRect(QPoint(), slot)); });

        const int side = std::min(slot.width(), slot.height());
        const QPoint corner((slot.width() - side) / 2, (slot.height() - side) / 2);
        const QImage expected = drawn([&](QPainter &p) {
            p.drawPixmap(corner, applicationIcon().pixmap(QSize(side, side)));
        });
        QCOMPARE(got, expected);
    }
};

QUILLNEST_TEST_MAIN(TestAppIcon)
#include "tst_appicon.moc"
