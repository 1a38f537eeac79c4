#include "app/qttranslations.h"
#include "testmain.h"

#include <QCoreApplication>
#include <QTranslator>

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
        QTest::newRow("English") << "en_US" << false << "Cancel";
        QTest::newRow("no translation") << "tlh" << false << "Cancel";
    }
    void qtTextsFollowTheLocale() {
        QFETCH(QString, locale);
        QFETCH(bool, found);
        QFETCH(QString, cancel);
        QCOMPARE(loadqttranslations(qApp, QLocale(locale)), found);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
        // The next row starts from Qt's English.
        for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
};

QUILLNEST_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"
