#pragma once
// Topic tags of questions (专项练习): the fixed list a bank source may use, in the order the program
// lists them. A tag's number in the bank (SubTagName.TagID) is its place in this list, from 1, so the
// same tag keeps its number from one bank to the next.
#include <QString>
#include <QStringList>

const QStringList& BankTagNames();
// 1-based number of `name` in BankTagNames(); 0 when it is not a tag.
int BankTagId(const QString& name);
