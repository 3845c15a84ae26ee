/*
 * Converts the modifiers to and from their text form. Both directions walk the one field list in
 * ForEachField, so a field added there is written and read alike, and the field's type picks the
 * float or integer overload.
 */
#include "app/main/SUnitRangeModifiers.h"

#include "platform/TextNumbers.h"

namespace
{
// The value between the first occurrence of key and the next ';', or false
// when either is missing.
bool FindValue(const C2String& text, const char16_t* key, C2String& value)
{
    // For "movef:1.50;" and the key "movef:", the key is found at 0 and is 6 long, so the value
    // starts at 6, the ';' is at 10 and Mid(6, 4) yields "1.50".
    const int32_t keyAt = text.Find(key);
    if (keyAt < 0)
        return false;
    int32_t keyLength = 0;
    while (key[keyLength] != 0)
        ++keyLength;
    const int32_t valueAt = keyAt + keyLength;
    const int32_t end = text.Find(u';', valueAt);
    if (end < 0)
        return false;
    value = text.Mid(valueAt, end - valueAt);
    return true;
}

void ReadField(const C2String& text, const char16_t* key, float& field)
{
    C2String value;
    if (FindValue(text, key, value))
        field = platform::ParseFloat(value.GetBuffer());
}

void ReadField(const C2String& text, const char16_t* key, int32_t& field)
{
    C2String value;
    if (FindValue(text, key, value))
        field = platform::ParseLong(value.GetBuffer());
}

void WriteField(C2String& text, const char16_t* key, float value)
{
    if (value == 0.0f)
        return;
    C2String pair;
    // Two decimals are kept, so 1.256 is written as 1.26 and reads back as that.
    pair.Format(u"%s%.2f;", key, static_cast<double>(value));
    text.Append(pair);
}

void WriteField(C2String& text, const char16_t* key, int32_t value)
{
    if (value == 0)
        return;
    C2String pair;
    pair.Format(u"%s%d;", key, value);
    text.Append(pair);
}

// Every field with its key, in the order they are written.
template <class Modifiers, class Visit> void ForEachField(Modifiers& m, Visit visit)
{
    visit(u"sightrf:", m.fSightRangeFactor);
    visit(u"sightrmax:", m.nMaxSightRange);
    visit(u"shootingrf:", m.fShootingRangeFactor);
    visit(u"shootingf:", m.fShootingFactor);
    visit(u"movef:", m.fMoveFactor);
    visit(u"damagef:", m.fDamageFactor);
    visit(u"defensebonus:", m.nDefenseBonus);
}
} // namespace

void SUnitRangeModifiers::WriteText(C2String& text) const
{
    ForEachField(*this, [&text](const char16_t* key, auto value) { WriteField(text, key, value); });
}

void SUnitRangeModifiers::ReadText(const char16_t* text)
{
    if (text == nullptr)
        return;
    const C2String source(text);
    // A field without its pair keeps its present value, so text written by WriteText restores
    // zeros only into an object whose fields are still 0.
    ForEachField(*this, [&source](const char16_t* key, auto& field) { ReadField(source, key, field); });
}
