// How the main core comes into being and goes away: what its constructor
// creates, the loading list of Initialize, the data checksum, and the orders
// of Shutdown and the destructor.
#include "app/core/C2Mouse.h"
#include "app/core/C2PrimitiveRenderData.h"
#include "app/main/CMainCore.h"
#include "app/core/CThreadScheduler.h"
#include "audio/CAudioManager.h"
#include "cameras/CCameraManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2QZPK.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/C2TextTable.h"
#include "foundation/CEventHandler.h"
#include "foundation/CIDHolder.h"
#include "foundation/CLogger.h"
#include "foundation/ConfigChecksum.h"
#include "foundation/FileListing.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/LoopbackGuard.h"
#include "gamedata/keywords/ConditionKeywords.h"
#include "gamedata/keywords/SkillKeywords.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/registries/CAltarPropertiesMap.h"
#include "gamedata/registries/CArtifactAlchemyRecipeMap.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/registries/CArtifactSetMap.h"
#include "gamedata/registries/CRandomEncounterMap.h"
#include "gamedata/registries/CShrinePropertiesMap.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamelogic/C2AreaVisualizer.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGLMenuCore.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CChestPropertiesMap.h"
#include "items/CTrapPropertiesMap.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "net/CNetworkEnet.h"
#include "net/CNetworkSteam.h"
#include "net/CSteamHolder.h"
#include "net/RefusalLog.h"
#include "profile/CStatsAndAchievements.h"
#include "app/main/CMainCorePhysicsLink.h"
#include "physics/C2PhysicsHandler.h"
#include "profile/options/C2Options.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/QuestKeywords.h"
#include "render/deferred/C2FontHelper.h"
#include "render/environment/WeatherTypeKeywords.h"
#include "render/models/C2AnimHelper.h"
#include "scripts/framework/CScriptingModule.h"
#include "skills/C2SkillMap.h"
#include "skills/C2SkillRecordReader.h"
#include "skills/CMagicPool.h"
#include "skills/CSkillTreeMap.h"
#include "ui/CIconArraySource.h"
#include "ui/windows/WindowFactory.h"
#include "ui/windows/menu/C2Console.h"
#include "units/registry/CEntityManager.h"
#include "units/components/CComponentPool.h"
#include "world/CRandomLootLists.h"

namespace
{
// Frees the object and nulls the caller's pointer, which comes in by reference. Null input is
// harmless, so a member may pass through here twice: Shutdown destroys most of them and the
// destructor goes over the same ones again. The pointer is nulled only after the delete returns,
// so while the object's own destructor runs the member still holds the old address.
template <class T> void Destroy(T*& object)
{
    delete object;
    object = nullptr;
}

// The transports' refusal lines go where the game control's lines go: the
// network channel of the channel log, at its level.
void WriteNetworkLogLine(const C2String& line) { LogGameControl(u"%s", line); }

C2String DataPath(const char16_t* relative)
{
    // Plain concatenation with no separator put in between: the relative paths start with a folder
    // name and rely on the base directory ending with its own separator.
    return GetBaseDirectory() + relative;
}

// Lists both patterns of a folder into one list, the first pattern's files first.
A2Array<C2String> ListTwoPatterns(const C2String& folder, const char16_t* first, const char16_t* second)
{
    A2Array<C2String> names;
    const C2String fullFolder = GetBaseDirectory() + folder;
    // Both calls fill the same array, so a picture stored in both formats is listed twice;
    // ForEachBaseOnce sorts that out.
    ListFiles(fullFolder, first, names, C2String(), true);
    ListFiles(fullFolder, second, names, C2String(), true);
    return names;
}

// Calls add(id, base) once per lower-case base name, the file name without its
// ending of endingLength units, of the folder's files of either pattern.
template <class Add>
void ForEachBaseOnce(const C2String& folder, const char16_t* first, const char16_t* second, int32_t endingLength,
                     Add add)
{
    const A2Array<C2String> names = ListTwoPatterns(folder, first, second);
    A2Array<uint32_t> seen;
    for (const C2String& name : names)
    {
        // With an ending of 9, "Fireball_idle.dds" (17 units) keeps its first 8 and becomes
        // "fireball". Lowering before hashing gives names that differ only in case the same id.
        const C2String base = name.Left(name.GetLength() - endingLength).ToLower();
        const uint32_t id = HashName(base.GetBuffer());
        // "fireball_idle.dds" and "fireball_idle.tga" reduce to one base and so to one id; the
        // second is skipped and add runs once for the pair.
        if (seen.Contains(id))
            continue;
        seen.Add(id);
        add(id, base);
    }
}
} // namespace

