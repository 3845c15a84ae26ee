#pragma once
// The game logic's global object on the game thread. It holds what outlives
// one level: the menu and level cores and which of them is active, the data
// registries read at start-up, the profile, the game control, the mouse
// state, the text table, the logger, the audio manager and the caches of what
// the graphics thread loaded for the game logic. It runs the game logic's
// part of every frame, switches between the menu and a level in two phases,
// and holds the graphics thread's load commands back while a core loads so
// that they arrive as one batch.
#include "app/core/CCoreThreadInterchangeData.h"
#include "foundation/A2Array.h"
#include "foundation/A2List.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "physics/S2PhysicsActorLink.h"
#include "platform/D3DXMath.h"

#include <atomic>
#include <cstdint>

class C2AnimHelper;
class C2AreaVisualizer;
class C2FontHelper;
class C2Model;
class C2Mouse;
class C2PrimitiveRenderData;
class CCTID_MC_Soldier_Loaded;
class C2Archive;
class C2LevelPropertyContainer;
class C2MapData;
class C2QuadNet;
class C2RandomGenerator;
class C2SkillMap;
class C2TextTable;
class C2UI;
class C2Options;
class CArtifactAlchemyRecipeMap;
class CArtifactEnchantmentMap;
class CArtifactPropertiesMap;
class CArtifactSetMap;
class CAltarPropertiesMap;
class CAudioManager;
class CCharacterProfile;
class CStatsAndAchievements;
class CChestPropertiesMap;
class CClientGameControl;
class CCoreThreadInterchangeData;
class CEntityManager;
class CGLBattleCore;
class CGLMenuCore;
class CIconArraySource;
class CImageArraySource;
class INetworkBase;
class CLogger;
class CMagicPool;
class CRandomEncounterMap;
class CRandomLootLists;
class CScriptingModule;
class CShrinePropertiesMap;
class CSkillTreeMap;
class CSoldierPropertiesMap;
class CTrapPropertiesMap;

// The keys of the icon and image lists that the UI windows look up.
enum EMainCoreArraySources : int32_t
{
    MCAS_AVATARS = 1,
    MCAS_DEED_BUFF_ICONS = 2,
    MCAS_DEED_ICONS = 3,
    MCAS_SPELLS = 4,
    MCAS_POWERUPS = 5,
    MCAS_ARTIFACTS = 8,
    MCAS_GROUP_MASTERY = 10,
    MCAS_TRAPS = 11,
};

class CMainCore
{
public:
    // Core modes of the two statics.
    static constexpr int32_t kModeMenu = 0;
    static constexpr int32_t kModeLevel = 1;
    static constexpr int32_t kModeEnding = 2;
    static constexpr int32_t kModeNone = 3;

    // Cursor indices of the scheduler's cursor table.
    static constexpr int32_t kCursorNone = 0;
    static constexpr int32_t kCursorIdle = 1;
    static constexpr int32_t kCursorLoading = 2;
    static constexpr int32_t kCursorCount = 20;

    // Steam callbacks run at most once per this many milliseconds.
    static constexpr uint32_t kSteamCallbackIntervalMs = 25;
    // Enters the data checksum that network peers compare; the same in every copy that plays with the others.
    static constexpr int32_t kBuildNumber = 20261214;

    // The flag has no effect; every caller passes true.
    static CMainCore* GetInstance(bool create = true);
    static void DestroyInstance();
    static bool HasInstance();
    // Puts the given core (null for none) in the instance's place and returns
    // the one that was there: for tests that hold several machines, each with
    // its own core, in one process and let them take turns.
    static CMainCore* ExchangeInstance(CMainCore* core);
    // The main core when it exists, else null: game code also runs in tests that hold none.
    static CMainCore* FindInstance() { return s_pInstance; }
    // The main core's entity manager when both exist, else null.
    static CEntityManager* FindEntityManager() { return s_pInstance != nullptr ? s_pInstance->m_pEntityManager : nullptr; }
    // The main core's navigation net when both exist, else null.
    static C2QuadNet* FindQuadNet() { return s_pInstance != nullptr ? s_pInstance->GetQuadNet() : nullptr; }
    // The main core's battle core, character profile and game control when they exist, else null.
    static CGLBattleCore* FindBattleCore() { return s_pInstance != nullptr ? s_pInstance->GetBattleCore() : nullptr; }
    static CCharacterProfile* FindProfile() { return s_pInstance != nullptr ? s_pInstance->GetProfile() : nullptr; }
    static CClientGameControl* FindGameControl()
    {
        return s_pInstance != nullptr ? s_pInstance->GetGameControl() : nullptr;
    }
    static uint32_t GetOwnerThreadId();

