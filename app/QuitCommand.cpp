// karvello-quit: asks the running Karvello of this user to end, as if the learner had quit it
// without the question (the cache folder stays). Exit status 0 when the request was delivered,
// 1 when no Karvello of this user runs, 2 when the request could not be sent.
#include "QuitRequest.h"

#include <QString>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs("用法：karvello-quit\n请正在运行的 Karvello（同一用户）在约一秒后退出。\n", stdout);
        return 0;
    }
    if (argc > 1) {
        std::fputs("karvello-quit：不接受参数（--help 显示用法）\n", stderr);
        return 2;
    }
    const QString path = QuitRequestSocketPath(QStringLiteral("Vorlenta2013标准版"));
    if (path.isEmpty()) {
        std::fputs("karvello-quit：用户运行文件夹不可用，无法发送退出请求\n", stderr);
        return 2;
    }
    QString error;
    switch (SendQuitRequest(path, &error)) {
    case TQuitSend::Sent:
        return 0;
    case TQuitSend::NoProgram:
        std::fputs("karvello-quit：程序没有在运行\n", stderr);
        return 1;
    case TQuitSend::Failed:
        break;
    }
    std::fprintf(stderr, "karvello-quit：无法发送退出请求：%s\n", error.toLocal8Bit().constData());
    return 2;
}
