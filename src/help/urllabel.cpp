#include "help/urllabel.h"

#include "app/application.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>
#include <utility>

namespace {
constexpr QColor kNavy(0x00, 0x00, 0x80);
}

UrlLabel::UrlLabel(QWidget *parent)
    : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    setFontColor(kNavy);
}

void UrlLabel::setFontColor(const QColor &color) {
    QPalette colored = palette();
    colored.setColor(QPalette::WindowText, color);
    setPalette(colored);
}

UrlLabel::Opener &UrlLabel::opener() {
    static Opener seam(&QDesktopServices::openUrl);
    return seam;
}

void UrlLabel::mousePressEvent(QMouseEvent *event) {
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

// Like a button, the click lands on release, and only when the pointer is
// still over the label: dragging off it is the user changing their mind.
void UrlLabel::mouseReleaseEvent(QMouseEvent *event) {
    const bool wasPressed = std::exchange(m_pressed, false);
    event->accept();
    if (wasPressed && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
        Application::guard([this] { click(); });
}

void UrlLabel::click() {
    Q_EMIT clicked();
    if (URL.isEmpty())
        return;
    // A failure shows nothing: the next click simply tries again.
    const QUrl address(URL);
    LastClickOK = opener()(address);
}
