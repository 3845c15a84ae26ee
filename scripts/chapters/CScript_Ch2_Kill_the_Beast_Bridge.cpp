/*
 * Steps through states 0 to 12, from the cutscene at the bridge machine to the watch over the
 * outposts. On the realm master, events and Update pick the next state; SetState does its entry
 * work and announces it, and other machines enter it through OnScriptMessage. Scenery is kept
 * apart from this: SetState and LoadState only raise a flag, and the next Update poses bridges,
 * obstacles and machine from the current state through ApplyScenery. Outposts work likewise, with
 * a vanished squad raising a flag that Update acts on once state 12 is reached.
 */
#include "scripts/chapters/CScript_Ch2_Kill_the_Beast_Bridge.h"

#include "ai/CAISquad.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2QuestData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "skills/EffectPlayback.h"
#include "ui/CPoiData.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CTerrainGameObject.h"

#include <array>
#include <climits>

namespace
{
using namespace ch2_scenes;

constexpr int32_t kBridgeLastState = 12;
// Sets the size of both the outpost list and the marker table; names run from Outpost_1 to
// Outpost_6, so the map's names must keep pace with it.
constexpr int32_t kBridgeOutpostCount = 6;
constexpr uint32_t kBridgePoiType = 13;
constexpr int32_t kBridgeMarkerNumber = 30;
constexpr int32_t kBridgeMarkerRemove = 4;
constexpr float kBridgeFadeMs = 500.0f;
// More than 50 units from its dummy, a unit is sent there.
constexpr float kBridgeWalkDistanceSq = 2500.0f;
constexpr const char16_t* kBridgeMachine = u"Bridge_machine_controller";
constexpr const char16_t* kBridgeOutpostsKilled = u"Kill_the_beast_outpost_killed";

CInteractableObject* BridgeInteractable(const char16_t* name)
{
    CGameObjectManager* objects = SceneObjects();
    return objects != nullptr ? objects->FindInteractableByName(C2String(name)) : nullptr;
}

CTerrainGameObject* BridgeTerrain(const char16_t* name)
{
    CGameObjectManager* objects = SceneObjects();
    return objects != nullptr ? objects->FindTerrainObject(HashName(name)) : nullptr;
}

// Distance is measured flat, without height, and must exceed the limit. An offset of 30 and 40
// gives 900 + 1600 = 2500, so the unit stays; 31 and 40 gives 2561 and it is sent. This lets
// Update call it repeatedly without ordering units that have arrived.
void BridgeWalk(CSoldier* unit, const char16_t* dummyName, bool onlyWhenStill)
{
    const C2DummyData* dummy = Dummy(dummyName);
    if (unit == nullptr || dummy == nullptr)
        return;
    if (onlyWhenStill && unit->IsMoving())
        return;
    const D3DXVECTOR3& at = unit->GetPosition();
    const float dx = at.x - dummy->position.x;
    const float dy = at.y - dummy->position.y;
    if (dx * dx + dy * dy > kBridgeWalkDistanceSq)
        MoveTo(unit, dummy->position);
}

// The removals of the six outposts' quest markers, written once: the check
// sends them every time it runs.
const std::array<C2QuestMarkerData, kBridgeOutpostCount>& BridgeOutpostMarkerRemovals()
{
    // The lambda is run on the first call only, and later calls return the same array. Numbers
    // start at 1 and indexes at 0, so Outpost_1 lands in markers[0].
    static const std::array<C2QuestMarkerData, kBridgeOutpostCount> removals = [] {
        std::array<C2QuestMarkerData, kBridgeOutpostCount> markers;
        for (int32_t n = 1; n <= kBridgeOutpostCount; ++n)
        {
            C2QuestMarkerData& marker = markers[static_cast<size_t>(n - 1)];
            marker.questName = C2String(u"Ch2_Kill_the_Beast");
            marker.mapName = C2String(u"terep_viztisztito_2");
            marker.targetKind = kBridgeMarkerNumber;
            marker.targetName = C2String::FromFormat(u"Outpost_%d", n);
            marker.markKind = kBridgeMarkerRemove;
        }
        return markers;
    }();
    return removals;
}

// A missing profile, quest manager or quest gives an empty text, so the minimap point can still be
// made without it.
C2String BridgeQuestText()
{
    CCharacterProfile* profile = Profile();
    CQuest* quest = profile != nullptr && profile->QuestManager != nullptr
                        ? profile->QuestManager->FindQuest(HashName(u"ch2_kill_the_beast"))
                        : nullptr;
    return quest != nullptr ? quest->GetText(C2String(u"main")) : C2String();
}
} // namespace

