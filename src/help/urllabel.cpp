#include "help/urllabel.h"

#include "help/linkcolour.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QUrl>
#include <utility>

namespace {
constexpr QColor kNavy(0x00, 0x00, 0x80);

// What a screen reader is told: a link, named by its text in one line, that
// can be pressed.
class AccessibleUrlLabel : public QAccessibleWidget {
public:
    explicit AccessibleUrlLabel(UrlLabel *label)
        : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString name = QAccessibleWidget::text(t);
            if (!name.isEmpty())
                return name;
            return label()->text().simplified();
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override {
        if (action == pressAction())
            label()->click();
    }

private:
    UrlLabel *label() const { return static_cast<UrlLabel *>(widget()); }
};

QAccessibleInterface *accessibleUrlLabel(const QString &className, QObject *object) {
    if (className == QLatin1String("UrlLabel") && object && object->isWidgetType())
        return new AccessibleUrlLabel(static_cast<UrlLabel *>(object));
    return nullptr;
}
} // namespace

UrlLabel::UrlLabel(QWidget *parent)
    : QLabel(parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleUrlLabel);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setCursor(Qt::PointingHandCursor);
    // A link the keyboard cannot reach is no link for many users.
    setFocusPolicy(Qt::StrongFocus);
    setFontColor(kNavy);
}

void UrlLabel::setFontColor(const QColor &color) {
    m_color = color;
    applyColor();
}

void UrlLabel::applyColor() {
    // Setting the palette raises a palette change of its own.
    if (m_coloring)
        return;
    m_coloring = true;
    QPalette colored = palette();
    colored.setColor(QPalette::WindowText,
                     readableLinkColour(m_color, colored.color(QPalette::Window)));
    setPalette(colored);
    m_coloring = false;
}

void UrlLabel::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColor();
}

void UrlLabel::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        click();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void UrlLabel::paintEvent(QPaintEvent *event) {
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.backgroundColor = palette().color(QPalette::Window);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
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
        click();
}

void UrlLabel::click() {
    Q_EMIT clicked();
    if (URL.isEmpty())
        return;
    // A failure shows nothing: the next click simply tries again.
    const QUrl address(URL);
    LastClickOK = opener()(address);
}
