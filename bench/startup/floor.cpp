// The floor any Qt Widgets program pays: an application object and one
// plain window, shown. With --text the window also shows one line of text,
// the floor of a program that draws any text at all: that alone loads
// fontconfig, FreeType and HarfBuzz.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Qt floor"));
    window.resize(334, 216);
    if (app.arguments().contains(QStringLiteral("--text")))
        (new QLabel(QStringLiteral("One line of text"), &window))->move(10, 10);
    window.show();
    return app.exec();
}
