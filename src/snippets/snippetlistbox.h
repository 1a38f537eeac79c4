#pragma once

#include <QListWidget>

// The snippet list box. Like a classic list box it reports a "click" whenever
// the user sets the selection: a press on a line (the selected one included),
// dragging the selection with the button held, and moving it with the keyboard.
// Changes made by code report nothing.
class SnippetListBox : public QListWidget {
    Q_OBJECT

public:
    static constexpr int kLineHeight = 13;
    // A line shows at most this many characters of its snippet; the
    // clipboard still gets the whole text.
    static constexpr qsizetype kShownCharacters = 4096;

    explicit SnippetListBox(QWidget *parent = nullptr);

Q_SIGNALS:
    void userSelected();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
