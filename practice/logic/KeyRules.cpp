#include "KeyRules.h"

#include "QuestionCaptions.h"

TKeyAction KeyRuleFor(int vk, const QString& captionB, const QString& captionC, const TAnswerKeys& k) {
    if (vk <= 0 || vk > 255) return TKeyAction::None;
    auto is = [vk](int extra) { return extra > 0 && vk == extra; };
    if (vk == 37 || vk == 38 || vk == 109 || vk == 189 || is(PageKeyCode(k.KeyLast))) return TKeyAction::Last;
    if (vk == 39 || vk == 40 || vk == 107 || vk == 187 || is(PageKeyCode(k.KeyNext))) return TKeyAction::Next;
    if (vk == 65 || is(KeypadKeyCode(k.KeyA))) return TKeyAction::A;
    if ((vk == 66 || is(KeypadKeyCode(k.KeyB))) && captionB == u"B") return TKeyAction::B;
    if ((vk == 67 || is(KeypadKeyCode(k.KeyC))) && captionC == u"C") return TKeyAction::C;
    if (vk == 68 || is(KeypadKeyCode(k.KeyD))) return TKeyAction::D;
    if ((vk == 66 || is(KeypadKeyCode(k.KeyRight))) && captionB == kCaptionRight) return TKeyAction::Right;
    if ((vk == 67 || is(KeypadKeyCode(k.KeyWrong))) && captionC == kCaptionWrong) return TKeyAction::Wrong;
    return TKeyAction::None;
}
