// The animation set's ".cfg" text: the parts of each clip designers edit
// (type, length, events, shifts, event effects, sound, bone index) and the
// bone-to-body-part pairs, as key=value lines beside a model file.
#include "render/models/animation/C2AnimationSet.h"

#include "foundation/C2Archive.h"
#include "foundation/C2CfgLoader.h"
#include "gamedata/keywords/SkillKeywords.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
// Fills the index into a key pattern: Anim[%d].Name with 3 gives Anim[3].Name. SaveConfig and
// ApplyConfig spell the same patterns, so a key changed in one must change in the other.
C2String Key(const char16_t* format, int32_t index)
{
    C2String key;
    key.Format(format, index);
    return key;
}

// Same for a list inside a clip, the clip's index first and the item's second: clip 3, event 0
// gives Anim[3].Event[0].
C2String Key(const char16_t* format, int32_t index, int32_t item)
{
    C2String key;
    key.Format(format, index, item);
    return key;
}

C2String IntText(int32_t value)
{
    C2String text;
    text.Format(u"%d", value);
    return text;
}

// %f keeps six decimals, so a coordinate can come back slightly changed after a save and a load.
C2String FloatText(float value)
{
    C2String text;
    text.Format(u"%f", static_cast<double>(value));
    return text;
}

// A count from the text: never more items than the text has lines, so that a
// huge count cannot make the reader insert millions of defaults.
int32_t ClampedCount(const ACfgMap& map, const C2String& key)
{
    // Stays 0 when the key is missing. In a text of 40 keys a count of 1000000 becomes 40 and -3
    // becomes 0.
    int32_t count = 0;
    map.GetInt(key, count);
    return std::clamp(count, 0, map.GetCount());
}

// Compares the last four characters with ASCII letters folded to lower case, so Wolf.QZM passes. A
// name shorter than four is refused first, as the subtraction below would wrap.
bool EndsWithModelExtension(const std::u16string& name)
{
    static constexpr char16_t kExtension[] = u".qzm";
    constexpr size_t n = 4;
    if (name.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
    {
        char16_t unit = name[name.size() - n + i];
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit - u'A' + u'a');
        if (unit != kExtension[i])
            return false;
    }
    return true;
}
} // namespace

C2String C2AnimationSet::GetConfigPath(const C2Archive& archive)
{
    // Only model files carry a text: levels and memory copies of a set would
    // otherwise write "<level>.cfg" or a bare "cfg" over whatever file has that name.
    const std::u16string& name = archive.GetFileName();
    // An empty path means no text: Store and Load test its length before calling SaveConfig or
    // LoadConfig.
    if (!EndsWithModelExtension(name))
        return C2String();
    // Only the part after the last dot is replaced: models/wolf.v2.qzm becomes models/wolf.v2.cfg.
    const size_t dot = name.rfind(u'.');
    const std::u16string path = dot == std::u16string::npos ? name + u".cfg" : name.substr(0, dot + 1) + u"cfg";
    return C2String(path.c_str());
}