CScript_Ch2_Kill_the_Beast_Bridge::CScript_Ch2_Kill_the_Beast_Bridge()
    : m_nCutsceneTrigger(HashName(u"Bridge_controller_cutscene")),
      m_nRegulatorTrigger(HashName(u"Bridge_Overcharge_Regulator")),
      m_SwitchOnEffect(u"terepek\\viztisztito2\\vt2_kapcsolo_aktiv.QZE"),
      m_SwitchOffEffect(u"terepek\\viztisztito2\\vt2_kapcsolo_inaktiv.QZE"),
      m_ExplosionEffect(u"terepek\\generator_robbanas\\generator_robbanas.QZE")
{
    // Only the name hash is known at this point. squadId and poiKey stay 0, meaning not found and
    // not marked yet, until CheckOutposts fills them in.
    for (int32_t n = 1; n <= kBridgeOutpostCount; ++n)
    {
        SSoldierGroups outpost;
        outpost.nameHash = ScriptNameHash(C2String::FromFormat(u"Outpost_%d", n));
        m_Outposts.Add(outpost);
    }
    Register(this, E2EVENT_TRIGGER_ENTERED);
    Register(this, E2EVENT_TRIGGER_LEFT);
    Register(this, static_cast<E2Event>(kInteractionUsedEvent));
    Register(this, E2EVENT_SQUAD_GONE);
}

void CScript_Ch2_Kill_the_Beast_Bridge::CollectPreloads(A2Array<int32_t>& /*unitTypes*/,
                                                        A2Array<C2String>& effectNames)
{
    effectNames.Add(m_SwitchOnEffect);
    effectNames.Add(m_SwitchOffEffect);
    effectNames.Add(m_ExplosionEffect);
    // The slots matter: ApplyScenery plays effect 0 while the machine is whole and effect 1 once
    // it is destroyed.
    if (CInteractableObject* machine = BridgeInteractable(kBridgeMachine))
    {
        machine->SetObjectEffectName(0, m_SwitchOnEffect);
        machine->SetObjectEffectName(1, m_SwitchOffEffect);
    }
}

void CScript_Ch2_Kill_the_Beast_Bridge::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (!IsRealmMaster())
        return;
    const auto hash = static_cast<uint32_t>(parameter);
    if (event == E2EVENT_SQUAD_GONE)
    {
        // Only a flag is raised, as squads can vanish in any state while the check runs in state
        // 12 alone; until then the flag simply stays up. Once the story entry exists, further
        // losses no longer matter.
        if (!HasStory(kBridgeOutpostsKilled))
            m_bCheckOutposts = true;
    }
    else if (event == E2EVENT_TRIGGER_ENTERED)
    {
        if (m_nState == 0 && hash == m_nCutsceneTrigger)
        {
            m_nHeroId = TriggerUnit(pointer);
            AnnounceValue(kHeroIdKey, static_cast<int32_t>(m_nHeroId));
            SetState(2);
        }
        else if (m_nState == 5 && hash == m_nRegulatorTrigger)
        {
            // In state 5 the id means a hero standing at the regulator: entering sets it and
            // leaving clears it. Update starts the conversation only while it is set, so a hero
            // under attack who walks off again starts nothing.
            m_nHeroId = TriggerUnit(pointer);
            AnnounceValue(kHeroIdKey, static_cast<int32_t>(m_nHeroId));
        }
    }
    else if (event == E2EVENT_TRIGGER_LEFT)
    {
        if (m_nState == 5 && hash == m_nRegulatorTrigger)
            m_nHeroId = 0;
    }
    else if (event == static_cast<E2Event>(kInteractionUsedEvent))
    {
        // The event does not say by itself which object was used, so the name is compared; using
        // anything but the controller leaves state 7 as it is.
        const CInteractableObject* used = UsedInteractable(pointer);
        if (m_nState == 7 && used != nullptr && used->GetInstanceNameHash() == HashName(kBridgeMachine))
            SetState(8);
    }
}

