#include "BoxReport.h"

#include <QFile>
#include <QtGlobal>

namespace {
MessageBoxSeam& seam() {
    static MessageBoxSeam s;
    return s;
}

BoxReporter& reporter() {
    static BoxReporter r;
    return r;
}

const char* iconName(BoxIcon icon) {
    switch (icon) {
    case BoxIcon::Information:
        return "information";
    case BoxIcon::Error:
        return "error";
    case BoxIcon::Warning:
        return "warning";
    case BoxIcon::Question:
        return "question";
    }
    return "information";
}

// Test hook for tests that run the program as another process: with KARVELLO_BOX_LOG=<file> set,
// boxes are not shown but appended to the file as "title|icon|text" lines (UTF-8), and questions
// are answered by KARVELLO_BOX_ANSWER ("no" for No, anything else Yes).
bool logToFile(const ShownBox& box, BoxAnswer& answer) {
    static const QString path = qEnvironmentVariable("KARVELLO_BOX_LOG");
    if (path.isEmpty()) return false;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        QString text = box.text;
        text.replace(u'\n', u' ');
        f.write((box.title + u'|' + QLatin1String(iconName(box.icon)) + u'|' + text + u'\n').toUtf8());
    }
    answer = BoxAnswer::Ok;
    if (box.yesNo)
        answer = qEnvironmentVariable("KARVELLO_BOX_ANSWER").compare(u"no", Qt::CaseInsensitive) == 0
                     ? BoxAnswer::No
                     : BoxAnswer::Yes;
    return true;
}
} // namespace

bool AnswerBoxFromLog(const ShownBox& box, BoxAnswer& answer) {
    return logToFile(box, answer);
}

bool AnswerBoxWithoutWindow(const ShownBox& box, BoxAnswer& answer) {
    if (seam()) {
        answer = seam()(box);
        return true;
    }
    return logToFile(box, answer);
}

BoxAnswer ReportBox(const QString& text, BoxIcon icon, const QString& title) {
    const ShownBox box{text, title, icon, icon == BoxIcon::Question};
    if (BoxAnswer answer; AnswerBoxWithoutWindow(box, answer)) return answer;
    if (reporter()) return reporter()(box);
    qWarning("%s: %s", qUtf8Printable(title), qUtf8Printable(text));
    return box.yesNo ? BoxAnswer::No : BoxAnswer::Ok;
}

void SetBoxReporter(BoxReporter r) {
    reporter() = std::move(r);
}

void SetMessageBoxSeam(MessageBoxSeam s) {
    seam() = std::move(s);
}
void ClearMessageBoxSeam() {
    seam() = nullptr;
}

RecordingBoxes::RecordingBoxes(BoxAnswer answerToQuestions) : answer_(answerToQuestions) {
    SetMessageBoxSeam([this](const ShownBox& b) {
        boxes_.push_back(b);
        return b.yesNo ? answer_ : BoxAnswer::Ok;
    });
}

RecordingBoxes::~RecordingBoxes() {
    ClearMessageBoxSeam();
}
