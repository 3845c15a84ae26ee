/*
 * Runs the main menu: its 3D scene, the intro videos and the windows drawn over them. Load posts
 * the terrain and unit models to the graphics thread and clears the flags that keep RunFrame on a
 * black screen until OnLevelPropertiesLoaded and OnFinishedLoad have both run and the audio is no
 * longer busy. From then on a frame counts the fade down, moves the units, submits their records
 * and updates the UI, in that order. Models arrive through OnSoldierModelLoaded, and their
 * animation sets live until Unload. ShowCharacter dresses the scene from a save; a save that needs
 * the other level variant may first wait for a fade-out, which RunFrame finishes. With
 * NO_FANCY_FOMENU set, the 3D scene is skipped and the UI still runs.
 */
#include "gamelogic/cores/CGLMenuCore.h"

#include "ai/CCritterAI.h"
#include "app/core/CCTIDBool.h"
#include "app/core/CThreadScheduler.h"
#include "app/core/CoreCommandTypes.h"
#include "app/core/MainWindowState.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "audio/CAudioSystemHandler.h"
#include "cameras/CCameraManager.h"
#include "cameras/CCameraScripted.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2Rect.h"
#include "foundation/CEventHandler.h"
#include "foundation/GetText.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "render/device/MainCoreReplies.h"
#include "render/device/RenderCoreCommands.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "render/models/S2ModelInstance.h"
#include "ui/C2UI.h"
#include "ui/WindowMakers.h"
#include "units/actors/CUnitActor.h"
#include "units/companion/CCompanion.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr uint32_t kMenuOpaqueBlack = 0xFF000000u;
constexpr int32_t kMenuCameraDefault = 6;
constexpr int32_t kMenuCursor = 1;
constexpr E2Event kMenuEventVideoPlayed = static_cast<E2Event>(53);
constexpr EUIMsgType kMenuMsgReset = static_cast<EUIMsgType>(5);
constexpr uint32_t kMenuAllWindows = static_cast<uint32_t>(-2);
constexpr int32_t kMenuAllLookSlots = 12;

constexpr const char16_t* kMenuTerrainPath = u"Terrains\\fomenu\\fomenu.QZT";
constexpr const char16_t* kMenuLevelPath = u"Terrains\\fomenu\\fomenu.QZR";
constexpr const char16_t* kMenuLairLevelPath = u"Terrains\\fomenu\\fomenu_lair.QZR";
constexpr const char16_t* kMenuMapPath = u"Cfg\\Map\\terep_fomenu.cfg";
constexpr const char16_t* kMenuLairMap = u"terep_lair";
constexpr const char16_t* kMenuTheme = u"Sounds\\Music\\ZK Main Theme 04 slow.ogg";
constexpr const char16_t* kMenuHeroName = u"kelmoth";
constexpr const char16_t* kMenuCompanionName = u"viraveze";
constexpr const char16_t* kMenuInkMonsterName = u"Ink_Monster";
// Played in this order, one for each call of PlayIntroVideos.
constexpr const char16_t* kMenuIntroVideos[CGLMenuCore::kIntroVideoCount] = {
    u"brastil_logo", u"distributor_logo1", u"distributor_logo2", u"distributor_logo3", u"ZK_Logo"};

// The id the graphics thread loads a unit's model under.
int32_t MenuLoadId(const CUnitActor& unit)
{
    // The request and the reply must carry the same id, so both sides take it from here. A key
    // above the int32_t range turns negative and gets its old value back when it is cast to
    // uint32_t for the animation map. A unit without properties gets 0.
    const CUnitProperties* properties = unit.GetUnitProperties();
    return properties != nullptr ? static_cast<int32_t>(properties->GetModelKey()) : 0;
}