    static int32_t GetCoreMode();
    static int32_t GetNextCoreMode();
    static void SetNextCoreMode(int32_t mode);
    // Test seam: the core mode as a finished switch leaves it.
    static void SetCoreModeForTest(int32_t mode) { s_nCoreMode = mode; }

    // Sends a render-core command to the graphics thread, or holds a load
    // command back while the load deferral flag is set. Ownership passes.
    static void PostRenderCommand(CCoreThreadInterchangeData* command);
    // Asks the graphics thread once per id to load a GUI texture.
    static void LoadGUITexture(uint32_t id, const C2String& fileName);
    // Whether "Videos\<language>\<name>.wmv" (".ogg") exists below the program's directory.
    static bool VideoExists(const C2String& name);
    static bool VideoSoundExists(const C2String& name);
    // Removes a leading "Steam:\" (any letter case) once; true when there was one.
    static bool StripSteamPrefix(C2String& path);

    // Start-up and shutdown (game thread).
    void Initialize(void* windowHandle, int32_t width, int32_t height);
    void Shutdown();
    void RegisterArraySources();
    void RegisterIconFolder(EMainCoreArraySources value, const C2String& folder);
    void RegisterImageFolder(EMainCoreArraySources value, const C2String& folder);

    // One game-logic frame with the record the game core just created.
    void RunFrame(CCoreThreadInterchangeData* record);
    void BeginCoreSwitch();
    void FinishCoreSwitch();
    void PrepareBattleCore();
    void ReloadMenuCore();
    int32_t GetPreviousCoreMode() const { return m_nPreviousCoreMode; }
    void RequestExit();
    C2UI* GetActiveUI() const;
    // Test seam: while set, the manager GetActiveUI answers whatever the core mode.
    void SetActiveUIOverride(C2UI* ui) { m_pActiveUIOverride = ui; }
    void OnEscapeKey();
    void SetCursorIndex(int32_t index) { m_nCursorIndex = index; }
    // The cursor (0-19; 0 shows none) that every frame hands to the thread
    // scheduler once the graphics thread has taken every queued command (the
    // wait cursor of a switch stays until then); an index outside the table
    // is refused.
    void SetRequestedCursor(int32_t index);
    int32_t GetRequestedCursor() const { return m_nRequestedCursor; }
    int32_t GetCursorIndex() const { return m_nCursorIndex; }
    void SetLoadDeferral(bool defer);
    bool IsLoadDeferred() const { return m_bLoadDeferral; }
    int32_t GetDeferredCount() const { return m_deferredCommands.GetCount(); }
    bool IsReady() const { return m_bReady; }
    bool IsForegroundVideoPlaying() const { return m_bForegroundVideo; }
    void SetForegroundVideoPlaying(bool playing) { m_bForegroundVideo = playing; }
    bool TakeIntroductionFlag();

    // The main-core commands of the graphics thread that the game core passes
    // on; true when the type is one of them. Owned payloads are taken out of
    // the command; the game core deletes the command afterwards.
    bool HandleMainCoreCommand(CCoreThreadInterchangeData* command);
    // The key-down and key-up commands of Shift, Ctrl and Alt set the flag of
    // the mouse history's open record.
    void ApplyModifierKey(int32_t type, uint64_t virtualKey);

    // Main-core command handlers.
    void RegisterFontHelper(C2FontHelper* helper);
    void OnSoldierModelLoaded(CCTID_MC_Soldier_Loaded* command);
    void SetPhysicsData(const S2PhysicsData& record);
    void SetQuadNet(C2QuadNet* net);
    // Hands the net to the caller and goes on without one, as SetQuadNet(nullptr) would.
    C2QuadNet* TakeQuadNet();
    void SetLevelPropertyContainer(C2LevelPropertyContainer* container);
    // The low byte of the command's value is all that is passed on.
    void OnForegroundVideoPlayed(uint8_t value);
    void OnForegroundVideoLoaded() {}
    void OnBackgroundVideoLoaded() {}
    void OnSenseMapLoaded(void* /*senseMap*/) {}
    // Command 120: rendering resumed after the loading screen.
    void OnRenderResumed();
    void OnFinishedLoad();
    // Keeps a copy of the map description for the next level to prepare.
    void SetMapDescription(const C2MapData& map);

