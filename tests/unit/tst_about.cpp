/*
 * Tests the About box as the main form's two commands show it, the reader of the system
 * information on it, and the outline frames that lead from the pointer to the dialog. The box is
 * modal, so its tests go through runAbout(), which runs a callback inside the box's event loop;
 * the callback copies what it sees into locals and closes the box, and the checks follow once it
 * is gone. init() installs a numbered information source before it opens the form, so read counts
 * start from zero for each test. The remaining tests call the functions directly with made-up
 * files, rectangles and colours.
 */
#include "formfixture.h"
#include "stubopener.h"
#include "testmain.h"

#include "help/aboutbox.h"
#include "help/explode.h"
#include "help/helplinks.h"
#include "help/linkcolour.h"
#include "help/systeminfo.h"
#include "help/urllabel.h"

#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace {
// Time a box may stay open. If it runs out first, the box is closed and runAbout() returns false.
constexpr int kWatchdogMs = 5000;

// Feeds the About box numbered system information and counts the reads.
struct CountingSource {
    int reads = 0;
    // The lambda holds a pointer to this object, so the object must stay at one address while the
    // override is installed. It comes after reads so that the counter is set before the lambda
    // could be called.
    const AboutBox::SystemInfoSource::Override numbered{
        AboutBox::systemInfoSource(), [this] {
            // Counted before the texts are built, so the first read says "1 KB" and "Test OS 1".
            // Both texts of one read carry the same number, which lets a test tell whether they
            // were read together.
            ++reads;
            return SystemInfo{QStringLiteral("Memory available: %1 KB").arg(reads),
                              QStringLiteral("Test OS %1 on Test CPU").arg(reads)};
        }};
};

// A missing label gives a text that names it, such as "<no memory>", so the test fails on a
// readable comparison instead of crashing on a null pointer.
QString labelText(const QDialog *dialog, const char *name) {
    const auto *label = dialog->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}
} // namespace

// Qt Test runs the private slots: init() and cleanup() around each test and each data row, and a
// slot ending in _data to fill the table of the test it is named after. Helpers stay out of the
// slots section, or they would be run as tests.
class TestAbout : public QObject {
    Q_OBJECT

    FormFixture f;
    CountingSource *source = nullptr;

    // Runs the About command; `inside` gets the modal dialog while it shows
    // and must close it. Returns whether it showed, closed in time and was
    // destroyed once closed.
    bool runAbout(QAction *command, const std::function<void(QDialog *)> &inside) {
        // Turns null by itself when the dialog is destroyed, which tells a destroyed box from a
        // hidden one. It is null as well if no box ever came up, so found is kept apart from it.
        QPointer<QDialog> seen;
        bool found = false;
        // Queued before the command runs, because trigger() does not return while the modal box is
        // open. The timer fires in the box's own event loop, where the box is the active modal
        // widget.
        QTimer::singleShot(0, this, [&] {
            seen = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            found = !seen.isNull();
            if (found)
                inside(seen);
        });
        // Whatever goes wrong, the modal loop must not hang the suite.
        QTimer watchdog;
        // The result depends on this: a single-shot timer is inactive once it has fired, and the
        // return value below reads that as a box that was not closed in time.
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, this, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        watchdog.start(kWatchdogMs);
        command->trigger();
        return found && seen.isNull() && watchdog.isActive();
    }

private Q_SLOTS:
    void init() {
        // Comes before the form opens, so a read made while the form is being set up would be
        // counted too, and the test that expects no reads at that point would notice.
        source = new CountingSource;
        f.open();
    }
    void cleanup() {
        // The reverse of init(): the form is closed while the source it may ask is still alive.
        f.close();
        delete source;
    }