// Folder and file share one name: without a forced model type, a unit named "kelmoth" asks for
// Models\kelmoth\kelmoth.QZM under the base directory. The answer comes back to
// OnSoldierModelLoaded under the id from MenuLoadId.
void MenuRequestModel(const CUnitActor& unit)
{
    const CUnitProperties* properties = unit.GetUnitProperties();
    if (properties == nullptr)
        return;
    const C2String& model = properties->forcemodeltype.GetLength() != 0 ? properties->forcemodeltype : properties->name;
    CMainCore::PostRenderCommand(new CCTID_RC_LoadSoldier(GetBaseDirectory() + u"Models\\" + model + u"\\" + model +
                                                              u".QZM",
                                                          MenuLoadId(unit), properties->animationhashes,
                                                          properties->hasbillboard, properties->SkeletonType));
}

// The players' hero lists also hold soldiers that are not heroes, so the name alone does not
// decide: a hero with this name is not taken for the monster.
bool MenuIsInkMonster(CSoldier& soldier)
{
    return !soldier.IsHero() && soldier.GetName().Equals(kMenuInkMonsterName);
}

CAudioManager* MenuAudio()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetAudioManager() : nullptr;
}

// "ENG", or the program's language when its folder holds the file.
C2String MenuVideoLanguage(bool existsInLanguage)
{
    CMainCore* core = CMainCore::FindInstance();
    return existsInLanguage && core != nullptr ? core->GetLanguage() : C2String(u"ENG");
}

D3DXVECTOR2 MenuVelocity(CMovingUnitActor& unit, float dt)
{
    const D3DXVECTOR3& last = unit.GetLastPosition();
    // kUnset marks a unit that has no earlier position yet; measuring from it would give a huge
    // false speed. The dt test keeps a stopped clock from dividing by zero.
    if (last.x == CGLBattleCore::kUnset || dt <= 0.0f)
        return D3DXVECTOR2(0.0f, 0.0f);
    const D3DXVECTOR3& position = unit.GetPosition();
    return D3DXVECTOR2((position.x - last.x) / dt, (position.y - last.y) / dt);
}
} // namespace

// The maps' contents are freed by Unload.
CGLMenuCore::~CGLMenuCore() = default;

// Starts the intro again from its first video. Unload and ReleaseFrameData leave the index alone,
// so a later Load goes on from where the intro stood.
void CGLMenuCore::Initialize()
{
    m_ScenePlaced = 0;
    m_IntroIndex = 0;
}

void CGLMenuCore::ReleaseFrameData()
{
    m_ScenePlaced = 0;
    m_FadeTime = 0.0f;
}

// One of the two signals RunFrame waits for. The hide request is armed again here, and that takes
// both flags: RunFrame posts the command only while the request is set and the sent mark is clear.
void CGLMenuCore::OnFinishedLoad()
{
    m_LoadFinished = 1;
    m_LoadingScreenHideSent = 0;
    m_HideLoadingScreen = 1;
}

// Turns the time left into the alpha of the black quad. Time runs down, so a fade-in goes from
// black to clear, and a fade-out is the same ramp reversed. With 100 ms left, and kFadeOutMs above
// that, a is 0.2: a fade-in gives 51, a fade-out 204.
uint32_t CGLMenuCore::FadeAlphaByte(float fadeTime, bool fadingOut)
{
    const float a = fadeTime >= kFadeOutMs ? 1.0f : fadeTime * 0.002f;
    const float alpha = fadingOut ? 1.0f - a : a;
    if (alpha >= 1.0f)
        return 255;
    if (alpha <= 0.0f)
        return 0;
    // Adding 0.5 before the cut rounds to the nearest step: 127.5 becomes 128.
    return static_cast<uint32_t>(static_cast<int32_t>(alpha * 255.0f + 0.5f));
}

float CGLMenuCore::ReadFrameTime() const
{
    return CGameCoreThread::GetFrameTime();
}

// A profile with no game state counts as the ordinary scene. The map name is compared without
// regard to case.
bool CGLMenuCore::IsLairGame(const CCharacterProfile& profile)
{
    const C2GameStateData* state = profile.GetGameState();
    return state != nullptr && state->currentMap.EqualsNoCase(kMenuLairMap);
}

