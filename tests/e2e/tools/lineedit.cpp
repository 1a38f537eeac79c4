// lineedit: a Qt window with one line edit, as a target for typed text. It
// takes the title given, and on Return prints the field's text to stdout,
// with no end of line, and ends. Given a file too, it keeps the field's
// text there as it changes, so that a test sees a paste land without
// ending the line.
#include <QApplication>
#include <QLineEdit>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fputs("usage: lineedit TITLE [TEXT-FILE]\n", stderr);
        return 2;
    }
    QLineEdit field;
    field.setWindowTitle(QString::fromLocal8Bit(argv[1]));
    field.setMinimumWidth(300);
    QObject::connect(&field, &QLineEdit::returnPressed, &app, [&field] {
        std::fputs(field.text().toUtf8().constData(), stdout);
        std::fflush(stdout);
        QApplication::quit();
    });
    if (argc == 3) {
        const QString textFile = QString::fromLocal8Bit(argv[2]);
        // Renamed into place whole: a test never reads half a text.
        QObject::connect(&field, &QLineEdit::textChanged, &app, [textFile](const QString &text) {
            QSaveFile file(textFile);
            if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
                std::fprintf(stderr, "lineedit: cannot write %s\n", qPrintable(textFile));
        });
    }
    field.show();
    return app.exec();
}
