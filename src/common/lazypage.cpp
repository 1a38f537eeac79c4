#include "common/lazypage.h"

#include <QEvent>
#include <QWidget>
#include <utility>

LazyPage::LazyPage(QWidget *page, std::function<void()> build)
    : QObject(page)
    , watched(page)
    , builder(std::move(build)) {
    page->installEventFilter(this);
    QAccessible::installActivationObserver(this);
}

LazyPage::~LazyPage() {
    QAccessible::removeActivationObserver(this);
}

void LazyPage::fill() {
    if (done)
        return;
    done = true; // once, even if building shows the page
    watched->removeEventFilter(this);
    builder();
    // Widgets made inside a page that shows already stay hidden until shown;
    // inside a hidden page, showing them only lets them appear with it.
    for (QWidget *child : watched->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide))
            child->show();
    }
}

bool LazyPage::eventFilter(QObject *object, QEvent *event) {
    // The show event comes while the page is being made visible, before a
    // tab widget hands the focus to the first control of the page.
    if (object == watched && event->type() == QEvent::Show)
        fill();
    return QObject::eventFilter(object, event);
}

void LazyPage::accessibilityActiveChanged(bool active) {
    if (active)
        fill();
}
