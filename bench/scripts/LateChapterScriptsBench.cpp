// The chapter-2 end, chapter-3 and dialogue scripts idle through the module's
// turn of five, against as many idle scripts of the framework's own (goal: at
// most 1.5 times). Each script stands on a small map where it waits: the
// white rat by a calm rat, the dialogue trigger in a shown conversation.
// Scripts that finish after their one update by design (the hidden
// treasure's three) and types without a class cannot idle and are left out
// of both sides; the count idling is reported as "scripts".
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2String.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/chapters/CScript_Ch2_White_Rat.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/CScriptTriggerDialogue.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/ScriptFactory.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "tests/scripts/chapters/support/RecordingCutscene.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/HostGamePath.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int32_t kLateTypes[] = {
    SCRIPTTYPE_HIDDEN_TREASURE_INTERACT,
    SCRIPTTYPE_BATTLE_CH2_VIDEV_AND_GASPAR,
    SCRIPTTYPE_BATTLE_CH2_VIZTISZTITO_2,
    SCRIPTTYPE_BATTLE_CH2_THE_DESTROY_THE_GAS_MACHINE,
    SCRIPTTYPE_BATTLE_CH2_THE_DARK_ALCHEMIST,
    SCRIPTTYPE_BATTLE_CH2_SOLDIERS_CUTSCENE,
    SCRIPTTYPE_BATTLE_CH2_SWAMP_FLOWERS,
    SCRIPTTYPE_BATTLE_CH2_THE_SHOPKEEPER,
    SCRIPTTYPE_BATTLE_CH2_VISITOR_IN_LAIR,
    SCRIPTTYPE_BATTLE_CH2_ORICHALCUM_SHIPMENT,
    SCRIPTTYPE_BATTLE_CH2_WHITE_RAT,
    SCRIPTTYPE_BATTLE_CH2_SEWER_CLEANER,
    SCRIPTTYPE_BATTLE_CH3_HUNTED_WEREWOLF,
    SCRIPTTYPE_BATTLE_CH3_FULMIGATIS_HEADQUARTER,
    SCRIPTTYPE_BATTLE_CH3_ZUVIDAVO_STATUE,
    SCRIPTTYPE_BATTLE_CH3_BELVAROS_GARGOYLE,
    SCRIPTTYPE_BATTLE_CH3_INKCHOICE_WISP,
    SCRIPTTYPE_TRIGGER_DIALOGUE,
    SCRIPTTYPE_TRIGGER_HIDDEN_TREASURE_EAVESDROP,
    SCRIPTTYPE_TRIGGER_HIDDEN_TREASURE_INFORMATION,
};

// The rat stands still and calm: a soldier in its place, as the critters'
// alarm state is not in place yet.
CSoldier* g_lateRat = nullptr;
const CScript_Ch2_White_Rat::SRatAccess kLateRat = {
    [](uint32_t& id, uint32_t) -> CMovingUnitActor* {
        id = g_lateRat != nullptr ? g_lateRat->id : 0;
        return g_lateRat;
    },
    [](CMovingUnitActor&) { return false; },
    [](CMovingUnitActor&) {},
};

