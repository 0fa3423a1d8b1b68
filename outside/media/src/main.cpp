// karvello-mediagen: draws every picture, synthesises the sounds, renders the movies and converts the
// law pages into the generated media folders.
//
//   karvello-mediagen --out <gen folder> [--law-src <folder>] [--sheet <png>] [group ...]
//
// Groups: dash core signs tiles lights scenes anim law (default: all of them).
#include "CoreMedia.h"
#include "Dashboard.h"
#include "Paint.h"
#include "Signs.h"
#include "Writers.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <map>

namespace {

using media::WriteJpeg;
using media::WritePng;

// The diagram resource has a fixed size in the pack's description; comment padding fills up to it.
constexpr qsizetype kDashDiagramBytes = 336114;

int failures = 0;

void Check(bool ok, const QString& path) {
    if (!ok) {
        ++failures;
        std::fprintf(stderr, "mediagen: cannot write %s\n", qPrintable(path));
    } else {
        std::printf("%s\n", qPrintable(QDir::current().relativeFilePath(path)));
    }
}

void GenDash(const QString& out) {
    const QImage img = media::DrawDashDiagram();
    // Highest quality whose encoding still leaves room for padding up to the fixed size.
    for (int q = 97; q >= 60; --q) {
        const QByteArray plain = media::EncodeJfif(img, q);
        if (plain.size() + 4 <= kDashDiagramBytes) {
            const QString path = out + "/DashDiagram/DASHDIAGRAM1.jpg";
            const QByteArray bytes = media::EncodeJfif(img, q, kDashDiagramBytes);
            Check(bytes.size() == kDashDiagramBytes && media::WriteFileBytes(path, bytes), path);
            return;
        }
    }
    Check(false, "DASHDIAGRAM1.jpg");
}

void GenCore(const QString& out) {
    const QString dir = out + "/CoreMediaPack/";
    auto jpg = [&](const QImage& img, const QString& name) {
        Check(WriteJpeg(img, dir + name, 92), dir + name);
    };
    jpg(media::DrawHead(), "Head.jpg");
    jpg(media::DrawMainPage(), "MainPage.jpg");
    jpg(media::DrawVehicleClass(0), "SelCar.jpg");
    jpg(media::DrawVehicleClass(1), "SelTruck.jpg");
    jpg(media::DrawVehicleClass(2), "SelBus.jpg");
    jpg(media::DrawResultFace(true), "Pass.jpg");
    jpg(media::DrawResultFace(false), "NoPass.jpg");
    jpg(media::DrawListTile(0), "ListNormal.jpg");
    jpg(media::DrawListTile(1), "ListFocus.jpg");
    jpg(media::DrawListTile(2), "ListPress.jpg");
    Check(media::WriteWav(media::SynthRightSound(), media::kSoundRate, dir + "RightSound.wav"),
          dir + "RightSound.wav");
    Check(media::WriteWav(media::SynthWrongSound(), media::kSoundRate, dir + "WrongSound.wav"),
          dir + "WrongSound.wav");
}

void GenSigns(const QString& out) {
    for (const QString& name : media::SignNames()) {
        const QImage img = media::DrawSign(name);
        for (const char* pack : {"RoadMarkerPack", "QuestionArt"}) {
            const QString path = out + "/" + pack + "/" + name + ".png";
            Check(WritePng(img, path), path);
        }
    }
}

// A contact sheet of every sign with its caption, for looking the set over.
void WriteSheet(const QString& path) {
    const QStringList names = media::SignNames();
    const int cols = 10, cell = 150, rows = int((names.size() + cols - 1) / cols);
    QImage sheet = media::NewCanvas(cols * cell, rows * (cell + 24), QColor(0xE0, 0xE4, 0xEA));
    QPainter p(&sheet);
    media::Smooth(p);
    for (int i = 0; i < names.size(); ++i) {
        const QRectF box((i % cols) * cell + 5, (i / cols) * (cell + 24) + 5, cell - 10, cell - 10);
        p.drawImage(box, media::DrawSign(names[i]));
        media::TextIn(p, QRectF(box.left() - 4, box.bottom(), cell, 24),
                      names[i] + " " + media::SignCaption(names[i]), media::Sans(12), Qt::black);
    }
    p.end();
    Check(sheet.save(path), path);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription("Generates the media packs' pictures, sounds and movies.");
    cli.addHelpOption();
    cli.addOption({"out", "Generated media folder.", "folder"});
    cli.addOption({"law-src", "Law page sources.", "folder"});
    cli.addOption({"sheet", "Also write a contact sheet of the signs.", "png"});
    cli.addPositionalArgument("groups", "dash core signs tiles lights scenes anim law");
    cli.process(app);
    if (!cli.isSet("out")) {
        std::fprintf(stderr, "mediagen: --out is required\n");
        return 2;
    }
    const QString out = QDir(cli.value("out")).absolutePath();
    const std::map<QString, std::function<void()>> groups = {
        {"dash", [&] { GenDash(out); }},
        {"core", [&] { GenCore(out); }},
        {"signs", [&] { GenSigns(out); }},
    };
    QStringList wanted = cli.positionalArguments();
    if (wanted.isEmpty())
        for (const auto& [name, fn] : groups)
            wanted << name;
    for (const QString& g : wanted) {
        auto it = groups.find(g);
        if (it == groups.end()) {
            std::fprintf(stderr, "mediagen: unknown group %s\n", qPrintable(g));
            return 2;
        }
        it->second();
    }
    if (cli.isSet("sheet")) WriteSheet(cli.value("sheet"));
    return failures == 0 ? 0 : 1;
}