// Collects every line in memory and writes the file in one call at the end. Each list is preceded
// by its count, which ApplyConfig needs to know how many indexed keys to ask for.
bool C2AnimationSet::SaveConfig(const C2String& path) const
{
    ACfgArray lines;
    AppendKeyValueLine(lines, u"Version", IntText(kConfigVersion));
    AppendKeyValueLine(lines, u"AnimCount", IntText(m_entries.GetCount()));
    for (int32_t i = 0; i < m_entries.GetCount(); ++i)
    {
        const S2AnimationEntry& entry = m_entries[i];
        AppendKeyValueLine(lines, Key(u"Anim[%d].Name", i), entry.sName);
        AppendKeyValueLine(lines, Key(u"Anim[%d].AnimType", i), IntText(entry.nAnimationType));
        // Times are unsigned but written as signed text; ApplyConfig casts them back, so
        // 4294967295 passes through as -1.
        AppendKeyValueLine(lines, Key(u"Anim[%d].LengthMSec", i), IntText(static_cast<int32_t>(entry.nLength)));
        // Sorted in a copy, because the method is const and must leave the clip's own order alone.
        A2Array<uint32_t> events = entry.aEvents;
        events.Sort();
        AppendKeyValueLine(lines, Key(u"Anim[%d].EventCount", i), IntText(events.GetCount()));
        for (int32_t e = 0; e < events.GetCount(); ++e)
            AppendKeyValueLine(lines, Key(u"Anim[%d].Event[%d]", i, e), IntText(static_cast<int32_t>(events[e])));
        AppendKeyValueLine(lines, Key(u"Anim[%d].ShiftCount", i), IntText(entry.mShifts.GetCount()));
        // The map yields time and shift but no position, so the index in the key is counted by
        // hand.
        int32_t s = 0;
        for (const auto& [time, shift] : entry.mShifts)
        {
            AppendKeyValueLine(lines, Key(u"Anim[%d].Shift[%d].Time", i, s), IntText(static_cast<int32_t>(time)));
            AppendKeyValueLine(lines, Key(u"Anim[%d].Shift[%d].Pos.x", i, s), FloatText(shift.x));
            AppendKeyValueLine(lines, Key(u"Anim[%d].Shift[%d].Pos.y", i, s), FloatText(shift.y));
            ++s;
        }
        AppendKeyValueLine(lines, Key(u"Anim[%d].EventEffectCount", i), IntText(entry.mEventEffects.GetCount()));
        int32_t e = 0;
        for (const auto& [time, effect] : entry.mEventEffects)
        {
            AppendKeyValueLine(lines, Key(u"Anim[%d].EventEffect[%d].Time", i, e),
                               IntText(static_cast<int32_t>(time)));
            AppendKeyValueLine(lines, Key(u"Anim[%d].EventEffect[%d].EffectPath", i, e), effect);
            ++e;
        }
        AppendKeyValueLine(lines, Key(u"Anim[%d].AnimSound", i), entry.sSound);
        // Left out at -1, the value ApplyConfig starts from when the line is missing.
        if (entry.nBoneIndex != -1)
            AppendKeyValueLine(lines, Key(u"Anim[%d].BoneIndex", i), IntText(entry.nBoneIndex));
    }
    AppendKeyValueLine(lines, u"BoneToBodyPartCount", IntText(m_aBoneBodyParts.GetCount()));
    for (int32_t i = 0; i < m_aBoneBodyParts.GetCount(); ++i)
    {
        AppendKeyValueLine(lines, Key(u"B2BP[%d].BoneName", i), m_aBoneBodyParts[i].sBoneName);
        AppendKeyValueLine(lines, Key(u"B2BP[%d].BodyPartName", i),
                           C2String(E2BodyPartToString(m_aBoneBodyParts[i].eBodyPart)));
    }
    if (SaveTextLines(path, lines))
        return true;
    // The path is narrowed for stderr only; characters above 0xFF show as question marks.
    std::string narrow;
    for (int32_t i = 0; i < path.GetLength(); ++i)
    {
        const char16_t unit = path.GetBuffer()[i];
        narrow.push_back(unit <= 0xFF ? static_cast<char>(unit) : '?');
    }
    std::fprintf(stderr, "Animation configuration not written: %s\n", narrow.c_str());
    return false;
}

bool C2AnimationSet::LoadConfig(const C2String& path)
{
    A2Map<C2String, C2String> values;
    // Without a readable file the set keeps the values it has; Load ignores this result, so a
    // model needs no text.
    if (!LoadKeyValueFile(path, values))
        return false;
    ApplyConfig(values);
    return true;
}

