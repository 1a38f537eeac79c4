#include "testmain.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QToolButton>

namespace {
constexpr auto kArrow = QStyle::SP_ToolBarHorizontalExtensionButton;

// The style the application had before ours took its place.
const QStyle *baseStyle() {
    const auto *proxy = qobject_cast<const QProxyStyle *>(QApplication::style());
    return proxy ? proxy->baseStyle() : nullptr;
}

bool imagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    return maps.readAll().contains("/imageformats/");
}

QImage drawn(const QIcon &icon, int size, qreal ratio, QIcon::Mode mode) {
    return icon.pixmap(QSize(size, size), ratio, mode).toImage();
}

// A menu bar too narrow for its menus, shown: it shows its extension button.
struct NarrowMenuBar {
    static constexpr int kMenus = 12;
    static constexpr QSize kSize{120, 80};
    QMainWindow window;

    NarrowMenuBar() {
        for (int i = 0; i < kMenus; ++i)
            window.menuBar()->addMenu(QStringLiteral("Menu %1").arg(i));
        window.resize(kSize);
    }
    QToolButton *extension() const {
        return window.menuBar()->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
    }
};
} // namespace
Q_DECLARE_METATYPE(QIcon::Mode)

class TestExtensionIcon : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // First, before any picture is read: a window with a menu bar shows
    // without loading an image-format plugin.
    void menuBarLoadsNoImagePlugin() {
        QVERIFY(!imagePluginLoaded());
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("File"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY2(!imagePluginLoaded(), "an image-format plugin was loaded");
    }

    // The arrow, once it is needed, is the one the application's style
    // draws: in every size, state and pixel ratio, and in the direction the
    // application had when it was asked for, whatever the direction is when
    // it is drawn.
    void arrowIsTheStyles_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QIcon::Mode>("mode");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("16") << 16 << 1.0 << QIcon::Normal << Qt::LeftToRight;
        QTest::newRow("between sizes") << 20 << 1.0 << QIcon::Normal << Qt::LeftToRight;
        QTest::newRow("disabled") << 16 << 1.0 << QIcon::Disabled << Qt::LeftToRight;
        QTest::newRow("scaled screen") << 16 << 2.0 << QIcon::Normal << Qt::LeftToRight;
        QTest::newRow("scaled by half again") << 13 << 1.5 << QIcon::Active << Qt::LeftToRight;
        QTest::newRow("right to left") << 16 << 1.0 << QIcon::Normal << Qt::RightToLeft;
    }
    void arrowIsTheStyles() {
        QFETCH(int, size);
        QFETCH(qreal, ratio);
        QFETCH(QIcon::Mode, mode);
        QFETCH(Qt::LayoutDirection, direction);
        const QStyle *base = baseStyle();
        QVERIFY2(base, "the application's style is not the deferring one");
        QGuiApplication::setLayoutDirection(direction);
        const QIcon expected = base->standardIcon(kArrow);
        const QIcon deferred = QApplication::style()->standardIcon(kArrow);
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);

        QVERIFY(!deferred.isNull());
        QCOMPARE(deferred.availableSizes(), expected.availableSizes());
        QCOMPARE(deferred.actualSize(QSize(size, size)), expected.actualSize(QSize(size, size)));
        const QImage got = drawn(deferred, size, ratio, mode);
        QVERIFY(!got.isNull());
        QCOMPARE(got, drawn(expected, size, ratio, mode));
        QCOMPARE(got.devicePixelRatio(), drawn(expected, size, ratio, mode).devicePixelRatio());
        if (direction == Qt::RightToLeft) // the case tells the directions apart
            QVERIFY(got != drawn(base->standardIcon(kArrow), size, ratio, mode));
    }

    // What the user sees of a menu bar too narrow for its menus: the button
    // that leads to the rest, drawn as with the style's own arrow.
    void narrowMenuBarShowsTheArrow() {
        NarrowMenuBar bar;
        bar.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar.window));
        QToolButton *button = bar.extension();
        QVERIFY(button);
        QTRY_VERIFY(button->isVisible());
        const QImage ours = button->grab().toImage();
        button->setIcon(baseStyle()->standardIcon(kArrow, nullptr, bar.window.menuBar()));
        QCOMPARE(ours, button->grab().toImage());
        button->setIcon(QIcon());
        QVERIFY(ours != button->grab().toImage()); // the arrow is drawn at all
    }
};

QUILLNEST_TEST_MAIN(TestExtensionIcon)
#include "tst_extensionicon.moc"