void CGLMenuCore::Load()
{
    PlayIntroVideos(false);
    CCameraManager::GetInstance()->SetCameraType(kMenuCameraDefault);
    if (C2ConstArray::GetInt(ConstId::NO_FANCY_FOMENU) != 0)
    {
        // Nothing is loaded in this mode, so both load signals are set by hand; RunFrame then
        // waits for the audio alone.
        m_SceneReady = 0;
        m_LoadFinished = 1;
        m_PropertiesLoaded = 1;
        m_LoadingScreenHideSent = 0;
        m_HideLoadingScreen = 1;
    }
    else
    {
        // The scene starts under black. RunFrame leaves this time untouched while the loading
        // screen is on, so the fade-in is not used up behind it.
        m_FadeTime = kFadeInMs;
        m_CharacterChangePending = 0;
        m_PendingCharacter.Clear();
        CMainCore::PostRenderCommand(new CCTID_RC_LoadTerrain(GetBaseDirectory() + kMenuTerrainPath, true));
        C2MapData map;
        CEntityManager* entities = CMainCore::FindEntityManager();
        if (entities != nullptr && map.LoadFromCfg(GetBaseDirectory() + kMenuMapPath))
        {
            // The last level's units are not part of the scene.
            entities->Clear();
            entities->CreateFromMapData(map);
            for (auto& playerEntry : entities->m_Players)
            {
                for (CSoldier* soldier : playerEntry.second->GetHeroes())
                {
                    // The monster starts hidden, since no save is known yet; ApplyCharacterToScene
                    // shows it for a save with ink charge.
                    MenuRequestModel(*soldier);
                    // The scene is this machine's alone: its flags need no host.
                    if (MenuIsInkMonster(*soldier))
                        soldier->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, -1.0f, true);
                }
            }
            for (auto& entry : entities->m_UnitActors)
            {
                entry.second->Init();
                MenuRequestModel(*entry.second);
            }
        }
        // With these three cleared, RunFrame draws only black until both load signals have come.
        m_SceneReady = 0;
        m_LoadFinished = 0;
        m_PropertiesLoaded = 0;
        m_LoadingScreenHideSent = 0;
        m_HideLoadingScreen = 1;
    }
    if (CMainCore* core = CMainCore::FindInstance())
        core->SetRequestedCursor(g_bGamepadEnabled.load() ? CMainCore::kCursorNone : CMainCore::kCursorIdle);
}

// The finish request is posted only now, after the terrain and model requests that Load has put in
// the queue.
void CGLMenuCore::OnLevelPropertiesLoaded()
{
    CMainCore::PostRenderCommand(new CCTID_RC_RequestFinishLoad());
    m_PropertiesLoaded = 1;
}

void CGLMenuCore::Unload()
{
    CMainCore::PostRenderCommand(new CCTID_RC_UnloadAll());
    // The animation sets are owned by this map. Clearing it after the deletes leaves no dead
    // pointer for OnSoldierModelLoaded to find under an old id.
    for (auto& entry : m_ModelAnimations)
        delete entry.second;
    m_ModelAnimations.Clear();
    m_ScenePlaced = 0;
}

void CGLMenuCore::CreateWindows()
{
    for (C2Window* window : CreateWindowSet(m_UI, EWindowSet::Menu))
        AddWindow(window);
}

