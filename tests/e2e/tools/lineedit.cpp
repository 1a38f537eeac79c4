// lineedit: a Qt window with one line edit, as a target for typed text. It
// takes the title given, and on Return prints the field's text to stdout,
// with no end of line, and ends.
#include <QApplication>
#include <QLineEdit>
#include <cstdio>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: lineedit TITLE\n", stderr);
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
    field.show();
    return app.exec();
}
