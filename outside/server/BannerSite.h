#pragma once
// The banner pages of the two web panes, served over HTTP from a folder. Only files found in the
// folder when the site starts are served (a folder's address serves its index.html), so no address
// can reach outside it.
#include <QHash>
#include <QHttpServer>
#include <QString>

class TBannerSite {
public:
    // Collects the files under `root`; false when there is no such folder.
    bool Load(const QString& root);
    // Listens on 127.0.0.1 only; port 0 takes a free one. The port listened on, 0 on failure.
    quint16 Listen(quint16 port);
    // The file a request path names, empty when it names none ("/top/1/" names top/1/index.html).
    QString FileFor(const QString& path) const;

private:
    QHash<QString, QString> files_; // path below the root, "/" separated -> absolute file
    QHttpServer http_;
};
