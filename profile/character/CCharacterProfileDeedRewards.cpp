// The deeds' lasting rewards: the standing modifiers of the hero and the
// companion, recomputed whole from the deeds' levels and the chosen perks, and
// the taking and giving back of perks with perk points.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/CBadassManager.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CTutorialManager.h"
#include "units/hero/CHero.h"

#include <cmath>
#include <vector>

namespace
{
// A modifier this small changes nothing and is not sent.
constexpr float kSmallestModifier = 0.001f;
constexpr int32_t kDeedEventPerkChanged = 15;
constexpr int32_t kTutorialPerkChosen = 31;
constexpr int32_t kTutorialPerkWindow = 32;

using Reward = CBadassManager::CBadassReward;
using Action = CBadassManager::SBadassRewardAction;

// The modifiers of one deed: its level reward (scaled or given on level-up)
// and its chosen perks, each appended to the list of its target.
void CollectDeedModifiers(const CBadassManager::CBadassAchievement& deed, const A2Array<int32_t>& chosen,
                          A2Array<C2Modifier>& heroList, A2Array<C2Modifier>& companionList)
{
    const bool scaled = deed.IsUnbounded();
    // Below level 1 a deed gives nothing, not even its chosen perks, unless it is scaled.
    if (!scaled && deed.GetLevel() < 1)
        return;
    const Reward levelReward = deed.GetReward(scaled ? 0 : -1);
    std::vector<Action> actions;
    if (levelReward.Kind == 1 || levelReward.Kind == 3)
        actions.insert(actions.end(), levelReward.Actions.begin(), levelReward.Actions.end());
    int32_t lastKind = levelReward.Kind;
    for (int32_t index : chosen)
    {
        const Reward perk = deed.GetReward(index);
        lastKind = perk.Kind;
        if (perk.Kind == 2)
            actions.insert(actions.end(), perk.Actions.begin(), perk.Actions.end());
    }

    for (const Action& action : actions)
    {
        if (action.Modifier.property == PROPERTY_NONE)
            continue;
        C2Modifier modifier = action.Modifier;
        if (lastKind == 3)
            modifier.value *= static_cast<float>(deed.Progress);
        if (!(std::fabs(modifier.value) > kSmallestModifier))
            continue;
        if (action.Target == 0)
            heroList.Add(std::move(modifier));
        else if (action.Target == 1)
            companionList.Add(std::move(modifier));
    }
}

// The tutorials of the running battle; null without one.
CTutorialManager* PerkTutorials()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetTutorialManager() : nullptr;
}

int32_t LocalHeroId()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    return hero != nullptr ? static_cast<int32_t>(hero->id) : 0;
}

// A2Array's archive form of a modifier list: the count, then each modifier.
void WriteModifierList(C2Archive& archive, A2Array<C2Modifier>& modifiers)
{
    archive.WriteInt32(modifiers.GetCount());
    for (C2Modifier& modifier : modifiers)
        modifier.Serialize(archive);
}
} // namespace

void CCharacterProfile::ApplyBadassRewards()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle == nullptr || battle->GetLocalHero() == nullptr)
        return;
    const CBadassManager* deeds = battle->GetBadassManager();
    if (deeds == nullptr)
        return;

    A2Array<C2Modifier> heroList;
    A2Array<C2Modifier> companionList;
    for (const CBadassManager::SProgressEntry& entry : deeds->GetProgressList())
    {
        if (const CBadassManager::CBadassAchievement* deed = deeds->FindDeed(entry.first))
            CollectDeedModifiers(*deed, GetDeedRewardList(deed->NameHash), heroList, companionList);
    }

    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr)
        return;
    C2Archive archive;
    WriteModifierList(archive, heroList);
    WriteModifierList(archive, companionList);
    control->SendArchiveMessage(0, EGCM_BADASS_BUFFS, archive, true, 0);
}

void CCharacterProfile::ApplyBadassReward(uint32_t nameHash, int32_t index, bool take)
{
    CBadassManager* deeds = FindBadassManager();
    if (deeds == nullptr || GameState == nullptr)
        return;
    const CBadassManager::CBadassAchievement* deed = deeds->FindDeed(deeds->FindKeyByNameHash(nameHash));
    // Only a perk's own rewards can be chosen: any other index would cost a point for nothing.
    if (deed == nullptr || !deed->IsPerk() || index < 0 || index >= deed->Rewards.GetCount())
        return;
    A2Map<uint32_t, A2Array<int32_t>>& rewardLists = GameState->deedRewards;

    if (!take)
    {
        A2Array<int32_t>* chosen = rewardLists.Find(nameHash);
        if (chosen == nullptr || !chosen->Contains(index))
            return;
        chosen->Remove(index);
        if (chosen->IsEmpty())
            rewardLists.Erase(nameHash);
        AddPerkPoints(1);
    }
    else
    {
        if (GameState->perkPoints < 1)
            return;
        const A2Array<int32_t>* chosen = rewardLists.Find(nameHash);
        if (chosen != nullptr && chosen->Contains(index))
            return;
        if (chosen == nullptr)
            rewardLists.Set(nameHash, A2Array<int32_t>());
        rewardLists.Find(nameHash)->Add(index);
        // A copy: the actions feed the manager, which holds the record.
        const CBadassManager::CBadassReward reward = deed->Rewards[index];
        reward.Execute(*deeds);
        AddPerkPoints(-1);
    }

    if (CTutorialManager* tutorials = PerkTutorials())
        tutorials->Show(kTutorialPerkChosen);
    ApplyBadassRewards();
    deeds->OnBadassEvent(0, kDeedEventPerkChanged, LocalHeroId(), 1);
    if (take)
        if (CTutorialManager* tutorials = PerkTutorials())
            tutorials->Complete(kTutorialPerkWindow);
}