// A conversation folder under a temporary base directory of the field's own,
// removed with it.
struct SLateBase
{
    SLateBase()
    {
        namespace fs = std::filesystem;
        std::string templ = (fs::temp_directory_path() / "latebenchXXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr)
            std::abort();
        root = templ;
        std::error_code error;
        fs::create_directories(root + "/Cfg/Conversation", error);
        if (FILE* f = std::fopen((root + "/Cfg/Conversation/Inn_talk.cfg").c_str(), "wb"))
        {
            std::fputs("NodeCount=1\nOption[0].Text=hello\n", f);
            std::fclose(f);
        }
        path = HostGamePath(root + "/");
    }
    ~SLateBase()
    {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    SLateBase(const SLateBase&) = delete;
    SLateBase& operator=(const SLateBase&) = delete;

    std::string root;
    C2String path;
};

struct SLateBattle
{
    SLateBattle() : savedBase(GetBaseDirectory())
    {
        GetBaseDirectory() = base.path;
        battle.BecomeRealmMaster({1});
        local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        battle.AddHero(local, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        CPlayer* others = battle.AddPlayer(true);
        battle.AddSoldier(others, D3DXVECTOR3(1500.0f, 1500.0f, 0.0f))->SetName(C2String(u"Innkeeper"));
        g_lateRat = battle.AddSoldier(others, D3DXVECTOR3(1600.0f, 1500.0f, 0.0f));
        CScript_Ch2_White_Rat::SetRatAccess(&kLateRat);
        profile = battle.UseProfile();
        window.Show(true);
    }
    ~SLateBattle()
    {
        battle.Core()->SetScriptingModule(nullptr);
        CScript_Ch2_White_Rat::SetRatAccess(nullptr);
        g_lateRat = nullptr;
        GetBaseDirectory() = savedBase;
    }
    // Creates the types through a new module and runs each once; the types
    // still running afterwards.
    std::vector<int32_t> Start(const std::vector<int32_t>& types)
    {
        module = new CScriptingModule();
        battle.Core()->SetScriptingModule(module);
        for (int32_t type : types)
            if (CScriptBase* script = module->CreateScript(type))
                if (auto* dialogue = dynamic_cast<CScriptTriggerDialogue*>(script))
                    dialogue->TriggerParameter = C2String(u"Innkeeper;Inn_talk");
        module->Update(static_cast<int32_t>(types.size()));
        std::vector<int32_t> running;
        for (int32_t type : types)
            if (module->FindScript(type) != nullptr)
                running.push_back(type);
        return running;
    }

    SLateBase base;
    C2String savedBase;
    CBattleFixture battle{40, 40, 50.0f};
    CRecordingCutscene window{*battle.Battle()};
    CPlayer* local = nullptr;
    CCharacterProfile* profile = nullptr;
    CScriptingModule* module = nullptr;
};

// The types that idle on the map above, found once.
const std::vector<int32_t>& LateIdleTypes()
{
    static const std::vector<int32_t> types = [] {
        SLateBattle field;
        return field.Start(std::vector<int32_t>(std::begin(kLateTypes), std::end(kLateTypes)));
    }();
    return types;
}

class CLateIdleBenchScript : public CScriptBase
{
public:
    explicit CLateIdleBenchScript(int32_t typeId) : m_typeId(static_cast<ESCRIPTTYPEID>(typeId)) {}
    bool Update() override
    {
        ++m_updates;
        return true;
    }
    ESCRIPTTYPEID GetTypeId() override { return m_typeId; }

private:
    ESCRIPTTYPEID m_typeId;
    int32_t m_updates = 0;
};

CScriptBase* MakeLateIdleBenchScript(int32_t typeId) { return new CLateIdleBenchScript(typeId); }

void BM_LateChapterScriptsIdle(benchmark::State& state)
{
    const std::vector<int32_t>& types = LateIdleTypes();
    SLateBattle field;
    if (field.Start(types).size() != types.size())
        state.SkipWithError("a script ended while idle");
    for (auto _ : state)
        field.module->Update(5);
    state.counters["scripts"] = static_cast<double>(types.size());
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_LateChapterScriptsIdle);

void BM_FrameworkIdleScriptsLate(benchmark::State& state)
{
    const std::vector<int32_t>& types = LateIdleTypes();
    SLateBattle field;
    SetScriptFactoryTestHook(&MakeLateIdleBenchScript);
    field.Start(types);
    SetScriptFactoryTestHook(nullptr);
    for (auto _ : state)
        field.module->Update(5);
    state.counters["scripts"] = static_cast<double>(types.size());
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_FrameworkIdleScriptsLate);
} // namespace