    // The helper of a font, requested from the graphics thread on first use;
    // null for a null face without a registered helper.
    C2FontHelper* GetFontHelper(const char16_t* face, int32_t size, int32_t weight, int32_t flags);
    C2FontHelper* FindFontHelper(uint64_t key) const;
    // Moves on whenever the font helpers are deleted (a level switch, the
    // core's end): an element that kept a helper from an earlier count asks
    // for its font again instead of using the deleted one.
    static uint64_t GetFontHelperGeneration();
    static uint64_t MakeFontKey(const char16_t* face, int32_t size, int32_t weight, int32_t flags);
    C2AnimHelper* FindAnimHelper(uint32_t modelId) const;
    C2Model* FindModel(uint32_t modelId) const;
    const D3DXVECTOR3* FindModelSize(uint32_t modelId) const;
    const S2PhysicsData* FindPhysicsData(uint32_t objectId) const;
    // Ownership passes; a null pointer is ignored.
    void QueuePrimitive(C2PrimitiveRenderData* primitive);
    C2PrimitiveRenderData* GetFirstQueuedPrimitive() const;
    // Frees the primitives queued for the coming frame.
    void DestroyQueuedPrimitives();
    C2Mouse* GetMouse() const { return m_pMouse; }

    CIconArraySource* GetIconArraySource(EMainCoreArraySources value) const;
    CImageArraySource* GetImageArraySource(EMainCoreArraySources value) const;

    C2String GetLanguage() const;
    C2String GetLanguageDisplayName() const;
    void SetLanguage(const C2String& code);
    void SelectLanguage(const C2String& displayName);
    bool HasVoiceLanguage() const;
    // Writes the profile to the file, or to the cloud for a "Steam:\" path;
    // true when it was written.
    bool SaveProfile(const C2String& path);
    bool SerializeProfile(C2Archive& archive);