// Makes what must exist before the loading; the registries, cores and transport wait for
// Initialize. The order follows the uses: the generator comes before the audio manager that
// receives it, the options before the volumes read from them, and the Steam host is installed
// before this constructor first asks the holder anything.
CMainCore::CMainCore()
{
    m_pRandom = new C2RandomGenerator();
    // The two modes are static, so they are set afresh for each new core. While the next mode is
    // kModeNone, BeginCoreSwitch returns at once and nothing is unloaded.
    s_nCoreMode = kModeNone;
    s_nNextCoreMode = kModeNone;
    m_nPreviousCoreMode = kModeNone;
    m_pMouse = new C2Mouse();
    m_pOptions = C2Options::GetInstance();
    // The cores make their windows by id from the tables this fills.
    RegisterGameWindows();
    m_pLogger = new CLogger();
    // The sink is a free function outside this object, so the destructor has to take it out again
    // before the logger goes.
    SetNetworkLogSink(&WriteNetworkLogLine);
    C2Console::GetInstance();
    // The Steam statistics exist only while Steam runs.
    InstallSteamHost();
    if (CSteamHolder::GetInstance()->IsSteamRunning())
        m_pStatsAndAchievements = m_pOwnStatsAndAchievements = new CStatsAndAchievements();
    m_pAudioManager = new CAudioManager();
    m_pAudioManager->SetRandomGenerator(m_pRandom);
    m_pAudioManager->SetAudioHighLevel(m_pOptions->AudioHighLevel);
    m_pAudioManager->SetMasterVolume(m_pOptions->MasterVolume);
    m_pAudioManager->SetMusicVolume(m_pOptions->MusicVolume);
    m_pAudioManager->SetSoundVolume(m_pOptions->SoundVolume);
    m_pAudioManager->SetBattleSoundVolume(m_pOptions->BattleSoundVolume);
    m_pAudioManager->SetTerrainSoundVolume(m_pOptions->TerrainSoundVolume);
    m_pAudioManager->SetSpeechVolume(m_pOptions->SpeechVolume);
    m_bIntroduction = true;
    m_nCursorIndex = kCursorIdle;
    // The handler exists already (the game thread makes it first); from now on it reaches the game.
    C2PhysicsHandler::GetInstance()->SetGameLink(GetMainCorePhysicsLink());
}

// Keeps the steps in the order they finished: callers record a name after the work it stands for,
// so the last entry shows how far a start or an ending got.
void CMainCore::RecordStep(const char16_t* step)
{
    m_lifecycleLog.Add(C2String(step));
}

