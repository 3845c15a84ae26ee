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

namespace
{
using CConversationKeyMap = A2Map<C2String, C2String>;

const C2String& ConversationText(const CConversationKeyMap& map, const C2String& key)
{
    static const C2String empty;
    const C2String* value = map.Find(key);
    return value != nullptr ? *value : empty;
}

int32_t ConversationInt(const CConversationKeyMap& map, const C2String& key, int32_t fallback)
{
    const C2String* value = map.Find(key);
    return value != nullptr ? platform::ParseLong(value->GetBuffer()) : fallback;
}

// A count of entries: at most as many as the file has keys, never negative.
int32_t ConversationCount(const CConversationKeyMap& map, const C2String& key)
{
    const int32_t count = ConversationInt(map, key, 0);
    return count < 0 ? 0 : (count > map.GetCount() ? map.GetCount() : count);
}

// prefix + name + "[index]" + suffix, as "Option[%d]." and its kin format them.
C2String ConversationIndexedKey(const C2String& prefix, const char16_t* name, int32_t index, const char16_t* suffix)
{
    C2String key(prefix);
    key.Append(name);
    C2String number;
    number.Format(u"[%d]", index);
    key.Append(number);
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

void ConversationReadNode(CConversationNode& node, const CConversationKeyMap& map, const C2String& prefix,
                          const A2Array<C2String>& names)
{
    node.SetBanter(ConversationInt(map, prefix + u"Banter", 0) != 0);
    node.SetSpeaker(ConversationSpeaker(ConversationText(map, prefix + u"Owner")));
    node.SetAudio(ConversationText(map, prefix + u"Audio"));
    int32_t animation = kConversationNoAnimation;
    C2String parameter;
    ConversationAnimation(ConversationText(map, prefix + u"Anim"), animation, parameter);
    node.SetAnimation(animation);
    node.SetAnimationParameter(parameter);
    ConversationAnimation(ConversationText(map, prefix + u"RestoreAnim"), animation, parameter);
    node.SetRestoreAnimation(animation);
    node.SetRestoreAnimationParameter(parameter);
    node.SetTextKey(ConversationText(map, prefix + u"Text"));
    const int32_t textVariables = ConversationCount(map, prefix + u"TextVariableCount");
    for (int32_t j = 0; j < textVariables; ++j)
    {
        const int32_t index =
            ConversationFindName(names, ConversationText(map, ConversationIndexedKey(prefix, u"TextVar", j, u"")));
        if (index >= 0)
            node.AddTextVariable(index);
    }
    node.SetCondition(ReadConditionForm(map, prefix, names));
    const int32_t effects = ConversationCount(map, prefix + u"EffectCount");
    for (int32_t j = 0; j < effects; ++j)
    {
        auto* effect = new CConversationEffect(node.GetConversation());
        ReadConversationEffect(*effect, map, ConversationIndexedKey(prefix, u"Effect", j, u"."), names);
        node.AddEffect(effect);
    }
}
} // namespace

A2Array<C2String> ReadConversationVariables(CConversation& conversation, const A2Map<C2String, C2String>& map)
{
    A2Array<C2String> names;
    A2Array<int32_t>& values = conversation.GetVariables();
    values.Clear();
    const int32_t count = ConversationCount(map, u"VariableCount");
    for (int32_t i = 0; i < count; ++i)
    {
        // An opening character, the name, a comma, the value, ")". The first
        // character is skipped whatever it is; without a comma the rest is
        // the name and the value 0.
        const C2String& text = ConversationText(map, ConversationIndexedKey(C2String(), u"Variable", i, u""));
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
    const int32_t version = ConversationInt(map, u"Version", -1);
    effect.SetKind(StringToEConversationEffect(ConversationText(map, prefix + u"Type")));
    const C2String* id = map.Find(prefix + u"ID");
    if (effect.GetKind() == CONVERSATION_EFFECT_VALTOZO)
        effect.SetId(id != nullptr ? ConversationFindName(variableNames, *id) : -1);
    else
        effect.SetId(id != nullptr ? platform::ParseLong(id->GetBuffer()) : -1);
    effect.SetValue1(ConversationInt(map, prefix + u"Value1", 0));
    effect.SetValue2(ConversationInt(map, prefix + u"Value2", 0));
    effect.SetStringParameter(ConversationText(map, prefix + u"StrParam"));
    effect.SetShownAsReward(ConversationInt(map, prefix + u"ShowAsReward", 0) == 1);
    effect.SetShownAsEffect(version >= 2 ? ConversationInt(map, prefix + u"ShowAsEffect", 1) == 1 : true);
    effect.SetRewardDescription(ConversationText(map, prefix + u"RewardDesc"));
    effect.SetCondition(ReadConditionForm(map, prefix, variableNames));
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
    const int32_t version = ConversationInt(map, u"Version", 1);
    const int32_t nodeCount = ConversationCount(map, u"NodeCount");
    conversation.DeleteNodes();

    // Version 1 files have no root entry: one is made, and file entry i
    // becomes node i + 1.
    const bool shifted = version <= 1;
    if (shifted)
        conversation.AddNode(new CConversationNode(&conversation));
    A2Array<C2String> prefixes;
    for (int32_t i = 0; i < nodeCount; ++i)
    {
        prefixes.Add(ConversationIndexedKey(C2String(), u"Option", i, u"."));
        auto* node = new CConversationNode(&conversation);
        ConversationReadNode(*node, map, prefixes[i], names);
        conversation.AddNode(node);
    }
    if (shifted && conversation.GetNodeCount() >= 2)
        conversation.GetNode(0)->AddChild(1);

    for (int32_t entry = 0; entry < nodeCount; ++entry)
    {
        CConversationNode* parent = conversation.GetNode(shifted ? entry + 1 : entry);
        const int32_t children = ConversationCount(map, prefixes[entry] + u"ChildCount");
        for (int32_t j = 0; j < children; ++j)
        {
            const C2String* value = map.Find(ConversationIndexedKey(prefixes[entry], u"Child", j, u""));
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
