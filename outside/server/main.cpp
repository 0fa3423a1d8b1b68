// The online stand-ins in one program: the remote data server and the banner site.
//   karvello-online-server [--data-port N] [--web-port N] [--web-root DIR] [--reply-delay-ms N]
//                          [--max-clients N] [--quick-reserve N] [--slow-after-ms N] [--idle-ms N]
//                          [--frame-ms N] [--max-queued-bytes N]
// Both listen on 127.0.0.1 only; port 0 takes a free port. Once listening it prints
// "data-port N" and "web-port N" on standard output.
#include "BannerSite.h"
#include "DataServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <vector>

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
    // The limits that keep any one client from holding the data server (defaults in DataServer.h).
    TDataServerLimits limits;
    struct Limit {
        QCommandLineOption option;
        int* value;
    };
    auto limit = [](const char* name, const char* what, int& value) {
        return Limit{QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(what),
                                        QStringLiteral("n"), QString::number(value)),
                     &value};
    };
    int queued = static_cast<int>(limits.MaxQueuedBytes);
    const std::vector<Limit> limitOptions = {
        limit("max-clients", "Connections at once.", limits.MaxClients),
        limit("quick-reserve", "Slots only new connections may take.", limits.QuickReserve),
        limit("slow-after-ms", "Age at which a connection counts as slow.", limits.SlowAfterMs),
        limit("idle-ms", "Close a connection silent this long.", limits.IdleMs),
        limit("frame-ms", "Close a connection whose frame is not whole this long after its first byte.",
              limits.FrameMs),
        limit("max-queued-bytes", "Unread replies after which a client is not read.", queued),
    };
    for (const Limit& l : limitOptions)
        cli.addOption(l.option);
    cli.process(app);
    for (const Limit& l : limitOptions) {
        bool ok = false;
        *l.value = cli.value(l.option).toInt(&ok);
        if (!ok || *l.value < 0) {
            std::fprintf(stderr, "karvello-online-server: bad --%s\n", qPrintable(l.option.names().first()));
            return 2;
        }
    }
    limits.MaxQueuedBytes = queued;
    if (limits.QuickReserve > limits.MaxClients) {
        std::fprintf(stderr, "karvello-online-server: --quick-reserve above --max-clients\n");
        return 2;
    }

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
    data.SetLimits(limits);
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
