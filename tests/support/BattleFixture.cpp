#include "tests/support/BattleFixture.h"

#include "skills/EffectPlayback.h"

#include "skills/C2Skill.h"
#include "skills/C2SkillAction.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "units/components/CComponent_Caster.h"

#include "app/core/CCoreThread.h"
#include "audio/CAudioManager.h"
#include "audio/CAudioSystemThread.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/CIDHolder.h"
#include "foundation/HashName.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/SUser.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/C2SubQuadNet.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "navigation/regions/C2Obstacle.h"
#include "physics/C2PhysicsHandler.h"
#include "platform/Registry.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "quests/CTutorialManager.h"
#include "tests/gamelogic/battle/BattleTestNet.h"
#include "tests/support/FuzzUntraced.h"
#include "tests/support/InputDigest.h"
#include "ui/C2UI.h"
#include "ui/C2UIPopup.h"
#include "ui/windows/menu/C2Console.h"
#include "units/components/CComponentPool.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "units/traps/CTrap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// A soldier that may start dead: its death is otherwise reached only through
// the damage rules.
class CFixtureSoldier : public CSoldier
{
public:
    CFixtureSoldier(CSoldierProperties* type, bool living) : CSoldier(type) { alive = living; }
};

// The local player is otherwise chosen by the level's start.
class CFixtureBattleCore : public CGLBattleCore
{
public:
    void SetLocalPlayerForTest(int32_t id) { m_LocalPlayerId = id; }
    void SetHumanPlayerForTest(int32_t id) { m_HumanPlayerId = id; }
    void SeparateUnitsForTest(float seconds) { SeparateUnits(seconds); }
    void RunMouseActionsForTest() { HandleMouseActions(nullptr); }
    void MarkLevelRunningForTest()
    {
        m_LevelLoaded = 1;
        m_LevelPropertiesLoaded = 1;
        m_LevelStarted = 1;
        m_LevelReady = 1;
        m_StartState = 1;
    }
    void RunUnitFrameForTest(float ms)
    {
        SetGameTimeMs(GetGameTimeMs() + static_cast<int32_t>(ms));
        RemoveFinishedCorpses();
        UpdateUnits(ms, ms * 0.001f);
    }
    void RunHoverInfoForTest() { UpdateHoverInfo(); }
    void RunCursorForTest() { UpdateCursor(); }
    C2UI* UseUIForTest()
    {
        if (m_UI == nullptr)
            m_UI = new C2UI();
        return m_UI;
    }
    void UsePopupForTest(C2UIPopup* popup) { m_Popup = popup; }
    CTutorialManager* UseTutorialsForTest()
    {
        if (m_Tutorial == nullptr)
            m_Tutorial = new CTutorialManager();
        return m_Tutorial;
    }
};
} // namespace

namespace
{
// Registering the game constants (thousands of named entries) was the largest
// part of laying a fuzz input's world; an input that changed none of them (the
// table's revision has not moved since) needs nothing done.
void RegisterGameConstantsOnce()
{
    static bool registered = false;
    static uint64_t revision = 0;
    if (registered && C2ConstArray::Revision() == revision)
        return;
    C2ConstArray::RegisterGameConstants();
    registered = true;
    revision = C2ConstArray::Revision();
}

// Nothing runs the audio core's queue here: what the main core's audio posted
// would pile up from input to input.
void DiscardCoreQueues()
{
    CGraphicsCoreThread::DiscardQueue();
    CCoreThread<CAudioSystemThread>::DiscardQueue();
}
// What an input may change outside the main core that the next input would
// find: the settings store (which the options and a new main core read) and
// the game speed. Noted when an input's world is laid, given back after it.
struct SFixtureProcessState
{
    bool noted = false;
    bool storeExisted = false;
    std::string storePath;
    std::string storeBytes;
    uint64_t storeRewrites = 0;
    float timeScale = 1.0f;
};

SFixtureProcessState& FixtureProcessState()
{
    static SFixtureProcessState state;
    return state;
}

void NoteFixtureProcessState()
{
    SFixtureProcessState& state = FixtureProcessState();
    state.timeScale = CGameCoreThread::GetTimeScale();
    state.storePath = platform::GetRegistryFilePath();
    std::ifstream in(state.storePath, std::ios::binary);
    state.storeExisted = in.good();
    state.storeBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    state.storeRewrites = platform::GetRegistryRewriteCount();
    state.noted = true;
}

bool FixtureSettingsMoved()
{
    const SFixtureProcessState& state = FixtureProcessState();
    return state.noted && platform::GetRegistryRewriteCount() != state.storeRewrites;
}

// The store's noted bytes, read again on its next use.
void PutBackFixtureStore(const SFixtureProcessState& state)
{
    if (state.storeExisted)
        std::ofstream(state.storePath, std::ios::binary | std::ios::trunc) << state.storeBytes;
    else
    {
        std::error_code error;
        std::filesystem::remove(state.storePath, error);
    }
    platform::SetRegistryFilePath(state.storePath);
}

// A written store goes back to its noted bytes, and the options are made anew
// from them. Options made over an existing store write into it what a first
// start did not (the content version), so the bytes are put back once more
// after them. Making the options for every input would cost more than most
// inputs, so this runs only when the store was written.
void RestoreFixtureProcessState()
{
    SFixtureProcessState& state = FixtureProcessState();
    if (!state.noted)
        return;
    CGameCoreThread::SetTimeScale(state.timeScale);
    if (FixtureSettingsMoved())
    {
        DeleteOptionsInstance();
        PutBackFixtureStore(state);
        C2Options::GetInstance();
        PutBackFixtureStore(state);
    }
    state.noted = false;
}
} // namespace