// Does the long loading on a worker thread. The cursor shows loading from here until the sound
// tables are read. The order carries dependencies: texts first, then registries, then the cores,
// then the game control, and last the transport that is given that game control.
void CMainCore::Initialize(void* windowHandle, int32_t width, int32_t height)
{
    g_pMainCoreWindowHandle = windowHandle;
    m_nCursorIndex = kCursorLoading;
    CSteamHolder::GetInstance()->SetUpUser();

    // The table becomes the active one before any registry, profile or core is built, so a text
    // looked up during their construction already comes in the chosen language.
    m_pTextTable = new C2TextTable(DataPath(u"Strings\\Lang.xml"), m_pOptions->Language);
    SetActiveTextTable(m_pTextTable);
    RecordStep(u"texts");

    RegisterArraySources();
    CreateComponentPools();
    m_nScreenWidth = width;
    m_nScreenHeight = height;
    CCameraManager::GetInstance();
    C2Selector::GetInstance();

    // The sum is taken in unsigned arithmetic, where overflow wraps, since signed overflow would
    // be undefined. For instance, a config checksum of -1 counts as 4294967295; with a build
    // number of 5 and an archive version of 2 the result wraps to 6. A change in any of the three
    // parts changes the checksum.
    m_nDataChecksum = static_cast<int32_t>(static_cast<uint32_t>(ComputeConfigChecksum()) +
                                           static_cast<uint32_t>(kBuildNumber) + C2Archive::CurrentVersion);

    LoadRegistries();

    m_pMagicPool = new CMagicPool();
    m_pScriptingModule = new CScriptingModule();
    m_pAreaVisualizer = new C2AreaVisualizer();
    m_pProfile = new CCharacterProfile();
    m_pMenuCore = new CGLMenuCore();
    m_pBattleCore = new CGLBattleCore();
    // Both cores are constructed and stored before either is initialized, so an Initialize that
    // asks the main core for the other one finds it.
    m_pMenuCore->Initialize();
    m_pBattleCore->Initialize();
    m_pAudioManager->SetLanguage(GetLanguage(), HasVoiceLanguage());
    m_pAudioManager->LoadSoundTables();
    m_nCursorIndex = kCursorNone;
    m_pGameControl = new CClientGameControl();
    RecordStep(u"cores");
    // The render core starts from the stored settings.
    C2Options::SendOptionParamsToRenderCore(*m_pOptions);
    CreateNetworkTransport();
    // The packages the loading opened belong to this worker thread; the game
    // core's frames may run on another one, whose end-of-frame close would
    // never reach them.
    C2QZPK::CloseThreadPacks();
}

// Tries the transports in turn, and m_pNetwork itself carries the outcome: a failed Initialize
// destroys the object and nulls the member, which is what lets the next attempt run. A second call
// with a transport in place changes nothing. If both fail the member stays null.
void CMainCore::CreateNetworkTransport()
{
    if (m_pNetwork != nullptr)
        return;
    // A nonzero constant skips Steam altogether, and the ENet transport below becomes the first
    // choice instead of the fallback.
    if (C2ConstArray::GetInt(ConstId::MULTIPLAYER_FORCE_LAN) == 0)
    {
        // A lobby invitation during a battle leaves the level first.
        CNetworkSteam::SetBattleExitHook([] {
            // The hook captures nothing and looks the core up when it is called, so it holds no
            // pointer that could outlive the core; FindInstance may give null then.
            if (CMainCore::GetCoreMode() == 1)
                if (CMainCore* core = CMainCore::FindInstance())
                    core->RequestExit();
        });
        m_pNetwork = new CNetworkSteam(m_pGameControl);
        if (!m_pNetwork->Initialize())
            Destroy(m_pNetwork);
    }
    if (m_pNetwork == nullptr)
    {
        m_pNetwork = new CNetworkEnet(m_pGameControl);
        if (!m_pNetwork->Initialize())
            Destroy(m_pNetwork);
    }
    // Without a transport the program plays without network games.
    RecordStep(m_pNetwork != nullptr ? u"network" : u"no network");
}