void CScript_Ch2_Kill_the_Beast_Bridge::LoadState(const C2ScriptData& data)
{
    // A state outside the table is a corrupt record: the script starts over.
    const int32_t state = ReadSavedState(data, kScriptStateKey, kBridgeLastState);
    // State 1 is entered nowhere, and neither the trigger nor Update would lead out of it, so it
    // is read as 0.
    m_nState = state != 1 ? state : 0;
    // Has the next Update pose the scenery to suit the loaded state, even if that state is one in
    // which the script sleeps.
    m_bRefreshScenery = true;
}

bool CScript_Ch2_Kill_the_Beast_Bridge::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_nState);
    return true;
}

bool CScript_Ch2_Kill_the_Beast_Bridge::SkipCutscene()
{
    if (m_nState != 3)
        return false;
    // A user's machine hands the skip to the realm master, which alone moves
    // the state on and tells everyone.
    if (IsRealmMaster())
        SetState(4);
    else
        ForwardSkip(GetTypeId());
    return true;
}

void CScript_Ch2_Kill_the_Beast_Bridge::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    int32_t value = 0;
    switch (ReadSceneMessage(block, length, kBridgeLastState, value))
    {
    case ESceneMessage::Skip:
        // The state is tested again on arrival, because the banter may have ended while the
        // message was under way.
        if (IsRealmMaster() && m_nState == 3)
            SetState(4);
        break;
    case ESceneMessage::State:
        SetState(value);
        break;
    case ESceneMessage::HeroId:
        m_nHeroId = static_cast<uint32_t>(value);
        break;
    case ESceneMessage::None:
        break;
    }
}

void CScript_Ch2_Kill_the_Beast_Bridge::SetState(int32_t state)
{
    Wake();
    m_nState = state;
    AnnounceState(state);
    const bool master = IsRealmMaster();
    switch (state)
    {
    case 3:
        Fade(kFadeFromBlack, kBridgeFadeMs);
        PlayScriptCameraPath(C2String(u"viztisztito2_hidak"), false);
        PlayBanter(m_nHeroId, u"Bridge_controller_machine", false, true, true, 0.0f);
        break;
    case 4:
    case 10:
        Fade(kFadeToBlack, kBridgeFadeMs);
        break;
    case 5:
        // Drops the hero of the first cutscene; otherwise Update would take that id for a hero at
        // the regulator and start the conversation at once.
        m_nHeroId = 0;
        if (master)
            AddStory(u"Destroy_the_bridge_controller_machine");
        BattleCamera();
        HideCutscene();
        break;
    case 6:
        PlayCutsceneConversation(m_nHeroId, u"Bridge_Overcharge_Regulator");
        break;
    case 7:
        BattleCamera();
        HideCutscene();
        break;
    case 9:
        Fade(kFadeFromBlack, kBridgeFadeMs);
        PlayScriptCameraPath(C2String(u"viztisztito2_robbanas"), false);
        if (master)
        {
            // The identity matrix adds no shift, turn or scale of its own to the effect.
            D3DXMATRIX identity;
            D3DXMatrixIdentity(&identity);
            PlayEffectAtTransform(HashName(UnitsOf(m_ExplosionEffect)), identity, false);
        }
        break;
    case 11:
        BattleCamera();
        HideCutscene();
        if (master)
            AddStory(u"Bridge_Controller_Destroyed");
        m_bRefreshScenery = true;
        break;
    case 12:
        m_bRefreshScenery = true;
        break;
    default:
        // Of the states in range only 2 and 8 get here, the two that open a cutscene with a fade
        // to black. The test keeps 0 and 1 from opening one.
        if (state >= 2 && state <= kBridgeLastState)
        {
            ShowCutscene(this);
            Fade(kFadeToBlack, kBridgeFadeMs);
        }
        break;
    }
}

