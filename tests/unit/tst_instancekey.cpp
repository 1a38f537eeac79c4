/*
 * Checks how a second start finds the copy that is already running and what the two say to each
 * other. instanceKey turns a program path and a display into a file name, currentDisplay supplies
 * the display for a given platform, and the encode and decode functions carry a request between
 * copies. The tests call these functions directly and compare what they return. Qt Test fills a
 * table from the slot ending in _data, then runs the slot without that ending once per row.
 */
#include "instance/instancekey.h"
#include "instance/instancemessage.h"
#include "scopedenv.h"
#include "testmain.h"

#include <QRegularExpression>

class TestInstanceKey : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row changes either the path or the display, never both, so a failing row shows which
    // part of the key went wrong.
    void sameCopy_data() {
        QTest::addColumn<QString>("pathA");
        QTest::addColumn<QString>("displayA");
        QTest::addColumn<QString>("pathB");
        QTest::addColumn<QString>("displayB");
        QTest::addColumn<bool>("same");

        // The folder is no part of the key: an installed copy and one in a home folder share it
        // when file name and display agree.
        QTest::newRow("same file, other folder") << "/usr/bin/quillnest"
                                                 << ":0"
                                                 << "/home/u/quillnest"
                                                 << ":0" << true;
        QTest::newRow("other file name") << "/usr/bin/quillnest"
                                         << ":0"
                                         << "/usr/bin/quillnest2"
                                         << ":0" << false;
        QTest::newRow("extension counts") << "/opt/quillnest"
                                          << ":0"
                                          << "/opt/quillnest.bin"
                                          << ":0" << false;
        QTest::newRow("case counts") << "/opt/quillnest"
                                     << ":0"
                                     << "/opt/Quillnest"
                                     << ":0" << false;
        QTest::newRow("other display") << "/usr/bin/quillnest"
                                       << ":0"
                                       << "/usr/bin/quillnest"
                                       << ":1" << false;
        // A blank may not stand in a key, so a key that merely turned it into an underscore would
        // give both names the same text.
        QTest::newRow("names that read alike") << "/opt/a b"
                                               << ":0"
                                               << "/opt/a_b"
                                               << ":0" << false;
        // The names are 41 characters long and differ in the last one only, so a key that just cut
        // the name at 40 would merge them.
        QTest::newRow("alike past the readable part")
            << "/opt/" + QString(40, QLatin1Char('q')) + "1"
            << ":0"
            << "/opt/" + QString(40, QLatin1Char('q')) + "2"
            << ":0" << false;
    }
    void sameCopy() {
        QFETCH(QString, pathA);
        QFETCH(QString, displayA);
        QFETCH(QString, pathB);
        QFETCH(QString, displayB);
        QFETCH(bool, same);
        // Only equality is compared, never the key's text, so the form of the key can change
        // without touching the table.
        QCOMPARE(instanceKey(pathA, displayA) == instanceKey(pathB, displayB), same);
    }

    // The key becomes a file name beside which the socket must fit in
    // sockaddr_un, whatever the program was named.
    void keyIsASafeBoundedFileName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("display");
        QTest::newRow("plain") << "/usr/bin/quillnest"
                               << ":0";
        // Copied as it stands, this display would lead out of the folder the key is used in.
        QTest::newRow("slashes and dots in display") << "/x/q"
                                                     << "../../etc:0";
        // 255 letters outside ASCII and 200 slashes: neither the characters nor the length may
        // reach the key.
        QTest::newRow("long and strange")
            << "/opt/" + QString(255, QChar(0x00e9)) << QString(200, QLatin1Char('/'));
        // With nothing to build from, the key must still have at least one character, or it would
        // name no file.
        QTest::newRow("empty") << ""
                               << "";
    }
    void keyIsASafeBoundedFileName() {
        QFETCH(QString, path);
        QFETCH(QString, display);
        // Every allowed character is one byte, so 70 characters are 70 bytes. On Linux a socket
        // path has 108 bytes with its closing null, which leaves 38 for that null, the folder and
        // anything added to the name.
        static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9._-]{1,70}$"));
        const QString key = instanceKey(path, display);
        QVERIFY2(safe.match(key).hasMatch(), qPrintable(key));
    }

    void currentDisplay_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("display");
        QTest::newRow("x") << "xcb" << QByteArray("DISPLAY") << QByteArray(":0") << ":0";
        QTest::newRow("x screen is one desktop")
            << "xcb" << QByteArray("DISPLAY") << QByteArray(":0.1") << ":0";
        // Only the dot after the colon starts a screen number; the one in the host name stays.
        QTest::newRow("x remote") << "xcb" << QByteArray("DISPLAY") << QByteArray("host.lan:10.0")
                                  << "host.lan:10";
        // The whole number goes, not just one digit.
        QTest::newRow("x screen with two digits")
            << "xcb" << QByteArray("DISPLAY") << QByteArray(":1.12") << ":1";
        // Without digits after it the dot starts no screen number, so the text is left as it is.
        QTest::newRow("x dot without a screen")
            << "xcb" << QByteArray("DISPLAY") << QByteArray(":0.") << ":0.";
        // Cutting at the last dot without looking for the colon would leave 10.0.0 here.
        QTest::newRow("x dots before the colon only")
            << "xcb" << QByteArray("DISPLAY") << QByteArray("10.0.0.2:3") << "10.0.0.2:3";
        QTest::newRow("x no colon")
            << "xcb" << QByteArray("DISPLAY") << QByteArray("odd.5") << "odd.5";
        QTest::newRow("wayland") << "wayland" << QByteArray("WAYLAND_DISPLAY")
                                 << QByteArray("wayland-1") << "wayland-1";
        QTest::newRow("wayland through EGL") << "wayland-egl" << QByteArray("WAYLAND_DISPLAY")
                                             << QByteArray("wayland-1") << "wayland-1";
        // With no value given, the answer is the socket name Wayland clients use by default.
        QTest::newRow("wayland default")
            << "wayland" << QByteArray("WAYLAND_DISPLAY") << QByteArray() << "wayland-0";
        // DISPLAY is set but must be ignored: the platform's own name stands for the display, so a
        // headless copy gets a different key from one on :7.
        QTest::newRow("headless") << "offscreen" << QByteArray("DISPLAY") << QByteArray(":7")
                                  << "offscreen";
    }
    void currentDisplay() {
        QFETCH(QString, platform);
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(QString, display);
        // Named, so that it lives until the slot returns; a temporary would be gone before the
        // call below.
        const ScopedEnv set(variable.constData(), value);
        // The leading colons are needed: inside the class the plain name means this slot, which
        // takes no arguments.
        QCOMPARE(::currentDisplay(platform), display);
    }

    // Copies of different versions meet on the socket: the bytes are a contract.
    void requestOnTheWire() {
        // The literal is split after the version byte because c is a hex digit: written in one
        // piece, the escape would swallow it and give the byte 0x1c.
        QCOMPARE(encodeRequest(InstanceRequest::ComeForward), QByteArray("\x01"
                                                                         "come-forward\n"));
        QCOMPARE(decodeRequest(encodeRequest(InstanceRequest::ComeForward)),
                 std::optional(InstanceRequest::ComeForward));
        QCOMPARE(encodeRequest(InstanceRequest::OpenMenu, "abc_TIME42"),
                 QByteArray("\x01"
                            "open-menu abc_TIME42\n"));
        QCOMPARE(encodeRequest(InstanceRequest::PasteMenu), QByteArray("\x01"
                                                                       "paste-menu\n"));
    }

    // The token travels with the request; one that could break the message
    // (a blank, a line feed, too long) stays behind and the request goes alone.
    void tokenTravels_data() {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<QByteArray>("arrives");
        QTest::newRow("none") << QByteArray() << QByteArray();
        QTest::newRow("startup id") << QByteArray("gnome-shell-1234-host-quillnest-0_TIME5678")
                                    << QByteArray("gnome-shell-1234-host-quillnest-0_TIME5678");
        // The limit is inclusive: a token of exactly kInstanceTokenMax bytes arrives, one byte
        // more and it is dropped.
        QTest::newRow("longest") << QByteArray(kInstanceTokenMax, 't')
                                 << QByteArray(kInstanceTokenMax, 't');
        QTest::newRow("too long") << QByteArray(kInstanceTokenMax + 1, 't') << QByteArray();
        QTest::newRow("blank") << QByteArray("a b") << QByteArray();
        QTest::newRow("line feed") << QByteArray("a\nb") << QByteArray();
        // The token is dropped whole, not shortened to its ASCII part.
        QTest::newRow("not ASCII") << QByteArray("caf\xc3\xa9") << QByteArray();
    }
    void tokenTravels() {
        QFETCH(QByteArray, token);
        QFETCH(QByteArray, arrives);
        for (const InstanceRequest request :
             {InstanceRequest::ComeForward, InstanceRequest::OpenMenu,
              InstanceRequest::PasteMenu}) {
            const auto message = decodeMessage(encodeRequest(request, token));
            // QVERIFY leaves the slot on failure, so the lines below never dereference an empty
            // optional.
            QVERIFY(message);
            QCOMPARE(message->request, request);
            QCOMPARE(message->token, arrives);
        }
    }

    // A valid message is the version byte 1, a known name, at most one token after a single blank,
    // and one line feed as the last byte. The rows break these rules, and the answer must be no
    // request at all rather than a guess.
    void foreignMessagesAreRefused_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("version only") << QByteArray("\x01");
        // Without the line feed the message may have been cut short, even if the name looks
        // complete.
        QTest::newRow("no end") << QByteArray("\x01"
                                              "come-forward");
        QTest::newRow("other version") << QByteArray("\x02"
                                                     "come-forward\n");
        QTest::newRow("no version") << QByteArray("come-forward\n");
        QTest::newRow("unknown name") << QByteArray("\x01quit\n");
        QTest::newRow("name with a prefix") << QByteArray("\x01xcome-forward\n");
        QTest::newRow("more after the end") << QByteArray("\x01"
                                                          "come-forward\nx");
        // Two good messages run together are refused as a whole; the first is not picked out.
        QTest::newRow("two requests") << QByteArray("\x01"
                                                    "come-forward\n\x01"
                                                    "come-forward\n");
        QTest::newRow("too long") << QByteArray("\x01") + QByteArray(200, 'x') + "\n";
        // Stricter than sending: encodeRequest leaves such a token out and still sends the
        // request, while a received one spoils the whole message.
        QTest::newRow("token too long")
            << QByteArray("\x01open-menu ") + QByteArray(kInstanceTokenMax + 1, 't') + "\n";
        // The blank announces a token, so one must follow; a request without a token has no blank.
        QTest::newRow("empty token") << QByteArray("\x01open-menu \n");
        QTest::newRow("two tokens") << QByteArray("\x01open-menu a b\n");
        QTest::newRow("control character in the token") << QByteArray("\x01open-menu a\tb\n");
    }
    void foreignMessagesAreRefused() {
        QFETCH(QByteArray, message);
        QCOMPARE(decodeRequest(message), std::nullopt);
    }
};

QUILLNEST_TEST_MAIN(TestInstanceKey)
#include "tst_instancekey.moc"
