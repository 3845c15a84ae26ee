/*
 * Reacts to story data, spawns, generator changes and closed waypoints on the lair map, mostly by
 * raising flags that a later Update works off. Update acts only on the realm master: it recomputes
 * the fence's buying price when m_bFenceRefresh is set, then hands over to UpkeepStep of the base.
 * The price is derived anew from the alms recorded in the profile, so nothing about it is stored
 * in the script state. The waypoint handler is separate and sets the action of the progress window
 * straight away.
 */
#include "scripts/chapters/CScript_Ch2_Lair.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "scripts/chapters/LairSiegeCommon.h"
#include "scripts/chapters/LairUpkeepCommon.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "skills/C2Modifier.h"
#include "ui/WindowIds.h"
#include "ui/C2Window.h"
#include "units/actors/CUnitActor.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Modifier.h"

#include <algorithm>

namespace
{
constexpr int32_t kCh2LairBeggars = 10;
constexpr int32_t kCh2LairQuestCompleted = 2;
constexpr int32_t kCh2LairTeleportAction = 5;
} // namespace

CScript_Ch2_Lair::CScript_Ch2_Lair()
{
    CEventHandler::Register(this, E2EVENT_STORY_DATA_ADDED);
    CEventHandler::Register(this, E2EVENT_SCRIPT_SOLDIER_SPAWNED);
    CEventHandler::Register(this, E2EVENT_GENERATOR_CHANGED);
    CEventHandler::Register(this, E2EVENT_WAYPOINT_CLOSED);
    // Gives the hashes of Beggar_1_alms to Beggar_10_alms. They are sorted afterwards because
    // OnEvent looks them up with a binary search, which needs ascending order.
    for (int32_t i = 1; i <= kCh2LairBeggars; ++i)
        m_BeggarAlmsHashes.Add(HashName(UnitsOf(C2String::FromFormat(u"Beggar_%d_alms", i))));
    std::sort(m_BeggarAlmsHashes.begin(), m_BeggarAlmsHashes.end());
    m_nMerchantStoryHash = HashName(u"Spawn_Merchant_Lair");
    m_nGeneratorQuestHash = HashName(u"Generator_quest_done");
}

CScript_Ch2_Lair::~CScript_Ch2_Lair() = default;

void CScript_Ch2_Lair::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    if (event == E2EVENT_STORY_DATA_ADDED)
    {
        // Story data is left to the realm master, whereas the generator, spawn and waypoint events
        // below are handled without that test.
        if (!ScriptIsRealmMaster())
            return;
        const auto hash = static_cast<uint32_t>(parameter);
        if (hash == m_nMerchantStoryHash)
            m_bFenceRefresh = true;
        else if (hash == m_nGeneratorQuestHash)
        {
            if (CCharacterProfile* profile = CMainCore::FindProfile())
                profile->BuildGenerator(0, false);
            m_bGeneratorRefreshPending = true;
        }
        else if (std::binary_search(m_BeggarAlmsHashes.begin(), m_BeggarAlmsHashes.end(), hash))
            m_bFenceRefresh = true;
        return;
    }
    if (event == E2EVENT_GENERATOR_CHANGED)
    {
        m_bGeneratorRefreshPending = true;
        return;
    }
    if (event == E2EVENT_SCRIPT_SOLDIER_SPAWNED)
    {
        // The spawned soldier may be the fence, who starts without this script's modifier, so the
        // price is applied again.
        m_bFenceRefresh = true;
        return;
    }
    if (event != E2EVENT_WAYPOINT_CLOSED)
        return;
    // The teleport action is offered only between the story entry Gas_machine_quest_begin and the
    // completion of the quest; a missing profile, quest manager or quest ends the handler.
    const CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr || !profile->HasStoryData(C2String(u"Gas_machine_quest_begin")))
        return;
    const CQuest* quest =
        profile->QuestManager != nullptr ? profile->QuestManager->FindQuestByName(C2String(u"Ch2_Lost_in_the_Ink")) : nullptr;
    if (quest == nullptr || quest->GetState() == kCh2LairQuestCompleted)
        return;
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    C2Window* window = battle != nullptr ? battle->FindWindow(WindowId::BattleProgress) : nullptr;
    // The cast yields null for a null window too, so a non-null progress also proves that window
    // can be used.
    auto* progress = dynamic_cast<IProgressWindow*>(window);
    if (progress != nullptr && window->IsVisible())
        progress->SetAction(kCh2LairTeleportAction, 0, C2String(u"terep_ink_monsta;Entrance_from_fields"));
}

void CScript_Ch2_Lair::LoadState(const C2ScriptData& /*data*/)
{
    // The price modifier is not part of the saved data, so a load has to request it again from the
    // profile's story data.
    m_bFenceRefresh = true;
    m_bStorageOpen = false;
}

bool CScript_Ch2_Lair::SaveState(C2ScriptData& /*data*/)
{
    return true;
}

int32_t CScript_Ch2_Lair::CountBeggarsWithAlms() const
{
    const CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return 0;
    int32_t count = 0;
    for (uint32_t hash : m_BeggarAlmsHashes)
        if (profile->HasStoryDataByHash(hash))
            ++count;
    return count;
}

void CScript_Ch2_Lair::RefreshFence()
{
    const int32_t alms = CountBeggarsWithAlms();
    CUnitActor* fence = FindUnitByName(C2String(u"Fence"));
    auto* modifiers =
        fence != nullptr ? static_cast<CComponent_Modifier*>(fence->GetComponent(COMPONENT_MODIFIER)) : nullptr;
    if (modifiers != nullptr)
    {
        const SIDHolder source(static_cast<EID_HOLDER_TYPE>(5), SCRIPTTYPE_BATTLE_CH2_LAIR);
        // The old modifier of this source goes first; otherwise every refresh would stack another
        // percentage on the last one.
        modifiers->RemoveModifiersOfSource(source);
        C2Modifier modifier;
        modifier.priorityGroup = MODIFIER_PRIORITY_BONUS_PERCENT;
        modifier.property = PROPERTY_BUYING_PRICE;
        // Each alms takes 20 off a surcharge of 200: none gives 200, five give 100, nine give 20.
        // The tenth breaks the line and gives -50 instead of 0.
        modifier.value = alms == kCh2LairBeggars ? -50.0f : 200.0f - 20.0f * static_cast<float>(alms);
        modifier.source = source;
        modifiers->AddModifier(source, modifier);
    }
    if (alms >= 8)
        if (CCharacterProfile* profile = CMainCore::FindProfile())
            profile->AddStoryData(C2String(u"Fence_candle_available"), true, false);
    // Cleared even when no fence was found; the next soldier spawn raises it again.
    m_bFenceRefresh = false;
}

bool CScript_Ch2_Lair::Update()
{
    if (!ScriptIsRealmMaster())
        return true;
    if (m_bFenceRefresh)
        RefreshFence();
    UpkeepStep();
    return true;
}
