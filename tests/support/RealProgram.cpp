#include "RealProgram.h"

#include "Deployment.h"
#include "TestBank.h"
#include "TestTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

using testtools::Tool;

QString Exec(const QString& program, const QStringList& args) {
    return testtools::Output(program, args);
}

QString BinFolder() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
}

} // namespace

// Button i of the bar spans y = 100 + 15 + 40 i ... + 39 of the window.
const QPoint TRealProgram::kSequentialMenu(70, 255);
const QPoint TRealProgram::kRandomMenu(70, 295);
const QPoint TRealProgram::kExamMenu(70, 335);

QString TRealProgram::Unavailable() {
    if (qEnvironmentVariableIsEmpty("DISPLAY") || Tool("xdotool").isEmpty() || Tool("import").isEmpty())
        return QStringLiteral("needs an X display, xdotool and import");
    if (!QFile::exists(BinFolder() + QStringLiteral("/Karvello")))
        return QStringLiteral("the program is not built");
    return {};
}

TRealProgram::TRealProgram(const QString& shotFolder)
    : shots_(QCoreApplication::applicationDirPath() + u'/' + shotFolder) {
    QDir().mkpath(shots_);
}

TRealProgram::~TRealProgram() {
    Kill();
}

QString TRealProgram::Prepare(const QString& bankText) {
    if (!dir_.isValid()) return QStringLiteral("no temporary folder");
    prog_ = dir_.filePath(QStringLiteral("prog"));
    QDir().mkpath(prog_);
    const QString bin = BinFolder();
    for (const QFileInfo& f : QDir(bin).entryInfoList(QDir::Files)) {
        if (f.fileName() == u"DriveDB.mdb") continue;
        if (!QFile::copy(f.absoluteFilePath(), prog_ + u'/' + f.fileName()))
            return QStringLiteral("cannot copy ") + f.fileName();
    }
    QFile::setPermissions(prog_ + QStringLiteral("/Karvello"),
                          QFile::permissions(bin + QStringLiteral("/Karvello")));
    password_ = ReadDeploymentSettings(prog_ + QStringLiteral("/Deployment.ini")).databasePassword;
    return testbank::BuildBankFile(bankText, prog_ + QStringLiteral("/DriveDB.mdb"), password_);
}

bool TRealProgram::Start() {
    return StartCommand(prog_ + QStringLiteral("/Karvello"), {});
}

bool TRealProgram::StartCommand(const QString& command, const QStringList& extraEnv) {
    program_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QString tmp = dir_.filePath(QStringLiteral("tmp"));
    QDir().mkpath(tmp);
    env.insert(QStringLiteral("TMPDIR"), tmp);
    env.remove(QStringLiteral("KARVELLO_BOX_LOG"));
    // An instance of its own: other tests may run the program at the same time.
    const QString run = dir_.filePath(QStringLiteral("run"));
    QDir().mkpath(run);
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    for (const QString& e : extraEnv) {
        const qsizetype eq = e.indexOf(u'=');
        if (eq > 0) env.insert(e.left(eq), e.mid(eq + 1));
    }
    program_->setProcessEnvironment(env);
    program_->setProcessChannelMode(QProcess::MergedChannels);
    program_->start(command, {});
    if (!program_->waitForStarted()) return false;
    window_.clear();
    // A loaded machine (a whole test run beside other builds) can take a while to map it.
    window_ = FindWindow(QStringLiteral("."), QStringLiteral("1014x732"), 30000);
    if (window_.isEmpty()) {
        ReportNoWindow();
        return false;
    }
    Focus(window_);
    return true;
}