    // The objects the rest of the game logic reaches through the main core.
    CGLMenuCore* GetMenuCore() const { return m_pMenuCore; }
    CGLBattleCore* GetBattleCore() const { return m_pBattleCore; }
    // Test seam: puts a battle core in place; the core owns it and deletes the one it had.
    void SetBattleCore(CGLBattleCore* battle);
    // Test seam: puts a menu core in place, owned likewise.
    void SetMenuCore(CGLMenuCore* menu);
    C2SkillMap* GetSkillMap() const { return m_pSkillMap; }
    CSkillTreeMap* GetSkillTreeMap() const { return m_pSkillTreeMap; }
    CArtifactPropertiesMap* GetArtifactPropertiesMap() const { return m_pArtifactProperties; }
    CArtifactSetMap* GetArtifactSetMap() const { return m_pArtifactSets; }
    CArtifactEnchantmentMap* GetEnchantmentMap() const { return m_pEnchantments; }
    CTrapPropertiesMap* GetTrapPropertiesMap() const { return m_pTrapProperties; }
    CSoldierPropertiesMap* GetSoldierPropertiesMap() const { return m_pSoldierProperties; }
    CEntityManager* GetEntityManager() const { return m_pEntityManager; }
    CMagicPool* GetMagicPool() const { return m_pMagicPool; }
    CScriptingModule* GetScriptingModule() const { return m_pScriptingModule; }
    C2QuadNet* GetQuadNet() const { return m_pQuadNet; }
    C2LevelPropertyContainer* GetLevelPropertyContainer() const { return m_pLevelProperties; }
    int32_t GetScreenWidth() const { return m_nScreenWidth; }
    int32_t GetScreenHeight() const { return m_nScreenHeight; }
    // Test seam: the screen size that start-up would take from the window.
    void SetScreenSize(int32_t width, int32_t height)
    {
        m_nScreenWidth = width;
        m_nScreenHeight = height;
    }
    C2TextTable* GetTextTable() const { return m_pTextTable; }
    // Puts another text table in place (and makes it the active one); the core owns it.
    void SetTextTable(C2TextTable* table);
    C2RandomGenerator* GetRandomGenerator() const { return m_pRandom; }
    // Puts another generator in place; the core owns it and deletes the one it had.
    void SetRandomGenerator(C2RandomGenerator* generator);
    // The scripts of a level under test; the core owns the module and deletes the one it had.
    void SetScriptingModule(CScriptingModule* module);
    // Test seams like the generator's: the core owns what it is given and
    // deletes what it had.
    void SetEntityManager(CEntityManager* manager);
    void SetMagicPool(CMagicPool* pool);
    void SetSkillMap(C2SkillMap* map);
    void SetSkillTreeMap(CSkillTreeMap* map);
    void SetArtifactPropertiesMap(CArtifactPropertiesMap* map);
    void SetEnchantmentMap(CArtifactEnchantmentMap* map);
    void SetArtifactSetMap(CArtifactSetMap* map);
    void SetAlchemyRecipeMap(CArtifactAlchemyRecipeMap* map);
    void SetTrapPropertiesMap(CTrapPropertiesMap* map);
    void SetAltarPropertiesMap(CAltarPropertiesMap* map);
    void SetChestPropertiesMap(CChestPropertiesMap* map);
    void SetShrinePropertiesMap(CShrinePropertiesMap* map);
    const C2MapData* GetPendingMapDescription() const { return m_pPendingMap; }
    CLogger* GetLogger() const { return m_pLogger; }
    C2Options* GetOptions() const { return m_pOptions; }
    CAudioManager* GetAudioManager() const { return m_pAudioManager; }
    int32_t GetDataChecksum() const { return m_nDataChecksum; }
    C2AreaVisualizer* GetAreaVisualizer() const { return m_pAreaVisualizer; }
    CCharacterProfile* GetProfile() const { return m_pProfile; }
    // The Steam statistics; null while Steam does not run.
    CStatsAndAchievements* GetStatsAndAchievements() const { return m_pStatsAndAchievements; }
    // Gives the online holder the options, profiles and battle pause it needs.
    static void InstallSteamHost();
    // Test seam: installs a stand-in, which stays its installer's to free.
    void SetStatsAndAchievements(CStatsAndAchievements* stats) { m_pStatsAndAchievements = stats; }
    // Test seam like the registries': the core owns the profile it is given.
    void SetProfile(CCharacterProfile* profile);
    CRandomLootLists* GetRandomLootLists() const { return m_pLootLists; }
    // Takes ownership; the one it replaces is deleted.
    void SetRandomLootLists(CRandomLootLists* lists);
    CArtifactAlchemyRecipeMap* GetAlchemyRecipeMap() const { return m_pAlchemyRecipes; }
    CShrinePropertiesMap* GetShrinePropertiesMap() const { return m_pShrineProperties; }
    CChestPropertiesMap* GetChestPropertiesMap() const { return m_pChestProperties; }
    CAltarPropertiesMap* GetAltarPropertiesMap() const { return m_pAltarProperties; }
    CRandomEncounterMap* GetRandomEncounterMap() const { return m_pRandomEncounters; }
    // Takes the registry over, deleting the one held.
    void SetRandomEncounterMap(CRandomEncounterMap* encounters);
    CClientGameControl* GetGameControl() const { return m_pGameControl; }
    // The game control hosts a local server that counts at most one connected
    // user; pausing and speed changes are refused in every other game.
    bool IsSinglePlayerServer() const;
    // Starts the game of the save at the path (a complete path) from the menu;
    // false in a battle, without a profile, or when the save does not start.
    bool StartGameFromSave(const C2String& path);
    // Puts another client game control in place; the core owns it and deletes the one it had.
    void SetGameControl(CClientGameControl* control);
    // The one transport, null when neither Steam nor the local network could start.
    INetworkBase* GetNetwork() const { return m_pNetwork; }
    bool HasGUITexture(uint32_t id) const { return m_guiTextureNames.Contains(id); }
    // The interface pictures requested since they were last forgotten, by key.
    const A2Map<uint32_t, C2String>& GetGUITextureNames() const { return m_guiTextureNames; }
    // Changes whenever the requested interface textures are forgotten, and differs
    // between cores: what was requested under one value is still held while it lasts.
    uint64_t GetGUITextureGeneration() const { return m_guiTextureGeneration; }

    // Names of the steps of start-up and shutdown as they run, for the logs
    // and the tests that check their order.
    const A2Array<C2String>& GetLifecycleLog() const { return m_lifecycleLog; }

private:
    CMainCore();
    ~CMainCore();
    CMainCore(const CMainCore&) = delete;
    CMainCore& operator=(const CMainCore&) = delete;

    void UnloadContent();
    void DestroyFontHelpers();
    void LoadRegistries();
    void RecordStep(const char16_t* step);
    void UpdateCursorFromGraphicsQueue();
    void CreateNetworkTransport();
    void UpdateNetworkStatistics();

