// karvello-mediagen: draws every picture, synthesises the sounds, renders the movies and converts the
// law pages into the generated media folders.
//
//   karvello-mediagen --out <gen folder> [--law-src <folder>] [--sheet <png>] [group ...]
//
// Groups: dash core signs tiles lights scenes anim law (default: all of them).
#include "CoreMedia.h"
#include "Dashboard.h"
#include "Gestures.h"
#include "Law.h"
#include "Markings.h"
#include "Paint.h"
#include "Placards.h"
#include "Scenes.h"
#include "Signs.h"
#include "Tiles.h"
#include "Writers.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <iterator>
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
        const QByteArray bytes = media::EncodeJfif(img, q, kDashDiagramBytes);
        if (bytes.size() == kDashDiagramBytes) {
            const QString path = out + "/DashDiagram/DASHDIAGRAM1.jpg";
            Check(media::WriteFileBytes(path, bytes), path);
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
    for (const QString& name : media::SignNames() + media::MarkingNames()) {
        const QImage img =
            media::SignNames().contains(name) ? media::DrawSign(name) : media::DrawMarking(name);
        for (const char* pack : {"RoadMarkerPack", "QuestionArt"}) {
            const QString path = out + "/" + pack + "/" + name + ".png";
            Check(WritePng(img, path), path);
        }
    }
    // Dangerous-goods labels are asked about only in questions, not shown in the sign study area.
    for (const QString& name : media::PlacardNames()) {
        const QString path = out + "/QuestionArt/" + name + ".png";
        Check(WritePng(media::DrawPlacard(name), path), path);
    }
}

void GenTiles(const QString& out) {
    for (int topic = 1; topic <= 7; ++topic) {
        const QString path = out + QString("/RoadMarkerPack/J%1.jpg").arg(topic);
        Check(WriteJpeg(media::DrawTopicTile(topic), path, 92), path);
    }
}

// The lights asked about in the bank, in the catalogue's order d01..d20.
void GenLights(const QString& out) {
    using media::Light;
    const Light lights[] = {Light::SeatBelt,     Light::OilPressure, Light::Coolant,  Light::ParkingBrake,
                            Light::Fuel,         Light::HighBeam,    Light::FrontFog, Light::Turn,
                            Light::Abs,          Light::DoorOpen,    Light::LowBeam,  Light::RearFog,
                            Light::Battery,      Light::Engine,      Light::Airbag,   Light::BrakeFault,
                            Light::TyrePressure, Light::Position,    Light::Hazard,   Light::Steering};
    for (int i = 0; i < int(std::size(lights)); ++i) {
        const QImage img = media::DrawLightCard(lights[i]);
        for (const char* pack : {"QuestionArt", "RoadMarkerPack"}) {
            const QString path = out + QString("/%1/d%2.jpg").arg(pack).arg(i + 1, 2, 10, QChar('0'));
            Check(WriteJpeg(img, path, 92), path);
        }
    }
}

void GenScenes(const QString& out) {
    for (int i = 1; i <= media::kSceneCount; ++i) {
        const QString path = out + QString("/QuestionArt/s%1.jpg").arg(i, 2, 10, QChar('0'));
        Check(WriteJpeg(media::DrawScene(i), path, 90), path);
    }
    for (int i = 1; i <= media::kGestureCount; ++i) {
        const QString path = out + QString("/QuestionArt/h%1.jpg").arg(i, 2, 10, QChar('0'));
        Check(WriteJpeg(media::DrawGesture(i), path, 90), path);
    }
}

