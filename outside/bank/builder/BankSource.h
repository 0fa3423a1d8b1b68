#pragma once
// The parsed form of bank sources: one record per block, each with the place it came from.
#include "BankBuilder.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

struct SourcePlace {
    QString file;
    int line = 0;
};

struct ChapterRecord {
    int id = 0;
    QString mark, name, desc, shortDesc;
    SourcePlace at;
};

struct ExamRecord {
    int chapter = 0;
    int subject = 0;
    int carType = 0;
    int area = 0;
    std::array<int, 3> paper{}; // judgement, single, multiple
    std::array<int, 3> current{};
    bool factsGiven = false;
    std::array<int, 3> facts{}; // as written when given; the builder stores the counted ones
    SourcePlace at;
    SourcePlace factsAt;
};

struct QuestionRecord {
    int id = 0;
    int chapter = 0;
    int format = 0; // 1 judgement, 2 single choice, 3 multiple choice; 0 when unreadable
    QString stem;
    std::array<QString, 4> options;
    std::array<bool, 4> optionGiven{};
    QString answer, explain, mark;
    QString mediaName, mediaType; // from "name.ext"
    bool surplus = false;
    bool wrong = false;
    QStringList tags; // topic tags as written, in order
    SourcePlace at;
    SourcePlace stemAt, answerAt, mediaAt, optionsAt, tagsAt;
    std::array<SourcePlace, 4> optionAt;
};

struct FinishedRecord {
    int subId = 0;
    int chapter = 0;
    SourcePlace at;
};

struct TopicItem {
    QString name, type, caption, hint;
    SourcePlace at;
};

struct TopicRecord {
    int id = 0;
    QString area, title;
    std::vector<TopicItem> items;
    SourcePlace at;
};

struct BankModel {
    std::vector<ChapterRecord> chapters;
    std::vector<ExamRecord> exams;
    std::vector<QuestionRecord> questions;
    std::vector<FinishedRecord> finished;
    std::vector<TopicRecord> topics;
};

// Parses one source text into `model`, appending every syntax error to `errors`. A block with
// errors is still added (with what could be read), so later checks see its key.
void ParseBankSource(const QString& text, const QString& fileName, BankModel& model,
                     std::vector<BankError>& errors);

// Reads a source file (UTF-8) and parses it; unreadable files and invalid UTF-8 are errors. A file
// with a line that is no UTF-8 is left out whole, with one error at its first such line that says
// what was left out. False when the file was left out.
bool ParseBankFile(const QString& path, BankModel& model, std::vector<BankError>& errors);
