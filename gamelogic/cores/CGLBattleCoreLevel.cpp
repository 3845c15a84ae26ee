// Turning a map description into a running level and back: the load
// commands to the graphics thread, the answers that come back, the initial
// camera and the clear-out.
#include "app/core/CCTIDBool.h"
#include "app/core/CoreCommandTypes.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "cameras/CCameraHalcyr.h"
#include "cameras/CCameraManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "gamelogic/battle/C2ArrowManager.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/CConversationRunner.h"
#include "quests/CSentenceManager.h"
#include "quests/CSimplifiedConversationManager.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "profile/character/CCharacterProfile.h"
#include "render/device/RenderCoreCommands.h"
#include "render/environment/WeatherTypeKeywords.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/CScriptingModule.h"
#include "skills/CActiveSpellsManager.h"
#include "skills/CMagicPool.h"
#include "units/actors/CUnitActor.h"
#include "units/battleworld/CWorld.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"

#include <numbers>

namespace
{
// Load resets the running state and has LoadLevel create the units and objects, gather unit types
// and effect names from several sources, and post the matching load commands to the render side.
// The On... handlers carry the load further: they build the placement grid and its obstacle index,
// request the end of the load, mark the level as loaded, and take the loading screen flag down
// when rendering resumes. The sorted lists of requested ids keep a model or effect from being
// requested twice until ClearLevel empties them. The placement checker is owned here but also lent
// to the level property container, so it is detached there before it is deleted or given away.
// Unload posts the render clear-out and then drops the level state together with the map data.
constexpr float kLevelFadeMs = 1000.0f;
constexpr float kCameraDistance = 1500.0f;
constexpr E2Event kEventVideoPlayed = static_cast<E2Event>(53);

// Unit types of a unit: its type id, which is the name hash of its properties.
void AddUnitType(CUnitActor* unit, A2Array<int32_t>& unitTypes)
{
    // The hash is kept as a signed number and cast back to unsigned for the property lookup, so
    // 0x80000001 is stored as -2147483647 and comes back unchanged.
    if (unit != nullptr && unit->GetUnitProperties() != nullptr)
        unitTypes.Add(static_cast<int32_t>(unit->GetUnitProperties()->namehash));
}

void AddEffect(const SEffectDesc& effect, A2Array<C2String>& effectNames)
{
    // An empty file name means the slot has no effect, and no load may be requested for it.
    if (effect.filename.GetLength() != 0)
        effectNames.Add(effect.filename);
}

// The folder of a path: up to and including its last backslash.
C2String FolderOf(const C2String& path)
{
    // "Levels\Town\Town.trn" gives "Levels\Town\". The backslash stays because file names are
    // appended directly; a path without one gives an empty folder.
    const int32_t slash = path.ReverseFind(u'\\');
    return slash >= 0 ? path.Left(slash + 1) : C2String();
}
} // namespace

void CGLBattleCore::Load()
{
    m_FrameData = nullptr;
    m_LeaveDeadline = 0;
    m_LevelLoaded = 0;
    m_LevelPropertiesLoaded = 0;
    m_LevelReady = 0;
    m_LevelStarted = 0;
    // OnRenderResumed does its work just while this is set, so it must be up for the level's music
    // and ambient sounds to start.
    m_LoadingScreenUp = 1;
    if (CCameraManager::HasInstance())
        CCameraManager::GetInstance()->SetInputLocked(false);
    LoadLevel();
    SelectHalcyrCamera();
    // Cleared after LoadLevel, so a camera placement made before this point does not count for the
    // new level.
    m_CameraPlaced = 0;
    m_StartState = 0;
    CGameCoreThread::SetTimeScale(1.0f);
    m_GameSpeed = 1.0f;
    // The pause and cinematic counts start from zero, so a pause still open in the last level
    // cannot hold up this one.
    m_PauseCount = 0;
    m_CinematicCount = 0;
    m_CinematicFlag = 0;
    m_PathSearchCount = 0;
}