// Building the open net and the placement grid over it was the largest part
// of laying a world after the component pools. The net hands out its quad
// records for writing, so what an input may change in place is copied when
// the net is made and compared when the world is torn down: only an unchanged
// net is laid again.
struct CBattleFixture::SKeptNet
{
    C2QuadNet* net = nullptr; // the main core's while a world stands, else this holder's
    CPlacementChecker* grid = nullptr; // held between worlds only
    uint64_t revision = 0;
    std::vector<C2SubQuadNet*> subNets;
    std::vector<std::vector<S2QuadNetPoint>> quads; // per sub-net
    A2Array<int32_t> coverage;
    int32_t coverageColumns = 0;
    int32_t coverageRows = 0;
    int32_t strictureNets = 0;
    D3DXVECTOR2 boundsMin{0.0f, 0.0f};
    D3DXVECTOR2 boundsMax{0.0f, 0.0f};
    float quadWidth = 0.0f;
    float quadHeight = 0.0f;
    std::vector<bool> heights; // per sub-net
    bool held = false; // between worlds: the main core has it otherwise

    ~SKeptNet()
    {
        delete grid;
        if (held)
            delete net;
    }

    static std::vector<S2QuadNetPoint> QuadsOf(const C2SubQuadNet* sub)
    {
        std::vector<S2QuadNetPoint> out;
        for (int32_t i = 0; const S2QuadNetPoint* quad = sub->GetQuad(i); ++i)
            out.push_back(*quad);
        return out;
    }

    void Note(C2QuadNet* made)
    {
        net = made;
        revision = made->GetRevision();
        subNets.clear();
        quads.clear();
        heights.clear();
        for (int32_t i = 0; i < made->GetSubNetCount(); ++i)
        {
            const C2SubQuadNet* sub = made->GetSubNet(i);
            subNets.push_back(made->GetSubNet(i));
            quads.push_back(QuadsOf(sub));
            heights.push_back(sub->HasHeights());
        }
        coverage = made->m_CoverageCells;
        coverageColumns = made->m_nCoverageColumns;
        coverageRows = made->m_nCoverageRows;
        strictureNets = made->GetStrictureNetCount();
        boundsMin = *made->GetBoundsMin();
        boundsMax = *made->GetBoundsMax();
        quadWidth = made->m_fQuadWidth;
        quadHeight = made->m_fQuadHeight;
    }

    // Whether the net is the one noted and unchanged. A net made since at the
    // same address has a revision of its own.
    bool Unchanged(const C2QuadNet* found) const
    {
        if (found == nullptr || found != net || found->GetRevision() != revision ||
            found->GetSubNetCount() != static_cast<int32_t>(subNets.size()) || !found->m_CoverageCells.Equals(coverage) ||
            found->m_nCoverageColumns != coverageColumns || found->m_nCoverageRows != coverageRows ||
            found->GetStrictureNetCount() != strictureNets || *found->GetBoundsMin() != boundsMin ||
            *found->GetBoundsMax() != boundsMax || found->m_fQuadWidth != quadWidth || found->m_fQuadHeight != quadHeight)
            return false;
        for (size_t i = 0; i < subNets.size(); ++i)
        {
            const C2SubQuadNet* sub = found->GetSubNet(static_cast<int32_t>(i));
            if (sub != subNets[i] || sub->HasHeights() != heights[i])
                return false;
            const std::vector<S2QuadNetPoint>& noted = quads[i];
            const S2QuadNetPoint* first = sub->GetQuad(0);
            if (sub->GetQuad(static_cast<int32_t>(noted.size())) != nullptr ||
                (!noted.empty() && (first == nullptr || sub->GetQuad(static_cast<int32_t>(noted.size()) - 1) == nullptr ||
                                    std::memcmp(first, noted.data(), noted.size() * sizeof(S2QuadNetPoint)) != 0)))
                return false;
        }
        return true;
    }
};

// A kept main core and the services it made, as their bytes stood at rest
// (no world laid) after one empty world. Every input must leave them so.
struct CBattleFixture::SKeptCore
{
    std::vector<uint8_t> rest;
    bool noted = false;
    // What the target adds to each new core before its rest is noted.
    CBattleForInput::CorePreparation prepare = nullptr;

