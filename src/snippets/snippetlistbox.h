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

    // Adds a line at the end. While a batch is alive the line waits, and the
    // batch's lines go in together when it ends: each insertion on its own
    // makes the view catch up with the model, a cost per line that a list
    // file of a million lines multiplies.
    void appendLine(const QString &text);
    // The text of a line, waiting or in the list.
    QString line(qsizetype row) const;

    class Batch {
    public:
        explicit Batch(SnippetListBox *list);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        SnippetListBox *m_list;
    };

Q_SIGNALS:
    void userSelected();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_batches = 0;
    QStringList m_waiting;
};
