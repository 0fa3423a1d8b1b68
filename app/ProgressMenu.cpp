#include "ProgressMenu.h"

#include "Deployment.h"
#include "MessageBox.h"
#include "ProgramFolder.h"
#include "ProgressFile.h"
#include "Settings.h"
#include "uDataModule.h"
#include "uMain.h"
#include "uProc.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QMenu>

namespace {

std::function<QString(bool)> g_chooser;

const QString kFilter = QStringLiteral("Karvello 学习进度 (*.karvello)");

QString chooseFile(QWidget* owner, bool save) {
    if (g_chooser) return g_chooser(save);
    if (save) {
        const QString suggested = QDir::homePath() + QStringLiteral("/Karvello学习进度-") +
                                  QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                                  QStringLiteral(".karvello");
        QString file =
            QFileDialog::getSaveFileName(owner, QStringLiteral("备份学习进度"), suggested, kFilter);
        if (!file.isEmpty() && !file.endsWith(QStringLiteral(".karvello")))
            file += QStringLiteral(".karvello");
        return file;
    }
    return QFileDialog::getOpenFileName(owner, QStringLiteral("恢复学习进度"), QDir::homePath(), kFilter);
}

TLearnerFiles learnerFiles() {
    const QString db = dmMain ? dmMain->DatabasePath : LearnerFolder() + QStringLiteral("DriveDB.mdb");
    return {db, SettingsFilePath(), Deployment().databasePassword};
}

// True when the progress was saved; false when the learner cancelled or it failed (then said).
bool backUp(TfrmMain* form) {
    const QString file = chooseFile(form, true);
    if (file.isEmpty()) return false;
    const TProgressOutcome r = ExportProgress(learnerFiles(), file);
    ShowMessageBox(form, r.message, r.ok ? BoxIcon::Information : BoxIcon::Error);
    return r.ok;
}

// After a restore or a new start the window shows what the files now hold: the bank, the keys and
// the home page (leaving whatever page was open as its menu button would).
void showAfresh(TfrmMain* form) {
    form->ReadDriverInfo();
    form->ReadKeySettings();
    form->tb1aClick(form->tb1e);
}

void restore(TfrmMain* form) {
    const QString file = chooseFile(form, false);
    if (file.isEmpty()) return;
    if (ShowMessageBox(
            form,
            QStringLiteral("恢复后，现在的学习进度（错题本、顺序练习进度、考试记录、题库选择和按键设置）"
                           "将被备份中的学习进度替换。是否继续？"),
            BoxIcon::Question) != BoxAnswer::Yes)
        return;
    const TProgressOutcome r = ImportProgress(file, learnerFiles());
    ShowMessageBox(form, r.message, r.ok ? BoxIcon::Information : BoxIcon::Error);
    if (r.ok) showAfresh(form);
}

void startAgain(TfrmMain* form) {
    if (ShowMessageBox(
            form,
            QStringLiteral(
                "重新开始将清除当前题库的错题本、顺序练习进度和考试记录，其他题库不受影响。是否继续？"),
            BoxIcon::Question) != BoxAnswer::Yes)
        return;
    if (ShowMessageBox(form, QStringLiteral("清除之前，是否先备份学习进度？"), BoxIcon::Question) ==
            BoxAnswer::Yes &&
        !backUp(form))
        return; // no backup, nothing cleared
    const TProgressOutcome r = ResetBankProgress(learnerFiles(), SelectedBank());
    ShowMessageBox(form, r.message, r.ok ? BoxIcon::Information : BoxIcon::Error);
    if (r.ok) showAfresh(form);
}

} // namespace

void AddProgressMenu(TfrmMain* form, QMenu* menu, QAction* before) {
    auto* sub = new QMenu(QStringLiteral("学习进度(&P)"), menu);
    sub->setObjectName(QStringLiteral("pmProgress"));
    sub->setStyleSheet(menu->styleSheet());
    const auto add = [form, sub](const char* name, const QString& caption, void (*act)(TfrmMain*)) {
        QAction* a = sub->addAction(caption);
        a->setObjectName(QLatin1String(name));
        QObject::connect(a, &QAction::triggered, form, [form, act] {
            form->RestoreApplication();
            act(form);
        });
    };
    add("miBackup", QStringLiteral("备份学习进度(&B)..."), [](TfrmMain* f) { backUp(f); });
    add("miRestore", QStringLiteral("恢复学习进度(&R)..."), restore);
    add("miStartAgain", QStringLiteral("重新开始(&N)..."), startAgain);
    QAction* item = menu->insertMenu(before, sub);
    item->setObjectName(QStringLiteral("miProgress"));
}

void SetProgressFileChooserForTests(std::function<QString(bool)> choose) {
    g_chooser = std::move(choose);
}