    template <class T> static void AddBytes(std::vector<uint8_t>& out, const T* object)
    {
        // The presence counts too: a service made or freed since.
        out.push_back(object != nullptr ? 1 : 0);
        if (object == nullptr)
            return;
        const auto* bytes = reinterpret_cast<const uint8_t*>(object);
        out.insert(out.end(), bytes, bytes + sizeof(T));
    }

    static void AddText(std::vector<uint8_t>& out, const C2String& text)
    {
        const int32_t length = text.GetLength();
        const auto* count = reinterpret_cast<const uint8_t*>(&length);
        out.insert(out.end(), count, count + sizeof(length));
        const auto* units = reinterpret_cast<const uint8_t*>(text.GetBuffer());
        out.insert(out.end(), units, units + sizeof(char16_t) * static_cast<size_t>(length));
    }

    static void AddTexts(std::vector<uint8_t>& out, const A2Array<C2String>& texts)
    {
        const int32_t count = texts.GetCount();
        const auto* bytes = reinterpret_cast<const uint8_t*>(&count);
        out.insert(out.end(), bytes, bytes + sizeof(count));
        for (const C2String& text : texts)
            AddText(out, text);
    }

    // The console by what it holds, not by its bytes: its lists keep the room
    // an input's lines took after they are emptied.
    static void AddConsole(std::vector<uint8_t>& out, const C2Console* console)
    {
        out.push_back(console != nullptr ? 1 : 0);
        if (console == nullptr)
            return;
        AddTexts(out, console->GetCommandNames());
        AddTexts(out, console->GetMatches());
        AddTexts(out, console->GetHistory());
        for (const C2Console::SConsoleMsg& line : console->GetLines())
        {
            out.push_back(static_cast<uint8_t>(line.nKind));
            AddText(out, line.sText);
        }
        const int32_t target[] = {console->GetLogWindow(), console->GetLogElement(), console->GetLines().GetCount()};
        const auto* bytes = reinterpret_cast<const uint8_t*>(target);
        out.insert(out.end(), bytes, bytes + sizeof(target));
    }

    static std::vector<uint8_t> BytesNow()
    {
        std::vector<uint8_t> out;
        const CMainCore* core = CMainCore::FindInstance();
        AddBytes(out, core);
        AddBytes(out, core != nullptr ? core->GetAudioManager() : nullptr);
        AddConsole(out, C2Console::FindInstance());
        // The physics handler's maps count their clears, empty or not: what
        // stands in it is compared instead of its bytes.
        const C2PhysicsHandler* physics = C2PhysicsHandler::FindInstance();
        out.push_back(physics != nullptr ? 1 : 0);
        if (physics != nullptr)
        {
            const int64_t standing[] = {physics->GetObjectCount(),
                                        physics->GetPendingAdditions().GetCount(),
                                        physics->GetPendingRemovals().GetCount(),
                                        physics->GetMeshData().GetCount(),
                                        physics->GetQueuedForces().GetCount(),
                                        physics->GetExplosions().GetCount(),
                                        physics->IsTimestepVariable() ? 1 : 0,
                                        physics->GetDebugRender() ? 1 : 0,
                                        reinterpret_cast<intptr_t>(physics->GetGameLink()),
                                        reinterpret_cast<intptr_t>(physics->GetScene())};
            const auto* bytes = reinterpret_cast<const uint8_t*>(standing);
            out.insert(out.end(), bytes, bytes + sizeof(standing));
            for (int32_t i = 0; i < C2PhysicsHandler::kParameterCount; ++i)
            {
                const float value = physics->GetParameter(i);
                const auto* parameter = reinterpret_cast<const uint8_t*>(&value);
                out.insert(out.end(), parameter, parameter + sizeof(value));
            }
            const NxVec3& gravity = physics->GetGravity();
            const auto* pull = reinterpret_cast<const uint8_t*>(&gravity);
            out.insert(out.end(), pull, pull + sizeof(gravity));
        }
        out.push_back(static_cast<uint8_t>(CMainCore::GetCoreMode()));
        out.push_back(static_cast<uint8_t>(CMainCore::GetNextCoreMode()));
        return out;
    }
};

CBattleFixture::CBattleFixture(int32_t width, int32_t height, float quad)
    : m_width(width), m_height(height), m_quad(quad)
{
    LayWorld();
}