void TRealProgram::ReportNoWindow() const {
    // What the program did instead: its output, its windows, and the whole screen.
    QString report = QStringLiteral("no main window; program %1, exit code %2\n")
                         .arg(program_->state() == QProcess::NotRunning ? QStringLiteral("ended")
                                                                        : QStringLiteral("running"))
                         .arg(program_->exitCode());
    report += QString::fromLocal8Bit(program_->readAll());
    const QStringList ids = Exec(Tool("xdotool"), {QStringLiteral("search"), QStringLiteral("--pid"),
                                                   QString::number(program_->processId())})
                                .split(u'\n', Qt::SkipEmptyParts);
    for (const QString& id : ids)
        report += id + QStringLiteral(": ") + Exec(Tool("xdotool"), {QStringLiteral("getwindowname"), id}) +
                  QStringLiteral(" / ") +
                  Exec(Tool("xdotool"), {QStringLiteral("getwindowgeometry"), id}).simplified() + u'\n';
    Exec(Tool("import"),
         {QStringLiteral("-window"), QStringLiteral("root"), shots_ + QStringLiteral("/no-window.png")});
    qWarning("%s", qPrintable(report));
}

QString TRealProgram::RuntimeFolder() const {
    return dir_.filePath(QStringLiteral("run"));
}

QString TRealProgram::TempFolder() const {
    return dir_.filePath(QStringLiteral("tmp"));
}

qint64 TRealProgram::ProcessId() const {
    return program_ ? program_->processId() : 0;
}

bool TRealProgram::WaitEnded(int ms) {
    return !program_ || program_->state() == QProcess::NotRunning || program_->waitForFinished(ms);
}

void TRealProgram::Kill() {
    if (program_ && program_->state() != QProcess::NotRunning) {
        program_->kill();
        program_->waitForFinished(5000);
    }
    window_.clear();
}

QString TRealProgram::FindWindow(const QString& name, const QString& size, int waitMs) const {
    if (!program_) return {};
    QString found;
    testtools::WaitUntil(
        [&] {
            const QStringList ids =
                Exec(Tool("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                      QString::number(program_->processId()), QStringLiteral("--name"), name})
                    .split(u'\n', Qt::SkipEmptyParts);
            for (const QString& id : ids) {
                // The name patterns may also match the main window; a dialog is any other.
                if (id == window_) continue;
                if (size.isEmpty() ||
                    Exec(Tool("xdotool"), {QStringLiteral("getwindowgeometry"), id}).contains(size)) {
                    found = id;
                    return true;
                }
            }
            return false;
        },
        waitMs);
    return found;
}

void TRealProgram::Focus(const QString& window) const {
    Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
}

void TRealProgram::Xdo(const QStringList& args) const {
    Exec(Tool("xdotool"), args);
}

void TRealProgram::Click(QPoint p) const {
    Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window_, QString::number(p.x()),
         QString::number(p.y()), QStringLiteral("click"), QStringLiteral("1")});
}

void TRealProgram::Key(const QString& key) const {
    Xdo({QStringLiteral("key"), key});
}

bool TRealProgram::AnswerBox() const {
    const QString box = FindWindow(QStringLiteral("^信息$"));
    if (box.isEmpty()) return false;
    Focus(box);
    Key(QStringLiteral("Return"));
    return true;
}

QImage TRealProgram::Shot(const QString& name, const QString& window) const {
    const QString path = shots_ + u'/' + name + QStringLiteral(".png");
    Exec(Tool("import"), {QStringLiteral("-window"), window.isEmpty() ? window_ : window, path});
    return QImage(path);
}

QImage TRealProgram::ShotWhen(const QString& name, const std::function<bool(const QImage&)>& ok) const {
    QImage img;
    testtools::WaitUntil(
        [&] {
            img = Shot(name);
            return !img.isNull() && ok(img);
        },
        15000);
    return img;
}

QColor TRealProgram::Cell(const QImage& img, int n) {
    const int r = (n - 1) / 15, c = (n - 1) % 15;
    return img.pixelColor(kPageX + kCellWidth * c + 4, kGridTop + 25 * r + 4);
}

bool TRealProgram::IsRed(const QColor& p) {
    return p.red() > 200 && p.green() < 90 && p.blue() < 90;
}

bool TRealProgram::CellTextRed(const QImage& img, int n) {
    const int r = (n - 1) / 15, c = (n - 1) % 15;
    for (int y = kGridTop + 25 * r + 2; y < kGridTop + 25 * r + 23; ++y)
        for (int x = kPageX + kCellWidth * c + 2; x < kPageX + kCellWidth * c + 50; ++x)
            if (IsRed(img.pixelColor(x, y))) return true;
    return false;
}
