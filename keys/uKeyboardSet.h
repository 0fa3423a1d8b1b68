#pragma once
// Key settings: the page "键盘设置" of the main window (TKeyboardSetPage, on tsKeyboardSet) and the
// dialog TfrmKeyboardSet that the tray menu opens. Both edit the key map in force and save it to
// Configure.ini.
#include "uKeyLines.h"

#include <QDialog>
#include <QWidget>
#include <functional>

class QPushButton;

class TKeyboardSetPage : public QWidget {
    Q_OBJECT
public:
    // `inForce`: the key map the key handler uses; `iniPath` names the settings file when saving.
    TKeyboardSetPage(QWidget* parent, TAnswerKeys& inForce, std::function<QString()> iniPath);

    // Sets the choosers from the map in force (each time the menu shows the page).
    void ShowKeys();
    void btnKeySaveClick();
    void btnKeyRecoverClick();

    TKeyChoosers choosers;
    QWidget* pnlKeyHead = nullptr;
    QPushButton* btnKeySave = nullptr;
    QPushButton* btnKeyRecover = nullptr;

private:
    TAnswerKeys& inForce_;
    std::function<QString()> iniPath_;
};

class TfrmKeyboardSet : public QDialog {
    Q_OBJECT
public:
    TfrmKeyboardSet(QWidget* owner, TAnswerKeys& inForce, std::function<QString()> iniPath);

    void FormShow();
    void btnSaveClick();
    void btnRecoverClick();

    TKeyChoosers choosers;
    QWidget* pnlKeys = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnRecover = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    TAnswerKeys& inForce_;
    std::function<QString()> iniPath_;
};
