/*
 * Runs the quest as a small state machine: 0 waits for the engineer's trigger, 1 shows his talk, 2
 * watches the coils, and 3 follows the story data for the finished coils. Events are handled on
 * the realm master, and the other machines take state and hero id from script messages. Story data
 * record which machines have given their coil, and the effects and electric walls are worked out
 * from them. Update polls for what the handled events do not tell: whether guards are left, the
 * end of the talk, the chests' contents and the coils on the ground.
 */
#include "scripts/chapters/CScript_Ch2_StartTheLairGenerator.h"

#include "ai/CAISquad.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraHalcyr.h"
#include "cameras/CCameraManager.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2QuestData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/SArtifactProperties.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CSimplifiedConversationManager.h"
#include "scripts/chapters/LairSiegeCommon.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "ui/WindowIds.h"
#include "ui/C2Window.h"
#include "units/actors/CUnitActor.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Loot.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CTreasureChest.h"
#include "world/objects/CTrigger.h"

namespace
{
constexpr E2Event kGeneratorInteractionUsed = static_cast<E2Event>(43);
// A machine's coil is sent to the map as kind 4 with the item's name hash as value, and chests are
// searched for the same pair. On the ground UpdateCoilMarkers looks for kind 3, whose value is an
// artifact id to be looked up in the profile.
constexpr int32_t kGeneratorLootItem = 4;
constexpr int32_t kGeneratorLootArtifact = 3;
constexpr int32_t kGeneratorMarkerLoot = 14;
constexpr int32_t kGeneratorMarkAdd = 2;
constexpr int32_t kGeneratorMarkRemove = 4;

CGameObjectManager* GeneratorObjects()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetGameObjectManager() : nullptr;
}

// Returns the window only if it is also an ICutsceneWindow, so a caller may repeat the cast
// without testing the result. A null window passes through the cast as null.
C2Window* GeneratorCutscene()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    C2Window* window = battle != nullptr ? battle->FindWindow(WindowId::BattleCutscene) : nullptr;
    return dynamic_cast<ICutsceneWindow*>(window) != nullptr ? window : nullptr;
}

CCameraHalcyr* GeneratorBattleCamera()
{
    return CCameraManager::HasInstance() ? CCameraManager::GetInstance()->GetHalcyrCamera() : nullptr;
}

// Adding and removing build the same marker apart from markKind, so both name the same target. The
// target name is the loot id in decimal: id 57 gives "57".
void GeneratorPassMarker(uint32_t lootId, int32_t kind)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return;
    C2QuestMarkerData marker;
    marker.questName = C2String(u"Ch2_Start_the_Lair_Generator");
    marker.taskName = C2String(u"collect");
    marker.mapName = C2String(u"terep_gyarnegyed");
    marker.targetKind = kGeneratorMarkerLoot;
    marker.targetName = C2String::FromFormat(u"%d", static_cast<int32_t>(lootId));
    marker.markKind = kind;
    marker.keep = false;
    profile->AddQuestMarker(marker);
}
} // namespace

CScript_Ch2_StartTheLairGenerator::CScript_Ch2_StartTheLairGenerator()
{
    CEventHandler::Register(this, kGeneratorInteractionUsed);
    CEventHandler::Register(this, E2EVENT_STORY_DATA_ADDED);
    CEventHandler::Register(this, E2EVENT_TRIGGER_ENTERED);
    CEventHandler::Register(this, E2EVENT_SQUAD_GONE);
    m_nEngineerTrigger = HashName(u"Engineer_cutscene");
    m_nCoilsDone = HashName(u"Four_electric_coil_done");
    m_nGuardsCleared = HashName(u"Engineer_guards_cleared");
    m_nWall1Trigger = HashName(u"Energie_Wall1_Banter");
    m_nWall2Trigger = HashName(u"Energie_Wall2_Banter");
    // The order matters: RefreshEffects takes entries 0 and 1 as machine one's and the rest as
    // machine two's.
    const struct
    {
        const char16_t* file;
        const char16_t* object;
    } effects[] = {
        {u"terepek\\villamkapu_gyarnegyed\\villamgenerator_1.QZE", u"Electric_machine_one"},
        {u"terepek\\villamkapu_gyarnegyed\\villamkapu_1.QZE", u"Energy_column_two"},
        {u"terepek\\villamkapu_gyarnegyed\\villamgenerator_2.QZE", u"Electric_machine_two"},
        {u"terepek\\villamkapu_gyarnegyed\\villamkapu_2.QZE", u"Energy_column_four"},
    };
    for (const auto& entry : effects)
        m_MachineEffects.Add(SEffectData{C2String(entry.file), HashName(entry.object)});
}

CScript_Ch2_StartTheLairGenerator::~CScript_Ch2_StartTheLairGenerator() = default;

