/*
 * Checks that Qt's own texts follow a given locale and that the window's texts pass through
 * translation. The first test loads Qt's translations, asks for one known text and takes the
 * translators out again before the next row. The second installs a translator that marks the texts
 * of one context, opens the form, collects its texts and looks for one without the mark. That
 * translator has to be in place before the form opens, and a second opening without it checks the
 * English.
 */
#include "app/qttranslations.h"
#include "formfixture.h"
#include "help/urllabel.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTranslator>

namespace {
// A translation that marks every text it is asked for in the window's
// context, so a text that bypasses translation shows up unmarked.
class MarkingTranslator : public QTranslator {
public:
    // Two bytes in UTF-8, so both uses convert it with fromUtf8().
    static constexpr char kMark[] = "\u00bb";
    // "Add to List" comes back with the mark in front. A null string tells Qt that there is no
    // translation here, so texts of other contexts stay as they are, and an empty source does not
    // turn into a bare mark.
    QString translate(const char *context, const char *sourceText, const char *,
                      int) const override {
        if (qstrcmp(context, "TForm1") != 0 || !sourceText || !*sourceText)
            return QString();
        return QString::fromUtf8(kMark) + QString::fromUtf8(sourceText);
    }
    // The base class calls a translator without a loaded catalogue empty, and installTranslator()
    // reports failure for such a one. This one makes its texts in code.
    bool isEmpty() const override { return false; }
};
} // namespace

// Qt's own texts follow the desktop's language; a language Qt has no
// translation for leaves them in English.
class TestTranslations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void qtTextsFollowTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("German") << "de_DE" << true << "Abbrechen";
        QTest::newRow("French") << "fr_FR" << true << "Annuler";
        // English expects false just like a language without a translation: in both cases the
        // source text is already the wanted result.
        QTest::newRow("English") << "en_US" << false << "Cancel";
        QTest::newRow("no translation") << "tlh" << false << "Cancel";
    }
    void qtTextsFollowTheLocale() {
        QFETCH(QString, locale);
        QFETCH(bool, found);
        QFETCH(QString, cancel);
        QCOMPARE(loadQtTranslations(qApp, QLocale(locale)), found);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
        // The next row starts from Qt's English.
        for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
            // findChildren() returns a list of its own, so deleting inside the loop does not
            // disturb it. It finds only translators that have qApp as an ancestor, so the loader
            // has to parent them there.
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }

    // Every text of the window, its menus and its hints goes through the
    // translation; with none installed the English stays as designed.
    void windowTextsAreTranslatable() {
        // Declared before the fixture, so it outlives the form that asks it for texts.
        MarkingTranslator marking;
        QCoreApplication::installTranslator(&marking);
        FormFixture f;
        f.open();
        TForm1 *form = f.form.get();
        form->Instructions1->trigger();
        const QString mark = QString::fromUtf8(MarkingTranslator::kMark);
        QStringList texts{form->windowTitle(),
                          form->PageControl1->tabText(0),
                          form->PageControl1->tabText(1),
                          form->RadioGroup1->title(),
                          form->zcURLLabel1->text(),
                          form->zcURLLabel1->toolTip(),
                          form->listbox->toolTip(),
                          form->toaddedit->toolTip(),
                          form->listbox->accessibleName(),
                          form->toaddedit->accessibleName(),
                          form->instructionsmemo->accessibleName()};
        // Buttons without text are skipped, as they could never start with the mark.
        for (QAbstractButton *button : form->findChildren<QAbstractButton *>()) {
            if (!button->text().isEmpty())
                texts << button->text();
        }
        // Direct children of AddtoClipboard1 are exempt, as are separators and actions without
        // text. Any other action has to carry the mark.
        for (QAction *action : form->findChildren<QAction *>()) {
            if (!action->text().isEmpty() && !action->isSeparator() &&
                action->parent() != form->AddtoClipboard1)
                texts << action->text();
        }
        form->gettingstartedradio->click();
        texts << form->instructionsmemo->toPlainText();
        // The texts are copies, so the form can go before they are checked. A failing QVERIFY2
        // returns at once and would skip the closing and the removal if they came later.
        f.close();
        QCoreApplication::removeTranslator(&marking);
        for (const QString &text : texts)
            QVERIFY2(
                text.startsWith(mark),
                qPrintable(QStringLiteral("[%1] in %2").arg(text, texts.join(QLatin1Char('|')))));

        f.open();
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Quillnest - Ver 1.0"));
        QCOMPARE(f.form->addbutton->text(), QStringLiteral("Add to List"));
        f.close();
    }
};

QUILLNEST_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"