// Each registry is constructed with its path, loaded, and recorded as a step. The order matters
// where a later one takes an earlier one: the entity manager is given the unit properties, and the
// item sets are loaded against the item definitions.
void CMainCore::LoadRegistries()
{
    m_pSoldierProperties = new CSoldierPropertiesMap(DataPath(u"cfg\\soldier"));
    m_pSoldierProperties->Load();
    // Works on the entries Load has just read, so it must follow it, and it must precede the
    // entity manager, which is handed the finished map.
    m_pSoldierProperties->ResolveSkeletonTypes();
    RecordStep(u"unit properties");

    m_pEntityManager = new CEntityManager(m_pSoldierProperties);
    RecordStep(u"entities");

    m_pSkillMap = new C2SkillMap(DataPath(u"cfg\\skills"));
    m_pSkillMap->Load();
    RecordStep(u"skills");

    m_pSkillTreeMap = new CSkillTreeMap(DataPath(u"cfg\\skilltree\\skilltree.cfg"));
    m_pSkillTreeMap->Load();
    RecordStep(u"skill trees");

    // This is the one registry whose load result is checked here. A failure is only logged: the
    // map stays in place and the loading goes on with the item sets.
    m_pArtifactProperties = new CArtifactPropertiesMap(DataPath(u"cfg\\Artifact\\artifacts.cfg"));
    // Without the file no item can be made; say which file it was.
    if (!m_pArtifactProperties->Load())
        m_pLogger->Log(0, 0, u"Cannot read the item definitions: %s", m_pArtifactProperties->GetPath());
    RecordStep(u"items");

    m_pArtifactSets = new CArtifactSetMap(DataPath(u"cfg\\Artifact\\artifactsets.cfg"));
    m_pArtifactSets->Load(m_pArtifactProperties);
    RecordStep(u"item sets");

    m_pEnchantments = new CArtifactEnchantmentMap(DataPath(u"cfg\\Artifact\\enchantments.cfg"));
    // The reader is a temporary that dies at the end of this statement, so Load must be done with
    // it when it returns.
    m_pEnchantments->Load(C2SkillRecordReader());
    RecordStep(u"enchantments");

    m_pTrapProperties = new CTrapPropertiesMap(DataPath(u"cfg\\Traps\\traps.cfg"));
    m_pTrapProperties->Load();
    RecordStep(u"traps");

    m_pAlchemyRecipes = new CArtifactAlchemyRecipeMap(DataPath(u"cfg\\Artifact\\alchemyrecipes.cfg"));
    m_pAlchemyRecipes->Load();
    RecordStep(u"alchemy recipes");

    m_pShrineProperties = new CShrinePropertiesMap(DataPath(u"cfg\\Shrines\\ShrineTypes.cfg"));
    m_pShrineProperties->Load();
    RecordStep(u"shrines");

    m_pAltarProperties = new CAltarPropertiesMap(DataPath(u"cfg\\Shrines\\AltarTypes.cfg"));
    m_pAltarProperties->Load();
    RecordStep(u"altars");

    m_pRandomEncounters = new CRandomEncounterMap(DataPath(u"cfg\\RandomEncounters\\RandomEncounters.cfg"),
                                                  DataPath(u"cfg\\RandomEncounters\\RandomAbilities.cfg"));
    m_pRandomEncounters->Load();
    RecordStep(u"random encounters");

    m_pChestProperties = new CChestPropertiesMap(DataPath(u"cfg\\Chests\\ChestTypes.cfg"));
    m_pChestProperties->Load();
    RecordStep(u"chests");

    m_pLootLists = new CRandomLootLists(DataPath(u"cfg\\Artifact\\loottypes.cfg"));
    m_pLootLists->Load();
    RecordStep(u"loot lists");
}

// Gives each picture group its own source, keyed by the enum value. Icon folders hold three
// pictures per entry (idle, rollover, pressed), image folders one.
void CMainCore::RegisterArraySources()
{
    RegisterIconFolder(MCAS_SPELLS, u"UI\\spells");
    RegisterIconFolder(MCAS_POWERUPS, u"UI\\spells\\powerups");
    RegisterIconFolder(MCAS_ARTIFACTS, u"UI\\Artifacts");
    RegisterIconFolder(MCAS_TRAPS, u"UI\\Csapda\\TrapIcons");
    RegisterImageFolder(MCAS_AVATARS, u"UI\\avatars");
    RegisterImageFolder(MCAS_DEED_BUFF_ICONS, u"UI\\HeroicDeedsWindow\\BuffIcons");
    RegisterImageFolder(MCAS_DEED_ICONS, u"UI\\HeroicDeedsWindow\\DeedIcons");
    RegisterImageFolder(MCAS_GROUP_MASTERY, u"UI\\SkillWindow\\group_mastery_ikonok");
    RecordStep(u"interface pictures");
}

