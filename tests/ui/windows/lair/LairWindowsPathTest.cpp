// A player's way through the lair windows on the sample lair map, headless:
// a trap type is learned at the desk, the base generator is built, the
// learned trap is built in the net with a facing pointed out by the mouse and
// pulled down again, and after the hero's death the respawn window offers the
// way back and sends the choice to the realm. What the realm does with that
// choice is not built yet: the path ends at the record it receives.
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CLairTrapGrid.h"
#include "items/CTrapPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/UIHarness.h"
#include "tests/ui/windows/lair/LairWindowTexts.h"
#include "tests/world/WorldObjectTestSupport.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/windows/lair/CBattleLairGeneratorWindow.h"
#include "ui/windows/lair/CBattleRespawnWindow.h"
#include "ui/windows/lair/CBattleTrapLearnWindow.h"
#include "ui/windows/lair/CBattleTrapSlotsWindow.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/traps/CTrap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The sample map's two trap types under their own names (so the map's slot
// lists take them), made directional here so that a facing can be pointed out.
const char* const kLairPathTraps =
    "Trap\n{\nName=Spike_Pit\nResearchCost=200\nBuildToolCost=2\nCapacityCost=5\nTrapPositionType=floor\n}\n"
    "Trap\n{\nName=bog_snare\nResearchCost=350\nBuildToolCost=3\nCapacityCost=5\nTrapPositionType=floor\n"
    "Directional=1\nShowDirOnGUI=1\n}\n";
const uint32_t kLairPathSnare = HashName(u"bog_snare");
const uint32_t kLairPathSpikes = HashName(u"spike_pit");
constexpr int32_t kLairPathHeroDied = 15;

// The blocks the local realm received as EVENT records.
std::vector<std::vector<uint8_t>>& LairPathEvents()
{
    static std::vector<std::vector<uint8_t>> events;
    return events;
}
void LairPathEventProbe(CRealmControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    LairPathEvents().emplace_back(block, block + length);
}