void CBattleFixture::LayWorld()
{
    if (m_core != nullptr)
        return;
    RegisterGameConstantsOnce();
    CreateComponentPools();
    CIDHolder::ResetIdCounters();
    // Effect instances are numbered for the whole process: every world starts
    // at the same number, so that a run repeats whatever ran before it.
    SetNextEffectInstanceId(1);
    DiscardCoreQueues();
    m_core = CMainCore::GetInstance(true);
    // The core's own generator starts where the clock's second points: every
    // battle gets the same draws instead, so that a run repeats.
    m_core->SetRandomGenerator(new C2RandomGenerator([]() -> int64_t { return 0; }));
    m_entities = new CEntityManager(nullptr);
    m_core->SetEntityManager(m_entities);
    m_battle = new CFixtureBattleCore();
    m_core->SetBattleCore(m_battle);
    m_level = new C2LevelPropertyContainer();
    m_core->SetLevelPropertyContainer(m_level);
    m_core->SetMagicPool(new CMagicPool());
    m_core->SetSkillMap(new C2SkillMap(C2String()));
    LayKeptNet();
    if (m_keptCore != nullptr && !m_keptCore->noted)
        NoteCoreAtRest();
}

// A new kept core: one empty world is laid and torn down around it, and what
// the core then holds is its state at rest, the state every later input must
// leave it in (a world being laid changes some of its members).
void CBattleFixture::NoteCoreAtRest()
{
    TearDownAroundCore();
    if (m_keptCore->prepare != nullptr)
        m_keptCore->prepare();
    m_keptCore->rest = SKeptCore::BytesNow();
    m_keptCore->noted = true;
    LayWorld();
}

void CBattleFixture::TearDownAroundCore()
{
    if (m_core == nullptr)
        return;
    KeepNet();
    // In the order the main core's destructor frees them.
    CMainCore* core = m_core;
    core->SetMenuCore(nullptr);
    core->SetBattleCore(nullptr);
    core->SetMagicPool(nullptr);
    core->SetSkillTreeMap(nullptr);
    core->SetArtifactPropertiesMap(nullptr);
    core->SetArtifactSetMap(nullptr);
    core->SetEnchantmentMap(nullptr);
    core->SetTrapPropertiesMap(nullptr);
    core->SetEntityManager(nullptr);
    core->SetSkillMap(nullptr);
    core->SetScriptingModule(nullptr);
    core->SetLevelPropertyContainer(nullptr);
    core->SetRandomGenerator(nullptr);
    core->SetProfile(nullptr);
    core->SetRandomLootLists(nullptr);
    core->SetAlchemyRecipeMap(nullptr);
    core->SetShrinePropertiesMap(nullptr);
    core->SetChestPropertiesMap(nullptr);
    core->SetAltarPropertiesMap(nullptr);
    core->SetRandomEncounterMap(nullptr);
    core->SetGameControl(nullptr);
    CMainCore::SetCoreModeForTest(CMainCore::kModeNone);
    CMainCore::SetNextCoreMode(CMainCore::kModeNone);
    DiscardCoreQueues();
    // Whatever the input left in the core or its services (a flag, a loaded
    // sound, a physics object, a registry it set) would reach the next input:
    // such a core goes, and the next world gets a new one.
    // A written settings store too: the core read its options and volumes from it.
    if (m_keptCore->noted && (FixtureSettingsMoved() || SKeptCore::BytesNow() != m_keptCore->rest))
    {
        CMainCore::DestroyInstance();
        DiscardCoreQueues();
        m_keptCore->noted = false;
    }
    ResetComponentPools();
    CIDHolder::ResetIdCounters();
    m_core = nullptr;
    m_battle = nullptr;
    m_entities = nullptr;
    m_control = nullptr;
    m_level = nullptr;
    m_types.clear();
    m_sent.clear();
}

void CBattleFixture::LayKeptNet()
{
    if (m_kept == nullptr)
        m_kept = std::make_unique<SKeptNet>();
    if (m_kept->net == nullptr)
    {
        std::unique_ptr<C2QuadNet> net =
            MakeBattleNet(std::vector<std::string>(static_cast<size_t>(m_height), std::string(static_cast<size_t>(m_width), '.')), m_quad);
        m_kept->Note(net.get());
        m_core->SetQuadNet(net.release());
        return;
    }
    // The grid is kept by the battle core when it is still the fresh grid of the net.
    m_battle->AdoptPlacementChecker(m_kept->grid);
    m_kept->grid = nullptr;
    m_kept->held = false;
    m_core->SetQuadNet(m_kept->net);
}

// Takes the net and its grid back from the world about to go, when the input
// left the net as it was made; both are freed otherwise.
void CBattleFixture::KeepNet()
{
    CPlacementChecker* grid = m_battle != nullptr ? m_battle->TakePlacementChecker() : nullptr;
    C2QuadNet* net = m_core->TakeQuadNet();
    if (m_kept == nullptr || !m_kept->Unchanged(net))
    {
        delete grid;
        delete net;
        if (m_kept != nullptr)
            m_kept->net = nullptr;
        return;
    }
    if (grid != nullptr)
        grid->ForgetUnits();
    m_kept->grid = grid;
    m_kept->held = true;
}

