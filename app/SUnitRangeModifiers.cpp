/*
 * Turns a set of unit modifiers into one string of "key:value;" pairs and back. WriteText appends
 * a pair for each field that is not zero; ReadText looks up each key and overwrites just the
 * fields it finds. Both sides spell out the keys themselves, so a key changed in one must change
 * in the other. The order of the pairs does not matter when reading.
 */
#include "app/SUnitRangeModifiers.h"

#include "platform/TextNumbers.h"

namespace
{
// The value between the first occurrence of key and the next ';', or false
// when either is missing.
bool FindValue(const C2String& text, const char16_t* key, C2String& value)
{
    const int32_t keyAt = text.Find(key);
    if (keyAt < 0)
        return false;
    int32_t keyLength = 0;
    while (key[keyLength] != 0)
        ++keyLength;
    // In "movef:1.50;" the key is found at 0 and is 6 long, so the value starts at 6, the ';' is
    // at 10 and Mid takes 4 characters, "1.50".
    const int32_t valueAt = keyAt + keyLength;
    const int32_t end = text.Find(u';', valueAt);
    if (end < 0)
        return false;
    value = text.Mid(valueAt, end - valueAt);
    return true;
}

void ReadFloat(const C2String& text, const char16_t* key, float& field)
{
    C2String value;
    if (FindValue(text, key, value))
        field = platform::ParseFloat(value.GetBuffer());
}

void ReadInt(const C2String& text, const char16_t* key, int32_t& field)
{
    C2String value;
    if (FindValue(text, key, value))
        field = platform::ParseLong(value.GetBuffer());
}

void WriteFloat(C2String& text, const char16_t* key, float value)
{
    if (value == 0.0f)
        return;
    C2String pair;
    // Only two decimals survive: 0.333 is written as 0.33, so a set read back can differ from its
    // source under operator==.
    pair.Format(u"%s%.2f;", key, static_cast<double>(value));
    text.Append(pair);
}

void WriteInt(C2String& text, const char16_t* key, int32_t value)
{
    if (value == 0)
        return;
    C2String pair;
    pair.Format(u"%s%d;", key, value);
    text.Append(pair);
}
} // namespace

bool SUnitRangeModifiers::operator==(const SUnitRangeModifiers& other) const
{
    return fSightRangeFactor == other.fSightRangeFactor && nMaxSightRange == other.nMaxSightRange &&
           fShootingRangeFactor == other.fShootingRangeFactor && fShootingFactor == other.fShootingFactor &&
           fMoveFactor == other.fMoveFactor && fDamageFactor == other.fDamageFactor &&
           nDefenseBonus == other.nDefenseBonus;
}

void SUnitRangeModifiers::WriteText(C2String& text) const
{
    WriteFloat(text, u"sightrf:", fSightRangeFactor);
    WriteInt(text, u"sightrmax:", nMaxSightRange);
    WriteFloat(text, u"shootingrf:", fShootingRangeFactor);
    WriteFloat(text, u"shootingf:", fShootingFactor);
    WriteFloat(text, u"movef:", fMoveFactor);
    WriteFloat(text, u"damagef:", fDamageFactor);
    WriteInt(text, u"defensebonus:", nDefenseBonus);
}

// A field whose key is missing keeps its value, and WriteText leaves zeros out, so the target must
// start with zeros to become equal to what was written.
void SUnitRangeModifiers::ReadText(const char16_t* text)
{
    if (text == nullptr)
        return;
    const C2String source(text);
    ReadFloat(source, u"sightrf:", fSightRangeFactor);
    ReadInt(source, u"sightrmax:", nMaxSightRange);
    ReadFloat(source, u"shootingrf:", fShootingRangeFactor);
    ReadFloat(source, u"shootingf:", fShootingFactor);
    ReadFloat(source, u"movef:", fMoveFactor);
    ReadFloat(source, u"damagef:", fDamageFactor);
    ReadInt(source, u"defensebonus:", nDefenseBonus);
}
