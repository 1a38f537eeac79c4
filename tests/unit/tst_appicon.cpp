#include "common/appicon.h"
#include "testmain.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QResource>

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
};

QUILLNEST_TEST_MAIN(TestAppIcon)
#include "tst_appicon.moc"