// The main core owns everything a test gave it; the units it deletes give
// their components back, so that the pools can be reset in place.
void CBattleFixture::TearDownWorld()
{
    if (m_core == nullptr)
        return;
    KeepNet();
    CMainCore::DestroyInstance();
    if (m_keptCore != nullptr)
        m_keptCore->noted = false;
    DiscardCoreQueues();
    ResetComponentPools();
    CIDHolder::ResetIdCounters();
    m_core = nullptr;
    m_battle = nullptr;
    m_entities = nullptr;
    m_control = nullptr;
    m_level = nullptr;
    m_types.clear();
    m_sent.clear();
}

void CBattleFixture::Reset()
{
    TearDownWorld();
    LayWorld();
}

// Harness code, run after every input and by targets after every block:
// left uninstrumented (see FuzzUntraced.h), its loops' counts were features.
FUZZ_UNTRACED uint64_t CBattleFixture::Digest() const
{
    CInputDigest digest;
    if (m_core == nullptr)
        return digest.Value();
    CPlacementChecker* checker = m_battle->GetPlacementChecker();
    for (auto& [id, soldier] : m_entities->m_Soldiers)
    {
        digest.AddValue(id);
        digest.AddValue(soldier->GetPosition());
        digest.AddValue(soldier->GetHealth());
        digest.AddValue(soldier->IsAlive());
        digest.AddValue(checker != nullptr && checker->IsRegistered(*soldier));
    }
    for (auto& [id, player] : m_entities->m_Players)
        digest.AddValue(id);
    for (auto& [id, trap] : m_entities->m_Traps)
    {
        digest.AddValue(id);
        digest.AddValue(trap->GetPosition());
    }
    for (auto& [id, spell] : m_entities->m_Spells)
        digest.AddValue(id);
    for (auto& [id, actor] : m_entities->m_UnitActors)
        digest.AddValue(id);
    digest.AddValue(m_entities->m_Artifacts.GetCount());
    digest.AddValue(m_entities->m_Squads.GetCount());
    digest.AddValue(m_core->GetMagicPool() != nullptr ? m_core->GetMagicPool()->GetCount() : -1);
    for (const SSentBlock& block : m_sent)
    {
        digest.AddValue(block.user);
        digest.Add(block.bytes.data(), block.bytes.size());
    }
    return digest.Value();
}

CScopedLevelMode::CScopedLevelMode() : m_saved(CMainCore::GetCoreMode())
{
    CMainCore::SetCoreModeForTest(CMainCore::kModeLevel);
}

CScopedLevelMode::~CScopedLevelMode()
{
    CMainCore::SetCoreModeForTest(m_saved);
}

C2Skill* CBattleFixture::AddSkill(const char16_t* name)
{
    C2Skill* skill = m_core->GetSkillMap()->CreateSkill(C2String(name), nullptr);
    if (skill != nullptr)
        skill->activationType = ACTIVATION_ACTIVE;
    return skill;
}

C2Skill* CBattleFixture::AddSampleSkill(const char16_t* name, ECastTarget target, ETargetSide side,
                                        C2SkillAction* action)
{
    C2Skill* skill = AddSkill(name);
    if (skill == nullptr)
    {
        delete action;
        return nullptr;
    }
    CCastTarget aim;
    aim.castTarget = target;
    aim.targetSoldierSide = side;
    skill->castTargets.Add(aim);
    CSkillActionData entry;
    entry.action = action;
    skill->actions.Add(entry);
    return skill;
}

C2Spell* CBattleFixture::Learn(CSoldier* soldier, C2Skill* skill)
{
    auto* caster = static_cast<CComponent_Caster*>(soldier->CreateComponent(COMPONENT_CASTER));
    return caster != nullptr && skill != nullptr ? caster->AddSpell(skill->id) : nullptr;
}

CMagicPool* CBattleFixture::Magics() const
{
    return m_core->GetMagicPool();
}

CBattleFixture::~CBattleFixture()
{
    m_kept.reset();
    CMainCore::DestroyInstance();
    DiscardCoreQueues();
    DestroyComponentPools();
    CIDHolder::ResetIdCounters();
}

// The edge counters of a coverage-instrumented build (the linker bounds their
// section; both are null in a build without it).
extern "C" {
extern uint8_t __start___sancov_cntrs[] __attribute__((weak));
extern uint8_t __stop___sancov_cntrs[] __attribute__((weak));
}

namespace
{
CBattleFixture* g_inputBattle = nullptr; // the process's, never freed: it is reachable to the end
bool g_inputBattleInUse = false;
} // namespace

// Laying a world ran some ten thousand edges on every input, the same ones
// whatever the input, and tearing it down runs the destructors of what the
// input made, whose making its coverage already shows: the fuzzer spent most of
// its time weighing those edges and learned nothing from them. The counters
// are put back as they stood when the hold began.
// memcpy, not a range assign: under the address sanitizer the latter becomes a
// byte-by-byte move of the whole section. Through a pointer: the compiler
// takes an array's address for never null, but a weak section bound is null
// where the section is absent.
CFixtureCoverageHold::CFixtureCoverageHold()
{
    const uint8_t* start = __start___sancov_cntrs;
    const uint8_t* stop = __stop___sancov_cntrs;
    if (start != nullptr && stop > start)
    {
        std::vector<uint8_t>& saved = Saved();
        saved.resize(static_cast<size_t>(stop - start));
        std::memcpy(saved.data(), start, saved.size());
    }
}