// Each call starts one item and moves the index on, so it has to be called again for the next one.
// Index 0 plays the first video and index 4 plays ZK_Logo; from kIntroVideoCount on, each call
// starts the menu theme instead.
void CGLMenuCore::PlayIntroVideos(bool videoFlag)
{
    CAudioManager* audio = MenuAudio();
    if (audio != nullptr)
        audio->StopMusic(false);
    if (CMainCore* core = CMainCore::FindInstance())
        core->SetForegroundVideoPlaying(videoFlag);
    if (m_IntroIndex >= kIntroVideoCount || m_IntroIndex < 0)
    {
        if (audio != nullptr)
            audio->PlayMusic(kMenuTheme, true, true, -1);
    }
    else
    {
        const C2String name(kMenuIntroVideos[m_IntroIndex]);
        const bool hasCore = CMainCore::FindInstance() != nullptr;
        // Picture and sound choose their folders separately, so a video with only a translated
        // sound track plays the "ENG" picture with the translated sound.
        const C2String language = MenuVideoLanguage(hasCore && CMainCore::VideoExists(name));
        C2String video;
        video.Format(u"Videos\\%s\\%s.wmv", language.GetBuffer(), name.GetBuffer());
        CGraphicsCoreThread::PostCommand(new CCTID_RC_PlayVideo(GetBaseDirectory() + video, 0, C2Rect(), 0));
        // The track is played as the ".ogg" whose presence chose the folder;
        // a ".wav" of the same name is not shipped.
        const C2String soundLanguage = MenuVideoLanguage(hasCore && CMainCore::VideoSoundExists(name));
        C2String sound;
        sound.Format(u"Videos\\%s\\%s.ogg", soundLanguage.GetBuffer(), name.GetBuffer());
        if (audio != nullptr)
            audio->PlayMusic(sound, true, false, -1);
    }
    // Stops at the top of the range: a wrap to a negative number would be undefined behaviour.
    if (m_IntroIndex < INT32_MAX)
        ++m_IntroIndex;
    CEventHandler::RaiseEvent(kMenuEventVideoPlayed);
}

// Works in two ways. With a loaded model it files the animations under the model's id and hands
// them to the units that use that id. With a null command it goes through the units and gives each
// one whatever set is already filed for it, which serves units made after their model arrived. A
// command of another type is ignored.
void CGLMenuCore::OnSoldierModelLoaded(CCoreThreadInterchangeData* command)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    auto* loaded = dynamic_cast<CCTID_MC_Soldier_Loaded*>(command);
    if (command != nullptr && loaded == nullptr)
        return;
    // A world object's model belongs to the object manager.
    if (loaded != nullptr && !loaded->GetInstanceData().IsEmpty())
        return;
    const int32_t modelId = loaded != nullptr ? loaded->GetModelId() : 0;
    CAnimActor::AnimationSet* map = nullptr;
    if (loaded != nullptr)
    {
        map = m_ModelAnimations.FindValue(static_cast<uint32_t>(modelId));
        // The first reply for an id builds the set; a later reply for the same id reuses it and
        // its own descriptors are not read.
        if (map == nullptr)
        {
            map = new CAnimActor::AnimationSet();
            for (int32_t i = 0; i < loaded->GetCount(); ++i)
            {
                const S2AnimationDescriptor& descriptor = loaded->GetAt(i);
                // One animation type may have several variants: three descriptors of types A, A
                // and B give a list of two and a list of one.
                map->GetOrAdd(static_cast<E2AnimationType>(descriptor.nAnimationType)).Add(descriptor);
            }
            m_ModelAnimations.Set(static_cast<uint32_t>(modelId), map);
        }
    }
    // Checked only after the set is filed, so the animations are kept even when there are no units
    // to give them to yet.
    if (entities == nullptr)
        return;
    auto apply = [this, loaded, modelId, map](CAnimActor& actor, int32_t loadId) {
        if (loaded != nullptr)
        {
            if (loadId == modelId)
                actor.SetModel(loadId, map);
            return;
        }
        if (CAnimActor::AnimationSet* known = m_ModelAnimations.FindValue(static_cast<uint32_t>(loadId)))
            actor.SetModel(loadId, known);
    };
    for (auto& entry : entities->m_Soldiers)
        apply(*entry.second, MenuLoadId(*entry.second));
    for (auto& entry : entities->m_UnitActors)
        apply(*entry.second, MenuLoadId(*entry.second));
    for (auto& entry : entities->m_Critters)
        apply(*entry.second, MenuLoadId(*entry.second));
}

// Loads the camera paths of the level variant m_LairScene names, so that flag must be set before
// the call.
void CGLMenuCore::PlaceScene()
{
    const C2String path = GetBaseDirectory() + (m_LairScene ? kMenuLairLevelPath : kMenuLevelPath);
    C2Archive archive;
    if (archive.OpenRead(path, true))
    {
        CCameraManager* cameras = CCameraManager::GetInstance();
        cameras->SetCameraType(CCameraScripted::kType);
        if (CCameraScripted* scripted = cameras->GetScriptedCamera())
            scripted->LoadPathsFrom(archive);
    }
    // Set even when the archive did not open; otherwise RunFrame would try the file again in every
    // frame.
    m_ScenePlaced = 1;
}