void CMainCore::RegisterIconFolder(EMainCoreArraySources value, const C2String& folder)
{
    auto* source = new CIconArraySource();
    // The map owns its sources. An earlier one under the same value is deleted before it is
    // overwritten, so registering a folder again does not leak; for a first registration there is
    // nothing to delete.
    delete m_iconSources.FindValue(value);
    m_iconSources.Set(value, source);
    // "_idle.dds" and "_idle.tga" are both 9 long.
    ForEachBaseOnce(folder, u"*_idle.dds", u"*_idle.tga", 9, [&](uint32_t id, const C2String& base) {
        // For the folder "UI\\spells" and the base "fireball" the stem is "UI\\spells\\fireball".
        // Only the idle picture was looked for on disk; the other two names are built from the
        // stem without a check. All three end in .tga even when the file found was a .dds.
        const C2String stem = folder + u"\\" + base;
        source->AddIcon(id, stem + u"_idle.tga", stem + u"_rollover.tga", stem + u"_pressed.tga", 0);
    });
}

void CMainCore::RegisterImageFolder(EMainCoreArraySources value, const C2String& folder)
{
    // Works like the icon folders with a single picture per id. The ending is 4 units, so
    // "knight.dds" and "knight.tga" both give "knight", registered once as "knight.tga" in its
    // folder.
    auto* source = new CImageArraySource();
    delete m_imageSources.FindValue(value);
    m_imageSources.Set(value, source);
    ForEachBaseOnce(folder, u"*.dds", u"*.tga", 4,
                    [&](uint32_t id, const C2String& base) { source->AddImage(id, folder + u"\\" + base + u".tga", 0); });
}

// Takes down what Initialize built. The mouse, the generator, the audio manager, the logger, the
// picture sources and the emptied magic pool stay for the destructor.
void CMainCore::Shutdown()
{
    if (m_pMenuCore != nullptr)
    {
        m_pMenuCore->ReleaseFrameData();
        m_pMenuCore->Release();
    }
    if (m_pBattleCore != nullptr)
    {
        m_pBattleCore->ReleaseFrameData();
        m_pBattleCore->Release();
    }
    RecordStep(u"unload cores");

    // Deletion starts only after both cores have released their scenes, so each Release still runs
    // with the other core, the registries, the scripts and the texts in place.
    Destroy(m_pMenuCore);
    Destroy(m_pBattleCore);
    // The casts refer to skills and spells: they end first (the pool itself
    // lives as long as the core); the units' spells reset their skills'
    // actions when they go, so the skills go after them.
    if (m_pMagicPool != nullptr)
        m_pMagicPool->Clear();
    Destroy(m_pSkillTreeMap);
    Destroy(m_pSoldierProperties);
    Destroy(m_pEntityManager);
    Destroy(m_pSkillMap);
    Destroy(m_pArtifactProperties);
    Destroy(m_pArtifactSets);
    Destroy(m_pEnchantments);
    Destroy(m_pTrapProperties);
    Destroy(m_pScriptingModule);
    ClearScriptNameMap();
    Destroy(m_pQuadNet);
    Destroy(m_pLevelProperties);
    Destroy(m_pProfile);
    Destroy(m_pLootLists);
    Destroy(m_pAlchemyRecipes);
    Destroy(m_pShrineProperties);
    Destroy(m_pChestProperties);
    Destroy(m_pAltarProperties);
    Destroy(m_pRandomEncounters);
    // The active table is a separate pointer to the same object and would dangle after the delete.
    // It is cleared only when it is this core's table, so one that someone else made active stays.
    if (GetActiveTextTable() == m_pTextTable)
        SetActiveTextTable(nullptr);
    Destroy(m_pTextTable);
    Destroy(m_pAreaVisualizer);
    // The transport was constructed with the game control's pointer, so it goes first.
    Destroy(m_pNetwork);
    Destroy(m_pGameControl);
    RecordStep(u"destroy registries");

    ForgetGUITextures();

    CEventHandler::ClearAll();
    RecordStep(u"events");
    C2Selector::DestroyInstance();
    RecordStep(u"selector");
    CCameraManager::DestroyInstance();
    RecordStep(u"cameras");
    DestroyComponentPools();
    RecordStep(u"component pools");
    // These tables are reached through free functions, not members, so destroying the registries
    // does not empty them. They go last, when the cores, scripts and registries are gone.
    ClearKeywordTables();
    ClearConditionKeywordTables();
    ClearInteractionKeywordTable();
    ClearDiplomacyKeywordTables();
    ClearShrineEffectKeywordTable();
    ClearTerrainTypeNameTable();
    ClearWeatherTypeTable();
    ClearScriptNameMap();
    ClearQuestKeywordTables();
    RecordStep(u"keyword tables");
}