void CGLBattleCore::SelectHalcyrCamera()
{
    // ApplyCameraConstants writes its values just while this camera type is selected.
    if (CCameraManager::HasInstance())
        CCameraManager::GetInstance()->SetCameraType(CCameraHalcyr::kType);
}

namespace
{
// The level's scripts, before its assets load so that their preloads count:
// the scripts already made, the battle start, the map's own list, the siege
// of a map with siege waves, then the map's saved records.
void LevelLoadScripts(const C2MapData& map, A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames)
{
    CMainCore* core = CMainCore::FindInstance();
    CScriptingModule* scripts = core != nullptr ? core->GetScriptingModule() : nullptr;
    if (scripts == nullptr)
        return;
    // This pass runs before the creations below, so it reaches the scripts that already existed;
    // those from the map's list are asked in their own loop.
    const A2Array<CScriptBase*>& running = scripts->GetRunningScripts();
    for (int32_t i = 0; i < running.GetCount(); ++i)
        running[i]->CollectPreloads(unitTypes, effectNames);
    scripts->CreateScript(SCRIPTTYPE_BATTLESTART);
    for (const C2String& name : map.scripts)
        if (CScriptBase* script = scripts->CreateScriptByName(name))
            script->CollectPreloads(unitTypes, effectNames);
    // The siege script is made for maps that have at least one siege wave.
    if (!map.SiegeWave.IsEmpty())
        scripts->CreateScript(SCRIPTTYPE_BATTLE_SIEGE);
    scripts->ApplyScriptRecords(map.scriptdata, EScriptRecordApply::LevelLoad, &unitTypes, &effectNames);
}
} // namespace