// The calls differ by the state of the fade. During a fade-out only the name is replaced, so the
// last character chosen wins. With no fade running, a new name that needs the other level variant
// starts a fade-out. In the remaining cases, a running fade-in among them, the save is loaded and
// shown at once.
void CGLMenuCore::ShowCharacter(const C2String& saveName)
{
    if (m_CharacterChangePending && m_FadeTime > 0.0f)
    {
        m_PendingCharacter = saveName;
        return;
    }
    CCharacterProfile* profile = CMainCore::FindProfile();
    bool tried = false;
    bool loaded = false;
    if (!m_CharacterChangePending && m_FadeTime <= 0.0f && !saveName.Equals(m_PendingCharacter))
    {
        tried = true;
        loaded = profile != nullptr && profile->LoadGame(saveName, false);
        // The save must be loaded before its variant is known, so the profile already holds the
        // new game while the old scene fades out. m_LairScene keeps the old value until then.
        if (loaded && IsLairGame(*profile) != (m_LairScene != 0))
        {
            // The other variant: the change runs after the fade-out.
            m_FadeTime = kFadeOutMs;
            m_CharacterChangePending = 1;
            m_PendingCharacter = saveName;
            return;
        }
    }
    m_PendingCharacter = saveName;
    // A load tried above is not repeated, even if it failed. When RunFrame calls at the end of a
    // fade-out, the check above is skipped and the save is loaded here.
    if (!tried)
        loaded = profile != nullptr && profile->LoadGame(saveName, false);
    ApplyCharacterToScene(profile, loaded);
    SetupMenuScene();
}

// A failed load leaves the hero and the companion as they were and hides the ink monster. After a
// good load, the variant and the camera paths are set before the units are touched.
void CGLMenuCore::ApplyCharacterToScene(CCharacterProfile* profile, bool loaded)
{
    if (loaded)
    {
        m_LairScene = IsLairGame(*profile) ? 1 : 0;
        PlaceScene();
    }
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    const C2GameStateData* state = loaded ? profile->GetGameState() : nullptr;
    for (auto& entry : entities->m_Soldiers)
    {
        CSoldier* soldier = entry.second;
        if (MenuIsInkMonster(*soldier))
        {
            // Hidden without a loaded save or with an ink charge of 0; a charge of 1 is enough to
            // show it.
            const bool hidden = state == nullptr || profile->GetInkCharge() == 0;
            soldier->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, hidden, -1.0f, true);
            continue;
        }
        if (state == nullptr)
            continue;
        // Tested before the hero cast, and left with continue, so a companion cannot fall through
        // to the hero's branch below.
        if (auto* companion = dynamic_cast<CCompanion*>(soldier))
        {
            if (companion->GetName().Equals(kMenuCompanionName))
            {
                // The character data goes in before the looks are refreshed, so that the refresh
                // works from this save's equipment. The hero below follows the same order.
                companion->LoadCharacterData(state->companion, false);
                companion->UpdateEquipmentLooks(kMenuAllLookSlots);
            }
            continue;
        }
        auto* hero = dynamic_cast<CHero*>(soldier);
        if (hero == nullptr || !hero->GetName().Equals(kMenuHeroName))
            continue;
        hero->LoadCharacterData(state->hero, false);
        hero->UpdateEquipmentLooks(kMenuAllLookSlots);
        // A hero saved with exactly 0 health is shown dead, provided the model has a death
        // animation; otherwise it stands idle.
        if (hero->GetHealth() != 0.0f || !hero->HasAnimation(ANIM_DEATH))
            hero->PlayAnimation(ANIM_IDLE, 0, -1, false);
        else
            hero->PlayAnimation(ANIM_DEATH, 0, -1, false);
    }
}

