#include "BannerSite.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerResponse>
#include <QUrl>

namespace {

QByteArray mimeFor(const QString& file) {
    const QString ext = QFileInfo(file).suffix().toLower();
    if (ext == u"html" || ext == u"htm") return "text/html; charset=utf-8";
    if (ext == u"css") return "text/css; charset=utf-8";
    if (ext == u"js") return "text/javascript; charset=utf-8";
    if (ext == u"svg") return "image/svg+xml";
    if (ext == u"png") return "image/png";
    if (ext == u"jpg" || ext == u"jpeg") return "image/jpeg";
    return "application/octet-stream";
}

} // namespace

bool TBannerSite::Load(const QString& root) {
    const QDir dir(root);
    if (!dir.exists()) return false;
    files_.clear();
    QDirIterator it(dir.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QFileInfo info(file);
        // Links could lead out of the folder.
        if (info.isSymLink()) continue;
        files_.insert(dir.relativeFilePath(file), info.absoluteFilePath());
    }
    return true;
}

QString TBannerSite::FileFor(const QString& path) const {
    QString rel = path;
    while (rel.startsWith(u'/'))
        rel.remove(0, 1);
    if (rel.isEmpty() || rel.endsWith(u'/')) rel += QStringLiteral("index.html");
    return files_.value(rel);
}

quint16 TBannerSite::Listen(quint16 port) {
    http_.route(QStringLiteral("/<arg>"), [this](const QUrl& rest, const QHttpServerRequest& request) {
        Q_UNUSED(rest);
        if (request.method() != QHttpServerRequest::Method::Get &&
            request.method() != QHttpServerRequest::Method::Head)
            return QHttpServerResponse(QHttpServerResponse::StatusCode::MethodNotAllowed);
        const QString file = FileFor(request.url().path());
        QFile f(file);
        if (file.isEmpty() || !f.open(QIODevice::ReadOnly))
            return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
        return QHttpServerResponse(mimeFor(file), f.readAll());
    });
    return http_.listen(QHostAddress::LocalHost, port);
}