// Services that have not joined the battle yet are named where their step
// runs: the profile's level hooks, scripts, random encounters, sound tables
// and the skills' assets.
void CGLBattleCore::LoadLevel()
{
    m_FadeTime = kLevelFadeMs;
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities != nullptr)
        entities->Clear();
    // The counters restart after the old entities are cleared, so that new ids do not meet ids
    // still in use.
    CIDHolder::ResetIdCounters();
    m_Action = SBattleInfo();
    // Without map data the load ends here, with the entities cleared and no load command posted.
    if (m_MapData == nullptr)
        return;

    const C2String previousMap = m_CurrentMapName;
    (void)previousMap; // chooses the loading picture once the profile keeps the visited maps
    m_CurrentMapName = m_MapData->name;
    CMainCore::PostRenderCommand(new CCTID_RC_LoadTerrain(GetBaseDirectory() + m_MapData->terrainpath, true));
    // Only a known keyword changes the weather: an unknown name would be kind 13, which no weather has.
    if (m_MapData->weathertype.GetLength() != 0)
    {
        const E2WeatherType weather = StringToE2WeatherType(m_MapData->weathertype);
        if (weather != WEATHER_TYPE_COUNT)
            CMainCore::PostRenderCommand(new CCTID_RC_ChangeWeather(weather, 0.0f));
    }
    if (entities != nullptr)
        entities->CreateFromMapData(*m_MapData);
    // Kept for GetMapImagePath, which looks for the map picture beside the terrain file.
    m_LevelFolder = FolderOf(m_MapData->terrainpath);
    BuildLairPathfinding(*m_MapData);
    CGraphicsCoreThread::PostCommand(new CCTIDBool(CoreCommandType::kLoadingScreenSwitch, true));
    if (m_GameObjects != nullptr)
        m_GameObjects->CreateFromMapData(*m_MapData);

    // Zero stands for "not found yet" in the loop below, so these must be reset before it runs.
    m_LocalPlayerId = 0;
    m_HumanPlayerId = 0;
    m_LocalHeroId = 0;
    if (entities != nullptr)
    {
        for (auto& entry : entities->m_Players)
        {
            // The first player in container order that is not AI controlled becomes both the local
            // and the human player. If players 1 and 2 are AI and 3 and 4 are not, both ids become
            // 3.
            if (entry.second->IsAIControlled())
                continue;
            if (m_LocalPlayerId == 0)
                m_LocalPlayerId = static_cast<int32_t>(entry.first);
            if (m_HumanPlayerId == 0)
                m_HumanPlayerId = static_cast<int32_t>(entry.first);
        }
        // The realm master's random encounters join the map's own units
        // before they are made ready.
        CClientGameControl* control = CMainCore::FindGameControl();
        if (CRealmControl* realm = control != nullptr ? control->GetLocalRealm() : nullptr)
            realm->SpawnRandomEncounters();
        // Comes after the map's units and the random encounters have been made, so that one call
        // covers both.
        entities->InitialiseUnits();
    }

    // Units, loot, scripts and the game mode add to these two lists in turn. Each source must run
    // before PreloadUnitAssets, or its additions are not preloaded here.
    A2Array<int32_t> unitTypes;
    A2Array<C2String> effectNames;
    if (entities != nullptr)
    {
        // A type is added once per unit; the repeats are removed after the last source has run.
        for (auto& entry : entities->m_Soldiers)
            AddUnitType(entry.second, unitTypes);
        for (auto& entry : entities->m_UnitActors)
            AddUnitType(entry.second, unitTypes);
    }
    if (m_GameObjects != nullptr)
        m_GameObjects->PreloadLootAssets(unitTypes, effectNames);
    LevelLoadScripts(*m_MapData, unitTypes, effectNames);
    // A hosted game mode's flags, hill outline or captain marker.
    if (CClientGameControl* control = CMainCore::FindGameControl())
        control->AddGameModeEffects(effectNames);
    // Forty soldiers of one type shrink to one entry, so the preload handles that type once.
    unitTypes.SortUnique();
    PreloadUnitAssets(unitTypes, effectNames);
    if (m_World != nullptr)
        m_World->LoadEffects();

    // A load may follow another without ClearLevel in between, so the old manager is freed first;
    // deleting null does nothing.
    delete m_Arrows;
    m_Arrows = new C2ArrowManager(C2ArrowManager::kArrowModel);
    // The shared sets: hit and miss sounds of every unit, and the common ones.
    CMainCore* core = CMainCore::FindInstance();
    if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
    {
        audio->LoadSoldierSounds(C2String(u"Hit"), HashName(u"hit"));
        audio->LoadSoldierSounds(C2String(u"Common"), HashName(u"common"));
    }
    // The constant must be exactly 1 to start the AI; 0 or 2 leaves it off.
    SetAIRunning(C2ConstArray::GetInt(ConstId::BATTLE_AI_ENABLED) == 1);
    // The campaign state goes onto the level once its units and objects
    // exist; the explored map that the finished load builds comes after it.
    if (core != nullptr)
        if (CCharacterProfile* profile = core->GetProfile())
            profile->ApplySaveData();
    // Posted after the load commands of this method.
    CMainCore::PostRenderCommand(new CCTID_RC_DisableRender(false));
}

