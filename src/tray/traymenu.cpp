#include "tray/traymenu.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QScreen>

namespace {
// findChild() tells these apart by their meta-objects, hence Q_OBJECT.

// QMenu only scrolls when its style says so; most desktop styles do not.
class ScrollingMenuStyle : public QProxyStyle {
    Q_OBJECT

public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override {
        if (hint == QStyle::SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// QMenu chooses an entry on the release of any button; here only the left
// one counts. A click of another button outside the menu still closes it.
class LeftButtonOnly : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const auto *menu = static_cast<QMenu *>(watched);
            if (mouse->button() != Qt::LeftButton &&
                menu->rect().contains(mouse->position().toPoint()))
                return true;
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};
// What a menu needs before it maps, on each showing.
// - Qt keeps a menu inside the whole screen; the desktop's panels lie there
//   too, and a menu opened at an icon in a panel would cover them. Placed by
//   Qt before it maps, the menu moves into the free area.
// - Window managers and compositors know a menu by its window type. Qt marks
//   a QMenu a popup menu before it has a window to write that on, and only a
//   change of the mark after that reaches the window: a menu of the menu bar
//   gets one, a menu opened on its own none. Made again now, once the window
//   is there, the mark is written.
class BeforeMapping : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show) {
            auto *menu = static_cast<QMenu *>(watched);
            if (const QScreen *screen = menu->screen())
                menu->move(keptInside(menu->geometry(), screen->availableGeometry()).topLeft());
            menu->setAttribute(Qt::WA_X11NetWmWindowTypePopupMenu, false);
            menu->setAttribute(Qt::WA_X11NetWmWindowTypePopupMenu, true);
        }
        return QObject::eventFilter(watched, event);
    }
};

template <typename Filter> void installOnce(QMenu *menu) {
    if (!menu->findChild<Filter *>(QString(), Qt::FindDirectChildrenOnly))
        menu->installEventFilter(new Filter(menu));
}
} // namespace

QRect keptInside(const QRect &rect, const QRect &area) {
    QRect kept = rect;
    if (kept.right() > area.right())
        kept.moveRight(area.right());
    if (kept.bottom() > area.bottom())
        kept.moveBottom(area.bottom());
    if (kept.left() < area.left())
        kept.moveLeft(area.left());
    if (kept.top() < area.top())
        kept.moveTop(area.top());
    return kept;
}

void makeTrayMenu(QMenu *menu) {
    if (!menu)
        return;
    installOnce<LeftButtonOnly>(menu);
    installOnce<BeforeMapping>(menu);
    if (!menu->findChild<ScrollingMenuStyle *>(QString(), Qt::FindDirectChildrenOnly)) {
        // The menu owns its style: the style goes when the menu does.
        auto *style = new ScrollingMenuStyle;
        style->setParent(menu);
        menu->setStyle(style);
    }
    for (QAction *action : menu->actions())
        makeTrayMenu(action->menu());
}

#include "traymenu.moc"
