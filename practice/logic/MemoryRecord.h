#pragma once
// The learner's memory of every question answered (table SubMemory, one of the learner's own
// tables): written with each answer in the answer's transaction, read for the smart practice and
// the pass forecast together with how a paper of the bank is drawn.
#include "BankSql.h"
#include "MemoryModel.h"
#include "PassForecast.h"

#include <QString>
#include <vector>

class TLocalConnection;

QString CreateMemoryTableSql();
// The learner's answer log (table MemoryLog): the later answers, what the model foresaw for each and
// what came of it, the most recent kMemoryLogKept of them; the forecast's correction is fitted on it.
QString CreateMemoryLogTableSql();
inline constexpr int kMemoryLogKept = 1000;

// Moves the question's memory by one answer and logs it (a later answer); throws the database's error. Run
// inside a transaction (RecordAnswer and SaveHandedInExam do). `known`: right, and without the right answer
// shown.
void WriteMemoryAnswer(TLocalConnection& conn, int subID, bool known, qint64 now);
TMemoryState ReadMemoryState(TLocalConnection& conn, int subID); // never answered: Seen() false

// The bank's questions (those its practice gives, in chapter order, then those its papers' extras
// draw), its composition and chapter names.
TPaperLayout ReadPaperLayout(TLocalConnection& conn, const TBankScope& bank);
// The memory of every question of the layout, parallel to its questions.
std::vector<TMemoryState> ReadMemoryStates(TLocalConnection& conn, const TPaperLayout& layout);

// The log's answers to the layout's questions, oldest first.
std::vector<TRecallRecord> ReadRecallLog(TLocalConnection& conn, const TPaperLayout& layout);

// The forecast for a paper of the bank drawn `now`.
TPassForecast ReadPassForecast(TLocalConnection& conn, const TBankScope& bank, qint64 now);

// The smart set's questions (columns of the practice statements) in the order of `subIDs`.
QString SmartSetSql(const std::vector<int>& subIDs);
