#pragma once

#include <QDialog>

class AboutBox;
class QFont;
struct SystemInfo;

// The dialog the About box shows: the program's icon, name, version and
// description, a link to its product page, two lines of system information
// and one "OK" button that Enter and Esc both work.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    AboutDialog(const AboutBox &settings, const SystemInfo &info, const QFont &font);
};
