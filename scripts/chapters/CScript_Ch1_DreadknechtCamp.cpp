/*
 * Drives a camp with three states: 0 while the machine is unused, 1 once its use has opened the
 * cages, 2 once a prisoner is freed or none is left. Events and state messages lead to SetState,
 * which stores the state and wakes the script; Update does the checks that have to be repeated.
 * The realm master alone takes the decisions and announces each state, and the other machines
 * apply it through OnScriptMessage. CollectPreloads hands the effect files to the objects by slot,
 * so it has to run before RefreshEffects plays those slots.
 */
#include "scripts/chapters/CScript_Ch1_DreadknechtCamp.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/framework/ScriptBanters.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/interactions/CInteraction.h"
#include "world/interactions/CInteraction_Interaction.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CTrigger.h"

namespace
{
// An event interaction was used: parameter the user's unit id, pointer the
// interaction's owner.
constexpr E2Event kCampMachineUsedEvent = static_cast<E2Event>(43);
constexpr const char16_t* kCampPrisonerPlayer = u"Vrikolak_fogoly";
constexpr const char16_t* kCampMachine = u"aramtermelo";
// State 0 has no name: it is the value m_nState starts with, and OnEvent accepts the machine only
// while it holds. OnScriptMessage takes kCampPrisonersFreed as the highest valid state, so a state
// added after it needs that check widened.
constexpr int32_t kCampCagesOpen = 1;
constexpr int32_t kCampPrisonersFreed = 2;

CGameObjectManager* CampObjects()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetGameObjectManager() : nullptr;
}

CSoldier* CampUnit(uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetSoldier(id) : nullptr;
}

CScript_Ch1_DreadknechtCamp::SEffectData CampEffectRecord(const char16_t* object, std::initializer_list<const char16_t*> files)
{
    CScript_Ch1_DreadknechtCamp::SEffectData record;
    record.objectName = C2String(object);
    for (const char16_t* file : files)
        record.effectFiles.Add(C2String(file));
    return record;
}
} // namespace

CScript_Ch1_DreadknechtCamp::CScript_Ch1_DreadknechtCamp()
    : m_nBanterTriggerHash(HashName(u"Dreadknecht_Camp_Banter")),
      m_nWolfAttackHash(HashName(u"Dreadknecht_camp_wolf_attack")),
      m_MachineStopSound(u"Sounds\\Misc\\villam_ketrec_gepleallas_04.ogg")
{
    // The order of the files is the slot order: villamketrec_1 gets its own file in slot 0 and the
    // shared cage file in slot 1, while villamketrec_3 has the cage file alone, in slot 0.
    constexpr const char16_t* kCage = u"terepek\\villam_ketrecek\\villamketrec_kalitkak.QZE";
    m_EffectTable.Add(CampEffectRecord(kCampMachine, {u"terepek\\villam_ketrecek\\villamketrec_gep_ativelo.QZE"}));
    m_EffectTable.Add(CampEffectRecord(u"villamketrec_1", {u"terepek\\villam_ketrecek\\villamketrec_ativelo_1.QZE", kCage}));
    m_EffectTable.Add(CampEffectRecord(u"villamketrec_2", {u"terepek\\villam_ketrecek\\villamketrec_ativelo_2.QZE", kCage}));
    m_EffectTable.Add(CampEffectRecord(u"villamketrec_3", {kCage}));
    m_EffectTable.Add(CampEffectRecord(u"villamketrec_4", {u"terepek\\villam_ketrecek\\villamketrec_ativelo_3.QZE", kCage}));
    Register(this, E2EVENT_STORY_DATA_ADDED);
    Register(this, E2EVENT_TRIGGER_ENTERED);
    Register(this, kCampMachineUsedEvent);
}

