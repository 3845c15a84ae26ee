// The conversation file: a key=value text read whole into a map. Counts and
// numbers in it come from modders: every count is capped at the number of
// keys the file holds (a count above it could only name absent keys, which
// read as defaults) and numbers saturate at the 32-bit limits.
#include "foundation/BaseDirectory.h"
#include "foundation/C2CfgLoader.h"
#include "foundation/FileListing.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "gamedata/keywords/ConditionKeywords.h"
#include "platform/TextNumbers.h"
#include "quests/CConversation.h"
#include "quests/ParseLogicForm.h"
#include "units/animation/CAnimEventInfoBase.h"
#include "world/interactions/CLogicForm.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace
{
std::u16string_view ConversationView(const C2String& text)
{
    return text.GetBuffer() != nullptr ? std::u16string_view(text.GetBuffer(), static_cast<size_t>(text.GetLength()))
                                       : std::u16string_view();
}

// One key of a line ("Option[i]." + suffix), filed under its line.
struct SConversationLineKey
{
    int32_t line;
    std::u16string_view suffix;
    const C2String* value;
    bool operator<(const SConversationLineKey& other) const
    {
        return line != other.line ? line < other.line : suffix < other.suffix;
    }
};

// The keys of every line filed by line once: a reader looks up some twenty
// keys a line, most of them absent, and the ordered map would compare the
// long common prefixes of all the file's keys for each of them.
class CConversationLineKeys
{
public:
    CConversationLineKeys(const A2Map<C2String, C2String>& map, int32_t lines)
        : m_Begin(static_cast<size_t>(lines) + 1, 0)
    {
        static constexpr std::u16string_view kOption = u"Option[";
        m_Keys.reserve(static_cast<size_t>(map.GetCount()));
        for (const auto& entry : map)
        {
            const std::u16string_view key = ConversationView(entry.first);
            if (key.substr(0, kOption.size()) != kOption)
                continue;
            // Only the decimal form "Option[%d]." writes: no sign, no leading zero.
            size_t at = kOption.size();
            int64_t line = 0;
            while (at < key.size() && key[at] >= u'0' && key[at] <= u'9' && at - kOption.size() < 10)
                line = line * 10 + (key[at++] - u'0');
            const size_t digits = at - kOption.size();
            if (digits == 0 || (digits > 1 && key[kOption.size()] == u'0') || line >= lines ||
                key.substr(at, 2) != u"].")
                continue;
            m_Keys.push_back({static_cast<int32_t>(line), key.substr(at + 2), &entry.second});
        }
        // Filed by line, keeping the map's order inside a line, which is
        // already the suffixes' order unless a key holds a zero unit.
        std::vector<size_t> counts(static_cast<size_t>(lines) + 1, 0);
        for (const SConversationLineKey& key : m_Keys)
            ++counts[static_cast<size_t>(key.line) + 1];
        for (size_t line = 1; line < counts.size(); ++line)
            counts[line] += counts[line - 1];
        m_Begin = counts;
        std::vector<SConversationLineKey> filed(m_Keys.size());
        for (const SConversationLineKey& key : m_Keys)
            filed[counts[static_cast<size_t>(key.line)]++] = key;
        m_Keys.swap(filed);
        for (int32_t line = 0; line < lines; ++line)
        {
            const auto first = m_Keys.begin() + static_cast<std::ptrdiff_t>(m_Begin[static_cast<size_t>(line)]);
            const auto last = m_Keys.begin() + static_cast<std::ptrdiff_t>(m_Begin[static_cast<size_t>(line) + 1]);
            if (!std::is_sorted(first, last))
                std::sort(first, last);
        }
    }

    const C2String* Find(int32_t line, std::u16string_view suffix) const
    {
        const auto first = m_Keys.begin() + static_cast<std::ptrdiff_t>(m_Begin[static_cast<size_t>(line)]);
        const auto last = m_Keys.begin() + static_cast<std::ptrdiff_t>(m_Begin[static_cast<size_t>(line) + 1]);
        const auto found = std::lower_bound(first, last, suffix, [](const SConversationLineKey& key, std::u16string_view text) {
            return key.suffix < text;
        });
        return found != last && found->suffix == suffix ? found->value : nullptr;
    }

private:
    std::vector<SConversationLineKey> m_Keys;
    std::vector<size_t> m_Begin;
};

// Where a reader finds its keys: prefix + name in the file, either straight in
// the map or, for a line's keys, among the keys filed under the line.
class CConversationKeyMap
{
public:
    CConversationKeyMap(const A2Map<C2String, C2String>& map, const C2String& prefix)
        : m_Map(map), m_Prefix(prefix), m_Name(prefix)
    {
    }
    CConversationKeyMap(const A2Map<C2String, C2String>& map, const C2String& prefix,
                        const CConversationLineKeys& lines, int32_t line, const C2String& linePart)
        : m_Map(map), m_Prefix(prefix), m_Lines(&lines), m_Line(line), m_Name(linePart)
    {
    }

    const C2String* Find(std::u16string_view name) const
    {
        if (m_Lines != nullptr)
        {
            if (m_Name.GetLength() == 0)
                return m_Lines->Find(m_Line, name);
            m_Buffer.assign(ConversationView(m_Name));
            m_Buffer.append(name);
            return m_Lines->Find(m_Line, m_Buffer);
        }
        C2String key(m_Prefix);
        key.Append(name.data(), static_cast<int32_t>(name.size()));
        return m_Map.Find(key);
    }
    int32_t GetCount() const { return m_Map.GetCount(); }
    const A2Map<C2String, C2String>& Map() const { return m_Map; }
    const C2String& GetPrefix() const { return m_Prefix; }
    // The keys of a part of the same line: prefix + part.
    CConversationKeyMap Part(const C2String& part) const
    {
        if (m_Lines == nullptr)
            return CConversationKeyMap(m_Map, m_Prefix + part);
        return CConversationKeyMap(m_Map, m_Prefix + part, *m_Lines, m_Line, m_Name + part);
    }

private:
    const A2Map<C2String, C2String>& m_Map;
    C2String m_Prefix;
    const CConversationLineKeys* m_Lines = nullptr;
    int32_t m_Line = 0;
    // The part of the prefix under the line ("Effect[j]." for an effect).
    C2String m_Name;
    mutable std::u16string m_Buffer;
};

// A line's or effect's condition; without a condition count there is none,
// and the condition reader need not look.
CLogicForm* ConversationCondition(const CConversationKeyMap& map, const A2Array<C2String>& names)
{
    if (map.Find(u"ConditionCount") == nullptr)
        return nullptr;
    return ReadConditionForm(map.Map(), map.GetPrefix(), names);
}

const C2String& ConversationText(const CConversationKeyMap& map, std::u16string_view name)
{
    static const C2String empty;
    const C2String* value = map.Find(name);
    return value != nullptr ? *value : empty;
}

int32_t ConversationInt(const CConversationKeyMap& map, std::u16string_view name, int32_t fallback)
{
    const C2String* value = map.Find(name);
    return value != nullptr ? platform::ParseLong(value->GetBuffer()) : fallback;
}

// A count of entries: at most as many as the file has keys, never negative.
int32_t ConversationCount(const CConversationKeyMap& map, std::u16string_view name)
{
    const int32_t count = ConversationInt(map, name, 0);
    return count < 0 ? 0 : (count > map.GetCount() ? map.GetCount() : count);
}

// prefix + name + "[index]" + suffix, as "Option[%d]." and its kin format
// them (decimal, no leading zeros).
C2String ConversationIndexedKey(const C2String& prefix, const char16_t* name, int32_t index, const char16_t* suffix)
{
    char16_t digits[12];
    int32_t count = 0;
    uint32_t value = index < 0 ? 0u - static_cast<uint32_t>(index) : static_cast<uint32_t>(index);
    do
    {
        digits[count++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    C2String key(prefix);
    key.Append(name);
    key.AppendChar(u'[');
    if (index < 0)
        key.AppendChar(u'-');
    while (count > 0)
        key.AppendChar(digits[--count]);
    key.AppendChar(u']');
    key.Append(suffix);
    return key;
}

int32_t ConversationFindName(const A2Array<C2String>& names, const C2String& name)
{
    for (int32_t i = 0; i < names.GetCount(); ++i)
    {
        if (names[i] == name)
            return i;
    }
    return -1;
}

int32_t ConversationSpeaker(const C2String& owner)
{
    if (owner == u"PC")
        return 0;
    if (owner == u"NPC - Conversation Owner")
        return 1;
    return static_cast<int32_t>(HashNameLower(owner.GetBuffer()));
}

// "name;parameter": the animation index of the name (77 when unknown or
// empty) and the text behind the first ";".
void ConversationAnimation(const C2String& text, int32_t& animation, C2String& parameter)
{
    C2String name;
    const int32_t split = text.Find(u';');
    if (split < 0)
    {
        name = text;
        parameter.Clear();
    }
    else
    {
        name = text.Left(split);
        parameter = text.Mid(split + 1);
    }
    animation = name.GetLength() == 0 ? kConversationNoAnimation : FindAnimationNameIndex(name);
}

// version: the file's "Version", -1 when absent.
void ConversationReadEffect(CConversationEffect& effect, const CConversationKeyMap& keys, int32_t version,
                            const A2Array<C2String>& variableNames)
{
    effect.SetKind(StringToEConversationEffect(ConversationText(keys, u"Type")));
    const C2String* id = keys.Find(u"ID");
    if (effect.GetKind() == CONVERSATION_EFFECT_VALTOZO)
        effect.SetId(id != nullptr ? ConversationFindName(variableNames, *id) : -1);
    else
        effect.SetId(id != nullptr ? platform::ParseLong(id->GetBuffer()) : -1);
    effect.SetValue1(ConversationInt(keys, u"Value1", 0));
    effect.SetValue2(ConversationInt(keys, u"Value2", 0));
    effect.SetStringParameter(ConversationText(keys, u"StrParam"));
    effect.SetShownAsReward(ConversationInt(keys, u"ShowAsReward", 0) == 1);
    effect.SetShownAsEffect(version >= 2 ? ConversationInt(keys, u"ShowAsEffect", 1) == 1 : true);
    effect.SetRewardDescription(ConversationText(keys, u"RewardDesc"));
    effect.SetCondition(ConversationCondition(keys, variableNames));
    // Files older than the version key wrote these amounts in Value2.
    const int32_t kind = effect.GetKind();
    const bool amountInValue2 = kind == CONVERSATION_EFFECT_QUESTHOS_HP || kind == CONVERSATION_EFFECT_QUESTHOS_SEBZES ||
                                kind == CONVERSATION_EFFECT_QUESTHOS_SPELLPOWER || kind == CONVERSATION_EFFECT_QUESTHOS_MANA;
    if (version < 1 && amountInValue2 && effect.GetValue2() != 0)
    {
        effect.SetValue1(effect.GetValue2());
        effect.SetValue2(1);
    }
}

void ConversationReadNode(CConversationNode& node, const CConversationKeyMap& keys, int32_t version,
                          const A2Array<C2String>& names)
{
    node.SetBanter(ConversationInt(keys, u"Banter", 0) != 0);
    node.SetSpeaker(ConversationSpeaker(ConversationText(keys, u"Owner")));
    node.SetAudio(ConversationText(keys, u"Audio"));
    int32_t animation = kConversationNoAnimation;
    C2String parameter;
    ConversationAnimation(ConversationText(keys, u"Anim"), animation, parameter);
    node.SetAnimation(animation);
    node.SetAnimationParameter(parameter);
    ConversationAnimation(ConversationText(keys, u"RestoreAnim"), animation, parameter);
    node.SetRestoreAnimation(animation);
    node.SetRestoreAnimationParameter(parameter);
    node.SetTextKey(ConversationText(keys, u"Text"));
    const int32_t textVariables = ConversationCount(keys, u"TextVariableCount");
    for (int32_t j = 0; j < textVariables; ++j)
    {
        const int32_t index =
            ConversationFindName(names, ConversationText(keys, ConversationView(ConversationIndexedKey(C2String(), u"TextVar", j, u""))));
        if (index >= 0)
            node.AddTextVariable(index);
    }
    node.SetCondition(ConversationCondition(keys, names));
    const int32_t effects = ConversationCount(keys, u"EffectCount");
    for (int32_t j = 0; j < effects; ++j)
    {
        auto* effect = new CConversationEffect(node.GetConversation());
        ConversationReadEffect(*effect, keys.Part(ConversationIndexedKey(C2String(), u"Effect", j, u".")), version,
                               names);
        node.AddEffect(effect);
    }
}
} // namespace

A2Array<C2String> ReadConversationVariables(CConversation& conversation, const A2Map<C2String, C2String>& map)
{
    const CConversationKeyMap keys(map, C2String());
    A2Array<C2String> names;
    A2Array<int32_t>& values = conversation.GetVariables();
    values.Clear();
    const int32_t count = ConversationCount(keys, u"VariableCount");
    for (int32_t i = 0; i < count; ++i)
    {
        // An opening character, the name, a comma, the value, ")". The first
        // character is skipped whatever it is; without a comma the rest is
        // the name and the value 0.
        const C2String& text = ConversationText(keys, ConversationView(ConversationIndexedKey(C2String(), u"Variable", i, u"")));
        const C2String body = text.GetLength() > 0 ? text.Mid(1) : C2String();
        const int32_t comma = body.Find(u',');
        if (comma < 0)
        {
            names.Add(body);
            values.Add(0);
            continue;
        }
        names.Add(body.Left(comma));
        values.Add(platform::ParseLong(body.GetBuffer() + comma + 1));
    }
    return names;
}

A2Array<C2String> ReadConversationVariables(CConversation& conversation, const C2String& path)
{
    A2Map<C2String, C2String> map;
    LoadKeyValueFile(path, map);
    return ReadConversationVariables(conversation, map);
}

void ReadConversationEffect(CConversationEffect& effect, const A2Map<C2String, C2String>& map, const C2String& prefix,
                            const A2Array<C2String>& variableNames)
{
    const CConversationKeyMap keys(map, prefix);
    ConversationReadEffect(effect, keys, ConversationInt(CConversationKeyMap(map, C2String()), u"Version", -1),
                           variableNames);
}

A2Array<C2String> ReadConversationCfg(CConversation& conversation, const C2String& name, bool isPath,
                                      bool removeBanterNodes)
{
    C2String path = name;
    if (!isPath)
    {
        // The name comes from map data or a script: one that could lead out
        // of the game's folders is not searched for.
        if (!IsSafeGamePath(name))
            return {};
        C2String found = name;
        if (!FindFileRecursive(u"Cfg\\Conversation\\", found, false))
            return {};
        path = GetBaseDirectory() + u"Cfg\\Conversation\\" + found;
    }
    A2Map<C2String, C2String> map;
    if (!LoadKeyValueFile(path, map))
        return {};

    A2Array<C2String> names = ReadConversationVariables(conversation, map);
    const CConversationKeyMap global(map, C2String());
    const int32_t effectVersion = ConversationInt(global, u"Version", -1);
    const int32_t version = ConversationInt(global, u"Version", 1);
    const int32_t nodeCount = ConversationCount(global, u"NodeCount");
    conversation.DeleteNodes();
    const CConversationLineKeys lines(map, nodeCount);

    // Version 1 files have no root entry: one is made, and file entry i
    // becomes node i + 1.
    const bool shifted = version <= 1;
    if (shifted)
        conversation.AddNode(new CConversationNode(&conversation));
    for (int32_t i = 0; i < nodeCount; ++i)
    {
        // Made without its conversation, which AddNode sets: a new node needs
        // no search of the nodes held.
        auto* node = new CConversationNode(nullptr);
        conversation.AddNode(node);
        const CConversationKeyMap keys(map, ConversationIndexedKey(C2String(), u"Option", i, u"."), lines, i, C2String());
        ConversationReadNode(*node, keys, effectVersion, names);
    }
    if (shifted && conversation.GetNodeCount() >= 2)
        conversation.GetNode(0)->AddChild(1);

    for (int32_t entry = 0; entry < nodeCount; ++entry)
    {
        const CConversationKeyMap keys(map, C2String(), lines, entry, C2String());
        CConversationNode* parent = conversation.GetNode(shifted ? entry + 1 : entry);
        const int32_t children = ConversationCount(keys, u"ChildCount");
        for (int32_t j = 0; j < children; ++j)
        {
            const C2String* value = keys.Find(ConversationView(ConversationIndexedKey(C2String(), u"Child", j, u"")));
            if (value == nullptr)
            {
                // Absent: -1, which no node has; shifted it would name the root.
                continue;
            }
            const int32_t child = platform::ParseLong(value->GetBuffer());
            if (shifted && child == INT32_MAX)
                continue;
            parent->AddChild(shifted ? child + 1 : child);
        }
    }

    if (removeBanterNodes)
    {
        for (int32_t i = conversation.GetNodeCount() - 1; i >= 1; --i)
        {
            const CConversationNode* node = conversation.GetNode(i);
            if (node != nullptr && node->IsBanter())
                conversation.RemoveNode(i);
        }
    }
    return names;
}
