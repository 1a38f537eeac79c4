#include "common/deferredextensionstyle.h"

#include "common/deferredicon.h"

#include <QApplication>
#include <QPointer>
#include <QStyleOption>

DeferredExtensionStyle::DeferredExtensionStyle(QStyle *base)
    : QProxyStyle(base) {}

QIcon DeferredExtensionStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                           const QWidget *widget) const {
    // An option lives only as long as the call; without one the icon
    // follows the application's direction, kept here as it is now.
    if (standardIcon != SP_ToolBarHorizontalExtensionButton || option)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    const Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
    return QIcon(new DeferredIconEngine([proxy = QPointer<const QProxyStyle>(this),
                                         asking = QPointer<QWidget>(const_cast<QWidget *>(widget)),
                                         standardIcon, direction] {
        // A style replaced since is gone with its base; the
        // application's style draws the icon then.
        const QStyle *style = proxy ? proxy->baseStyle() : QApplication::style();
        if (QGuiApplication::layoutDirection() == direction)
            return style->standardIcon(standardIcon, nullptr, asking.data());
        QStyleOption then;
        then.direction = direction;
        return style->standardIcon(standardIcon, &then, asking.data());
    }));
}