void CScript_Ch1_DreadknechtCamp::CollectPreloads(A2Array<int32_t>& /*unitTypes*/, A2Array<C2String>& effectNames)
{
    CGameObjectManager* objects = CampObjects();
    for (const SEffectData& record : m_EffectTable)
    {
        CInteractableObject* object = objects != nullptr ? objects->FindInteractableByName(record.objectName) : nullptr;
        if (object == nullptr)
            continue;
        for (int32_t slot = 0; slot < record.effectFiles.GetCount(); ++slot)
        {
            object->SetObjectEffectName(slot, record.effectFiles[slot]);
            effectNames.Add(record.effectFiles[slot]);
        }
    }
    if (CAudioManager* audio = CAudioManager::GetCurrent())
        audio->LoadSound(m_MachineStopSound);
}

void CScript_Ch1_DreadknechtCamp::CollectPrisoners()
{
    // A filled list is kept, so the calls from SetState, Update and LoadState add no id twice.
    // Once Update has removed the last dead prisoner the search runs again, but it takes only
    // living soldiers, so the dead do not return.
    if (!m_PrisonerIds.IsEmpty())
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    for (const auto& [id, player] : entities->GetPlayers())
    {
        if (player == nullptr || !player->GetName().EqualsNoCase(kCampPrisonerPlayer))
            continue;
        for (CSoldier* soldier : player->GetHeroes())
            if (soldier != nullptr && soldier->IsAlive())
                m_PrisonerIds.Add(soldier->id);
    }
}

void CScript_Ch1_DreadknechtCamp::SetState(int32_t state)
{
    // Update puts the script to sleep in states 0 and 2. Without the wake, state 1 would be set
    // and the camp would not be checked.
    Wake();
    m_nState = state;
    const bool master = ScriptIsRealmMaster();
    if (master)
        AnnounceState(state);
    if (state != kCampCagesOpen)
        return;
    // The effects depend on the machine's interaction, not on the state, so they are only marked
    // here for the next Update. This stands before the master check because the other machines
    // show them too.
    m_bEffectsDirty = true;
    if (!master)
        return;
    CollectPrisoners();
    for (uint32_t id : m_PrisonerIds)
    {
        CSoldier* prisoner = CampUnit(id);
        if (prisoner == nullptr || !prisoner->IsAlive())
            continue;
        prisoner->SetSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE, false, -1.0f, false);
        prisoner->SetSoldierFlag(SOLDIERFLAG_UNTARGETTABLE, false, -1.0f, false);
        D3DXVECTOR2 facing(0.0f, 0.0f);
        prisoner->GetDirection2D(facing);
        const D3DXVECTOR3& at = prisoner->GetPosition();
        // The goal lies straight ahead: a prisoner at (100, 200) facing (0, 1) walks 50 units to
        // (100, 250). Update does not free it while this forced target is set.
        const D3DXVECTOR2 out(at.x + facing.x * kWalkOutDistance, at.y + facing.y * kWalkOutDistance);
        if (CSoldierAIBase* ai = prisoner->GetAIController())
            ai->SetForcedMoveTarget(true, out, D3DXVECTOR2(0.0f, 0.0f));
    }
}

void CScript_Ch1_DreadknechtCamp::UseMachine()
{
    CGameObjectManager* objects = CampObjects();
    CInteractableObject* machine = objects != nullptr ? objects->FindInteractableByName(C2String(kCampMachine)) : nullptr;
    if (machine == nullptr)
        return;
    // RefreshEffects reads a missing interaction as a stopped machine, so it has to be gone by the
    // next Update, which serves the refresh that SetState asks for below.
    machine->SetInteraction(nullptr);
    const D3DXVECTOR3& own = machine->GetPosition();
    // The machine's own position is the fallback for a map without the dummy point.
    D3DXVECTOR2 drop(own.x, own.y);
    if (const C2DummyData* point = objects->FindDummy(C2String(u"aramtermelolootpos")))
        drop = point->position;
    D3DXVECTOR2 facing(0.0f, 0.0f);
    machine->GetDirection2D(facing);
    SLootItem essence;
    essence.kind = LOOT_ARTIFACT_NEW;
    essence.value = static_cast<int32_t>(HashName(u"Essence_of_electricity_quest"));
    ScriptSendAddLootToMap(essence, drop, facing);
    SetState(kCampCagesOpen);
}

