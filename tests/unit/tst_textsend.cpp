// A paste of a copied text on Wayland: the program writes the text into the
// pipe the compositor hands over. It must never wait on the reader, nor die
// where the reader has gone (SIGPIPE's default ends the process, this test's
// as it would the program's).

#include "snippets/textsend.h"
#include "testmain.h"

#include <QByteArray>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// A pipe holds 64 KiB by default: a blocking write of more would wait for
// the reader, and hang this test.
constexpr qsizetype kMoreThanAPipeHolds = 1024 * 1024;
constexpr qsizetype kReadChunk = 4096;
// Each round lets the sender fill the pipe again, so the text needs far
// fewer rounds than this.
constexpr qsizetype kSpareRounds = 8;

enum class Reader { ReadsAll, GoneBefore, GoneMidway };

struct Pipe {
    int read = -1;
    int write = -1;
};

struct ReadResult {
    QByteArray text;
    bool ended = false;
};

// Reads what the pipe holds, then lets the program's event loop run, as a
// paste that takes its time does, until the end of the text.
ReadResult readWhileTheProgramRuns(int fd, qsizetype expected) {
    ReadResult result;
    char buffer[kReadChunk];
    for (qsizetype round = 0; round < expected / kReadChunk + kSpareRounds && !result.ended;
         ++round) {
        ssize_t n = 0;
        while ((n = read(fd, buffer, sizeof buffer)) > 0)
            result.text.append(buffer, n);
        result.ended = n == 0;
        QCoreApplication::processEvents();
    }
    return result;
}

bool isOpen(int fd) {
    return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}
} // namespace

Q_DECLARE_METATYPE(Reader)

class TestTextSend : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void paste_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Reader>("reader");
        const QByteArray snippet = QByteArrayLiteral("a snippet \xC3\xBC");
        const QByteArray large(kMoreThanAPipeHolds, 'x');
        QTest::newRow("empty snippet") << QByteArray() << Reader::ReadsAll;
        QTest::newRow("fits into the pipe") << snippet << Reader::ReadsAll;
        QTest::newRow("more than the pipe holds: the rest as it is read")
            << large << Reader::ReadsAll;
        QTest::newRow("reader gone") << snippet << Reader::GoneBefore;
        QTest::newRow("reader gone, more than the pipe holds") << large << Reader::GoneBefore;
        QTest::newRow("reader gone halfway") << large << Reader::GoneMidway;
    }
    void paste() {
        QFETCH(QByteArray, text);
        QFETCH(Reader, reader);
        int fds[2];
        QVERIFY(pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0);
        const Pipe pipe{fds[0], fds[1]};
        // The sender sets its own end non-blocking: the compositor hands
        // over a plain one.
        QVERIFY(fcntl(pipe.write, F_SETFL, 0) == 0);
        if (reader == Reader::GoneBefore)
            close(pipe.read);

        QObject program;
        sendText(pipe.write, text, &program);

        if (reader == Reader::ReadsAll) {
            const ReadResult result = readWhileTheProgramRuns(pipe.read, text.size());
            QVERIFY2(result.ended, "the sender never closed its end");
            QCOMPARE(result.text.size(), text.size());
            QCOMPARE(result.text, text);
            close(pipe.read);
        } else if (reader == Reader::GoneMidway) {
            char buffer[kReadChunk];
            QVERIFY(read(pipe.read, buffer, sizeof buffer) > 0);
            close(pipe.read);
            QCoreApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(!isOpen(pipe.write), "the sender kept the pipe open");
        QVERIFY2(program.children().isEmpty(), "a finished send is still there");
    }
};

QUILLNEST_TEST_MAIN(TestTextSend)
#include "tst_textsend.moc"
