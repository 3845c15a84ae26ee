/*
 * Sorts the names from the parameter into numbered groups and speaks one per use. The constructor
 * already picks the first name, so GetCurrentBanter holds the upcoming line between uses. Interact
 * plays that line and only then calls NextBanter to choose the following one. The group number and
 * the position in its list are the whole playing state.
 */
#include "world/interactions/CInteraction_Banter.h"

#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "foundation/RandomShuffle.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/TextNumbers.h"
#include "quests/CSimplifiedConversationManager.h"
#include "units/actors/CUnitActor.h"
#include "units/soldier/CSoldier.h"
#include "world/interactions/InteractionKinds.h"

namespace
{
constexpr E2AnimationType kBanterTalkAnimation = static_cast<E2AnimationType>(66);
} // namespace

CInteraction_Banter::CInteraction_Banter(const C2String& parameter)
    : CInteraction(INTERACTION_BANTER, GetInteractionKindRange(INTERACTION_BANTER))
{
    A2Array<C2String> parts;
    parameter.Split(parts, u';', false);
    for (const C2String& part : parts)
    {
        C2String name;
        C2String group;
        part.SplitAt(u'(', name, &group);
        // A part without a group number lands in group 0, beside those marked 0.
        const int32_t number = group.GetLength() > 0 ? platform::ParseLong(UnitsOf(group)) : 0;
        m_Groups.GetOrAdd(number).Add(name);
    }
    for (auto& entry : m_Groups)
        if (entry.second.GetCount() > 1)
            RandomShuffle(entry.second);
    // The current group starts at -1, so this first call selects the lowest group from 0 up.
    NextBanter();
}

void CInteraction_Banter::NextBanter()
{
    // Reading the first key below needs at least one group.
    if (m_Groups.IsEmpty())
        return;
    const int32_t lowest = m_Groups.begin()->first;
    auto next = m_Groups.end();
    // The first key above the current one is the next group only because the map is walked in
    // ascending key order. Groups 0, 2 and 5 play as 0, 2, 5, 0.
    for (auto it = m_Groups.begin(); it != m_Groups.end() && next == m_Groups.end(); ++it)
        if (it->first > m_CurrentGroup)
            next = it;
    if (next != m_Groups.end())
    {
        m_CurrentGroup = next->first;
        m_Position = 0;
        return;
    }
    // Past the highest group the turn wraps to the lowest. A single group is its own lowest, so it
    // falls through and advances within its list.
    if (m_CurrentGroup != lowest)
    {
        m_CurrentGroup = lowest;
        m_Position = 0;
        return;
    }
    A2Array<C2String>& names = m_Groups.Get(m_CurrentGroup);
    ++m_Position;
    if (m_Position < names.GetCount())
        return;
    m_Position = 0;
    if (names.GetCount() < 2)
        return;
    // The name just played goes back anywhere but first, so it is never heard twice in a row.
    const C2String last = names[names.GetCount() - 1];
    names.RemoveAt(names.GetCount() - 1);
    RandomShuffle(names);
    CMainCore* core = CMainCore::FindInstance();
    C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
    int32_t r = random != nullptr ? random->RandInt(RG_BATTLE_SYSTEM, names.GetCount() - 1) : 0;
    // With one name left the bound passed above is 0; this check turns a result outside the list
    // into index 0.
    if (r < 0 || r >= names.GetCount())
        r = 0;
    A2Array<C2String> reordered;
    for (int32_t i = 0; i < names.GetCount(); ++i)
    {
        reordered.Add(names[i]);
        // Inserting after index r puts the last name at index 1 or later. If C was just played and
        // the rest is shuffled to B, A, then r = 0 gives B, C, A and r = 1 gives B, A, C.
        if (i == r)
            reordered.Add(last);
    }
    names = reordered;
}

C2String CInteraction_Banter::GetCurrentBanter() const
{
    if (m_Groups.IsEmpty() || !m_Groups.Contains(m_CurrentGroup))
        return C2String();
    const A2Array<C2String>& names = m_Groups.Get(m_CurrentGroup);
    return m_Position >= 0 && m_Position < names.GetCount() ? names[m_Position] : C2String();
}

void CInteraction_Banter::Interact(CSoldier* user)
{
    // An early return here or below leaves the current name in place for the next use.
    if (user == nullptr || m_Owner == nullptr || m_Groups.IsEmpty())
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CSimplifiedConversationManager* banters = battle != nullptr ? battle->GetBanterManager() : nullptr;
    if (banters == nullptr)
        return;
    const C2String name = GetCurrentBanter();
    banters->PlayBanter(user->id, HashName(UnitsOf(name)), false, true, true, 0.0f, SIDHolder(m_Owner));
    // An owner that is no unit still speaks, only without the talking animation.
    if (auto* unit = dynamic_cast<CUnitActor*>(m_Owner))
        unit->PlayAnimation(kBanterTalkAnimation, 0, 0, false);
    NextBanter();
}

void CInteraction_Banter::Preload(A2Array<int32_t>&, void*)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CSimplifiedConversationManager* banters = battle != nullptr ? battle->GetBanterManager() : nullptr;
    if (banters == nullptr)
        return;
    for (const auto& entry : m_Groups)
        for (const C2String& name : entry.second)
            banters->PreloadBanterSounds(HashName(UnitsOf(name)));
}
