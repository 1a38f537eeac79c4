// The floor any Qt Widgets program pays: an application object and one
// plain window, shown. Quillnest's start-up is measured against this.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Qt floor"));
    window.resize(334, 216);
    window.show();
    return app.exec();
}
