#pragma once
// The built program in a real X window, driven from outside with xdotool only (real X input, no
// test hooks), and watched through screenshots taken with ImageMagick's import.
//
// A test makes a TRealProgram, calls Prepare with a bank source (a copy of build/bin with that
// bank, so the shipped database stays clean), then Start; the program gets its own cache and
// runtime folders, so it is an instance of its own. The destructor kills it.
#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QProcess;

class TRealProgram {
public:
    // Places in the main window (window coordinates): the question page starts at (168,108),
    // its grid 424 pixels lower.
    static constexpr int kPageX = 168, kPageY = 108;
    static constexpr int kGridTop = kPageY + 424;
    static constexpr int kCellWidth = 53; // the grid's fitted column width with a scroll bar
    // Menu buttons by their place in the bar.
    static const QPoint kSequentialMenu, kRandomMenu, kExamMenu;

    // Why real-window tests cannot run here (no display, no xdotool or import, no program), or
    // empty when they can.
    static QString Unavailable();

    // `shotFolder`: a folder name beside the test binary where screenshots are kept for a look.
    explicit TRealProgram(const QString& shotFolder);
    ~TRealProgram();

    // A copy of the program folder with the bank built from `bankText`; the error text or empty.
    QString Prepare(const QString& bankText);
    QString ProgramFolder() const { return prog_; }
    QString DatabasePassword() const { return password_; }

    // Starts the program and finds its 1014 x 732 main window; false when none showed.
    bool Start();
    // Starts `command` (e.g. an installed launcher that execs the program) in place of the
    // prepared copy, with `env` added to the program's environment.
    bool StartCommand(const QString& command, const QStringList& env);
    // SIGKILL: no close handling at all.
    void Kill();
    // The program's own runtime folder (instance lock, quit-request socket) and temporary folder
    // (the cache folder "Karvello" is made in it).
    QString RuntimeFolder() const;
    QString TempFolder() const;
    qint64 ProcessId() const;
    // True when the program ended within `ms` milliseconds.
    bool WaitEnded(int ms);
    QString Window() const { return window_; }

    // A visible window of the program other than the main window whose name matches the
    // pattern `name` (and whose size is `size`, e.g. "394x202"); empty when none showed.
    QString FindWindow(const QString& name, const QString& size = QString(), int waitMs = 10000) const;
    // Gives the keyboard focus to `window` (without a window manager activation is refused).
    void Focus(const QString& window) const;

    void Xdo(const QStringList& args) const;
    // A left click at a place of the main window.
    void Click(QPoint p) const;
    // Real key presses (XTEST) to the window that has the focus; xdotool key names.
    void Key(const QString& key) const;
    // Answers the message box "信息" that shows now with its default button (Yes / OK); false
    // when no box showed.
    bool AnswerBox() const;

    // A screenshot of the main window (or of `window`), kept as <name>.png.
    QImage Shot(const QString& name, const QString& window = QString()) const;
    // Screenshots until `ok` holds (or fifteen seconds went by); the last one.
    QImage ShotWhen(const QString& name, const std::function<bool(const QImage&)>& ok) const;

    // The background of question n's grid cell (the grid scrolled to the top).
    static QColor Cell(const QImage& img, int n);
    // Some red in question n's grid cell (its number drawn red).
    static bool CellTextRed(const QImage& img, int n);
    static bool IsRed(const QColor& c);

private:
    void ReportNoWindow() const;
    QString shots_;
    QTemporaryDir dir_;
    QString prog_, password_, window_;
    std::unique_ptr<QProcess> program_;
};