CFixtureCoverageHold::~CFixtureCoverageHold()
{
    std::vector<uint8_t>& saved = Saved();
    if (!saved.empty())
        std::memcpy(__start___sancov_cntrs, saved.data(), saved.size());
}

std::vector<uint8_t>& CFixtureCoverageHold::Saved()
{
    static std::vector<uint8_t> saved;
    return saved;
}

CBattleForInput::CBattleForInput(int32_t width, int32_t height, float quad)
    : CBattleForInput(kNewMainCore, width, height, quad)
{
}

CBattleForInput::CBattleForInput(ECore core, int32_t width, int32_t height, float quad)
    : CBattleForInput(core, nullptr, width, height, quad)
{
}

CBattleForInput::CBattleForInput(ECore core, CorePreparation prepare, int32_t width, int32_t height, float quad)
    : m_core(core)
{
    if (g_inputBattleInUse)
    {
        std::fprintf(stderr, "CBattleForInput: one input battle at a time\n");
        std::abort();
    }
    g_inputBattleInUse = true;
    // Messages carry the game control's time: a clock that stands still gives
    // every input the same stamps, where the machine's would differ per run.
    platform::SetClockSource(&m_clock);
    const CFixtureCoverageHold hold;
    const bool keep = core == kKeepMainCore;
    if (g_inputBattle != nullptr && (g_inputBattle->m_width != width || g_inputBattle->m_height != height ||
                                     g_inputBattle->m_quad != quad || (g_inputBattle->m_keptCore != nullptr) != keep ||
                                     (keep && g_inputBattle->m_keptCore->prepare != prepare)))
    {
        delete g_inputBattle;
        g_inputBattle = nullptr;
    }
    if (g_inputBattle == nullptr)
    {
        g_inputBattle = new CBattleFixture(width, height, quad);
        if (keep)
        {
            g_inputBattle->m_keptCore = std::make_unique<CBattleFixture::SKeptCore>();
            g_inputBattle->m_keptCore->prepare = prepare;
            g_inputBattle->NoteCoreAtRest();
        }
    }
    else
        g_inputBattle->LayWorld();
    m_fixture = g_inputBattle;
    NoteFixtureProcessState();
}

CBattleForInput::~CBattleForInput()
{
    const CFixtureCoverageHold hold;
    ReportInputDigest(m_fixture->Digest());
    if (m_core == kKeepMainCore)
        m_fixture->TearDownAroundCore();
    else
        m_fixture->TearDownWorld();
    RestoreFixtureProcessState();
    platform::SetClockSource(nullptr);
    g_inputBattleInUse = false;
}

void CBattleFixture::UseNet(const std::vector<std::string>& rows, float quad)
{
    // Setting the net rebuilds the battle core's placement checker over it.
    m_core->SetQuadNet(MakeBattleNet(rows, quad).release());
}

