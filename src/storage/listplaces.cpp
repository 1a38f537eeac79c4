#include "storage/listplaces.h"

#include <QDir>
#include <QFileInfo>

namespace {
// As many links as the system follows in one path: past that, a loop.
constexpr int kMostLinks = 40;
} // namespace

QStringList linkChain(const QString &fileName) {
    QStringList chain{QFileInfo(fileName).absoluteFilePath()};
    for (int link = 0; link < kMostLinks; ++link) {
        const QFileInfo entry(chain.last());
        if (!entry.isSymLink())
            break;
        // The target taken from the link's own folder where it is relative;
        // it need not be there.
        chain.append(QDir::cleanPath(entry.symLinkTarget()));
    }
    return chain;
}

QList<WatchPlace> watchPlaces(const QString &fileName) {
    const QStringList chain = linkChain(fileName);
    QList<WatchPlace> places;
    for (qsizetype at = 0; at < chain.size(); ++at) {
        const QFileInfo entry(chain.at(at));
        places.append({entry.path(), entry.fileName(), at == chain.size() - 1});
    }
    return places;
}
