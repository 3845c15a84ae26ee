// The battle fixture emptied between uses (as the fuzz targets keep one for a
// whole process): what one use leaves must never reach the next, so that a
// fuzz finding shows again when its input runs alone.
#include "gamelogic/battle/CPlacementChecker.h"
#include "app/main/CMainCore.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/C2SubQuadNet.h"
#include "platform/Registry.h"
#include "skills/CMagicPool.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/InputDigest.h"
#include "units/components/CComponentPool.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "ui/windows/menu/C2Console.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Two uses that leave different things behind: units, a spell, a realm and
// its sent blocks, walked units.
void Skirmish(CBattleFixture& battle)
{
    CPlayer* own = battle.AddPlayer();
    CPlayer* foe = battle.AddPlayer(true);
    CBattleFixture::MakeEnemies(own, foe);
    battle.SetLocalPlayer(own);
    battle.AddMelee(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    battle.AddArcher(foe, D3DXVECTOR3(130.0f, 100.0f, 0.0f));
    battle.AddMelee(foe, D3DXVECTOR3(400.0f, 400.0f, 0.0f));
    for (int32_t i = 0; i < 5; ++i)
        battle.RunUnitFrame(100.0f);
}

void Realm(CBattleFixture& battle)
{
    CPlayer* own = battle.AddPlayer();
    CHero* hero = battle.AddHero(own, D3DXVECTOR3(200.0f, 200.0f, 0.0f));
    battle.Learn(hero, battle.AddSkill(u"fuzzbolt"));
    battle.BecomeRealmMaster({1, 2});
    battle.PlayAsLocalUser(hero);
    battle.RunUnitFrame(50.0f);
}

int32_t HandedOutComponents()
{
    int32_t handedOut = 0;
    for (int32_t kind = 0; kind < kComponentKindCount; ++kind)
        if (CComponentPool* pool = GetComponentPool(kind))
            handedOut += pool->GetCapacity() - pool->GetFreeCount();
    return handedOut;
}
// A kept core's preparation: one command in its console, and a count of the
// cores it was given to.
int32_t g_preparedCores = 0;
std::filesystem::path g_keptHistory;

bool KeptCoreCommand(const C2Console::SCHDescriptor&, A2Array<C2String>&, C2String&, bool)
{
    return true;
}

void PrepareKeptCore()
{
    ++g_preparedCores;
    C2Console::GetInstance()->RegisterCommand(C2String(u"Prepared"), &KeptCoreCommand, 0);
}

int32_t KeptCoreCommandCount(const char16_t* name)
{
    int32_t count = 0;
    for (const C2String& known : C2Console::GetInstance()->GetCommandNames())
        count += known.Equals(C2String(name)) ? 1 : 0;
    return count;
}

std::string KeptCoreStore()
{
    std::ifstream in(platform::GetRegistryFilePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(BattleFixtureReset, AResetBattleIsTheBattleANewFixtureMakes)
{
    CBattleFixture battle;
    const uint64_t fresh = battle.Digest();
    const int32_t freshComponents = HandedOutComponents();
    Skirmish(battle);
    Realm(battle);
    const uint64_t played = battle.Digest();
    ASSERT_NE(played, fresh);
    ASSERT_GT(HandedOutComponents(), freshComponents);

    battle.Reset();
    EXPECT_EQ(battle.Digest(), fresh);
    EXPECT_TRUE(battle.Entities()->GetSoldiers().IsEmpty());
    EXPECT_TRUE(battle.Entities()->GetPlayers().IsEmpty());
    EXPECT_EQ(battle.Magics()->GetCount(), 0);
    EXPECT_EQ(battle.Control(), nullptr);
    EXPECT_TRUE(battle.Sent().empty());
    EXPECT_EQ(HandedOutComponents(), freshComponents);
    ASSERT_NE(battle.Battle()->GetPlacementChecker(), nullptr);
    EXPECT_TRUE(battle.Battle()->GetPlacementChecker()->IsBuilt());

    // The same use again gives the same battle, down to the ids.
    Skirmish(battle);
    Realm(battle);
    EXPECT_EQ(battle.Digest(), played);
}

// Inputs of a fuzz target, in both orders: each leaves the battle it leaves alone.
TEST(BattleFixtureReset, EachInputLeavesTheSameBattleWhateverRanBefore)
{
    const std::vector<std::function<void(CBattleFixture&)>> inputs = {Skirmish, Realm,
                                                                      [](CBattleFixture&) {}};
    const auto run = [](const std::function<void(CBattleFixture&)>& input) {
        CBattleForInput scope;
        input(scope.Battle());
        return scope.Battle().Digest();
    };
    std::vector<uint64_t> forward;
    for (const auto& input : inputs)
        forward.push_back(run(input));
    for (size_t i = inputs.size(); i-- > 0;)
        EXPECT_EQ(run(inputs[i]), forward[i]) << "input " << i;
    EXPECT_NE(forward[0], forward[1]);
    EXPECT_EQ(ReportedInputDigest(), forward[0]);
}

// The net and its placement grid outlive a reset while the use left them as
// made; a net changed in place, or replaced, is made anew. Either way the
// next use finds the constructor's open net and a fresh grid over it.
TEST(BattleFixtureReset, TheNetIsLaidAgainOnlyWhenTheUseLeftItAsMade)
{
    struct SCase
    {
        const char* use;
        void (*run)(CBattleFixture& battle);
        bool keepsNet;
    };
    const SCase cases[] = {
        {"nothing", [](CBattleFixture&) {}, true},
        {"units walked", [](CBattleFixture& battle) { Skirmish(battle); }, true},
        {"an obstacle", [](CBattleFixture& battle) {
             battle.AddObstacle({{100.0f, 100.0f}, {150.0f, 100.0f}, {150.0f, 150.0f}});
         }, true},
        {"a quad blocked in place", [](CBattleFixture& battle) {
             battle.Core()->GetQuadNet()->GetSubNet(0)->GetQuad(3)->m_nObstacleFlags = 1;
         }, false},
        {"a quad's ground changed in place", [](CBattleFixture& battle) {
             battle.Core()->GetQuadNet()->GetSubNet(0)->GetQuad(0)->m_nGroundType = kGroundTypeNoStand;
         }, false},
        {"coverage cells changed", [](CBattleFixture& battle) {
             battle.Core()->GetQuadNet()->m_CoverageCells.Add(12345);
         }, false},
        {"another net", [](CBattleFixture& battle) { battle.UseOpenNet(20, 20, 50.0f); }, false},
        {"no net", [](CBattleFixture& battle) { battle.RemoveNet(); }, false},
    };
    CBattleFixture battle;
    const uint64_t fresh = battle.Digest();
    for (const SCase& c : cases)
    {
        const uint64_t revision = battle.Core()->GetQuadNet()->GetRevision();
        c.run(battle);
        battle.Reset();
        const C2QuadNet* net = battle.Core()->GetQuadNet();
        ASSERT_NE(net, nullptr) << c.use;
        EXPECT_EQ(net->GetRevision() == revision, c.keepsNet) << c.use;
        EXPECT_EQ(net->GetSubNet(0)->GetQuad(3)->m_nObstacleFlags, 0) << c.use;
        EXPECT_EQ(net->GetSubNet(0)->GetQuad(0)->m_nGroundType, 1) << c.use;
        const CPlacementChecker* grid = battle.Battle()->GetPlacementChecker();
        ASSERT_NE(grid, nullptr) << c.use;
        EXPECT_TRUE(grid->IsFreshGridOf(net, 1)) << c.use;
        EXPECT_EQ(battle.Digest(), fresh) << c.use;
    }
}

// With the main core kept from one input to the next, the inputs still leave
// each other nothing: the same battles in both orders, the core kept while
// inputs leave it at rest, and a new one after an input that left something
// in it (a flag here), so that the next input never finds the flag set.
TEST(BattleFixtureReset, AKeptMainCoreStaysOnlyWhileEachInputLeavesItAtRest)
{
    const auto flag = [](CBattleFixture& battle) { battle.Core()->SetForegroundVideoPlaying(true); };
    const std::vector<std::function<void(CBattleFixture&)>> inputs = {Skirmish, Realm, flag,
                                                                      [](CBattleFixture&) {}};
    std::vector<bool> flagFound;
    const auto run = [&flagFound](const std::function<void(CBattleFixture&)>& input) {
        CBattleForInput scope(CBattleForInput::kKeepMainCore);
        flagFound.push_back(scope.Battle().Core()->IsForegroundVideoPlaying());
        input(scope.Battle());
        return scope.Battle().Digest();
    };
    std::vector<uint64_t> forward;
    for (const auto& input : inputs)
        forward.push_back(run(input));
    for (size_t i = inputs.size(); i-- > 0;)
        EXPECT_EQ(run(inputs[i]), forward[i]) << "input " << i;
    EXPECT_NE(forward[0], forward[1]);
    EXPECT_EQ(flagFound, std::vector<bool>(flagFound.size(), false));

    CMainCore* kept = nullptr;
    for (int32_t i = 0; i < 2; ++i)
    {
        CBattleForInput scope(CBattleForInput::kKeepMainCore);
        EXPECT_TRUE(kept == nullptr || scope.Battle().Core() == kept) << "an input that left the core at rest";
        kept = scope.Battle().Core();
        Skirmish(scope.Battle());
    }
    // Back to a holder without a kept core: the tests after this one make main cores of their own.
    {
        CBattleForInput scope;
    }
    EXPECT_FALSE(CMainCore::HasInstance());
}

// A kept core keeps what its target gave it once (a console command), also
// across inputs that typed lines and emptied the history again; an input that
// left the console changed gets a new core, prepared again. Every input finds
// the game speed and the settings store the one before it found, and a
// written store counts as a core not at rest.
TEST(BattleFixtureReset, AKeptCoreKeepsItsPreparationAndEveryInputFindsTheSettingsAndSpeedBeforeIt)
{
    TempFolder folder;
    ScopedRegistryFile registry(folder);
    g_keptHistory = folder.Root() / "history.cfg";
    C2Console::SetHistoryPath(folder.GamePath(u"history.cfg"));
    struct SCase
    {
        const char* input;
        void (*run)();
        bool keepsCore;
    };
    const SCase cases[] = {
        {"nothing", [] {}, true},
        {"a line typed, its history emptied", [] {
             C2Console* console = C2Console::GetInstance();
             console->SubmitLine(C2String(u"/Prepared"));
             ASSERT_EQ(console->GetHistory().GetCount(), 1);
             std::filesystem::remove(g_keptHistory);
             console->LoadHistory();
         }, true},
        {"the game speed", [] { CGameCoreThread::SetTimeScale(3.0f); }, true},
        {"a command of its own", [] {
             C2Console::GetInstance()->RegisterCommand(C2String(u"Stray"), &KeptCoreCommand, 0);
         }, false},
        {"a setting written", [] {
             platform::HKEY key = nullptr;
             ASSERT_EQ(platform::RegCreateKeyExW(platform::HKEY_CURRENT_USER, u"Software\\KeptCoreTest", 0, nullptr,
                                                 platform::REG_OPTION_NON_VOLATILE, platform::KEY_ALL_ACCESS, nullptr,
                                                 &key, nullptr),
                       platform::ERROR_SUCCESS);
             const uint32_t value = 7;
             platform::RegSetValueExW(key, u"Stray", 0, platform::REG_DWORD, reinterpret_cast<const uint8_t*>(&value),
                                      4);
             platform::RegCloseKey(key);
         }, false},
        {"a line left in the history", [] { C2Console::GetInstance()->SubmitLine(C2String(u"/Prepared")); }, false},
    };
    {
        CBattleForInput first(CBattleForInput::kKeepMainCore, &PrepareKeptCore);
    }
    const float speed = CGameCoreThread::GetTimeScale();
    const std::string store = KeptCoreStore();
    for (const SCase& c : cases)
    {
        const int32_t prepared = g_preparedCores;
        {
            CBattleForInput input(CBattleForInput::kKeepMainCore, &PrepareKeptCore);
            EXPECT_EQ(KeptCoreCommandCount(u"Prepared"), 1) << c.input;
            c.run();
        }
        CBattleForInput next(CBattleForInput::kKeepMainCore, &PrepareKeptCore);
        EXPECT_EQ(g_preparedCores == prepared, c.keepsCore) << c.input;
        EXPECT_EQ(KeptCoreCommandCount(u"Prepared"), 1) << c.input;
        EXPECT_EQ(KeptCoreCommandCount(u"Stray"), 0) << c.input;
        EXPECT_EQ(CGameCoreThread::GetTimeScale(), speed) << c.input;
        EXPECT_EQ(KeptCoreStore(), store) << c.input;
        // The history file of the last case stays; the next input reads it, so it goes here.
        std::filesystem::remove(g_keptHistory);
        C2Console::GetInstance()->LoadHistory();
    }
    {
        CBattleForInput scope;
    }
    EXPECT_FALSE(CMainCore::HasInstance());
    C2Console::SetHistoryPath(C2String());
}