void CBattleFixture::UseOpenNet(int32_t width, int32_t height, float quad)
{
    UseNet(std::vector<std::string>(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.')), quad);
}

void CBattleFixture::RemoveNet()
{
    m_core->SetQuadNet(nullptr);
}

C2Obstacle* CBattleFixture::AddObstacle(const std::vector<D3DXVECTOR2>& points, int32_t list)
{
    A2Array<D3DXVECTOR2> ring;
    for (const D3DXVECTOR2& point : points)
        ring.Add(point);
    if (!points.empty())
        ring.Add(points.front());
    auto* obstacle = new C2Obstacle(ring);
    m_level->AddObstacle(obstacle, list);
    m_battle->OnLevelPropertiesLoaded();
    return obstacle;
}

CWorld* CBattleFixture::World() const { return m_battle->GetWorld(); }

CPlayer* CBattleFixture::AddPlayer(bool aiControlled)
{
    CPlayer* player = m_entities->CreatePlayer();
    player->SetAIControlled(aiControlled);
    return player;
}

void CBattleFixture::SetLocalPlayer(CPlayer* player)
{
    static_cast<CFixtureBattleCore*>(m_battle)->SetLocalPlayerForTest(player != nullptr ? static_cast<int32_t>(player->id)
                                                                                        : 0);
}

void CBattleFixture::SetHumanPlayer(CPlayer* player)
{
    static_cast<CFixtureBattleCore*>(m_battle)->SetHumanPlayerForTest(player != nullptr ? static_cast<int32_t>(player->id)
                                                                                        : 0);
}

void CBattleFixture::MakeEnemies(CPlayer* a, CPlayer* b)
{
    a->AddEnemyPlayer(b);
    b->AddEnemyPlayer(a);
}

CUnitProperties& CBattleFixture::UnitType(const char16_t* typeName, bool hero)
{
    return *SoldierType(typeName, hero).unit;
}

CSoldierProperties& CBattleFixture::SoldierType(const char16_t* typeName, bool hero)
{
    const C2String name(typeName);
    for (SType& type : m_types)
    {
        if (type.name == name && type.hero == hero)
            return type.soldier;
    }
    SType& type = m_types.emplace_back();
    type.name = name;
    type.hero = hero;
    type.unit.name = name;
    C2String lower = name;
    lower.MakeLower();
    type.unit.namehash = HashName(lower.GetBuffer(), static_cast<size_t>(lower.GetLength()));
    type.unit.ishero = hero;
    type.unit.issoldier = true;
    type.soldier.unit = &type.unit;
    if (name == C2String(u"melee") || name == C2String(u"archer"))
    {
        CSoldierProperties& stats = type.soldier;
        stats.HP = 20;
        stats.HPMax = 20;
        stats.meleedmg = 5;
        stats.meleedmgmax = 10;
        stats.rangeddmg = 5;
        stats.rangeddmgmax = 10;
        stats.damagetype = DAMAGE_TYPE_PHYSICAL;
        stats.attack = 50;
        stats.defense = 0;
        stats.attackrate = 2.0f;
        stats.movementspeed = 100.0f;
        stats.meleerange = 20.0f;
        stats.meleerangesq = 400.0f;
        stats.ccresist = 0.55f;
        type.unit.size = D3DXVECTOR3(10.0f, 10.0f, 20.0f);
        if (name == C2String(u"archer"))
            stats.shootingrange = 300.0f;
    }
    return type.soldier;
}

CSoldier* CBattleFixture::AddSoldier(CPlayer* player, const D3DXVECTOR3& at, const SSoldierOptions& options)
{
    CSoldierProperties& type = SoldierType(options.typeName, options.hero);
    const D3DXVECTOR3 size = options.size.x > 0.0f ? options.size
                                                    : D3DXVECTOR3(options.radius, options.radius, options.radius);
    type.unit->size = size;
    auto* soldier = new CFixtureSoldier(&type, options.alive);
    m_entities->m_Soldiers.Set(soldier->id, soldier);
    if (player != nullptr)
        player->AddHero(soldier);
    soldier->SetPosition(at);
    soldier->SetSize(size);
    if (options.appeared)
        soldier->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, true, -1.0f, true);
    soldier->UpdatePlacement(false);
    return soldier;
}

CSoldier* CBattleFixture::AddUnit(CSoldier* soldier, CPlayer* player, const D3DXVECTOR3& at)
{
    m_entities->m_Soldiers.Set(soldier->id, soldier);
    // Heroes are also found by their own index (the local hero, the realm users' heroes).
    if (auto* hero = dynamic_cast<CHero*>(soldier))
        m_entities->m_Heroes.Set(hero->id, hero);
    if (player != nullptr)
        player->AddHero(soldier);
    soldier->SetPosition(at);
    soldier->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, true, -1.0f, true);
    soldier->UpdatePlacement(false);
    return soldier;
}

void CBattleFixture::RunMouseActions() { static_cast<CFixtureBattleCore*>(m_battle)->RunMouseActionsForTest(); }

void CBattleFixture::MarkLevelRunning() { static_cast<CFixtureBattleCore*>(m_battle)->MarkLevelRunningForTest(); }

CSoldier* CBattleFixture::AddMelee(CPlayer* player, const D3DXVECTOR3& at)
{
    SSoldierOptions options;
    options.typeName = u"melee";
    options.size = D3DXVECTOR3(10.0f, 10.0f, 20.0f);
    return AddSoldier(player, at, options);
}

CSoldier* CBattleFixture::AddArcher(CPlayer* player, const D3DXVECTOR3& at)
{
    SSoldierOptions options;
    options.typeName = u"archer";
    options.size = D3DXVECTOR3(10.0f, 10.0f, 20.0f);
    return AddSoldier(player, at, options);
}

CHero* CBattleFixture::AddHero(CPlayer* player, const D3DXVECTOR3& at, bool companion)
{
    auto* hero = new CHero(CHeroProperties(), SoldierType(u"TestHero", true));
    hero->GetOwnUnitProperties().iscompanion = companion;
    return PlaceHero(hero, player, at);
}

CHero* CBattleFixture::PlaceHero(CHero* hero, CPlayer* player, const D3DXVECTOR3& at)
{
    const D3DXVECTOR3 size(10.0f, 10.0f, 20.0f);
    hero->GetOwnUnitProperties().size = size;
    m_entities->m_Soldiers.Set(hero->id, hero);
    m_entities->m_Heroes.Set(hero->id, hero);
    if (player != nullptr)
        player->AddHero(hero);
    hero->SetPosition(at);
    hero->SetSize(size);
    hero->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, true, -1.0f, true);
    hero->UpdatePlacement(false);
    return hero;
}

