#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

#include "common/seam.h"

class QUrl;

// A label that opens a web address in the user's browser when clicked.
class UrlLabel : public QLabel {
    Q_OBJECT

public:
    explicit UrlLabel(QWidget *parent);

    // The text's colour; a link reads navy unless told otherwise.
    void setFontColor(const QColor &color);

    QString URL;
    // Whether the desktop accepted the address at the last click.
    bool LastClickOK = true;

    // Hands an address to the desktop and says whether it was accepted: the
    // desktop's opener, or a test's stand-in, for every label.
    using Opener = Seam<bool(const QUrl &)>;
    static Opener &opener();

Q_SIGNALS:
    // Raised by a click before the address is opened.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void click();

    bool m_pressed = false;
};
