// Build tool: writes the pixels of a picture as they are, without PNG's
// compression, for the program to show without decoding anything at start.
// The output is RGBA, 8 bits a channel, not premultiplied, row after row.
// Usage: iconpixels INPUT.png OUTPUT
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <cstdio>

namespace {
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kBytesPerPixel = 4;
} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fputs("usage: iconpixels INPUT.png OUTPUT\n", stderr);
        return kExitUsage;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]), QByteArrayLiteral("png"));
    const QImage image = reader.read().convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull()) {
        std::fprintf(stderr, "iconpixels: %s: %s\n", argv[1], qPrintable(reader.errorString()));
        return kExitFailed;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "iconpixels: %s: %s\n", argv[2], qPrintable(out.errorString()));
        return kExitFailed;
    }
    const qint64 rowBytes = qint64(image.width()) * kBytesPerPixel;
    for (int y = 0; y < image.height(); ++y) {
        if (out.write(reinterpret_cast<const char *>(image.constScanLine(y)), rowBytes) !=
            rowBytes) {
            std::fprintf(stderr, "iconpixels: %s: %s\n", argv[2], qPrintable(out.errorString()));
            return kExitFailed;
        }
    }
    return 0;
}
