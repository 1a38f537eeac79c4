#include "app/application.h"
#include "app/form1.h"

int main(int argc, char **argv) {
    Application app(argc, argv);
    TForm1 form;
    form.show();
    return app.exec();
}
