// The companion windows' repeated work, each against what it is built on:
// - the party portraits' frame with the companion and four other users whose
//   values do not change, against reading the same values and setting the
//   bars' fills directly (goal: within 3x, no text rebuilt, no allocation:
//   allocs/iter is 0);
// - the companion window's values on its equipment tab, against the two
//   damage figures and the refill of the inventory page (goal: within 1.5x);
// - the companion window's frame with the same equipped item hovered: no
//   tooltip rebuilt after the first frame (builds/iter is 0).
#include "bench/support/CountingAllocator.h"
#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/UIIds.h"
#include "ui/game/C2UI_Inventory.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "ui/windows/battle/CBattleSkillsPopup.h"
#include "ui/windows/battle/CBattleUpperLeftWindow.h"
#include "ui/windows/mouse/CBattleCompanionWindow_Win.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{
constexpr uint32_t kCompanionBenchUsers = 4;
constexpr int32_t kCompanionBenchPageItems = 20;

class CCompanionBenchUnit : public CCompanion
{
public:
    explicit CCompanionBenchUnit(CBattleFixture& battle)
        : CCompanion(CHeroProperties(), battle.SoldierType(u"BenchCompanion", true))
    {
        m_OwnUnitProperties.iscompanion = true;
    }
};

SArtifactProperties* CompanionBenchDefine(CArtifactPropertiesMap& definitions, const char16_t* name,
                                          EARTIFACT_TYPE type, EArtifactSubType subType, int32_t width,
                                          int32_t height)
{
    SArtifactProperties* definition = definitions.CreateDefinition(C2String(name));
    definition->type = type;
    definition->subType = subType;
    definition->properties.Set(ARTIFACT_PROPERTY_SIZEX, width);
    definition->properties.Set(ARTIFACT_PROPERTY_SIZEY, height);
    return definition;
}

// A battle with the local hero and its companion, four other users with
// heroes on the map, a profile, the portraits (7), the companion window (26)
// and the item and skill popups it uses.
struct SCompanionBenchWorld
{
    SCompanionBenchWorld()
    {
        C2ConstArray::RegisterGameConstants();
        definitions = new CArtifactPropertiesMap();
        CompanionBenchDefine(*definitions, u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1);
        CompanionBenchDefine(*definitions, u"Sword", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_SWORD, 1, 3);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = battle.UseProfile();
        CPlayer* own = battle.AddPlayer();
        hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        companion = new CCompanionBenchUnit(battle);
        battle.PlaceHero(companion, own, D3DXVECTOR3(150.0f, 100.0f, 0.0f));
        companion->AttachToOwner(hero->id);
        battle.BecomeRealmUser(hero, companion);
        for (uint32_t id = 2; id < 2 + kCompanionBenchUsers; ++id)
        {
            CHero* other = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(100.0f + 50.0f * id, 300.0f, 0.0f));
            SUser& user = battle.Control()->GetUsers()[id];
            user.m_UserId = id;
            user.m_Name = C2String(u"Peer");
            user.m_HeroId = static_cast<int32_t>(other->id);
            user.m_Ping = 40;
        }
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        battle.Core()->SetScreenSize(1600, 1080);
        ui = battle.UseUI();
        portraits = new CBattleUpperLeftWindow(ui, 7);
        window = new CBattleCompanionWindow_Win(ui, 26);
        for (uint32_t id = 61; id <= 63; ++id)
            new CBattlePropertyPopup(ui, id);
        new CBattleSkillsPopup(ui, 64);
    }
    SCompanionBenchWorld(const SCompanionBenchWorld&) = delete;
    SCompanionBenchWorld& operator=(const SCompanionBenchWorld&) = delete;

    // An item in the companion's inventory on the page, equipped into the slot unless it is 12.
    CArtifact* CompanionItem(const char16_t* name, int32_t slot, int32_t page = 1)
    {
        CArtifact* item = CArtifact::Create(definitions->FindByName(C2String(name))->id);
        item->isNew = false;
        SInventoryIndex place(page, -1);
        place.cell = profile->CompanionInventory.FindPlace(item, place, 0);
        profile->CompanionInventory.PlaceItem(place, item);
        if (slot != 12)
            companion->EquipItem(item, slot);
        return item;
    }
    // A sword and a ring worn, and a page of rings beside them.
    CArtifact* Equip()
    {
        CArtifact* sword = CompanionItem(u"Sword", 0);
        CompanionItem(u"Ring", 10);
        for (int32_t n = 0; n < kCompanionBenchPageItems; ++n)
            CompanionItem(u"Ring", 12);
        return sword;
    }

    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CHero* hero = nullptr;
    CCompanionBenchUnit* companion = nullptr;
    C2UI* ui = nullptr;
    CBattleUpperLeftWindow* portraits = nullptr;
    CBattleCompanionWindow_Win* window = nullptr;
};

float CompanionBenchFraction(float value, int32_t maximum)
{
    return maximum > 0 ? std::clamp(value / static_cast<float>(maximum), 0.0f, 1.0f) : 0.0f;
}

void BM_CompanionPortraitsFrame(benchmark::State& state)
{
    SCompanionBenchWorld world;
    world.portraits->Update(16.0f, nullptr, nullptr);
    if (world.portraits->GetListedUsers().GetCount() != static_cast<int32_t>(kCompanionBenchUsers))
        state.SkipWithError("the portraits list no four users");
    bench::MeasureCountingAllocations(state, [&] { world.portraits->Update(16.0f, nullptr, nullptr); });
}
BENCHMARK(BM_CompanionPortraitsFrame)->Unit(benchmark::kMicrosecond);