// Works from the game state the profile holds now, whether or not the latest load succeeded, and
// does nothing when there is none. It sets the variant and camera again, then the hero's colours,
// which ApplyCharacterToScene does not set.
void CGLMenuCore::SetupMenuScene()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    const C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
    if (state == nullptr)
        return;
    m_LairScene = IsLairGame(*profile) ? 1 : 0;
    PlaceScene();
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    for (auto& entry : entities->m_Soldiers)
    {
        auto* hero = dynamic_cast<CHero*>(entry.second);
        if (hero == nullptr || dynamic_cast<CCompanion*>(hero) != nullptr || !hero->GetName().Equals(kMenuHeroName))
            continue;
        hero->SetCustomColor(state->lookVariant, state->lookValue);
        hero->UpdateEquipmentLooks(kMenuAllLookSlots);
    }
}

// Takes the same span twice: step in milliseconds for the soldiers, dt in seconds for the critters
// and the vertical moves.
void CGLMenuCore::UpdateScene(float step, float dt)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    for (auto& playerEntry : entities->m_Players)
    {
        // A soldier may leave the list while it updates, so it is walked by a copy.
        // Unlike the battle frame's walk, no soldier here can delete another (or
        // itself) while the copy is walked: heroes and the companion run no frame
        // of their own outside a level (CHero::UpdateFrame), and the scene's other
        // soldiers (the ink monster) have no battle core around them, so no AI,
        // script or quest command runs for them and nothing strikes them; the
        // scene's own changes (ShowCharacter, the unload at a core switch) run
        // between walks.
        const A2Array<CSoldier*> soldiers = playerEntry.second->GetHeroes();
        for (CSoldier* soldier : soldiers)
        {
            // Switched on in each frame before the update; the vertical pass at the end takes only
            // activated soldiers.
            soldier->SetActivated(true);
            soldier->Update(step);
        }
    }
    for (auto& entry : entities->m_Critters)
    {
        if (CCritterAI* ai = entry.second->GetAI())
            ai->Update(dt);
        entry.second->Update(dt);
    }
    // A second walk, so that speeds are measured and pushes applied only after each critter has
    // made its move for this frame.
    for (auto& entry : entities->m_Critters)
    {
        CCritter& critter = *entry.second;
        const D3DXVECTOR2 velocity = MenuVelocity(critter, dt);
        critter.UpdatePush(velocity);
        critter.SetMeasuredSpeed(D3DXVec2Length(&velocity));
        critter.UpdateVerticalMove(dt);
        critter.TrackDistanceWalked();
    }
    for (auto& playerEntry : entities->m_Players)
        for (CSoldier* soldier : playerEntry.second->GetHeroes())
            if (soldier->IsActivated())
                soldier->UpdateVerticalMove(dt);
}

void CGLMenuCore::SubmitScene(CGameToGraphicsInterchangeData* frame)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    // Emptied before the early return, so no pointers to the units of an earlier frame stay in the
    // list.
    m_UnitEntries.Clear();
    if (entities == nullptr)
        return;
    // Every entry is a plain one: alive, no enemy, weight 1, no outline, not friendly.
    auto add = [this](CUnitActor* unit) {
        SSoldierInstanceTemp entry;
        entry.unit = unit;
        m_UnitEntries.Add(entry);
    };
    // The invisible flag is tested apart from IsShown; it is what keeps a hidden ink monster out
    // of the picture.
    for (auto& playerEntry : entities->m_Players)
        for (CSoldier* soldier : playerEntry.second->GetHeroes())
            if (soldier->IsShown() && !soldier->HasSoldierFlag(SOLDIERFLAG_INVISIBLE))
                add(soldier);
    for (auto& entry : entities->m_UnitActors)
        if (entry.second->IsShown())
            add(entry.second);
    for (auto& entry : entities->m_Critters)
        if (entry.second->IsShown())
            add(entry.second);
    const int32_t count = m_UnitEntries.GetCount();
    if (count == 0)
        return;
    // Record i describes entry i. The array is handed to the frame with its count and is not freed
    // here; an empty scene allocates none.
    auto* records = new S2ModelInstance[count];
    for (int32_t i = 0; i < count; ++i)
        CGLBattleCore::FillUnitModelRecord(m_UnitEntries[i], records[i], false, false);
    frame->SetRecordArray(records, count);
}