// Stages 1 and 2 differ only in the first frame number. Starting at 0 plays the whole move, while
// INT32_MAX goes straight to the end, so a game loaded in state 12 does not show the bridges
// moving again.
void CScript_Ch2_Kill_the_Beast_Bridge::SetBridgeObjectStage(CTerrainGameObject* bridge, int32_t stage)
{
    if (bridge == nullptr)
        return;
    const auto type = static_cast<E2AnimationType>(0);
    if (stage == 0)
        bridge->PlayAnimationFrames(type, 0, 0, 0);
    else if (stage == 1)
        bridge->PlayAnimationFrames(type, 0, -1, 0);
    else
        bridge->PlayAnimationFrames(type, INT32_MAX, -1, 0);
}

void CScript_Ch2_Kill_the_Beast_Bridge::ApplyScenery()
{
    // States up to 10 give stage 0, 11 gives 1 and 12 gives 2.
    const int32_t stage = m_nState < 11 ? 0 : (m_nState == 11 ? 1 : 2);
    // Animations are started only when the stage changes, since a second call in stage 1 would
    // restart the move. The stored stage begins at -1, so the first call always poses the bridges.
    // The settings below can be repeated freely and are applied each time.
    if (stage != m_nSceneryStage)
    {
        m_nSceneryStage = stage;
        for (const char16_t* name : {u"Enemy_bridge_1_1", u"Enemy_bridge_1_2", u"Enemy_bridge_2"})
            SetBridgeObjectStage(BridgeTerrain(name), stage);
    }
    if (C2LevelPropertyContainer* level = Level())
    {
        // Obstacles stay active through stage 1, while the bridges are still moving, and are
        // lifted only with the end pose.
        level->SetObstaclesActive(static_cast<int32_t>(HashName(u"Enemy_bridge_1")), stage < 2);
        level->SetObstaclesActive(static_cast<int32_t>(HashName(u"Enemy_bridge_2")), stage < 2);
    }
    // The two conditions are exact opposites, so either the intact machine or the wreck is shown,
    // never both.
    if (CInteractableObject* good = BridgeInteractable(u"Bridge_machine_good"))
        good->SetVisible(stage == 0);
    if (CInteractableObject* wreck = BridgeInteractable(u"Bridge_machine_wreck"))
        wreck->SetVisible(stage >= 1);
    if (CInteractableObject* machine = BridgeInteractable(kBridgeMachine))
        machine->PlayObjectEffect(stage >= 1 ? 1 : 0, 1, 1, 1, 0, 0);
    m_bRefreshScenery = false;
}

// Counts the living members of each outpost, marks those still held and retires the rest. A
// retired outpost is skipped from then on, so the story entry is added once no outpost has anyone
// left.
void CScript_Ch2_Kill_the_Beast_Bridge::CheckOutposts()
{
    CEntityManager* entities = Entities();
    CCharacterProfile* profile = Profile();
    bool anyAlive = false;
    for (SSoldierGroups& outpost : m_Outposts)
    {
        if (outpost.done)
            continue;
        CAISquad* squad = nullptr;
        // The squad is found by name once and by its id afterwards. An outpost with no squad has
        // no living members and is retired below.
        if (outpost.squadId != 0)
            squad = entities != nullptr ? entities->GetSquad(outpost.squadId) : nullptr;
        else if ((squad = FindSquadByNameHash(outpost.nameHash)) != nullptr)
            outpost.squadId = squad->id;
        D3DXVECTOR2 sum(0.0f, 0.0f);
        int32_t living = 0;
        if (squad != nullptr && entities != nullptr)
            for (uint32_t memberId : squad->GetMembers())
            {
                CSoldier* member = entities->GetSoldier(memberId);
                if (member == nullptr || !member->IsAlive())
                    continue;
                sum.x += member->GetPosition().x;
                sum.y += member->GetPosition().y;
                ++living;
            }
        if (living > 0)
        {
            anyAlive = true;
            // The point is placed once, at the mean position of the living: members at x 10, 20
            // and 30 give 60 / 3 = 20. Later checks leave it there even if the group moves or
            // shrinks. Dividing is possible because living is above 0 here.
            if (outpost.poiKey == 0 && profile != nullptr)
            {
                outpost.poiKey = outpost.nameHash;
                const D3DXVECTOR2 centre(sum.x / static_cast<float>(living), sum.y / static_cast<float>(living));
                profile->SetPoi(outpost.poiKey, CPoiData(kBridgePoiType, centre, BridgeQuestText(), C2String()));
            }
            continue;
        }
        outpost.done = true;
        // A key of 0 means no point was ever set for this outpost, so there is nothing to erase.
        if (outpost.poiKey != 0 && profile != nullptr)
            profile->PointsOfInterest.Erase(outpost.poiKey);
    }
    if (!anyAlive)
        AddStory(kBridgeOutpostsKilled);
    if (profile != nullptr)
        for (const C2QuestMarkerData& marker : BridgeOutpostMarkerRemovals())
            profile->AddQuestMarker(marker);
    // Lowered at the end, so the check rests until another squad is reported gone.
    m_bCheckOutposts = false;
}

