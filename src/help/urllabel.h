#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

#include "common/seam.h"

class QUrl;

// A label that opens a web address in the user's browser when clicked, or
// when Enter or Space is pressed while it has the focus. Screen readers are
// told it is a link. Its colour is kept readable on what it is drawn on.
class UrlLabel : public QLabel {
    Q_OBJECT

public:
    explicit UrlLabel(QWidget *parent);

    // The text's colour; a link reads navy unless told otherwise. On a
    // background where it would not read (what its parents paint behind it),
    // a lighter or darker shade is used.
    void setFontColor(const QColor &color);

    // Opens the address as a click does.
    void click();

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
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyColor();

    QColor m_color;
    bool m_pressed = false;
    bool m_coloring = false;
};