void CScript_Ch1_DreadknechtCamp::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (!ScriptIsRealmMaster())
        return;
    if (event == E2EVENT_STORY_DATA_ADDED)
    {
        if (static_cast<uint32_t>(parameter) != m_nWolfAttackHash)
            return;
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        CPlayer* local = battle != nullptr ? battle->GetLocalPlayer() : nullptr;
        CEntityManager* entities = CMainCore::FindEntityManager();
        if (local == nullptr || entities == nullptr)
            return;
        for (const auto& [id, player] : entities->GetPlayers())
            if (player != nullptr && player->GetName().EqualsNoCase(kCampPrisonerPlayer))
            {
                // Enmity is entered on both players, since each call names just one opponent.
                local->SetEnemy(player->id, true);
                player->SetEnemy(local->id, true);
            }
        return;
    }
    if (event == E2EVENT_TRIGGER_ENTERED)
    {
        if (static_cast<uint32_t>(parameter) != m_nBanterTriggerHash || pointer == nullptr)
            return;
        // Story data is the once-only mark: looked up before the banter and written after it, so a
        // later entry into the trigger ends here.
        if (ScriptHasStoryData(C2String(u"Dreadknecht_Camp_Banter_Done")))
            return;
        const uint32_t hero = static_cast<const CTrigger*>(pointer)->GetSoldierId();
        const bool known = ScriptHasStoryData(C2String(u"Blacksmith_quest_begin")) || ScriptHasStoryData(C2String(u"Dreadknecht_Camp_Info"));
        PlayScriptBanter(hero, known ? u"This_is_Dreadknecht_Camp" : u"What_is_this_Camp", false, true, false);
        ScriptAddStoryData(C2String(u"Dreadknecht_Camp_Banter_Done"));
        return;
    }
    if (event != kCampMachineUsedEvent || pointer == nullptr)
        return;
    // The event is posted: its owner pointer is only compared with the live
    // machine, never followed.
    CGameObjectManager* objects = CampObjects();
    // The cast to CActor before the comparison matters: with several base classes the address of
    // the CActor part can differ from that of the whole object.
    CInteractableObject* machine = objects != nullptr ? objects->FindInteractableByName(C2String(kCampMachine)) : nullptr;
    // The machine's interaction goes at the first use, but a second use may
    // be posted already: the camp's own state says whether it was used.
    if (machine != nullptr && pointer == static_cast<void*>(static_cast<CActor*>(machine)) && m_nState == 0)
        UseMachine();
}

void CScript_Ch1_DreadknechtCamp::LoadState(const C2ScriptData& /*data*/)
{
    m_bEffectsDirty = true;
    CollectPrisoners();
}

bool CScript_Ch1_DreadknechtCamp::SaveState(C2ScriptData& /*data*/)
{
    return true;
}

void CScript_Ch1_DreadknechtCamp::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    // A message that cannot be read, or that carries a value outside 0 to 2, is dropped and leaves
    // the state as it was.
    int32_t state = 0;
    if (ReadAnnouncedState(block, length, state) && state >= 0 && state <= kCampPrisonersFreed)
        SetState(state);
}

void CScript_Ch1_DreadknechtCamp::RefreshEffects()
{
    CGameObjectManager* objects = CampObjects();
    if (objects == nullptr)
        return;
    // Without the machine the effects are only cleared, as when it stopped.
    CInteractableObject* machine = objects->FindInteractableByName(C2String(kCampMachine));
    // After UseMachine the machine still exists but has no interaction, so this is false and the
    // loop below clears the effects without starting them again.
    const bool running = machine != nullptr && machine->GetInteraction() != nullptr && machine->IsInteractionEnabled();
    for (const SEffectData& record : m_EffectTable)
    {
        CInteractableObject* object = objects->FindInteractableByName(record.objectName);
        if (object == nullptr)
            continue;
        // Clearing comes first in both cases, so a refresh while the machine runs restarts the
        // effects instead of adding a second set.
        object->ClearObjectEffects();
        if (!running)
            continue;
        for (int32_t slot = 0; slot < record.effectFiles.GetCount(); ++slot)
            object->PlayObjectEffect(slot, 0, 1, 1, 0, 0);
    }
}

