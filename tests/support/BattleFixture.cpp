#include "tests/support/BattleFixture.h"

#include "skills/C2Skill.h"
#include "skills/C2SkillAction.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "units/components/CComponent_Caster.h"

#include "app/core/CCoreThread.h"
#include "audio/CAudioSystemThread.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/CIDHolder.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/SUser.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "navigation/regions/C2Obstacle.h"
#include "quests/CTutorialManager.h"
#include "tests/gamelogic/battle/BattleTestNet.h"
#include "tests/support/InputDigest.h"
#include "ui/C2UI.h"
#include "ui/C2UIPopup.h"
#include "units/components/CComponentPool.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "units/traps/CTrap.h"

#include <cstdio>
#include <cstdlib>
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
// The game constants as the last registration left them. Registering all of
// them again (thousands of named entries) was the largest part of laying a
// fuzz input's world; an input that changed none needs nothing done.
struct SRegisteredConstant
{
    int32_t bits = 0;
    const char16_t* text = nullptr;
    int32_t type = 0;
};

std::vector<SRegisteredConstant>& RegisteredConstants()
{
    static std::vector<SRegisteredConstant> constants;
    return constants;
}

bool GameConstantsAsRegistered()
{
    const std::vector<SRegisteredConstant>& constants = RegisteredConstants();
    if (constants.empty())
        return false;
    for (int32_t id = 0; id < C2ConstArray::kEntryCount; ++id)
    {
        const SRegisteredConstant& constant = constants[static_cast<size_t>(id)];
        if (C2ConstArray::GetInt(id) != constant.bits || C2ConstArray::GetText(id) != constant.text ||
            C2ConstArray::GetType(id) != constant.type || C2ConstArray::IsLocked(id))
            return false;
    }
    return true;
}

void RegisterGameConstantsOnce()
{
    if (GameConstantsAsRegistered())
        return;
    C2ConstArray::RegisterGameConstants();
    std::vector<SRegisteredConstant>& constants = RegisteredConstants();
    constants.resize(static_cast<size_t>(C2ConstArray::kEntryCount));
    for (int32_t id = 0; id < C2ConstArray::kEntryCount; ++id)
        constants[static_cast<size_t>(id)] = {C2ConstArray::GetInt(id), C2ConstArray::GetText(id), C2ConstArray::GetType(id)};
}

// Nothing runs the audio core's queue here: what the main core's audio posted
// would pile up from input to input.
void DiscardCoreQueues()
{
    CGraphicsCoreThread::DiscardQueue();
    CCoreThread<CAudioSystemThread>::DiscardQueue();
}
} // namespace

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
    UseOpenNet(m_width, m_height, m_quad);
}

// The main core owns everything a test gave it; the units it deletes give
// their components back, so that the pools can be reset in place.
void CBattleFixture::TearDownWorld()
{
    if (m_core == nullptr)
        return;
    CMainCore::DestroyInstance();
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

uint64_t CBattleFixture::Digest() const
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
    CMainCore::DestroyInstance();
    DiscardCoreQueues();
    DestroyComponentPools();
    CIDHolder::ResetIdCounters();
}

namespace
{
CBattleFixture* g_inputBattle = nullptr; // the process's, never freed: it is reachable to the end
bool g_inputBattleInUse = false;
} // namespace

CBattleForInput::CBattleForInput(int32_t width, int32_t height, float quad)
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
    if (g_inputBattle != nullptr && (g_inputBattle->m_width != width || g_inputBattle->m_height != height ||
                                     g_inputBattle->m_quad != quad))
    {
        delete g_inputBattle;
        g_inputBattle = nullptr;
    }
    if (g_inputBattle == nullptr)
        g_inputBattle = new CBattleFixture(width, height, quad);
    else
        g_inputBattle->LayWorld();
    m_fixture = g_inputBattle;
}

CBattleForInput::~CBattleForInput()
{
    ReportInputDigest(m_fixture->Digest());
    m_fixture->TearDownWorld();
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

void CBattleFixture::GiveAnimations(CSoldier* soldier, uint32_t modelId, const std::vector<SClip>& clips)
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

C2UI* CBattleFixture::UseUI() { return static_cast<CFixtureBattleCore*>(m_battle)->UseUIForTest(); }

CTutorialManager* CBattleFixture::UseTutorials()
{
    return static_cast<CFixtureBattleCore*>(m_battle)->UseTutorialsForTest();
}

void CBattleFixture::UsePopup(C2UIPopup* popup) { static_cast<CFixtureBattleCore*>(m_battle)->UsePopupForTest(popup); }