void CGLBattleCore::PreloadUnitAssets(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames)
{
    // Without an entity manager the types find no properties and are skipped, but effects already
    // gathered from other sources are still requested.
    CEntityManager* entities = CMainCore::FindEntityManager();
    // A unit's sound set is its forced sound type, else its model name. A unit named Guard with
    // the forced model Knight and no forced sound type uses the set Knight.
    A2Array<C2String> soundSets;
    for (int32_t type : unitTypes)
    {
        CUnitSoldierHeroProperties* set =
            entities != nullptr ? entities->GetUnitProperties(static_cast<uint32_t>(type)) : nullptr;
        // A type without properties has no assets to ask for and must not stop the rest.
        if (set == nullptr || set->unit == nullptr)
            continue;
        const CUnitProperties& unit = *set->unit;
        for (const SEffectDesc& effect : unit.effects)
            AddEffect(effect, effectNames);
        for (const SEffectDesc& effect : unit.eventeffects)
            AddEffect(effect, effectNames);
        AddEffect(unit.customposszanaseffect, effectNames);
        AddEffect(unit.spawneffect, effectNames);
        AddEffect(unit.deatheffect, effectNames);
        const bool forced = unit.forcemodeltype.GetLength() != 0;
        const C2String& model = forced ? unit.forcemodeltype : unit.name;
        // A forced model is identified by the hash of its own name rather than by the unit type.
        // Two types that both force Knight get the same id, so the second one posts no load.
        const int32_t modelId = forced ? static_cast<int32_t>(HashName(UnitsOf(unit.forcemodeltype))) : type;
        if (m_RequestedModelIds.BinarySearch(modelId) < 0)
        {
            // Inserted in order because the binary search above relies on a sorted list.
            m_RequestedModelIds.InsertSorted(modelId);
            // For the model Knight the path is the base directory followed by
            // Models\Knight\Knight.QZM.
            CMainCore::PostRenderCommand(new CCTID_RC_LoadSoldier(GetBaseDirectory() + u"Models\\" + model + u"\\" +
                                                                      model + u".QZM",
                                                                  modelId, A2Array<uint32_t>(), unit.hasbillboard,
                                                                  unit.SkeletonType));
        }
        // The type's skills are loaded once the skills' assets join.
        soundSets.Add(unit.forcesoundtype.GetLength() != 0 ? unit.forcesoundtype : model);
    }
    // Run here rather than in the caller because the loop above adds the units' own effects to the
    // names passed in.
    effectNames.SortUnique();
    for (const C2String& name : effectNames)
        RequestEffect(name);
    // The units' sounds (idle loops, footsteps, shouts) are found through their type's set.
    CMainCore* core = CMainCore::FindInstance();
    CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr;
    // The models and effects have been requested by now; a missing audio manager costs just the
    // sound sets.
    if (audio == nullptr)
        return;
    soundSets.SortUnique();
    for (const C2String& name : soundSets)
        audio->LoadSoldierSounds(name, HashNameLower(name.GetBuffer()));
}

// Returns the effect's id whether or not a load was posted, so callers may ask for the same file
// repeatedly. The first request since the last ClearLevel posts the command and later ones find
// the id in the list.
int32_t CGLBattleCore::RequestEffect(const C2String& effectFile)
{
    const int32_t id = static_cast<int32_t>(HashName(UnitsOf(effectFile)));
    if (m_RequestedEffectIds.BinarySearch(id) < 0)
    {
        m_RequestedEffectIds.InsertSorted(id);
        CMainCore::PostRenderCommand(new CCTID_RC_LoadEffect(effectFile, 0));
    }
    return id;
}

void CGLBattleCore::OnQuadNetChanged()
{
    CMainCore* core = CMainCore::FindInstance();
    C2LevelPropertyContainer* properties = core != nullptr ? core->GetLevelPropertyContainer() : nullptr;
    // Detached first, because the checker that the container points to may be deleted a few steps
    // down.
    if (properties != nullptr)
        properties->SetObstacleIndexHolder(nullptr);
    const C2QuadNet* net = core != nullptr ? core->GetQuadNet() : nullptr;
    // Building the grid again would give the same one.
    const bool fresh = m_PlacementChecker != nullptr && m_PlacementChecker->IsFreshGridOf(net, 1);
    if (!fresh)
    {
        delete m_PlacementChecker;
        m_PlacementChecker = nullptr;
    }
    // With no net there is nothing to build a grid on; the container stays without a holder and
    // the objects are not placed.
    if (net == nullptr)
        return;
    if (!fresh)
    {
        m_PlacementChecker = new CPlacementChecker();
        m_PlacementChecker->BuildGrid(net, 1, -1);
    }
    // Needed for a kept grid as well as a new one, since the holder was removed at the top.
    if (properties != nullptr)
        properties->SetObstacleIndexHolder(m_PlacementChecker);
    // The camera height is read from the net, so a changed net calls for a new placement.
    m_CameraPlaced = 0;
    if (m_GameObjects != nullptr)
        m_GameObjects->PlaceObjectsOnQuadNet();
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    // The checker exists here: it was either found fresh or built above. Soldiers and other actors
    // are entered in both cases, as a kept grid may hold older positions.
    for (auto& entry : entities->m_Soldiers)
        m_PlacementChecker->UpdateUnit(entry.second);
    for (auto& entry : entities->m_UnitActors)
        m_PlacementChecker->UpdateUnit(entry.second);
}