void CScript_Ch2_StartTheLairGenerator::CollectPreloads(A2Array<int32_t>& /*unitTypes*/,
                                                        A2Array<C2String>& effectNames)
{
    CGameObjectManager* objects = GeneratorObjects();
    for (const SEffectData& entry : m_MachineEffects)
    {
        effectNames.Add(entry.effectFile);
        // Also puts the file into effect slot 0 of the object, the slot that RefreshEffects plays.
        // If the object is not found, only the preload name is collected.
        if (CInteractableObject* object = objects != nullptr ? objects->FindInteractable(entry.object) : nullptr)
            object->SetObjectEffectName(0, entry.effectFile);
    }
}

// Writes the state directly instead of through SetState, so nothing is announced and the talk does
// not start again. A game saved in state 1 goes on to 2 at the master's first update without a
// visible cutscene. The guards are checked again, since the squad may already be gone.
void CScript_Ch2_StartTheLairGenerator::LoadState(const C2ScriptData& data)
{
    m_nState = data.GetInt(u"State", 0);
    m_nEnergyWallCount = data.GetInt(u"Energy_Wall_Count", 0);
    m_bCheckGuards = true;
}

bool CScript_Ch2_StartTheLairGenerator::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(u"State"), m_nState);
    data.ints.Set(C2String(u"Energy_Wall_Count"), m_nEnergyWallCount);
    return true;
}

void CScript_Ch2_StartTheLairGenerator::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    C2String key;
    if (!OpenScriptMessage(block, length, archive, key))
        return;
    // This key carries no number, so it is handled before the read below, which would overrun. The
    // work itself waits for the next Update.
    if (key.EqualsNoCase(u"RefreshEffects"))
    {
        m_bRefreshEffects = true;
        return;
    }
    int32_t value = 0;
    archive.ReadInt32(value);
    // The remaining keys need a number; a message too short to hold one is dropped whole.
    if (archive.HasOverrun())
        return;
    if (key.EqualsNoCase(kScriptStateKey))
        SetState(value);
    else if (key.EqualsNoCase(u"HeroID"))
        m_nHeroId = static_cast<uint32_t>(value);
}

// Stores and announces the state, then does its entry work on this machine. States other than 1
// and 2 have no entry work.
void CScript_Ch2_StartTheLairGenerator::SetState(int32_t state)
{
    m_nState = state;
    AnnounceState(state);
    if (state == 1)
    {
        CCameraHalcyr* camera = GeneratorBattleCamera();
        CUnitActor* engineer = FindUnitByName(C2String(u"Factory_engineer1"));
        if (camera != nullptr && engineer != nullptr)
        {
            camera->SetScriptFollowMode(true);
            camera->m_FollowedActor = SIDHolder(engineer->kind, engineer->id);
            // With no cutscene window nothing is played, and the master's Update takes the missing
            // window as the end of the talk.
            if (C2Window* cutscene = GeneratorCutscene())
                dynamic_cast<ICutsceneWindow*>(cutscene)->PlayConversation(m_nHeroId, HashName(u"Need_some_electric_coil"));
        }
        else if (ScriptIsRealmMaster())
        {
            // Without camera or engineer there is no talk to wait for, so the master goes straight
            // on; it has then announced 1 and 2 in turn.
            SetState(2);
        }
    }
    else if (state == 2)
    {
        if (CCameraHalcyr* camera = GeneratorBattleCamera())
        {
            // Undoes what state 1 did to the camera; the empty holder lets go of the engineer.
            camera->SetScriptFollowMode(false);
            camera->m_FollowedActor = SIDHolder();
        }
    }
}

void CScript_Ch2_StartTheLairGenerator::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (!ScriptIsRealmMaster())
        return;
    const auto hash = static_cast<uint32_t>(parameter);
    if (event == E2EVENT_STORY_DATA_ADDED)
    {
        if (hash == m_nGuardsCleared)
        {
            CGameObjectManager* objects = GeneratorObjects();
            // Entering this trigger is what leads from state 0 to 1, so the talk waits until the
            // guards are gone.
            if (CTrigger* trigger = objects != nullptr ? objects->FindTriggerByName(C2String(u"Engineer_cutscene"))
                                                       : nullptr)
                trigger->SetActive(true);
        }
        else if (hash == m_nCoilsDone)
        {
            SetState(3);
        }
    }
    else if (event == E2EVENT_SQUAD_GONE)
    {
        // Raised for whichever squad is gone; Update then looks for the guards by name.
        m_bCheckGuards = true;
    }
    else if (event == kGeneratorInteractionUsed)
    {
        MachineUsed(pointer);
    }
    else if (event == E2EVENT_TRIGGER_ENTERED)
    {
        TriggerEntered(hash, pointer);
    }
}

