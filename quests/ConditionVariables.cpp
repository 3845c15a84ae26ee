/*
 * Parses the operands of conversation conditions and evaluates the kinds that depend on a
 * conversation. The CLogicVariable constructor splits a text into a kind and an argument, turning
 * names into an index or a hash once, at parse time. EvaluateConversationVariable then works on
 * plain numbers: constants come back unchanged, gold and item counts come from the battle's
 * runner, and the rest is read from the conversation or its hero. Whatever is absent on the way
 * yields 0.
 */
#include "quests/ConditionVariables.h"

#include "app/main/CMainCore.h"
#include "foundation/C2IntOps.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/ConditionKeywords.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/TextNumbers.h"
#include "quests/CConversation.h"
#include "quests/CConversationRunner.h"
#include "units/hero/CHero.h"
#include "world/interactions/CLogicForm.h"

E2ConditionVariableType GetConditionVariableType(const C2String& keyword)
{
    return CodeToE2ConditionVariableType(keyword);
}

C2String ConditionVariableTypeToString(int32_t kind)
{
    return E2ConditionVariableTypeToCode(kind);
}

namespace
{
// The argument of an operand up to the first unit (or to the end without one).
C2String ConditionArgumentUpTo(const C2String& argument, char16_t end)
{
    const int32_t at = argument.Find(end);
    return at < 0 ? argument : argument.Left(at);
}

int32_t ConditionHashOf(const C2String& name)
{
    // The hash is carried as a signed key; ConditionRunnerValue casts it back to unsigned, which
    // restores the same bits.
    return static_cast<int32_t>(HashName(UnitsOf(name), static_cast<size_t>(name.GetLength())));
}
} // namespace

CLogicVariable::CLogicVariable(const C2String& text, const A2Array<C2String>& variableNames)
{
    // A text shorter than three units reads its kind from what there is and
    // has no argument.
    const int32_t length = text.GetLength();
    m_Kind = GetConditionVariableType(text.Left(length < 2 ? length : 2));
    // Units 0 and 1 are the kind and unit 2 is a separator that is skipped unchecked, so the
    // argument starts at 3 and still includes the closing bracket.
    const C2String argument = length > 3 ? text.Mid(3) : C2String();
    switch (m_Kind)
    {
    case CONDITION_VAR_KONSTANS:
        m_Value = platform::ParseLong(UnitsOf(argument));
        break;
    case CONDITION_VAR_VALTOZO:
    {
        const C2String name = ConditionArgumentUpTo(argument, u')');
        // Stays -1 when no variable has this name; otherwise it becomes the index of the first
        // match. With the names a, b and the argument "b)" the result is 1.
        m_Value = -1;
        for (int32_t i = 0; i < variableNames.GetCount(); ++i)
        {
            if (variableNames[i] == name)
            {
                m_Value = i;
                break;
            }
        }
        break;
    }
    case CONDITION_VAR_STORYDATA:
    {
        // A comma after the name inverts the test; what follows it is ignored.
        const int32_t comma = text.Find(u',');
        // The comma position counts from the start of the whole text, hence the subtraction of 3.
        // In "xx(door,0)" it is 7, so four units, "door", are hashed and the value is 0;
        // "xx(door)" gives the same hash with the value 1. A comma at 3 or earlier means an empty
        // name.
        if (comma >= 0)
        {
            m_NameHash = ConditionHashOf(comma > 3 ? text.Mid(3, comma - 3) : C2String());
            m_Value = 0;
        }
        else
        {
            m_NameHash = ConditionHashOf(ConditionArgumentUpTo(argument, u')'));
            m_Value = 1;
        }
        break;
    }
    case CONDITION_VAR_KONKRET_ARTIFACTOK_SZAMA:
        m_NameHash = ConditionHashOf(ConditionArgumentUpTo(argument, u')'));
        break;
    default:
        break;
    }
}

namespace
{
int32_t ConditionRunnerValue(int32_t kind, int32_t key)
{
    CGLBattleCore* core = CMainCore::FindBattleCore();
    CConversationRunner* runner = core != nullptr ? core->GetConversationRunner() : nullptr;
    return runner != nullptr ? runner->GetVariableValue(kind, static_cast<uint32_t>(key)) : 0;
}
} // namespace

int32_t EvaluateConversationVariable(int32_t kind, int32_t key, int32_t value, void* context)
{
    // These kinds are answered before the context is looked at, so they work without a
    // conversation.
    switch (kind)
    {
    case CONDITION_VAR_KONSTANS:
        return value;
    case CONDITION_VAR_ARANY:
        return ConditionRunnerValue(CONDITION_VAR_ARANY, 0);
    case CONDITION_VAR_KONKRET_ARTIFACTOK_SZAMA:
        return ConditionRunnerValue(CONDITION_VAR_KONKRET_ARTIFACTOK_SZAMA, key);
    default:
        break;
    }
    // A void pointer carries no type to check, so the caller must pass exactly a CConversation
    // pointer.
    auto* conversation = static_cast<CConversation*>(context);
    if (conversation == nullptr)
        return 0;
    // Handled ahead of the hero lookup, so variables can be read in a conversation that has no
    // hero.
    if (kind == CONDITION_VAR_VALTOZO)
        return conversation->GetVariable(value);
    CSoldier* hero = conversation->GetHero();
    if (hero == nullptr)
        return 0;
    switch (kind)
    {
    case CONDITION_VAR_HOS_SZINT:
    {
        // The conversation hands out a CSoldier; one that is not a CHero has level 0 here, while
        // health and resistances are still read.
        const auto* asHero = dynamic_cast<const CHero*>(hero);
        return asHero != nullptr ? asHero->GetLevel() : 0;
    }
    case CONDITION_VAR_HOS_HP:
        return c2int::TruncSaturated(hero->GetHealth());
    case CONDITION_VAR_HOS_ELEMENTALRESISTANCE:
        // This kind reads the lightning resistance alone.
        return hero->GetResistance(DAMAGE_TYPE_LIGHTNING);
    case CONDITION_VAR_HOS_POISONRESISTANCE:
        return hero->GetResistance(DAMAGE_TYPE_POISON);
    case CONDITION_VAR_HOS_PHYSICALRESISTANCE:
        return hero->GetResistance(DAMAGE_TYPE_PHYSICAL);
    default:
        return 0;
    }
}