// Hands ownership to the caller, who must delete the checker or pass it to AdoptPlacementChecker.
// The container lets go of it first, and the cleared member keeps ClearLevel from deleting it. The
// result is null when there was none.
CPlacementChecker* CGLBattleCore::TakePlacementChecker()
{
    CMainCore* core = CMainCore::FindInstance();
    C2LevelPropertyContainer* properties = core != nullptr ? core->GetLevelPropertyContainer() : nullptr;
    if (properties != nullptr && m_PlacementChecker != nullptr)
        properties->SetObstacleIndexHolder(nullptr);
    CPlacementChecker* checker = m_PlacementChecker;
    m_PlacementChecker = nullptr;
    return checker;
}

void CGLBattleCore::AdoptPlacementChecker(CPlacementChecker* checker)
{
    // Adopting the checker already held would otherwise delete it and then keep the dangling
    // pointer.
    if (checker == m_PlacementChecker)
        return;
    // Going through TakePlacementChecker also detaches the old checker from the container before
    // it is freed. The new one is not attached here; OnQuadNetChanged does that if it finds the
    // grid fresh, and so does OnLevelPropertiesLoaded.
    delete TakePlacementChecker();
    m_PlacementChecker = checker;
}

void CGLBattleCore::OnLevelPropertiesLoaded()
{
    CMainCore* core = CMainCore::FindInstance();
    C2LevelPropertyContainer* properties = core != nullptr ? core->GetLevelPropertyContainer() : nullptr;
    if (properties != nullptr && m_PlacementChecker != nullptr)
    {
        // The index is built on the grid, so this step needs a placement checker that is already
        // in place.
        properties->SetObstacleIndexHolder(m_PlacementChecker);
        m_PlacementChecker->BuildObstacleIndex(properties, 4);
    }
    LoadAmbientSoundSets();
    // Posted even when the properties or the checker are absent, so the load can still go on to
    // its end without an obstacle index.
    CMainCore::PostRenderCommand(new CCTID_RC_RequestFinishLoad());
    m_LevelPropertiesLoaded = 1;
}

void CGLBattleCore::OnFinishedLoad()
{
    m_LevelLoaded = 1;
    // The level is loaded but the screen stays up; OnRenderResumed lowers the flag.
    m_LoadingScreenUp = 1;
    m_LoadingScreenHideSent = 0;
    // Posted before the objects are bound and the area effects refreshed, so the clear goes ahead
    // of any render command those steps post.
    CMainCore::PostRenderCommand(new CCTID_RC_ClearEntities());
    if (m_GameObjects != nullptr)
    {
        m_GameObjects->BindObjectsToTerrain();
        m_GameObjects->RefreshAreaEffects();
    }
    CMainCore* core = CMainCore::FindInstance();
    if (core != nullptr && core->GetGameControl() != nullptr)
        core->GetGameControl()->OnMapLoaded();
}

void CGLBattleCore::OnRenderResumed()
{
    // Lets the sounds and music start once per load; a later resume finds the flag down and
    // changes nothing.
    if (!m_LoadingScreenUp)
        return;
    m_LoadingScreenUp = 0;
    StartAmbientSounds();
    PlayLevelMusic();
}

void CGLBattleCore::OnForegroundVideoPlayed(bool keepVideoFlag)
{
    CEventHandler::RaiseEvent(kEventVideoPlayed);
    if (!keepVideoFlag && CMainCore::HasInstance())
        CMainCore::GetInstance(true)->SetForegroundVideoPlaying(false);
    // Zero means no video sound is playing. The handle is reset even without an audio manager, so
    // a second call does not try to stop the same sound.
    if (m_VideoSound != 0)
    {
        CMainCore* core = CMainCore::FindInstance();
        if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
            audio->StopSound(m_VideoSound, true, 100);
        m_VideoSound = 0;
    }
}