// Drops one coil for a used machine and records it in the story data. The machine is recognised by
// comparing its address with the two named objects, and other objects are ignored.
void CScript_Ch2_StartTheLairGenerator::MachineUsed(void* pointer)
{
    // The event interaction posts its owner actor.
    auto* actor = static_cast<CActor*>(pointer);
    CGameObjectManager* objects = GeneratorObjects();
    if (actor == nullptr || objects == nullptr || actor->kind != static_cast<EID_HOLDER_TYPE>(22))
        return;
    const char16_t* story = nullptr;
    const char16_t* dummy = nullptr;
    if (actor == objects->FindInteractableByName(C2String(u"Electric_machine_one")))
    {
        story = u"Electric_machine_one_collected";
        dummy = u"Electric_machine_one_lootpos";
    }
    else if (actor == objects->FindInteractableByName(C2String(u"Electric_machine_two")))
    {
        story = u"Electric_machine_two_collected";
        dummy = u"Electric_machine_two_lootpos";
    }
    else
    {
        return;
    }
    // One coil a machine: the story data go through the server, so a second
    // use posted in the same frame finds them not yet back, and the script's
    // own list instead.
    const uint32_t storyHash = HashName(story);
    if (m_Collected.Find(storyHash) >= 0 || ScriptHasStoryData(C2String(story)))
        return;
    m_Collected.Add(storyHash);
    ScriptAddStoryData(C2String(story));
    const C2DummyData* point = objects->FindDummy(C2String(dummy));
    const D3DXVECTOR3& at = actor->GetPosition();
    // Without the dummy point the coil falls at the machine's own position.
    const D3DXVECTOR2 position = point != nullptr ? point->position : D3DXVECTOR2(at.x, at.y);
    D3DXVECTOR2 facing(0.0f, 0.0f);
    actor->GetDirection2D(facing);
    SLootItem coil;
    coil.kind = kGeneratorLootItem;
    coil.value = static_cast<int32_t>(HashName(u"Electric_Coil"));
    ScriptSendAddLootToMap(coil, position, facing);
    // The flag serves this machine and the message the others; RefreshEffects runs in Update on
    // both.
    m_bRefreshEffects = true;
    C2Archive message;
    BeginScriptMessage(message, u"RefreshEffects");
    SendScriptMessage(message);
}

void CScript_Ch2_StartTheLairGenerator::TriggerEntered(uint32_t triggerHash, void* pointer)
{
    auto* trigger = static_cast<CTrigger*>(pointer);
    if (m_nState == 0 && triggerHash == m_nEngineerTrigger)
    {
        m_nHeroId = trigger != nullptr ? trigger->GetSoldierId() : 0;
        // Must go out before SetState(1): entering that state starts the talk with m_nHeroId on
        // each machine, which would otherwise still hold the old id.
        AnnounceValue(u"HeroID", static_cast<int32_t>(m_nHeroId));
        SetState(1);
    }
    if (triggerHash != m_nWall1Trigger && triggerHash != m_nWall2Trigger)
        return;
    // The count, not the wall, picks the banter: whichever wall is met first plays
    // "Energy_Wall_1", the other "Energy_Wall_2". As the count is saved, the order holds after
    // loading.
    m_nEnergyWallCount = LairSiegeSaturatingAdd(m_nEnergyWallCount, 1);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (CSimplifiedConversationManager* banters = battle != nullptr ? battle->GetBanterManager() : nullptr)
        banters->PlayBanterByName(trigger != nullptr ? trigger->GetSoldierId() : 0,
                                  C2String::FromFormat(u"Energy_Wall_%d", m_nEnergyWallCount), true, true, false, 0.0f,
                                  SIDHolder());
    // Switched off so that entering again neither repeats the banter nor raises the count.
    if (trigger != nullptr)
        trigger->SetActive(false);
}

// Sets the whole picture from the story data and keeps no state of its own, so it can be run again
// at any time. With only machine one collected, effects 0 and 1 are cleared, 2 and 3 play,
// "Electric_Wall_1" is opened and "Electric_Wall_2" still blocks.
void CScript_Ch2_StartTheLairGenerator::RefreshEffects()
{
    const bool oneDone = ScriptHasStoryData(C2String(u"Electric_machine_one_collected"));
    const bool twoDone = ScriptHasStoryData(C2String(u"Electric_machine_two_collected"));
    CGameObjectManager* objects = GeneratorObjects();
    for (int32_t i = 0; i < m_MachineEffects.GetCount(); ++i)
    {
        CInteractableObject* object = objects != nullptr ? objects->FindInteractable(m_MachineEffects[i].object)
                                                         : nullptr;
        if (object == nullptr)
            continue;
        if (i < 2 ? oneDone : twoDone)
            object->ClearObjectEffects();
        else
            object->PlayObjectEffect(0, 1, 1, 1, 0, 0);
    }
    CMainCore* core = CMainCore::FindInstance();
    if (C2LevelPropertyContainer* level = core != nullptr ? core->GetLevelPropertyContainer() : nullptr)
    {
        level->SetObstaclesActive(static_cast<int32_t>(HashName(u"Electric_Wall_1")), !oneDone);
        level->SetObstaclesActive(static_cast<int32_t>(HashName(u"Electric_Wall_2")), !twoDone);
    }
    m_bRefreshEffects = false;
}