// Reference: the values the frame reads, for the companion and each other
// user, and the fills of their bars set directly.
void BM_CompanionPortraitsReadAndFillReference(benchmark::State& state)
{
    SCompanionBenchWorld world;
    world.portraits->Update(16.0f, nullptr, nullptr);
    CBattleUpperLeftWindow* window = world.portraits;
    bench::MeasureCountingAllocations(state, [&] {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        CHero* hero = battle->GetLocalHero();
        auto* companion = dynamic_cast<CCompanion*>(hero->GetCompanion());
        const CSoldierAIBase* ai = companion->GetAIController();
        const int32_t level = companion->GetLevel();
        int64_t sum = companion->GetSkillPoints() + companion->GetAbilityPoints() + level +
                      companion->GetExperience() + companion->GetExperienceForLevel(level + 1) +
                      companion->GetErrandStartTime() + companion->GetBehaviour() +
                      static_cast<int64_t>(companion->GetRespawnTimer()) + (ai != nullptr ? ai->GetState() : 0);
        window->ElementAt(CBattleUpperLeftWindow::kHealthBar)
            ->SetProperty(UIProp::FractionBottom,
                          CompanionBenchFraction(companion->GetHealth(), companion->GetMaxHealth(false)), nullptr, 0);
        CClientGameControl* control = CMainCore::FindGameControl();
        CEntityManager* entities = CMainCore::FindEntityManager();
        uint32_t row = 0;
        for (const auto& [id, user] : control->GetUsers())
        {
            if (id == control->GetOwnUserId() || row >= kCompanionBenchUsers)
                continue;
            CHero* unit = entities->GetHero(static_cast<uint32_t>(user.m_HeroId));
            const int32_t unitLevel = unit->GetLevel();
            sum += unitLevel + unit->GetExperience() + unit->GetExperienceForLevel(30) +
                   unit->GetExperienceForLevel(unitLevel + 1) + unit->GetMaxMana() + unit->GetRage() +
                   unit->GetMaxRage() + user.m_Ping + static_cast<int64_t>(unit->GetMana());
            window->ElementAt(CBattleUpperLeftWindow::kFirstBar + row)
                ->SetProperty(UIProp::FractionBottom, CompanionBenchFraction(unit->GetHealth(), unit->GetMaxHealth(false)),
                              nullptr, 0);
            ++row;
        }
        benchmark::DoNotOptimize(sum);
    });
}
BENCHMARK(BM_CompanionPortraitsReadAndFillReference)->Unit(benchmark::kMicrosecond);

void BM_CompanionWindowValues(benchmark::State& state)
{
    SCompanionBenchWorld world;
    world.Equip();
    world.window->Show(false);
    world.window->SetTab(0);
    bench::MeasureCountingAllocations(state, [&] { world.window->UpdateValues(); });
}
BENCHMARK(BM_CompanionWindowValues)->Unit(benchmark::kMicrosecond);

// Reference: the two damage figures and the inventory page's refill.
void BM_CompanionWindowDpsAndPageReference(benchmark::State& state)
{
    SCompanionBenchWorld world;
    world.Equip();
    world.window->Show(false);
    world.window->SetTab(0);
    auto* grid = dynamic_cast<C2UI_Inventory*>(world.window->ElementAt(CBattleCompanionWindow_Win::kGrid));
    if (grid == nullptr)
        state.SkipWithError("no inventory grid");
    const A2Map<SInventoryIndex, CArtifact*>& items = world.profile->CompanionInventory.GetItems();
    bench::MeasureCountingAllocations(state, [&] {
        float dps = world.companion->GetActionDps(-1);
        dps += world.companion->GetActionDps(-2);
        benchmark::DoNotOptimize(dps);
        grid->SetItems(items, world.window->GetInventoryPage());
    });
}
BENCHMARK(BM_CompanionWindowDpsAndPageReference)->Unit(benchmark::kMicrosecond);

// The companion window's frame with its worn sword under the cursor: the
// item popup is filled on the first frame only.
void BM_CompanionWindowHoveredFrame(benchmark::State& state)
{
    SCompanionBenchWorld world;
    world.Equip();
    world.window->Show(false);
    world.window->SetTab(0);
    world.ui->SetFocus(world.window->ElementAt(CBattleCompanionWindow_Win::kFirstSlotIcon));
    world.window->Update(16.0f, nullptr, nullptr);
    auto* popup = dynamic_cast<CBattlePropertyPopup*>(world.ui->GetHandler(61));
    if (popup == nullptr || !popup->IsVisible())
        state.SkipWithError("no item popup shown");
    const int32_t builds = popup != nullptr ? popup->GetBuildCount() : 0;
    bench::MeasureCountingAllocations(state, [&] { world.window->Update(16.0f, nullptr, nullptr); });
    const int32_t rebuilt = popup != nullptr ? popup->GetBuildCount() - builds : 0;
    state.counters["builds/iter"] =
        benchmark::Counter(static_cast<double>(rebuilt) / static_cast<double>(state.iterations()));
    if (popup == nullptr || !popup->IsVisible())
        state.SkipWithError("the item popup closed");
}
BENCHMARK(BM_CompanionWindowHoveredFrame)->Unit(benchmark::kMicrosecond);
} // namespace