C2String CGLBattleCore::GetMapImagePath() const
{
    // The folder already ends in a backslash: "Levels\Town\" and "mini.tga" give
    // "Levels\Town\mini.tga". Without map data the name falls back to map.tga.
    return m_LevelFolder + (m_MapData != nullptr ? m_MapData->minimapname : C2String(u"map.tga"));
}

void CGLBattleCore::PlaceInitialCamera()
{
    CMainCore* core = CMainCore::FindInstance();
    const C2QuadNet* net = core != nullptr ? core->GetQuadNet() : nullptr;
    CPlayer* human = GetHumanPlayer();
    // Returning early leaves m_CameraPlaced unset, so the placement still counts as open. A net
    // also implies a core, which is used unchecked further down.
    if (net == nullptr || human == nullptr)
        return;
    // Every soldier's zero-length movement step that grounds it runs with the unit movement.
    CSoldier* first = nullptr;
    for (auto& entry : CMainCore::FindEntityManager()->m_Soldiers)
    {
        // The camera goes to the first soldier of the human player in container order; with none
        // it is not placed.
        if (entry.second->GetPlayer() == human)
        {
            first = entry.second;
            break;
        }
    }
    if (first == nullptr)
        return;
    const D3DXVECTOR2 target(first->GetPosition().x, first->GetPosition().y);
    // Used when there are no level properties: the view runs towards negative x, so the eye sits
    // on the positive x side of the target.
    D3DXVECTOR2 direction(-1.0f, 0.0f);
    const C2LevelPropertyContainer* properties = core->GetLevelPropertyContainer();
    if (properties != nullptr)
        direction = properties->m_vViewDirection;
    PlaceCameraAt(target, direction);
}

void CGLBattleCore::PlaceCameraAt(const D3DXVECTOR2& target, const D3DXVECTOR2& direction)
{
    CMainCore* core = CMainCore::FindInstance();
    const C2QuadNet* net = core != nullptr ? core->GetQuadNet() : nullptr;
    // The eye stands back against the view direction. Target (4000, 2000) with direction (-1, 0)
    // gives (5500, 2000). The direction should have length 1, since a length of 2 would double the
    // distance to 3000.
    const D3DXVECTOR2 eye(target.x - kCameraDistance * direction.x, target.y - kCameraDistance * direction.y);
    auto ground = [net](const D3DXVECTOR2& p) {
        // Eye and target are each set on the ground below them; without a net the height is 0.
        return D3DXVECTOR3(p.x, p.y, net != nullptr ? net->GetHeightAt(C2QuadNet::kAnySubNet, p.x, p.y) : 0.0f);
    };
    ApplyCameraConstants();
    if (CCameraManager::HasInstance())
    {
        CCameraManager* cameras = CCameraManager::GetInstance();
        cameras->SetEyePosition(false, ground(eye));
        cameras->LookAt(false, ground(target));
        cameras->SetZoom(false, 1.0f);
        // Comes after eye, target and zoom are set, so the snap works with the new values.
        cameras->SnapCamera();
    }
    // Set even when there is no camera manager, so the placement is not left open.
    m_CameraPlaced = 1;
}

