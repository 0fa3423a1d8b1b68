// libFuzzer target: any text parses and checks without a crash.
#include "BankCheck.h"
#include "BankSource.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    BankModel model;
    std::vector<BankError> errors;
    ParseBankSource(text, QStringLiteral("<fuzz>"), model, errors);
    BankBuildOptions options;
    QStringList notes;
    CheckBank(model, options, errors, notes);
    return 0;
}
