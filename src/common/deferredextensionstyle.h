#pragma once

#include <QProxyStyle>

// The application's style as it is, but for the arrow of the button that
// a menu bar too narrow for its menus shows: that icon is made the first time
// it is needed. Every menu bar asks for it when it is made, and the style
// reads it from picture files whose format it guesses, which loads every
// image-format plugin, at each start, for a button that seldom shows.
//
// Give it the style the application has: it then takes that style's place,
// palette and all, and owns it.
class DeferredExtensionStyle : public QProxyStyle {
    Q_OBJECT

public:
    explicit DeferredExtensionStyle(QStyle *base);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