// Frames are rendered to PNG and muxed by ffmpeg into an uncompressed SWF carrying FLV1 video.
void GenMovies(const QString& out) {
    for (int movie = 1; movie <= media::kMovieCount; ++movie) {
        if (media::DrawMovieFrame(movie, 0).isNull()) continue; // a number without a movie yet
        const QString path = out + QString("/QuestionArt/a%1.swf").arg(movie, 2, 10, QChar('0'));
        QTemporaryDir frames;
        bool ok = frames.isValid();
        for (int f = 0; ok && f < media::kMovieFrames; ++f)
            ok = media::DrawMovieFrame(movie, f)
                     .convertToFormat(QImage::Format_RGB32)
                     .save(frames.filePath(QString("f%1.png").arg(f, 3, 10, QChar('0'))));
        if (ok) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QProcess ffmpeg;
            ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "image2", "-framerate",
                                    QString::number(media::kMovieFps), "-i", frames.filePath("f%03d.png"),
                                    "-c:v", "flv", "-q:v", "3", "-pix_fmt", "yuv420p", "-f", "swf", path});
            ok = ffmpeg.waitForFinished(120000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
                 ffmpeg.exitCode() == 0;
            if (!ok) std::fprintf(stderr, "%s", ffmpeg.readAllStandardError().constData());
        }
        Check(ok, path);
    }
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Converts every source in src; the pack folder is cleared first so a removed source leaves no page.
void GenLaw(const QString& src, const QString& out) {
    const QDir in(src);
    const QStringList sources = in.entryList({"*.txt", "*.rtf", "*.page"}, QDir::Files, QDir::Name);
    if (src.isEmpty() || sources.isEmpty()) {
        std::fprintf(stderr, "mediagen: no law page sources in '%s'\n", qPrintable(src));
        ++failures;
        return;
    }
    QDir dir(out + "/LawPagePack");
    dir.mkpath(".");
    for (const QString& old : dir.entryList(QDir::Files))
        dir.remove(old);
    for (const QString& name : sources) {
        const QFileInfo info(in.filePath(name));
        const QByteArray bytes = ReadAll(info.filePath());
        const QString stem = info.completeBaseName(), ext = info.suffix().toLower();
        bool ok = false;
        QString path;
        if (ext == "txt") {
            path = dir.filePath(stem + ".txt");
            const auto gbk = media::LawTextToGbk(bytes);
            ok = gbk && media::WriteFileBytes(path, *gbk);
        } else if (ext == "rtf") {
            path = dir.filePath(stem + ".rtf");
            const auto gbk = media::LawRtfToGbk(bytes);
            ok = gbk && media::WriteFileBytes(path, *gbk);
        } else {
            path = dir.filePath(stem + ".jpg");
            const auto page = media::RenderLawPage(bytes);
            ok = page && WriteJpeg(*page, path, 90);
        }
        if (!ok) std::fprintf(stderr, "mediagen: %s is not a valid UTF-8 source\n", qPrintable(name));
        Check(ok, path);
    }
}

QImage SheetPicture(const QString& name, QString* caption) {
    if (media::SignNames().contains(name)) {
        *caption = media::SignCaption(name);
        return media::DrawSign(name);
    }
    if (media::MarkingNames().contains(name)) {
        *caption = media::MarkingCaption(name);
        return media::DrawMarking(name);
    }
    *caption = media::PlacardCaption(name);
    return media::DrawPlacard(name);
}

// A contact sheet of every sign, marking and label with its caption, for looking the set over.
void WriteSheet(const QString& path) {
    const QStringList names = media::SignNames() + media::MarkingNames() + media::PlacardNames();
    const int cols = 10, cell = 150, rows = int((names.size() + cols - 1) / cols);
    QImage sheet = media::NewCanvas(cols * cell, rows * (cell + 24), QColor(0xE0, 0xE4, 0xEA));
    QPainter p(&sheet);
    media::Smooth(p);
    for (int i = 0; i < names.size(); ++i) {
        const QRectF box((i % cols) * cell + 5, (i / cols) * (cell + 24) + 5, cell - 10, cell - 10);
        QString caption;
        p.drawImage(box, SheetPicture(names[i], &caption));
        media::TextIn(p, QRectF(box.left() - 4, box.bottom(), cell, 24), names[i] + " " + caption,
                      media::Sans(12), Qt::black);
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
    const QString lawSrc = cli.isSet("law-src") ? QDir(cli.value("law-src")).absolutePath() : QString();
    const std::map<QString, std::function<void()>> groups = {
        {"dash", [&] { GenDash(out); }},     {"core", [&] { GenCore(out); }},
        {"signs", [&] { GenSigns(out); }},   {"tiles", [&] { GenTiles(out); }},
        {"lights", [&] { GenLights(out); }}, {"scenes", [&] { GenScenes(out); }},
        {"anim", [&] { GenMovies(out); }},   {"law", [&] { GenLaw(lawSrc, out); }},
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
