#include "KeySettings.h"

#include "IniFile.h"
#include "Settings.h"

#include <array>
#include <utility>
#include <vector>

namespace {

struct Field {
    const char* key;
    int TAnswerKeys::*member;
    int listSize;
};

const std::array<Field, 8> kFields{{
    {"A", &TAnswerKeys::KeyA, kKeypadChoices},
    {"B", &TAnswerKeys::KeyB, kKeypadChoices},
    {"C", &TAnswerKeys::KeyC, kKeypadChoices},
    {"D", &TAnswerKeys::KeyD, kKeypadChoices},
    {"Right", &TAnswerKeys::KeyRight, kKeypadChoices},
    {"Wrong", &TAnswerKeys::KeyWrong, kKeypadChoices},
    {"Last", &TAnswerKeys::KeyLast, kPageChoices},
    {"Next", &TAnswerKeys::KeyNext, kPageChoices},
}};

} // namespace

TAnswerKeys ReadKeySettingsFrom(const QString& iniPath) {
    const IniFile ini(iniPath);
    TAnswerKeys keys;
    for (const Field& f : kFields)
        keys.*f.member = ini.ReadInteger(QLatin1String(kKeyboardSection), QLatin1String(f.key), -1);
    return keys;
}

bool WriteKeySettingsTo(const QString& iniPath, const TAnswerKeys& keys, QString* reason) {
    std::vector<std::pair<QString, QString>> entries;
    for (const Field& f : kFields)
        entries.emplace_back(QLatin1String(f.key), QString::number(keys.*f.member));
    IniFile ini(iniPath);
    if (ini.WriteEntries(QLatin1String(kKeyboardSection), entries)) return true;
    if (reason) *reason = SettingsWriteFailure(ini.FileName(), ini.ErrorString());
    return false;
}

TAnswerKeys DefaultAnswerKeys() {
    return TAnswerKeys{7, 8, 9, 5, 4, 6, 0, 1};
}

int ChooserPosition(int value, int listSize) {
    return value >= 0 && value < listSize ? value : -1;
}

TAnswerKeys AsChooserPositions(const TAnswerKeys& keys) {
    TAnswerKeys shown;
    for (const Field& f : kFields)
        shown.*f.member = ChooserPosition(keys.*f.member, f.listSize);
    return shown;
}

bool KeyChoicesClash(const TAnswerKeys& keys) {
    const TAnswerKeys k = AsChooserPositions(keys);
    const std::array<int, 4> letters{k.KeyA, k.KeyB, k.KeyC, k.KeyD};
    for (std::size_t i = 0; i < letters.size(); ++i)
        for (std::size_t j = i + 1; j < letters.size(); ++j)
            if (letters[i] == letters[j]) return true;
    return k.KeyRight == k.KeyWrong || k.KeyLast == k.KeyNext;
}