// Has to work both after Shutdown and without it, so it repeats the destruction of the registries
// and cores. After Shutdown those members are null and their Destroy calls do nothing; what
// remains then is the part Shutdown left alone.
CMainCore::~CMainCore()
{
    // Before the layer shuts down (the holder goes after the cores).
    if (m_pStatsAndAchievements == m_pOwnStatsAndAchievements)
        m_pStatsAndAchievements = nullptr;
    // The public pointer was cleared above only if it still named the core's own object; a
    // different object set there is neither freed nor forgotten.
    Destroy(m_pOwnStatsAndAchievements);
    Destroy(m_pMenuCore);
    Destroy(m_pBattleCore);
    Destroy(m_pMagicPool);
    Destroy(m_pSkillTreeMap);
    Destroy(m_pArtifactProperties);
    Destroy(m_pArtifactSets);
    Destroy(m_pEnchantments);
    Destroy(m_pTrapProperties);
    Destroy(m_pSoldierProperties);
    Destroy(m_pEntityManager);
    Destroy(m_pSkillMap);
    Destroy(m_pScriptingModule);
    Destroy(m_pQuadNet);
    Destroy(m_pLevelProperties);
    Destroy(m_pMouse);
    if (GetActiveTextTable() == m_pTextTable)
        SetActiveTextTable(nullptr);
    Destroy(m_pTextTable);
    // The audio manager is destroyed further down and holds the generator's pointer until then, so
    // it must let go of it before the generator is freed.
    if (m_pAudioManager != nullptr)
        m_pAudioManager->SetRandomGenerator(nullptr);
    Destroy(m_pRandom);
    // A map description set for a level that was never entered; otherwise PrepareBattleCore frees
    // it after the load.
    Destroy(m_pPendingMap);
    // From here on refusal lines are no longer passed to the game control's log, so the transport,
    // which is destroyed later, cannot send any there once the logger is gone.
    SetNetworkLogSink(nullptr);
    Destroy(m_pLogger);
    Destroy(m_pProfile);
    Destroy(m_pLootLists);
    Destroy(m_pAlchemyRecipes);
    Destroy(m_pShrineProperties);
    Destroy(m_pChestProperties);
    Destroy(m_pAltarProperties);
    Destroy(m_pRandomEncounters);
    Destroy(m_pAudioManager);
    Destroy(m_pAreaVisualizer);
    Destroy(m_pNetwork);
    Destroy(m_pGameControl);

    DestroyFontHelpers();
    // DeleteAll frees the sources the map owns, and Clear then drops the entries that still point
    // at them.
    m_iconSources.DeleteAll();
    m_iconSources.Clear();
    m_imageSources.DeleteAll();
    m_imageSources.Clear();
    ForgetGUITextures();
    DestroyQueuedPrimitives();
    // A run that ends without the switch to the ending mode (the window
    // closed) never unloaded them; the graphics thread's models are not ours.
    m_animHelpers.DeleteAll();
    m_animHelpers.Clear();
    // Commands still held back would otherwise be lost with nobody to free them.
    for (CCoreThreadInterchangeData* command : m_deferredCommands)
        delete command;
    // The loop above freed the commands but left their pointers in the list, so the list is
    // emptied at once.
    m_deferredCommands.Clear();

    C2Console::DestroyInstance();
    C2PhysicsHandler::DestroyInstance();
    // Comes last, when the objects this core owned are gone, so ids given out from the start again
    // cannot meet theirs.
    CIDHolder::ResetIdCounters();
}