bool CScript_Ch1_DreadknechtCamp::Update()
{
    // The flag starts out true, so the first Update shows the effects without any event.
    if (m_bEffectsDirty)
    {
        RefreshEffects();
        m_bEffectsDirty = false;
    }
    if (m_nState != kCampCagesOpen)
    {
        // Only an event, a state message or a load moves the camp on.
        SleepUntilWoken();
        return true;
    }
    if (!ScriptIsRealmMaster())
        return true;
    CollectPrisoners();
    if (m_PrisonerIds.IsEmpty())
    {
        SetState(kCampPrisonersFreed);
        return true;
    }
    CGameObjectManager* objects = CampObjects();
    const C2DummyData* camp = objects != nullptr ? objects->FindDummy(C2String(u"Dreadknecht_Camp")) : nullptr;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (camp == nullptr || battle == nullptr)
        return true;
    CPlayer* local = battle->GetLocalPlayer();
    A2Array<CSoldier*> near;
    battle->GetSoldiersInRadius(D3DXVECTOR3(camp->position.x, camp->position.y, 0.0f), kCampRadius, 0, near, true);
    // One living enemy of the local player within 100 units of the camp point holds back the
    // freeing until a later Update.
    for (CSoldier* soldier : near)
        if (soldier != nullptr && soldier->IsAlive() && soldier->GetPlayer() != nullptr && local != nullptr &&
            soldier->GetPlayer()->IsEnemy(local))
            return true; // the camp is not clear yet
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr)
        return true;
    A2Array<uint32_t> freed;
    for (CHero* hero : control->GetUserHeroes(true))
    {
        if (hero == nullptr)
            continue;
        // The loop has no step of its own: after a dead or vanished prisoner is removed, the same
        // index is looked at again because another entry may now stand there. The other paths
        // raise i by hand.
        for (int32_t i = 0; i < m_PrisonerIds.GetCount();)
        {
            CSoldier* prisoner = CampUnit(m_PrisonerIds[i]);
            if (prisoner == nullptr || !prisoner->IsAlive())
            {
                m_PrisonerIds.RemoveAt(i);
                continue;
            }
            CSoldierAIBase* ai = prisoner->GetAIController();
            // A prisoner still walking out is passed over and looked at again in a later Update,
            // as long as the state stays 1.
            if (ai != nullptr && ai->HasForcedMoveTarget())
            {
                ++i;
                continue;
            }
            const float dx = hero->GetPosition().x - prisoner->GetPosition().x;
            const float dy = hero->GetPosition().y - prisoner->GetPosition().y;
            auto* menu = dynamic_cast<CInteraction_Interaction*>(prisoner->GetInteraction());
            // The distance is compared squared, so 2500 stands for 50 units: offsets of 30 and 39
            // give 2421 and pass, 30 and 40 give exactly 2500 and fail.
            if (dx * dx + dy * dy < kFreeDistanceSquared && menu != nullptr)
            {
                // Freed once: a second hero beside the same prisoner does
                // not use its menu again.
                if (freed.Find(prisoner->id) < 0)
                {
                    freed.Add(prisoner->id);
                    menu->UseItemByName(hero, C2String(u"freewolf"));
                    SetState(kCampPrisonersFreed);
                    // This ends the search of one hero only. With two heroes beside prisoners P
                    // and Q, the first frees P; the second finds P in the freed list, steps on and
                    // frees Q. From the next Update on, state 2 keeps this code from running.
                    break;
                }
            }
            ++i;
        }
    }
    return true;
}