// Compares the coils on the ground with those already marked and passes on only the changes. With
// 5 and 8 marked and 8 and 9 on the ground, 8 is left alone, 9 gets a marker and 5 loses its own,
// which leaves 8 and 9 marked.
void CScript_Ch2_StartTheLairGenerator::UpdateCoilMarkers()
{
    CGameObjectManager* objects = GeneratorObjects();
    const CCharacterProfile* profile = CMainCore::FindProfile();
    if (objects == nullptr || profile == nullptr)
        return;
    const uint32_t coil = HashName(u"Electric_Coil");
    // Starts as a copy of the marked ids and loses each one still seen; what is left has gone from
    // the ground.
    A2Array<uint32_t> gone = m_MarkedCoils;
    for (CLootObject* loot : objects->GetLoot())
    {
        if (loot == nullptr || loot->GetEntry().kind != kGeneratorLootArtifact)
            continue;
        const CArtifact* item = profile->FindArtifact(static_cast<uint32_t>(loot->GetEntry().value));
        const SArtifactProperties* properties = item != nullptr ? item->GetProperties() : nullptr;
        // The entry's value names one single artifact, so the coil is recognised by the id in its
        // properties.
        if (properties == nullptr || properties->id != coil)
            continue;
        // Has to come before the check for marked coils, or a coil that is still lying there would
        // count as gone.
        gone.Remove(loot->id);
        if (m_MarkedCoils.Contains(loot->id))
            continue;
        m_MarkedCoils.Add(loot->id);
        GeneratorPassMarker(loot->id, kGeneratorMarkAdd);
    }
    // A coil no longer on the ground has its marker removed once: its id
    // leaves the marked list here, so that the removal is not passed again
    // on every frame.
    for (uint32_t id : gone)
    {
        GeneratorPassMarker(id, kGeneratorMarkRemove);
        m_MarkedCoils.Remove(id);
    }
}

bool CScript_Ch2_StartTheLairGenerator::Update()
{
    // Done on every machine and in any state, since each shows its own effects and obstacles.
    if (m_bRefreshEffects)
        RefreshEffects();
    const bool master = ScriptIsRealmMaster();
    if (m_nState == 0 && m_bCheckGuards)
    {
        const CAISquad* squad = FindSquadByName(C2String(u"Enginier_guards"));
        // A missing squad counts as beaten, like an empty one. The story data added here come back
        // as an event, on which OnEvent switches on the engineer's trigger.
        if (squad == nullptr || squad->GetMembers().IsEmpty())
            ScriptAddStoryData(C2String(u"Engineer_guards_cleared"));
        // Cleared after one look, so the squad is searched for only after a load or when some
        // squad is gone.
        m_bCheckGuards = false;
    }
    else if (m_nState == 1 && master)
    {
        const C2Window* cutscene = GeneratorCutscene();
        if (cutscene == nullptr || !cutscene->IsVisible())
            SetState(2);
    }
    else if (m_nState == 2 && master)
    {
        // Once recorded, the chests are no longer searched.
        if (!ScriptHasStoryData(C2String(u"Warehouse_coil_collected")))
        {
            bool held = false;
            const int32_t coil = static_cast<int32_t>(HashName(u"Electric_Coil"));
            if (CGameObjectManager* objects = GeneratorObjects())
                for (CTreasureChest* chest : objects->GetChests())
                {
                    const auto* loot =
                        chest != nullptr ? static_cast<const CComponent_Loot*>(chest->GetComponent(COMPONENT_LOOT))
                                         : nullptr;
                    if (loot == nullptr)
                        continue;
                    // All chests count, not one by name: the coil is taken as collected when none
                    // of them holds it any more.
                    for (const SLootItem& entry : loot->GetItems())
                        held = held || (entry.kind == kGeneratorLootItem && entry.value == coil);
                }
            if (!held)
                ScriptAddStoryData(C2String(u"Warehouse_coil_collected"));
        }
        // The only call, so markers change in state 2 alone and only on the realm master.
        UpdateCoilMarkers();
    }
    return true;
}
