#pragma once
// The tables of the question database and the indexes the practice queries use.
#include <QString>
#include <vector>

class TLocalConnection;

// The exact statement the program uses to re-create the sequential-practice progress table.
inline constexpr char kCreateLastOrderSub[] =
    "create table LastOrderSub(SubID integer, MyAnswer varchar(50), SubjectID integer)";

// Creates every table and index of the question database on an empty database.
// Throws DbError when a statement fails (for instance because a table already exists).
void CreateQuestionSchema(TLocalConnection& conn);

// The tables a shipped database must hold (for TLocalConnection::Open's requiredTables).
std::vector<QString> QuestionTableNames();
// Tables a newer bank may hold beyond those (the topic tags): the bank's, not the learner's, so an
// upgrade keeps the new bank's rows and never carries the old ones over them.
std::vector<QString> OptionalBankTableNames();