class LairWindowsPath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CEventHandler::ClearAll();
        LairPathEvents().clear();
        savedBase = GetBaseDirectory();
        GetBaseDirectory() = worldtest::SampleDataFolder();
        C2ConstArray::RegisterGameConstants();
        battle = std::make_unique<CBattleFixture>();
        harness = std::make_unique<UIHarness>();
        CMainCore* core = battle->Core();

        items = new CArtifactPropertiesMap();
        SArtifactProperties* part = items->CreateDefinition(C2String(u"Machine_part"));
        part->type = ARTIFACT_TYPE_COMPONENT;
        part->subType = ARTIFACT_SUBTYPE_COMPONENT;
        part->properties.Set(ARTIFACT_PROPERTY_SIZEX, 1);
        part->properties.Set(ARTIFACT_PROPERTY_SIZEY, 1);
        part->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 50);
        core->SetArtifactPropertiesMap(items);
        core->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        folder.WriteFile("traps.cfg", kLairPathTraps);
        auto* types = new CTrapPropertiesMap(folder.GamePath(u"traps.cfg"));
        types->Load();
        core->SetTrapPropertiesMap(types);

        profile = new CCharacterProfile();
        core->SetProfile(profile);
        state = new C2GameStateData();
        profile->SetGameState(state);
        state->difficulty = 1;
        state->gold = 1000;
        // The hero stands in its own lair: the profile reads the sample map as the lair's.
        state->lair.lairMapName = C2String(u"Map\\HeroLair");
        profile->CurrentMapPath = state->lair.lairMapName;
        C2MapData* lair = profile->GetLairMapDescription();
        ASSERT_NE(lair, nullptr);
        battle->Battle()->SetMapDescription(lair);

        CPlayer* own = battle->AddPlayer();
        battle->SetLocalPlayer(own);
        hero = battle->AddHero(own, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
        control = battle->PlayAsLocalUser(hero);
        // The single-player game: its own host and its own realm.
        realm = battle->BecomeRealmMaster({1});
        control->CreateServerControl();
        realm->GetMessageTable().Set(EGCM_EVENT, 12, GAME_MESSAGE_FROM_ANYONE, LairPathEventProbe);

        grid = profile->LairTrapGrid;
        grid->LoadFrom(*state);
        grid->RestoreTraps(); // the map's trap built in advance, as the level's start places it

        learn = new CBattleTrapLearnWindow(&harness->UI(), 43);
        slots = new CBattleTrapSlotsWindow(&harness->UI(), 42);
        generator = new CBattleLairGeneratorWindow(&harness->UI(), 41);
        respawn = new CBattleRespawnWindow(&harness->UI(), 60);
        for (C2Window* window : {static_cast<C2Window*>(learn), static_cast<C2Window*>(slots),
                                 static_cast<C2Window*>(generator), static_cast<C2Window*>(respawn)})
            battle->Battle()->AddWindow(window);
    }

    void TearDown() override
    {
        harness.reset();
        battle.reset();
        CEventHandler::ClearAll();
        GetBaseDirectory() = savedBase;
        LairPathEvents().clear();
    }

    void Click(C2Window* window, uint32_t control, EUIMsgType type = UIMSG_LEFT_CLICK)
    {
        ASSERT_TRUE(harness->Send(window, control, type)) << window->GetWindowId() << " " << control;
    }
    std::u16string TextOf(C2Window* window, uint32_t control) const
    {
        C2UIElement* element = harness->Element(window, control);
        const char16_t* text = element != nullptr ? element->GetText() : nullptr;
        return text != nullptr ? text : u"";
    }
    bool Enabled(C2Window* window, uint32_t control) const
    {
        C2UIElement* element = harness->Element(window, control);
        return element != nullptr && element->IsEnabled();
    }
    void GiveParts(int32_t count)
    {
        CArtifact* item = CArtifact::Create(items->FindByName(C2String(u"Machine_part"))->id);
        ASSERT_NE(item, nullptr);
        item->stackCount = count;
        ASSERT_TRUE(profile->HeroInventory.AddItem(item, SInventoryIndex(), false, false, false, false));
    }
    int32_t Parts() const { return profile->HeroInventory.CountItemsOfType(HashName(u"Machine_part")); }
    // The lair grid's trap in a cell; 0 for none.
    uint32_t TrapAt(const CLairTrapGrid::Cell& cell) const
    {
        for (const auto& [id, at] : grid->GetTrapCells())
            if (at == cell)
                return id;
        return 0;
    }
    // The slots window's icon of a free emplacement; -1 when the plan shows none there.
    int32_t EmplacementOf(const CLairTrapGrid::Cell& cell) const
    {
        const auto& list = slots->GetEmplacements();
        for (int32_t k = 0; k < list.GetCount(); ++k)
            if (list[k] == cell)
                return k;
        return -1;
    }
    // The mouse at an offset from the facing anchor, in layout pixels, then one frame of the window.
    void PointAt(int32_t dx, int32_t dy)
    {
        float x = static_cast<float>(slots->GetAnchor().x + dx);
        float y = static_cast<float>(slots->GetAnchor().y + dy);
        C2UI::LayoutToScreen(x, y, 17);
        harness->SendMouseState(x + slots->GetScreenX(), y + slots->GetScreenY());
        slots->Update(16.0f, nullptr, nullptr);
    }

    C2String savedBase;
    TempFolder folder;
    std::unique_ptr<CBattleFixture> battle;
    std::unique_ptr<UIHarness> harness;
    CArtifactPropertiesMap* items = nullptr;
    CCharacterProfile* profile = nullptr;
    C2GameStateData* state = nullptr;
    CHero* hero = nullptr;
    CClientGameControl* control = nullptr;
    CRealmControl* realm = nullptr;
    CLairTrapGrid* grid = nullptr;
    CBattleTrapLearnWindow* learn = nullptr;
    CBattleTrapSlotsWindow* slots = nullptr;
    CBattleLairGeneratorWindow* generator = nullptr;
    CBattleRespawnWindow* respawn = nullptr;
};
} // namespace