    static CMainCore* s_pInstance;
    static uint32_t s_nOwnerThreadId;
    // Written by the game thread only; the graphics thread reads them too.
    static std::atomic<int32_t> s_nCoreMode;
    static std::atomic<int32_t> s_nNextCoreMode;

    int32_t m_nPreviousCoreMode = kModeNone;
    CGLMenuCore* m_pMenuCore = nullptr;
    CGLBattleCore* m_pBattleCore = nullptr;
    C2SkillMap* m_pSkillMap = nullptr;
    CSkillTreeMap* m_pSkillTreeMap = nullptr;
    CArtifactPropertiesMap* m_pArtifactProperties = nullptr;
    CArtifactSetMap* m_pArtifactSets = nullptr;
    CArtifactEnchantmentMap* m_pEnchantments = nullptr;
    CTrapPropertiesMap* m_pTrapProperties = nullptr;
    CSoldierPropertiesMap* m_pSoldierProperties = nullptr;
    CEntityManager* m_pEntityManager = nullptr;
    CMagicPool* m_pMagicPool = nullptr;
    CScriptingModule* m_pScriptingModule = nullptr;
    C2QuadNet* m_pQuadNet = nullptr;
    C2LevelPropertyContainer* m_pLevelProperties = nullptr;
    int32_t m_nScreenWidth = 0;
    int32_t m_nScreenHeight = 0;
    C2UI* m_pActiveUIOverride = nullptr;
    C2Mouse* m_pMouse = nullptr;
    C2TextTable* m_pTextTable = nullptr;
    C2RandomGenerator* m_pRandom = nullptr;
    C2MapData* m_pPendingMap = nullptr;
    CLogger* m_pLogger = nullptr;
    C2Options* m_pOptions = nullptr;
    A2Map<uint64_t, C2FontHelper*> m_fontHelpers;
    A2Map<EMainCoreArraySources, CIconArraySource*> m_iconSources;
    A2Map<EMainCoreArraySources, CImageArraySource*> m_imageSources;
    A2Map<uint32_t, C2String> m_guiTextureNames;
    uint64_t m_guiTextureGeneration = NextGUITextureGeneration();
    static uint64_t NextGUITextureGeneration();
    void ForgetGUITextures();
    CAudioManager* m_pAudioManager = nullptr;
    int32_t m_nDataChecksum = 0;
    C2AreaVisualizer* m_pAreaVisualizer = nullptr;
    A2Map<uint64_t, C2AnimHelper*> m_animHelpers;
    A2Map<uint32_t, uint64_t> m_modelAnimationKeys;
    A2Map<uint32_t, C2Model*> m_models;
    A2Map<uint32_t, S2PhysicsData> m_physicsData;
    A2Map<uint32_t, D3DXVECTOR3> m_modelSizes;
    bool m_bLoadDeferral = false;
    A2Array<CCoreThreadInterchangeData*> m_deferredCommands;
    A2List<C2PrimitiveRenderData*> m_queuedPrimitives;
    bool m_bReady = false;
    bool m_bForegroundVideo = false;
    bool m_bIntroduction = true;
    int32_t m_nCursorIndex = kCursorIdle;
    // -1 until a core asks for a cursor: then the idle cursor, none with the gamepad.
    int32_t m_nRequestedCursor = -1;
    CCharacterProfile* m_pProfile = nullptr;
    CStatsAndAchievements* m_pStatsAndAchievements = nullptr; // not owned
    CStatsAndAchievements* m_pOwnStatsAndAchievements = nullptr; // the one made while Steam runs
    CRandomLootLists* m_pLootLists = nullptr;
    CArtifactAlchemyRecipeMap* m_pAlchemyRecipes = nullptr;
    CShrinePropertiesMap* m_pShrineProperties = nullptr;
    CChestPropertiesMap* m_pChestProperties = nullptr;
    CAltarPropertiesMap* m_pAltarProperties = nullptr;
    CRandomEncounterMap* m_pRandomEncounters = nullptr;
    INetworkBase* m_pNetwork = nullptr;
    CClientGameControl* m_pGameControl = nullptr;

    uint32_t m_nLastSteamCallbackTime = 0;
    A2Array<C2String> m_lifecycleLog;
};

// The window handle the UI's text-input field reads.
extern void* g_pMainCoreWindowHandle;
