#pragma once
// The bank selection page (tsSelectCarType, "题库选择"): a vehicle class and a subject, each choice
// written to section DriverInfo at once and read back (which refreshes the window caption).
#include <QWidget>
#include <functional>

class QGroupBox;
class QLabel;
class QRadioButton;
class TPictureBox;

class TSelectCarTypePage : public QWidget {
    Q_OBJECT
public:
    explicit TSelectCarTypePage(QWidget* parent = nullptr);

    // The main window's ReadDriverInfo: refills TDriverInfo from the file and sets the caption.
    std::function<void()> ReadDriverInfo;

    // Opening the page: selects the buttons of the stored bank (TDriverInfo, just read); a button
    // that was not selected runs its click handler. The counts are taken from the database anew.
    void SelectStoredBank();

    // Click handlers of the three class buttons and of the two subject buttons.
    void rbSelCarType1Click(QRadioButton* sender);
    void rbSelSub1Click(QRadioButton* sender);
    // The three count labels for the selected subject, counted from the database.
    void ShowBankCounts();

    QLabel* lblTitle = nullptr;
    QLabel* lblNotice = nullptr;
    QGroupBox* gbCarType = nullptr;
    TPictureBox* imgSelCar = nullptr;
    QRadioButton* rbSelCarType1 = nullptr;
    QRadioButton* rbSelCarType2 = nullptr;
    QRadioButton* rbSelCarType3 = nullptr;
    QLabel* lblSel1a = nullptr;
    QLabel* lblSel1b = nullptr;
    QLabel* lblSel2a = nullptr;
    QLabel* lblSel2b = nullptr;
    QLabel* lblSel3a = nullptr;
    QLabel* lblSel3b = nullptr;
    QGroupBox* gbSubject = nullptr;
    QRadioButton* rbSelSub1 = nullptr;
    QRadioButton* rbSelSub3 = nullptr;
    QLabel* lblSelSubHint1 = nullptr;
    QLabel* lblSelSubHint3 = nullptr;

private:
    QRadioButton* carTypeButton(int row) const;
    QLabel* countLabel(int row) const;
    QLabel* licenceLabel(int row) const;
    QRadioButton* subjectButton(int row) const;
    void drawCarType(int row, bool focus);
    void drawSubject(int row, bool focus);
    // After a failed write: the reason in a box, then the page back on the bank that is stored.
    void writeFailed(const QString& reason);
    void readDriverInfo();
};

// The text colour a label or button is drawn in.
QColor TextColor(const QWidget* w);