namespace
{
// Takes ownership of object and frees what the slot held. Passing the pointer already stored must
// do nothing, or the slot would end up with a freed object. Passing null destroys the old object
// and leaves the slot empty. The setters below rely on this, so their callers must not delete what
// they hand over.
template <class T> void Replace(T*& slot, T* object)
{
    if (object == slot)
        return;
    Destroy(slot);
    slot = object;
}
} // namespace

void CMainCore::SetGameControl(CClientGameControl* control)
{
    Replace(m_pGameControl, control);
}

void CMainCore::SetProfile(CCharacterProfile* profile)
{
    Replace(m_pProfile, profile);
}

void CMainCore::SetBattleCore(CGLBattleCore* battle)
{
    Replace(m_pBattleCore, battle);
}

void CMainCore::SetMenuCore(CGLMenuCore* menu)
{
    Replace(m_pMenuCore, menu);
}

// The old table is deactivated before Replace can free it, so the active pointer never names a
// freed table. The last step makes the new one active whatever was active before; with null, no
// table is active.
void CMainCore::SetTextTable(C2TextTable* table)
{
    if (GetActiveTextTable() == m_pTextTable)
        SetActiveTextTable(nullptr);
    Replace(m_pTextTable, table);
    SetActiveTextTable(m_pTextTable);
}

void CMainCore::SetRandomGenerator(C2RandomGenerator* generator)
{
    Replace(m_pRandom, generator);
    // The audio manager draws from the core's generator: never from the one just freed.
    if (m_pAudioManager != nullptr)
        m_pAudioManager->SetRandomGenerator(m_pRandom);
}

void CMainCore::SetScriptingModule(CScriptingModule* module)
{
    Replace(m_pScriptingModule, module);
}

// Deletes the whole pool with the old pointer, whereas Shutdown only clears it and keeps the
// object.
void CMainCore::SetMagicPool(CMagicPool* pool)
{
    Replace(m_pMagicPool, pool);
}

void CMainCore::SetSkillMap(C2SkillMap* map)
{
    Replace(m_pSkillMap, map);
}

void CMainCore::SetSkillTreeMap(CSkillTreeMap* map)
{
    Replace(m_pSkillTreeMap, map);
}

void CMainCore::SetEntityManager(CEntityManager* manager)
{
    Replace(m_pEntityManager, manager);
}

void CMainCore::SetArtifactPropertiesMap(CArtifactPropertiesMap* map)
{
    Replace(m_pArtifactProperties, map);
}

void CMainCore::SetRandomLootLists(CRandomLootLists* lists)
{
    Replace(m_pLootLists, lists);
}

void CMainCore::SetRandomEncounterMap(CRandomEncounterMap* encounters)
{
    Replace(m_pRandomEncounters, encounters);
}

void CMainCore::SetEnchantmentMap(CArtifactEnchantmentMap* map)
{
    Replace(m_pEnchantments, map);
}

// Installs the map as it is. The link to the item definitions is made by its Load, which takes
// them as an argument and is not called here, so the caller loads the map itself.
void CMainCore::SetArtifactSetMap(CArtifactSetMap* map)
{
    Replace(m_pArtifactSets, map);
}

void CMainCore::SetAlchemyRecipeMap(CArtifactAlchemyRecipeMap* map)
{
    Replace(m_pAlchemyRecipes, map);
}

void CMainCore::SetTrapPropertiesMap(CTrapPropertiesMap* map)
{
    Replace(m_pTrapProperties, map);
}

void CMainCore::SetAltarPropertiesMap(CAltarPropertiesMap* map)
{
    Replace(m_pAltarProperties, map);
}

void CMainCore::SetChestPropertiesMap(CChestPropertiesMap* map)
{
    Replace(m_pChestProperties, map);
}

void CMainCore::SetShrinePropertiesMap(CShrinePropertiesMap* map)
{
    Replace(m_pShrineProperties, map);
}