void CGLMenuCore::RunFrame(CGameToGraphicsInterchangeData* frame)
{
    if (frame == nullptr)
        return;
    // Passed once per load: after m_SceneReady is set, audio that gets busy again does not bring
    // the black screen back.
    if (!m_SceneReady)
    {
        CAudioSystemHandler* audioProxy = CAudioSystemHandler::GetInstance();
        const bool busy = audioProxy != nullptr && audioProxy->IsBusy();
        if (!m_LoadFinished || !m_PropertiesLoaded || busy)
        {
            // Gives up the processor for a moment, so waiting for the load does not spin at full
            // speed.
            platform::Sleep(1);
            CGLBattleCore::AddFullScreenQuad(frame, kMenuOpaqueBlack);
            return;
        }
        m_SceneReady = 1;
    }
    // The request outlives the waiting frames, because they return before the line that clears it.
    // The first ready frame therefore takes the loading screen down, once.
    if (m_HideLoadingScreen && !m_LoadingScreenHideSent)
    {
        CMainCore::PostRenderCommand(new CCTIDBool(CoreCommandType::kLoadingScreenSwitch, false));
        m_LoadingScreenHideSent = 1;
    }
    if (!m_NoAudioShown && m_UI != nullptr)
    {
        CAudioSystemHandler* audioProxy = CAudioSystemHandler::GetInstance();
        if (audioProxy != nullptr && audioProxy->HasInitializationError())
        {
            m_UI->ShowMessage(GetText(u"common.msg.noaudioinitialized"));
            m_UI->SendWindowMessage(kMenuAllWindows, kMenuMsgReset, 0.0f, nullptr, 0);
            m_NoAudioShown = 1;
        }
    }

    float step = m_TimeScale * ReadFrameTime();
    if (step > 0.001f)
        CGraphicsCoreThread::GetCaptureFrameTime(step);
    // A frame of 16 ms gives 0.016 s. A time scale of 0 makes both zero, a case MenuVelocity has
    // to expect.
    const float dt = step * 0.001f;

    if (C2ConstArray::GetInt(ConstId::NO_FANCY_FOMENU) == 0)
    {
        CGraphicsCoreThread* graphics = CGraphicsCoreThread::GetRunningInstance();
        if (graphics == nullptr || !graphics->IsLoadingScreenOn())
            m_FadeTime = std::max(0.0f, m_FadeTime - step);
        // Without its navigation net the scene is not run, but the menu over
        // it still takes input and draws.
        if (CMainCore::FindQuadNet() != nullptr)
        {
            // Placed on the first frame that has a navigation net, then again only after something
            // clears the flag, such as Unload.
            if (!m_ScenePlaced)
                PlaceScene();
            // Moved first and submitted after, so the records show this frame's positions.
            UpdateScene(step, dt);
            SubmitScene(frame);
        }
    }

    CThreadScheduler::GetInstance()->SetCursor(kMenuCursor, false);

    if (m_UI != nullptr)
    {
        // The UI holds the frame only during its own update; the pointer is taken back afterwards
        // so that it cannot be used once the frame has gone on.
        m_UI->SetFrameData(frame);
        m_UI->Update(step, true);
        m_UI->UpdateWhenActive();
        m_UI->SetFrameData(nullptr);
    }

    // The end of a fade-out: the waiting character is loaded and the fade-in begins in the same
    // frame. This stands before the quad is added, so the frame that changes the scene gets the
    // quad of the new fade-in and is not left uncovered.
    if (m_FadeTime <= 0.0f && m_CharacterChangePending)
    {
        ShowCharacter(m_PendingCharacter);
        m_CharacterChangePending = 0;
        m_FadeTime = kFadeInMs;
    }
    // The shift puts the alpha in the top byte and leaves the colour black: an alpha of 128 gives
    // 0x80000000. The pending flag tells a fade-out from a fade-in.
    if (m_FadeTime > 0.0f)
        CGLBattleCore::AddFullScreenQuad(frame, FadeAlphaByte(m_FadeTime, m_CharacterChangePending != 0) << 24);
    m_HideLoadingScreen = 0;
}
