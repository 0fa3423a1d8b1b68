// The online stand-ins in one program: the remote data server and the banner site.
//   karvello-online-server [--data-port N] [--web-port N] [--web-root DIR] [--reply-delay-ms N]
// Both listen on 127.0.0.1 only; port 0 takes a free port. Once listening it prints
// "data-port N" and "web-port N" on standard output.
#include "BannerSite.h"
#include "DataServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(
        QStringLiteral("Remote data server and banner site stand-ins (127.0.0.1 only)"));
    cli.addHelpOption();
    const QCommandLineOption dataPort(QStringLiteral("data-port"), QStringLiteral("Data server port (2112)."),
                                      QStringLiteral("port"), QStringLiteral("2112"));
    const QCommandLineOption webPort(QStringLiteral("web-port"),
                                     QStringLiteral("Banner site port (0: free)."), QStringLiteral("port"),
                                     QStringLiteral("0"));
    const QCommandLineOption webRoot(QStringLiteral("web-root"),
                                     QStringLiteral("Folder of the banner pages."), QStringLiteral("dir"));
    const QCommandLineOption delay(QStringLiteral("reply-delay-ms"),
                                   QStringLiteral("Wait before every data reply."), QStringLiteral("ms"),
                                   QStringLiteral("0"));
    cli.addOptions({dataPort, webPort, webRoot, delay});
    cli.process(app);

    auto port = [&](const QCommandLineOption& o, quint16& out) {
        bool ok = false;
        const int v = cli.value(o).toInt(&ok);
        if (!ok || v < 0 || v > 65535) return false;
        out = static_cast<quint16>(v);
        return true;
    };
    quint16 dp = 0, wp = 0;
    bool delayOk = false;
    const int delayMs = cli.value(delay).toInt(&delayOk);
    if (!port(dataPort, dp) || !port(webPort, wp) || !delayOk || delayMs < 0) {
        std::fprintf(stderr, "karvello-online-server: bad port or delay\n");
        return 2;
    }

    TDataServer data;
    data.SetReplyDelay(delayMs);
    const quint16 dataListening = data.Listen(dp);
    if (!dataListening) {
        std::fprintf(stderr, "karvello-online-server: cannot listen on 127.0.0.1:%u\n", unsigned(dp));
        return 1;
    }
    std::printf("data-port %u\n", unsigned(dataListening));

    TBannerSite site;
    if (cli.isSet(webRoot)) {
        if (!site.Load(cli.value(webRoot))) {
            std::fprintf(stderr, "karvello-online-server: no folder %s\n", qPrintable(cli.value(webRoot)));
            return 1;
        }
        const quint16 webListening = site.Listen(wp);
        if (!webListening) {
            std::fprintf(stderr, "karvello-online-server: cannot listen on 127.0.0.1:%u\n", unsigned(wp));
            return 1;
        }
        std::printf("web-port %u\n", unsigned(webListening));
    }
    std::fflush(stdout);
    return app.exec();
}
