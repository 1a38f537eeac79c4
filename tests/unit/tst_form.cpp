#include "formfixture.h"
#include "testmain.h"

#include <QContextMenuEvent>
#include <QFontInfo>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTabWidget>
#include <QToolTip>

namespace {
enum class Menu { Tray, AddToClipboard, File, Help, EditBox };
} // namespace
Q_DECLARE_METATYPE(Menu)

class TestForm : public QObject {
    Q_OBJECT

    FormFixture f;

private Q_SLOTS:
    void init() { f.open(); }
    void cleanup() { f.close(); }

    void captionAndApplicationTitle() {
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Quillnest - Ver 1.0"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Quillnest"));
        // A display name would make Qt append " — Quillnest" to the caption.
        QVERIFY(QGuiApplication::applicationDisplayName() == QGuiApplication::applicationName());
        QVERIFY(!f.form->windowIcon().isNull());
    }

    void clientAreaAndCentring() {
        QCOMPARE(f.form->centralWidget(), f.form->PageControl1);
        QCOMPARE(f.form->PageControl1->size(), QSize(334, 196));
        // Decorations are unknown until the window is mapped, so the frame may
        // be off centre by their size, never by more.
        const QPoint screenCentre = f.form->screen()->availableGeometry().center();
        const QRect frame = f.form->frameGeometry();
        const QPoint offset = frame.center() - screenCentre;
        const QSize decorations = frame.size() - f.form->size();
        QVERIFY2(qAbs(offset.x()) <= decorations.width() &&
                     qAbs(offset.y()) <= decorations.height(),
                 qPrintable(QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y())));
    }

    void pages() {
        QCOMPARE(f.form->PageControl1->count(), 2);
        QCOMPARE(f.form->PageControl1->tabText(0), QStringLiteral("Main"));
        QCOMPARE(f.form->PageControl1->tabText(1), QStringLiteral("Instructions"));
        QCOMPARE(f.form->PageControl1->currentWidget(), f.form->TabSheet1);
    }

    // The commands stand one under another in their panel, each whole and
    // none over the next, in the order a user works down them.
    void mainPageControls() {
        const std::pair<QWidget *, QString> controls[] = {
            {f.form->addbutton, QStringLiteral("Add to List")},
            {f.form->toaddedit, QString()},
            {f.form->removebutton, QStringLiteral("Remove Selected")},
            {f.form->Button1, QStringLiteral("Delete Full List")}};
        int bottomAbove = -1;
        for (const auto &[control, text] : controls) {
            QCOMPARE(control->parentWidget(), f.form->Panel2);
            QVERIFY2(f.form->Panel2->rect().contains(control->geometry()),
                     qPrintable(control->objectName()));
            QVERIFY2(control->geometry().top() > bottomAbove, qPrintable(control->objectName()));
            bottomAbove = control->geometry().bottom();
            if (auto *button = qobject_cast<QPushButton *>(control))
                QCOMPARE(button->text(), text);
        }
    }

    // The commands keep the left edge at a fixed width; the list takes the
    // rest of the page, inside its panel's bevel.
    void mainPageSplit() {
        const QSize page = f.form->TabSheet1->size();
        QCOMPARE(f.form->Panel2->geometry(), QRect(0, 0, 105, page.height()));
        QCOMPARE(f.form->Panel1->geometry(), QRect(105, 0, page.width() - 105, page.height()));
        QCOMPARE(f.form->listbox->geometry(), f.form->Panel1->rect().adjusted(1, 1, -1, -1));

        f.form->resize(f.form->size() + QSize(100, 50));
        QTRY_COMPARE(f.form->Panel2->width(), 105);
        QTRY_COMPARE(f.form->Panel1->width(), f.form->TabSheet1->width() - 105);
    }

    // Each control's hint shows when the pointer rests on it, its line
    // breaks as line breaks. The words are the translations' business.
    void hints_data() {
        QTest::addColumn<QString>("name");
        for (const char *name : {"listbox", "toaddedit", "addbutton", "removebutton", "Button1"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void hints() {
        QFETCH(QString, name);
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        auto *control = f.form->findChild<QWidget *>(name);
        QVERIFY(control);
        const QString hint = control->toolTip();
        QVERIFY(!hint.isEmpty());
        QVERIFY(!hint.contains(u'\r'));

        const QPoint centre = control->rect().center();
        QHelpEvent rest(QEvent::ToolTip, centre, control->mapToGlobal(centre));
        QApplication::sendEvent(control, &rest);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), hint);
        QToolTip::hideText();
    }

    void tabOrderOfTheMainPage() {
        f.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        f.form->listbox->setFocus();
        const QWidget *expected[] = {f.form->toaddedit, f.form->addbutton, f.form->removebutton,
                                     f.form->Button1};
        for (const QWidget *next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void menus() {
        QStringList menuTitles;
        for (QAction *a : f.form->MainMenu1->actions())
            menuTitles << a->text();
        QCOMPARE(menuTitles, QStringList({"File", "Help"}));

        auto texts = [](const QList<QAction *> &actions) {
            QStringList out;
            for (QAction *a : actions)
                out << a->text();
            return out;
        };
        QCOMPARE(texts(f.form->file1->actions()),
                 QStringList({"Load List", "Save List", "Save and Exit"}));
        QCOMPARE(texts(f.form->Help1->actions()), QStringList({"Instructions", "About"}));
        QCOMPARE(texts(f.form->PopupMenu->actions()),
                 QStringList({"Restore", "Add to Clipboard", "About", "Save and Exit"}));
        QCOMPARE(f.form->PopupMenu->actions().at(1), f.form->AddtoClipboard1);
        QCOMPARE(f.form->PopupMenu->defaultAction(), f.form->restorebutton);
    }

    // A menu opens as a window of its own, which takes no font from the
    // window: each must still be drawn in the window's family, not in the
    // platform's default, which may be any face (where Liberation is the
    // only font, fontconfig's sans serif is Liberation Mono).
    void menusInTheWindowsFamily_data() {
        QTest::addColumn<Menu>("menu");
        QTest::newRow("tray menu, which --menu and --paste open too") << Menu::Tray;
        QTest::newRow("Add to Clipboard") << Menu::AddToClipboard;
        QTest::newRow("File") << Menu::File;
        QTest::newRow("Help") << Menu::Help;
        QTest::newRow("edit box's context menu") << Menu::EditBox;
    }
    void menusInTheWindowsFamily() {
        QFETCH(Menu, menu);
        f.fill({"a snippet"});
        QPointer<QMenu> opened;
        switch (menu) {
        case Menu::Tray:
            opened = f.form->PopupMenu;
            break;
        case Menu::AddToClipboard:
            opened = f.form->AddtoClipboard1->subentries();
            break;
        case Menu::File:
            opened = f.form->file1;
            break;
        case Menu::Help:
            opened = f.form->Help1;
            break;
        case Menu::EditBox: {
            QLineEdit *box = f.form->toaddedit;
            const QPoint at = box->rect().center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
            QCoreApplication::sendEvent(box, &event);
            opened = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            break;
        }
        }
        QVERIFY(opened);
        const auto closeIt = qScopeGuard([&opened] {
            if (opened && opened->isVisible())
                opened->close();
        });

        const QFont window = f.form->font();
        const QFontInfo drawn(opened->font());
        QCOMPARE(drawn.family(), QFontInfo(window).family());
        QVERIFY(!drawn.fixedPitch());
        // Asked for by name, not found by chance.
        QCOMPARE(opened->font().family(), window.family());
    }

    void startsEmpty() {
        QCOMPARE(f.form->listbox->count(), 0);
        QVERIFY(f.form->toaddedit->text().isEmpty());
        QCOMPARE(submenucount, 0);
        QVERIFY(!exitrequested);
        // With no sub-entries "Add to Clipboard" is a plain entry that opens nothing.
        QCOMPARE(f.form->AddtoClipboard1->menu(), nullptr);
    }
};

QUILLNEST_TEST_MAIN(TestForm)
#include "tst_form.moc"