    // The command column holds the object name of a QAction on the form, so one test body serves
    // both menus and all three ways of closing.
    void fieldsAndClosing_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("key"); // 0: the caption's close button
        QTest::newRow("Help menu, Enter") << "About1" << int(Qt::Key_Return);
        QTest::newRow("tray menu, Esc") << "About2" << int(Qt::Key_Escape);
        QTest::newRow("Help menu, close button") << "About1" << 0;
    }
    // The callback only collects; the comparisons wait until the box has gone. A failing QCOMPARE
    // returns from the function it stands in, so inside the callback it would skip the closing and
    // leave the box to the watchdog.
    void fieldsAndClosing() {
        QFETCH(QString, command);
        QFETCH(int, key);
        auto *action = f.form->findChild<QAction *>(command);
        QVERIFY(action);

        QString title, appname, version, description, jump, jumpUrl, memory, platform;
        bool modal = false, bigBold = false, hasIcon = false, centred = false;
        QStringList buttons;
        bool okIsDefault = false;
        const bool gone = runAbout(action, [&](QDialog *d) {
            title = d->windowTitle();
            modal = d->isModal() && d->windowModality() == Qt::ApplicationModal;
            const auto *name = d->findChild<QLabel *>(QStringLiteral("appname"));
            appname = name->text();
            // QFontInfo gives the size in pixels even for a font set in points, where
            // QFont::pixelSize() is -1. With a dialog font of 13 pixels the name needs at least
            // 27.
            bigBold = name->font().bold() &&
                      QFontInfo(name->font()).pixelSize() > 2 * QFontInfo(d->font()).pixelSize();
            const auto *icon = d->findChild<QLabel *>(QStringLiteral("icon"));
            hasIcon = icon && !icon->pixmap().isNull() && !d->windowIcon().isNull();
            version = labelText(d, "version");
            description = labelText(d, "description");
            const auto *link = d->findChild<UrlLabel *>(QStringLiteral("jump"));
            jump = link->text();
            jumpUrl = link->URL;
            memory = labelText(d, "memory");
            platform = labelText(d, "platform");
            for (const QPushButton *b : d->findChildren<QPushButton *>()) {
                buttons << b->text();
                // Keeps the state of the last button seen. The later check that the texts are
                // exactly "OK" makes that the OK button.
                okIsDefault = b->isDefault();
            }
            const QPoint offset = d->frameGeometry().center() -
                                  QGuiApplication::primaryScreen()->availableGeometry().center();
            // The box may be off centre by as much as the window frame adds, plus a pixel for
            // rounding. A 320x240 box in a 330x270 frame may be off by 11 pixels across and 31
            // down; without a frame, by one pixel each way.
            const QSize decorations = d->frameGeometry().size() - d->size();
            centred = qAbs(offset.x()) <= decorations.width() + 1 &&
                      qAbs(offset.y()) <= decorations.height() + 1;
            // The key goes to the dialog and not to a button: QDialog turns Enter into a click on
            // the default button, and Esc into reject().
            if (key)
                QTest::keyClick(d, Qt::Key(key));
            else
                d->close();
        });

        QVERIFY2(gone, "the dialog was still there after the command returned");
        QCOMPARE(title, QStringLiteral("About Quillnest"));
        QVERIFY(modal);
        QCOMPARE(appname, QStringLiteral("Quillnest"));
        QVERIFY(bigBold);
        QVERIFY(hasIcon);
        QVERIFY2(version.contains(QLatin1String("1.0")), qPrintable(version));
        QCOMPARE(description,
                 QStringLiteral("Quillnest keeps track of often used snippets of text, and allows "
                                "you a way to quickly copy and paste them where you need them."));
        QCOMPARE(jump, QString::fromLatin1(kProductPage));
        QCOMPARE(jumpUrl, QString::fromLatin1(kProductPage));
        // The 1 here and in the platform below shows that both come from the same, first read.
        QCOMPARE(memory, QStringLiteral("Memory available: 1 KB"));
        QCOMPARE(platform, QStringLiteral("Test OS 1 on Test CPU"));
        QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
        QVERIFY(okIsDefault);
        QVERIFY(centred);
    }

    // While the box is open nothing else takes input: it offers nothing to
    // minimize or maximize, and a window manager that minimizes it anyway
    // sees it come straight back.
    void boxStaysInSight() {
        Qt::WindowFlags flags;
        bool fixedSize = false, cameBack = false;
        const bool gone = runAbout(f.form->About1, [&](QDialog *d) {
            flags = d->windowFlags();
            fixedSize = d->minimumSize() == d->maximumSize();
            d->setWindowState(Qt::WindowMinimized);
            // The box may come back only in a later event, so this keeps the event loop turning
            // while it waits.
            cameBack = QTest::qWaitFor([d] { return !d->isMinimized() && d->isVisible(); });
            d->close();
        });
        QVERIFY(gone);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(fixedSize);
        QVERIFY(cameBack);
    }

    // Both shows happen in one test, with no init() between them, so the counter runs on. A box
    // that kept its old texts would show 1 twice, and one that read once per label would pair 1
    // with 2.
    void freshSystemInformationAtEachShow() {
        QCOMPARE(source->reads, 0); // nothing is read until the box shows
        QStringList shown;
        for (int i = 0; i < 2; ++i) {
            QVERIFY(runAbout(f.form->About1, [&](QDialog *d) {
                shown << labelText(d, "memory") + QLatin1Char('|') + labelText(d, "platform");
                d->accept();
            }));
        }
        QCOMPARE(shown, QStringList({"Memory available: 1 KB|Test OS 1 on Test CPU",
                                     "Memory available: 2 KB|Test OS 2 on Test CPU"}));
    }

    void linkInTheBoxOpensTheProductPage() {
        // Must exist before the click, so that the address ends up in its list and not with the
        // real desktop.
        StubOpener desktop;
        QVERIFY(runAbout(f.form->About1, [&](QDialog *d) {
            QTest::mouseClick(d->findChild<UrlLabel *>(QStringLiteral("jump")), Qt::LeftButton);
            d->accept();
        }));
        QCOMPARE(desktop.opened, QList<QUrl>{QUrl(QString::fromLatin1(kProductPage))});
    }

    void fromTheTrayTheMainWindowStaysHidden() {
        f.form->hide();
        // Starts as true, so that a callback that never ran cannot pass for a hidden window.
        bool mainShown = true;
        QVERIFY(runAbout(f.form->About2, [&](QDialog *d) {
            mainShown = f.form->isVisible();
            QTest::keyClick(d, Qt::Key_Escape);
        }));
        QVERIFY(!mainShown);
        // Checked again because closing the box must not bring the main window up either.
        QVERIFY(!f.form->isVisible());
    }

    void readsSystemInformation_data() {
        QTest::addColumn<QByteArray>("meminfo"); // null: the file is missing
        QTest::addColumn<QByteArray>("cpuinfo");
        QTest::addColumn<QString>("memoryDigits"); // empty: unknown
        QTest::addColumn<QString>("processor");

        // Each line has a different figure, so taking the wrong one shows: 9876543 belongs to
        // MemAvailable alone.
        const QByteArray meminfo = "MemTotal:       16314484 kB\n"
                                   "MemFree:         1032884 kB\n"
                                   "MemAvailable:    9876543 kB\n"
                                   "Buffers:          512340 kB\n";
        // Two processors with the same model name, which must appear once in the result.
        const QByteArray x86 = "processor\t: 0\nvendor_id\t: GenuineIntel\n"
                               "model name\t: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\n"
                               "processor\t: 1\n"
                               "model name\t: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\n";
        const QByteArray arm = "processor\t: 0\nBogoMIPS\t: 108.00\nCPU implementer\t: 0x41\n";
        QTest::newRow("x86") << meminfo << x86 << "9876543"
                             << "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz";
        QTest::newRow("no model name: the architecture")
            << meminfo << arm << "9876543" << QSysInfo::currentCpuArchitecture();
        // MemFree is present with 500 kB, but must not be given out as the available memory: the
        // empty digits ask for "unknown".
        QTest::newRow("kernel without MemAvailable")
            << QByteArray("MemTotal: 1000 kB\nMemFree: 500 kB\n") << x86 << ""
            << "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz";
        QTest::newRow("files missing")
            << QByteArray() << QByteArray() << "" << QSysInfo::currentCpuArchitecture();
    }
    void readsSystemInformation() {
        QFETCH(QByteArray, meminfo);
        QFETCH(QByteArray, cpuinfo);
        QFETCH(QString, memoryDigits);
        QFETCH(QString, processor);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A null text writes nothing but still returns the path, which then leads to no file: that
        // is how the row with missing files works.
        auto write = [&](const char *name, const QByteArray &text) {
            const QString path = dir.filePath(QLatin1String(name));
            if (!text.isNull()) {
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
                    return QString();
            }
            return path;
        };
        const SystemInfo info =
            systemInformation(write("meminfo", meminfo), write("cpuinfo", cpuinfo));

        QVERIFY2(info.memory.startsWith(QLatin1String("Memory available: ")),
                 qPrintable(info.memory));
        if (memoryDigits.isEmpty()) {
            QVERIFY2(info.memory.endsWith(QLatin1String("unknown")), qPrintable(info.memory));
        } else {
            QString digits = info.memory;
            // Drops everything but digits, so that the grouping of thousands does not matter:
            // "9,876,543 KB" and "9876543 KB" both give 9876543.
            digits.remove(QRegularExpression(QStringLiteral("\\D")));
            QCOMPARE(digits, memoryDigits);
            QVERIFY(info.memory.endsWith(QLatin1String(" KB")));
        }
        QCOMPARE(info.platform, QSysInfo::prettyProductName() + " on " + processor);
    }

    // Called without paths, so the figures are the running machine's own. They differ between
    // machines, so the test asks only that they are there.
    void realSystemInformationIsReadable() {
        const SystemInfo info = systemInformation();
        QVERIFY2(!info.memory.endsWith(QLatin1String("unknown")), qPrintable(info.memory));
        QVERIFY(!info.platform.isEmpty());
    }

    void explodeTravelsThenGrows() {
        const QPoint pointer(40, 700);
        // The bottom edge lies at 300 + 240 - 1 = 539 and the centre at x = 659, where the small
        // outline has to land. The first frame must be narrower than 320 / 4 = 80.
        const QRect target(500, 300, 320, 240);
        const QList<QRect> frames = explodeFrames(pointer, target);
        QVERIFY(frames.size() >= 4);
        QCOMPARE(frames.first().center(), pointer);
        QVERIFY(frames.first().width() < target.width() / 4);
        QCOMPARE(frames.last(), target);

        // It lands on the bottom edge, centred, while still small...
        const auto landed = std::find_if(frames.begin(), frames.end(), [&](const QRect &r) {
            return r.bottom() == target.bottom() && r.center().x() == target.center().x();
        });
        QVERIFY(landed != frames.end());
        // The full-size last frame also meets the search condition above, so this comparison is
        // what proves that the outline landed while still small.
        QCOMPARE(landed->size(), frames.first().size());
        // ...and only grows from there, staying inside the dialog's outline.
        for (auto it = landed + 1; it != frames.end(); ++it) {
            // QRect::contains() accepts an equal rectangle, so a repeated frame passes but a
            // shrinking one fails.
            QVERIFY(it->contains(*(it - 1)));
            QVERIFY(target.contains(*it));
        }
    }

    // Every outline must show on whatever lies under it: a dark desktop, a
    // white page, the dialog itself in a dark or a light scheme.
    void explodeShowsOnAnyBackground_data() {
        QTest::addColumn<QColor>("background");
        QTest::newRow("black") << QColor(Qt::black);
        QTest::newRow("white") << QColor(Qt::white);
        QTest::newRow("mid grey") << QColor(0x77, 0x77, 0x77);
        QTest::newRow("dark scheme") << QColor(0x35, 0x35, 0x35);
        QTest::newRow("light scheme") << QColor(0xef, 0xef, 0xef);
    }
    void explodeShowsOnAnyBackground() {
        QFETCH(QColor, background);
        const QList<QRect> frames = explodeFrames(QPoint(40, 700), QRect(500, 300, 320, 240));
        // Grows to the smallest rectangle around all frames. Its top left corner is pixel 0,0 of
        // the image, which is why points are shifted by it before they are looked up.
        QRect area;
        for (const QRect &frame : frames)
            area |= frame;
        QImage screen(area.size(), QImage::Format_RGB32);
        screen.fill(background);
        // The painter is a temporary that ends with this statement, so painting is over before any
        // pixel is read.
        QPainter(&screen).drawImage(0, 0, explodeTrail(frames, area));

        const auto reads = [&](QPoint at) {
            return contrastRatio(screen.pixelColor(at - area.topLeft()), background) >=
                   kReadableContrast;
        };
        for (const QRect &frame : frames) {
            const QPoint edge(frame.center().x(), frame.top());
            // Looks at the top edge's middle and the pixel below it. One readable pixel is enough,
            // so an outline may have two tones of which one fades into the background.
            QVERIFY2(reads(edge) || reads(edge + QPoint(0, 1)),
                     qPrintable(QStringLiteral("outline %1,%2 %3x%4")
                                    .arg(frame.x())
                                    .arg(frame.y())
                                    .arg(frame.width())
                                    .arg(frame.height())));
        }
        // An outline, not a filled box: the dialog shows through.
        QCOMPARE(screen.pixelColor(frames.last().center() - area.topLeft()), background);
    }
};

// Supplies main(). The .moc file included after it holds the meta-object code that Q_OBJECT needs
// for a class defined in a source file.
QUILLNEST_TEST_MAIN(TestAbout)
#include "tst_about.moc"