bool CScript_Ch2_Kill_the_Beast_Bridge::Update()
{
    // Comes before both the sleep and the master check, because every machine has to pose its own
    // scenery, even while waiting in state 0.
    if (m_bRefreshScenery)
        ApplyScenery();
    if (m_nState < 2 || m_nState > kBridgeLastState)
    {
        // Waiting for the trigger (an event), a state message or a load.
        SleepUntilWoken();
        return true;
    }
    if (!IsRealmMaster())
        return true;
    CEntityManager* entities = Entities();
    // Looked up afresh from the id on each update, so no pointer to a hero who may have gone is
    // kept.
    CHero* hero = entities != nullptr && m_nHeroId != 0 ? entities->GetHero(m_nHeroId) : nullptr;
    switch (m_nState)
    {
    case 3:
        if (BantersRunning())
        {
            if (hero != nullptr)
            {
                // The hero gets a new order only when standing still; the companion is ordered
                // again on each pass while too far away.
                BridgeWalk(hero, u"Kelmoth_vizt2_pos", true);
                BridgeWalk(hero->GetCompanion(), u"Viraveze_vizt2_pos", false);
            }
        }
        else
        {
            SetState(4);
        }
        break;
    case 2:
    case 4:
    case 8:
    case 10:
        if (CutsceneIdle())
            SetState(m_nState + 1);
        break;
    case 5:
        if (m_nHeroId != 0)
        {
            // An id that no longer leads to a hero is cleared, and the state waits for the next
            // one to enter. A hero with attackers keeps the id and is tried again on the next
            // update.
            if (hero == nullptr)
                m_nHeroId = 0;
            else if (hero->GetAttackerCount() == 0)
                SetState(6);
        }
        break;
    case 6:
        if (!CutsceneShown())
            SetState(7);
        break;
    case 9:
        if (ScriptedPathDone())
        {
            // Same as SetState(10) without the Wake call; keep the two alike. State 12 is entered
            // in this way as well.
            m_nState = 10;
            AnnounceState(10);
            Fade(kFadeToBlack, kBridgeFadeMs);
        }
        break;
    case 11:
        // One bridge's last frame stands for all three. The refresh at the top of Update has
        // already started the move by now, so an earlier pose is not mistaken for the end.
        if (CTerrainGameObject* bridge = BridgeTerrain(u"Enemy_bridge_1_1"); bridge != nullptr && bridge->IsAtLastFrame())
        {
            m_nState = 12;
            AnnounceState(12);
            m_bRefreshScenery = true;
        }
        break;
    case 12:
        // The flag starts out raised, so the first pass in state 12 always checks, also after a
        // load, which rebuilds the outposts' unsaved data.
        if (m_bCheckOutposts)
            CheckOutposts();
        break;
    default:
        break;
    }
    return true;
}
