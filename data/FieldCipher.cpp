#include "FieldCipher.h"

#include "FieldCipherApi.h"
#include "ProgramLibrary.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};
using CipherText = std::unique_ptr<char, FreeDeleter>;

bool IsAscii(QStringView s) {
    for (QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

bool IsAscii(QByteArrayView b) {
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// ASCII is the same bytes in GBK: stored codes, letters and digits skip the converter.
QByteArray ToGbk(const QString& s) {
    if (IsAscii(s)) return s.toLatin1();
    thread_local QStringEncoder enc("GBK", QStringConverter::Flag::Stateless);
    return enc.encode(s);
}

QString FromGbk(const char* bytes) {
    const QByteArrayView b(bytes);
    if (IsAscii(b)) return QString::fromLatin1(b);
    thread_local QStringDecoder dec("GBK", QStringConverter::Flag::Stateless);
    return dec.decode(b);
}

// libFieldCipher.so of the program folder, opened on first use (checked at start).
const TProgramLibrary& Cipher() {
    static const TProgramLibrary lib("libFieldCipher.so", {"CodeToStr", "StrToCode"});
    return lib;
}
using CipherFunction = char* (*)(const char*); // as CodeToStr and StrToCode of FieldCipherApi.h

CipherFunction Function(std::size_t i) {
    return reinterpret_cast<CipherFunction>(Cipher().Symbol(i));
}

CipherText Checked(char* p) {
    if (!p) throw std::bad_alloc();
    return CipherText(p);
}

} // namespace

QString CodeToStr(const QString& stored) {
    // Codes are plain ASCII; anything else is skipped by the cipher anyway.
    const QByteArray in = ToGbk(stored);
    static const CipherFunction decode = Function(0);
    if (!decode) return {};
    CipherText out = Checked(decode(in.constData()));
    return FromGbk(out.get());
}

QString StrToCode(const QString& plain) {
    const QByteArray in = ToGbk(plain);
    static const CipherFunction encode = Function(1);
    if (!encode) return {};
    CipherText out = Checked(encode(in.constData()));
    return QString::fromLatin1(out.get());
}

QString FieldCipherLibraryProblem() {
    const TProgramLibrary& lib = Cipher();
    if (lib.Problem().empty()) return {};
    return QString::fromLatin1(lib.File()) + QStringLiteral("：") + QString::fromStdString(lib.Problem());
}