CClientGameControl* CBattleFixture::PlayAsLocalUser(CHero* hero)
{
    if (m_control == nullptr)
    {
        m_control = new CClientGameControl();
        m_control->SetOwnUserId(1);
        m_core->SetGameControl(m_control);
    }
    SUser user;
    user.m_UserId = m_control->GetOwnUserId();
    user.m_UserState = SUser::kStatePlaying;
    user.m_HeroId = hero != nullptr ? static_cast<int32_t>(hero->id) : 0;
    m_control->GetUsers().Set(user.m_UserId, user);
    m_battle->SetLocalHeroId(user.m_HeroId);
    return m_control;
}

CRealmControl* CBattleFixture::BecomeRealmMaster(const std::vector<uint32_t>& users)
{
    if (m_control == nullptr)
    {
        m_control = new CClientGameControl();
        m_control->SetOwnUserId(1);
        m_core->SetGameControl(m_control);
    }
    A2Array<uint32_t> ids;
    for (uint32_t user : users)
        ids.Add(user);
    m_control->BecomeRealmMaster(C2String(u"Millbrook"), ids);
    CRealmControl* realm = m_control->GetLocalRealm();
    realm->SetSendSink(&CBattleFixture::TakeBlock, this);
    return realm;
}

SUser& CBattleFixture::BecomeRealmUser(CHero* hero, CHero* companion)
{
    BecomeRealmMaster({1});
    SUser& user = m_control->GetUsers()[1];
    user.m_UserId = 1;
    user.m_HeroId = static_cast<int32_t>(hero->id);
    user.m_CompanionId = static_cast<int32_t>(companion->id);
    return user;
}

void CBattleFixture::TakeBlock(void* context, const uint8_t* block, uint32_t length, bool reliable, int32_t user)
{
    static_cast<CBattleFixture*>(context)->m_sent.push_back(
        SSentBlock{std::vector<uint8_t>(block, block + length), reliable, user});
}

std::vector<CBattleFixture::SSentBlock> CBattleFixture::TakeSent()
{
    std::vector<SSentBlock> out;
    out.swap(m_sent);
    return out;
}

std::vector<std::unique_ptr<CCoreThreadInterchangeData>> CBattleFixture::TakeRenderCommands()
{
    std::vector<std::unique_ptr<CCoreThreadInterchangeData>> out;
    for (CCoreThreadInterchangeData* command : CGraphicsCoreThread::TakeQueue())
        out.emplace_back(command);
    return out;
}

void CBattleFixture::DiscardRenderCommands() { CGraphicsCoreThread::DiscardQueue(); }

void CBattleFixture::SeparateUnits(float seconds)
{
    static_cast<CFixtureBattleCore*>(m_battle)->SeparateUnitsForTest(seconds);
}

void CBattleFixture::RunUnitFrame(float ms) { static_cast<CFixtureBattleCore*>(m_battle)->RunUnitFrameForTest(ms); }

void CBattleFixture::GiveAnimations(CAnimActor* soldier, uint32_t modelId, const std::vector<SClip>& clips)
{
    // A model's set is registered once; later soldiers of the model share it.
    if (CAnimActor::AnimationSet* known = m_battle->FindModelAnimations(modelId))
    {
        soldier->SetModel(static_cast<int32_t>(modelId), known);
        return;
    }
    auto* set = new CAnimActor::AnimationSet();
    for (const SClip& clip : clips)
    {
        S2AnimationDescriptor descriptor;
        descriptor.nAnimationType = clip.type;
        descriptor.nLength = clip.lengthMs;
        for (uint32_t at : clip.eventsMs)
            descriptor.aEvents.Add(at);
        A2Array<S2AnimationDescriptor>& variants = set->GetOrAdd(static_cast<E2AnimationType>(clip.type));
        descriptor.nEntryIndex = variants.GetCount();
        variants.Add(descriptor);
    }
    m_battle->SetModelAnimations(modelId, set);
    soldier->SetModel(static_cast<int32_t>(modelId), set);
}

void CBattleFixture::RunHoverInfo() { static_cast<CFixtureBattleCore*>(m_battle)->RunHoverInfoForTest(); }

int32_t CBattleFixture::RunCursor()
{
    static_cast<CFixtureBattleCore*>(m_battle)->RunCursorForTest();
    return m_core->GetCursorIndex();
}

CCharacterProfile* CBattleFixture::UseProfile()
{
    auto* profile = new CCharacterProfile();
    profile->SetGameState(new C2GameStateData());
    m_core->SetProfile(profile);
    return profile;
}

C2UI* CBattleFixture::UseUI() { return static_cast<CFixtureBattleCore*>(m_battle)->UseUIForTest(); }

CTutorialManager* CBattleFixture::UseTutorials()
{
    return static_cast<CFixtureBattleCore*>(m_battle)->UseTutorialsForTest();
}

void CBattleFixture::UsePopup(C2UIPopup* popup) { static_cast<CFixtureBattleCore*>(m_battle)->UsePopupForTest(popup); }
