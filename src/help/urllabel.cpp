#include "help/urllabel.h"

#include "help/linkcolour.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDesktopServices>
#include <QHash>
#include <QImage>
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

QColor mostCommonColour(const QImage &image) {
    QHash<QRgb, int> counts;
    QRgb common = 0;
    int most = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int count = ++counts[line[x]];
            if (count > most) {
                most = count;
                common = line[x];
            }
        }
    }
    return QColor::fromRgb(common);
}

// The colour a widget is drawn on: what its parents paint behind it, each
// as its style paints it. That need not be the window colour of the palette:
// a style may draw a tab page lighter, for one.
QColor colourBehind(const QWidget *widget) {
    QList<QWidget *> painters;
    for (QWidget *w = widget->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
        painters.prepend(w);
    if (painters.isEmpty() || widget->size().isEmpty())
        return widget->palette().color(QPalette::Window);
    QImage canvas(widget->size(), QImage::Format_RGB32);
    canvas.fill(painters.first()->palette().color(QPalette::Window));
    for (QWidget *w : painters)
        w->render(&canvas, QPoint(), QRegion(QRect(widget->mapTo(w, QPoint()), widget->size())),
                  QWidget::RenderFlags());
    return mostCommonColour(canvas);
}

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
    // Until it shows, its parents may not be laid out or styled yet: the
    // window colour stands in for what they will paint.
    const QColor background =
        isVisible() ? colourBehind(this) : colored.color(QPalette::Window);
    colored.setColor(QPalette::WindowText, readableLinkColour(m_color, background));
    setPalette(colored);
    m_coloring = false;
}

void UrlLabel::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        applyColor();
}

void UrlLabel::showEvent(QShowEvent *event) {
    QLabel::showEvent(event);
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
