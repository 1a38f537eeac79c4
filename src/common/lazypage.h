#pragma once

#include <QAccessible>
#include <QObject>
#include <functional>

class QEvent;
class QWidget;

// A page whose contents are built the first time they are needed rather than
// at start: just before the page first shows, when a screen reader becomes
// active (it reads pages that are not showing), or when code asks. Until then
// the page is an empty widget.
class LazyPage : public QObject, private QAccessible::ActivationObserver {
public:
    // `build` fills `page`; it runs at most once. The object lives as long
    // as the page.
    LazyPage(QWidget *page, std::function<void()> build);
    ~LazyPage() override;

    LazyPage(const LazyPage &) = delete;
    LazyPage &operator=(const LazyPage &) = delete;

    // Builds the contents unless they are built already.
    void fill();

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void accessibilityActiveChanged(bool active) override;

    QWidget *watched;
    std::function<void()> builder;
    bool done = false;
};