TEST_F(LairWindowsPath, LearnPowerBuildFacePullDownThenComeBackFromDeath)
{
    ASSERT_EQ(grid->GetTrapCells().GetCount(), 1) << "the map's spike pit stands from the start";
    const uint32_t advance = TrapAt({3, 4});
    ASSERT_NE(advance, 0u);
    GiveParts(5);

    // The desk: the snare is picked and learned for its research cost.
    learn->Show(false);
    ASSERT_TRUE(learn->IsVisible());
    const A2Array<uint32_t>& offers = learn->GetOfferList();
    const int32_t snare = offers.Find(kLairPathSnare);
    ASSERT_GE(snare, 0);
    ASSERT_GE(offers.Find(kLairPathSpikes), 0) << "a trap standing on the map is not learned by that";
    Click(learn, CBattleTrapLearnWindow::kFirstIcon + static_cast<uint32_t>(snare));
    EXPECT_EQ(learn->GetSelected(), snare);
    Click(learn, CBattleTrapLearnWindow::kLearn);
    EXPECT_TRUE(state->knownTraps.Contains(kLairPathSnare));
    EXPECT_FALSE(state->knownTraps.Contains(kLairPathSpikes));
    EXPECT_EQ(state->gold, 650);
    EXPECT_EQ(TextOf(learn, CBattleTrapLearnWindow::kGold), u"650");
    Click(learn, CBattleTrapLearnWindow::kClose);
    EXPECT_FALSE(learn->IsVisible());

    // The generator room: the base generator gives the lair its capacity.
    generator->Show(false);
    ASSERT_TRUE(generator->IsVisible());
    Click(generator, CBattleLairGeneratorWindow::kFirstUpgrade);
    EXPECT_EQ(generator->GetSelectedUpgrade(), 0);
    ASSERT_TRUE(Enabled(generator, CBattleLairGeneratorWindow::kBuild));
    Click(generator, CBattleLairGeneratorWindow::kBuild);
    EXPECT_TRUE(profile->HasGenerator(0));
    EXPECT_EQ(state->gold, 650) << "the base generator is free";
    EXPECT_EQ(TextOf(generator, CBattleLairGeneratorWindow::kCapacity), u"5 / 30") << "the spike pit takes 5";
    EXPECT_FALSE(Enabled(generator, CBattleLairGeneratorWindow::kBuild));
    Click(generator, CBattleLairGeneratorWindow::kClose);

    // The plan: the snare's free slots of the map, one of them chosen and its facing pointed out.
    slots->Show(false);
    ASSERT_TRUE(slots->IsVisible());
    EXPECT_EQ(TextOf(slots, CBattleTrapSlotsWindow::kCapacity), u"5/30");
    EXPECT_EQ(TextOf(slots, CBattleTrapSlotsWindow::kParts), u"5");
    EXPECT_EQ(slots->GetBuiltTraps().GetCount(), 1);
    Click(slots, CBattleTrapSlotsWindow::kRowFrame);
    ASSERT_EQ(slots->GetSelectedType(), 0);
    ASSERT_EQ(slots->GetEmplacements().GetCount(), 2);
    const int32_t k = EmplacementOf({9, 9}); // the map lets it face right or left
    ASSERT_GE(k, 0);
    Click(slots, CBattleTrapSlotsWindow::kFirstMapIcon + static_cast<uint32_t>(k));
    const std::vector<int32_t> allowed(slots->GetAllowedDirections().begin(), slots->GetAllowedDirections().end());
    EXPECT_EQ(allowed, (std::vector<int32_t>{2, 8}));
    Click(slots, CBattleTrapSlotsWindow::kClickArea);
    EXPECT_EQ(grid->GetTrapCells().GetCount(), 1) << "no facing pointed out yet: nothing is built";
    struct SPoint
    {
        int32_t dx, dy;
        int32_t chosen;
        const char* what;
    };
    const SPoint points[] = {
        {-30, 10, 8, "left"},
        {5, -40, 8, "up is not allowed here: the choice stays"},
        {30, 30, 2, "a tie goes to the horizontal"},
        {-40, 0, 8, "left again"},
    };
    for (const SPoint& p : points)
    {
        PointAt(p.dx, p.dy);
        EXPECT_EQ(slots->GetChosenDirection(), p.chosen) << p.what;
    }
    Click(slots, CBattleTrapSlotsWindow::kClickArea);
    const uint32_t built = TrapAt({9, 9});
    ASSERT_NE(built, 0u);
    CTrap* trap = battle->Entities()->GetTrap(built);
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->GetTrapTypeId(), kLairPathSnare);
    EXPECT_EQ(trap->GetFacingDirection(), 8);
    EXPECT_EQ(Parts(), 2);
    slots->Update(16.0f, nullptr, nullptr);
    ASSERT_EQ(slots->GetBuiltTraps().GetCount(), 2);
    EXPECT_EQ(EmplacementOf({9, 9}), -1) << "the taken slot is no longer offered";
    EXPECT_EQ(TextOf(slots, CBattleTrapSlotsWindow::kCapacity), u"10/30");

    // Pulled down with a right click on its icon: the parts come back, the map's own trap stays.
    const int32_t t = slots->GetBuiltTraps().Find(built);
    ASSERT_GE(t, 0);
    Click(slots,
          CBattleTrapSlotsWindow::kFirstMapIcon + static_cast<uint32_t>(slots->GetEmplacements().GetCount() + t),
          UIMSG_RIGHT_CLICK);
    EXPECT_EQ(battle->Entities()->GetTrap(built), nullptr);
    EXPECT_FALSE(grid->IsCellTaken({9, 9}));
    EXPECT_EQ(Parts(), 5);
    EXPECT_NE(battle->Entities()->GetTrap(advance), nullptr);
    slots->Update(16.0f, nullptr, nullptr);
    EXPECT_EQ(slots->GetBuiltTraps().GetCount(), 1);
    EXPECT_EQ(TextOf(slots, CBattleTrapSlotsWindow::kCapacity), u"5/30");
    Click(slots, CBattleTrapSlotsWindow::kPlanClose);
    EXPECT_FALSE(slots->IsVisible());

    // The hero falls in its lair: the way back to it is offered and chosen.
    CLairWindowTexts texts("<battle><gui><respawnwindow><respawn_town><eng>Back to %s</eng></respawn_town>"
                           "</respawnwindow><map><herolair><name><eng>The Lair</eng></name></herolair></map>"
                           "</gui></battle>");
    ASSERT_TRUE(profile->IsInLair());
    CEventHandler::RaiseEvent(static_cast<E2Event>(kLairPathHeroDied), hero->id, nullptr);
    ASSERT_TRUE(respawn->IsVisible());
    const uint32_t town = CBattleRespawnWindow::ButtonOf(CBattleRespawnWindow::kOptionTown);
    const uint32_t first = CBattleRespawnWindow::kFirstOptionControl +
                           CBattleRespawnWindow::kOptionTown * CBattleRespawnWindow::kOptionControls;
    EXPECT_TRUE(Enabled(respawn, town));
    EXPECT_EQ(TextOf(respawn, first + CBattleRespawnWindow::kOptionTitle), u"Back to The Lair");
    EXPECT_EQ(TextOf(respawn, first + CBattleRespawnWindow::kOptionPrice), u"0");
    EXPECT_EQ(TextOf(respawn, CBattleRespawnWindow::kGold), u"650");
    LairPathEvents().clear();
    Click(respawn, town);
    EXPECT_FALSE(respawn->IsVisible());
    EXPECT_EQ(state->gold, 650) << "the town's price is nothing";
    // EVENT, user 1, kind 1 (the respawn choice), option 2 (the town).
    ASSERT_EQ(LairPathEvents().size(), 1u);
    const std::vector<uint8_t> expected{0x99, 0x02, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00};
    EXPECT_EQ(LairPathEvents()[0], expected);
}
