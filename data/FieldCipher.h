#pragma once
// The program's side of libFieldCipher: stored (encoded) columns to plain text and back.
// Text crosses the library boundary as GBK bytes; everything else in the program is QString.
#include <QString>

// Plain form of a stored value. Undecodable input gives a shorter (possibly empty) text.
QString CodeToStr(const QString& stored);
// Stored form of a plain text. Characters outside GBK cannot be stored; they come back from
// CodeToStr as "?".
QString StrToCode(const QString& plain);

// Empty when libFieldCipher.so of the program folder is there and whole, otherwise the library's name
// and what is wrong with it.
QString FieldCipherLibraryProblem();