void CGLBattleCore::ApplyCameraConstants()
{
    if (!CCameraManager::HasInstance())
        return;
    CCameraManager* cameras = CCameraManager::GetInstance();
    // These values belong to one camera type; with another selected, nothing is written.
    if (cameras->GetCameraType() != CCameraHalcyr::kType)
        return;
    CCameraHalcyr* camera = cameras->GetHalcyrCamera();
    if (camera == nullptr)
        return;
    const float degrees = std::numbers::pi_v<float> / 180.0f;
    camera->m_fDistanceAtZoom0 = C2ConstArray::GetFloat(ConstId::HALCYRCAMERA_MIN_HEIGHT);
    camera->m_fDistanceAtZoom1 = C2ConstArray::GetFloat(ConstId::HALCYRCAMERA_MAX_HEIGHT);
    // The constants hold positive angles in degrees and the camera takes negative radians: 45
    // becomes about -0.785. The fields of view below are converted without the sign change, so 60
    // becomes about 1.047.
    camera->m_fPitchAtZoom0 = -C2ConstArray::GetFloat(ConstId::HALCYRCAMERA_MIN_ANGLE) * degrees;
    camera->m_fPitchAtZoom1 = -C2ConstArray::GetFloat(ConstId::HALCYRCAMERA_MAX_ANGLE) * degrees;
    camera->m_fFieldOfViewAtZoom0 = C2ConstArray::GetFloat(ConstId::HALCYRCAMERA_MIN_FOV) * degrees;
    camera->m_fFieldOfViewAtZoom1 = C2ConstArray::GetFloat(ConstId::HALCYRCAMERA_MAX_FOV) * degrees;
}

void CGLBattleCore::Unload()
{
    m_FrameData = nullptr;
    CMainCore::PostRenderCommand(new CCTID_RC_UnloadAll());
    ClearLevel();
    if (m_ActiveSpells != nullptr)
        m_ActiveSpells->Unload();
    DeletePopup();
    // The unit info panels join with their own class.
    CMainCore* core = CMainCore::FindInstance();
    if (core != nullptr && core->GetAudioManager() != nullptr)
        core->GetAudioManager()->StopAllSounds();
    m_AmbientTimers.Clear();
}

void CGLBattleCore::ClearLevel()
{
    m_LoadingScreenUp = 1;
    m_LoadingScreenHideSent = 0;
    m_LevelLoaded = 0;
    m_LevelPropertiesLoaded = 0;
    m_LevelReady = 0;
    m_LevelStarted = 0;
    m_CinematicFlag = 0;
    m_LocalHeroId = 0;
    m_LocalPlayerId = 0;
    m_HumanPlayerId = 0;
    // Drops the reference to an object that is about to be cleared.
    m_HoveredObject = SIDHolder();
    m_FrameData = nullptr;
    ClearSoundGroups();
    if (m_GameObjects != nullptr)
        m_GameObjects->Clear(true);
    // The container has to release the placement checker in this block, before the checker is
    // deleted further down.
    CMainCore* core = CMainCore::FindInstance();
    if (core != nullptr)
    {
        if (core->GetEntityManager() != nullptr)
            core->GetEntityManager()->Clear();
        if (core->GetMagicPool() != nullptr)
            core->GetMagicPool()->Clear();
        // The game control's world state is cleared by the control itself once its state slices join.
        if (core->GetLevelPropertyContainer() != nullptr)
            core->GetLevelPropertyContainer()->SetObstacleIndexHolder(nullptr);
    }
    // The map owns its animations through plain pointers, so they are deleted before the entries
    // are dropped.
    for (auto& entry : m_ModelAnimations)
        delete entry.second;
    m_ModelAnimations.Clear();
    // If these ids stayed, the next level would take its models and effects for already requested
    // and post no loads for them.
    m_RequestedModelIds.Clear();
    m_RequestedEffectIds.Clear();
    if (m_World != nullptr)
        m_World->Reset();
    delete m_Arrows;
    // Reset to null because LoadLevel deletes this pointer again before making a new manager.
    m_Arrows = nullptr;
    delete m_PlacementChecker;
    m_PlacementChecker = nullptr;
    m_LowHealthSound = 0;
    if (m_Banters != nullptr)
        m_Banters->Clear();
    if (m_Sentences != nullptr)
        m_Sentences->ClearAll();
    // The conversation belongs to the level's interaction, which goes with it.
    if (m_Conversations != nullptr)
        m_Conversations->Reset();
    // The map data is owned here and freed last. With the pointer null, LoadLevel stops early, so
    // new map data must be set before the next Load.
    delete m_MapData;
    m_MapData = nullptr;
}