void C2AnimationSet::ApplyConfig(const A2Map<C2String, C2String>& values)
{
    ACfgMap map;
    map.InsertAll(values);
    const int32_t clipCount = ClampedCount(map, u"AnimCount");
    for (int32_t i = 0; i < clipCount; ++i)
    {
        C2String name;
        map.GetString(Key(u"Anim[%d].Name", i), name);
        // Clips are matched by name, not by index, so the text may list them in another order than
        // the set.
        const C2String wanted = name.ToLower();
        S2AnimationEntry* match = nullptr;
        int32_t matches = 0;
        // Runs through all clips without stopping at the first match, since a second match has to
        // be noticed.
        for (S2AnimationEntry& entry : m_entries)
        {
            if (entry.sName.ToLower() == wanted)
            {
                match = &entry;
                ++matches;
            }
        }
        // A name that matches no clip, or several that differ only in case, is not applied.
        if (matches != 1)
            continue;
        S2AnimationEntry& entry = *match;

        // A missing type falls back to 0, while a missing length below keeps the one from the
        // model file.
        entry.nAnimationType = 0;
        map.GetInt(Key(u"Anim[%d].AnimType", i), entry.nAnimationType);
        int32_t length = 0;
        if (map.GetInt(Key(u"Anim[%d].LengthMSec", i), length))
            entry.nLength = static_cast<uint32_t>(length);

        entry.aEvents.Clear();
        entry.aEvents.Sort();
        const int32_t eventCount = ClampedCount(map, Key(u"Anim[%d].EventCount", i));
        for (int32_t e = 0; e < eventCount; ++e)
        {
            // Declared inside the loop, so a missing event line counts as time 0 and not as the
            // time before it.
            int32_t time = 0;
            map.GetInt(Key(u"Anim[%d].Event[%d]", i, e), time);
            entry.aEvents.InsertSorted(static_cast<uint32_t>(time));
        }

        // A missing time or coordinate keeps the previous item's (0 for the first).
        entry.mShifts.Clear();
        const int32_t shiftCount = ClampedCount(map, Key(u"Anim[%d].ShiftCount", i));
        int32_t shiftTime = 0;
        D3DXVECTOR2 shift(0.0f, 0.0f);
        for (int32_t s = 0; s < shiftCount; ++s)
        {
            map.GetInt(Key(u"Anim[%d].Shift[%d].Time", i, s), shiftTime);
            map.GetFloat(Key(u"Anim[%d].Shift[%d].Pos.x", i, s), shift.x);
            map.GetFloat(Key(u"Anim[%d].Shift[%d].Pos.y", i, s), shift.y);
            entry.mShifts.Set(static_cast<uint32_t>(shiftTime), shift);
        }

        entry.mEventEffects.Clear();
        const int32_t effectCount = ClampedCount(map, Key(u"Anim[%d].EventEffectCount", i));
        int32_t effectTime = 0;
        for (int32_t e = 0; e < effectCount; ++e)
        {
            // Fresh for each item: a missing path gives an empty one, though a missing time
            // repeats the previous item's.
            C2String effect;
            map.GetInt(Key(u"Anim[%d].EventEffect[%d].Time", i, e), effectTime);
            map.GetString(Key(u"Anim[%d].EventEffect[%d].EffectPath", i, e), effect);
            entry.mEventEffects.Set(static_cast<uint32_t>(effectTime), effect);
        }

        entry.sSound = C2String();
        map.GetString(Key(u"Anim[%d].AnimSound", i), entry.sSound);
        entry.nBoneIndex = -1;
        map.GetInt(Key(u"Anim[%d].BoneIndex", i), entry.nBoneIndex);
    }

    const int32_t pairCount = ClampedCount(map, u"BoneToBodyPartCount");
    for (int32_t i = 0; i < pairCount; ++i)
    {
        S2BoneBodyPart pair;
        map.GetString(Key(u"B2BP[%d].BoneName", i), pair.sBoneName);
        C2String word;
        map.GetString(Key(u"B2BP[%d].BodyPartName", i), word);
        const int32_t part = StringToE2BodyPart(word);
        // The range is tested before the cast, so a number outside the enum's span becomes
        // BODYPART_NONE instead of reaching the array.
        pair.eBodyPart = part >= BODYPART_NONE && part <= BODYPART_BOMB ? static_cast<E2BodyPart>(part) : BODYPART_NONE;
        m_aBoneBodyParts.Add(pair);
    }
}
