// The lair trap grid on one machine that masters its realm: placement rules,
// costs, facings, traps built in advance, the damage bonus and the stored
// cells.
#include "foundation/C2ConstArray.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CTerrainGameObject.h"
#include "tests/items/traps/LairGridFixture.h"

#include <cfloat>
#include <climits>
#include <vector>

using lair_grid_test::kBlade;
using lair_grid_test::kPost;
using lair_grid_test::kSpike;

class LairGrid : public LairGridFixture
{
protected:
    // The two fixtures derived from this one do not override it, so their tests start as master of
    // the realm too.
    void SetUp() override
    {
        LairGridFixture::SetUp();
        BecomeRealmMaster({1});
    }
};

TEST_F(LairGrid, TheCheatSkipsTheCostChecksButNotThePlacementNorTheCost)
{
    EXPECT_FALSE(grid->CanBuildTrap(kBlade)) << "no machine parts";
    // The switch is static state that outlives this test, so the last line sets it back to 0.
    C2ConstArray::SetInt(ConstId::CHEAT_TRAPS_ON, 1);
    EXPECT_TRUE(grid->CanBuildTrap(kBlade));
    // Under the cheat even a type that has no definition passes this check.
    EXPECT_TRUE(grid->CanBuildTrap(HashName(u"unknown")));
    // Facings are the single bits 1, 2, 4 and 8, so a set of allowed facings fits in one mask.
    EXPECT_FALSE(grid->CanPlaceTrap(kBlade, Cell(5, 5), 2, nullptr)) << "the slot allows 1 and 4 only";
    EXPECT_FALSE(grid->CanPlaceTrap(kPost, Cell(5, 5), 1, nullptr)) << "no slots for the type";
    EXPECT_FALSE(grid->CanPlaceTrap(kBlade, Cell(10, 5), 1, nullptr)) << "no slot in the cell";

    GiveItems(u"Machine_part", 3);
    // A blade costs two machine parts: 3 - 2 leaves 1.
    ASSERT_TRUE(grid->BuildTrap(kBlade, Cell(5, 5), 4, true));
    EXPECT_EQ(Parts(), 1) << "the build cost is still taken";
    const std::vector<Cell> taken(grid->GetTakenCells().begin(), grid->GetTakenCells().end());
    EXPECT_EQ(taken, (std::vector<Cell>{{5, 5}, {6, 5}})) << "the used slot (1, 0) facing 4";
    // One part is left for a trap that costs two. The cheat lets the build through, and the count
    // ends at 0 instead of going negative.
    ASSERT_TRUE(grid->BuildTrap(kBlade, Cell(2, 2), 1, true));
    EXPECT_EQ(Parts(), 0);
    C2ConstArray::SetInt(ConstId::CHEAT_TRAPS_ON, 0);
}

TEST_F(LairGrid, DirectionalTypesNeedTheSlotsDirectionAndOthersIgnoreIt)
{
    GiveItems(u"Machine_part", 10);
    struct Case
    {
        uint32_t type;
        Cell cell;
        int32_t direction;
        bool placeable;
    };
    // The blade may face 1 or 4 at (5, 5) and has no facing at (0, 0). The spike passes with 1 and
    // 8 although its slot there lists only 2, as the masks below show.
    const Case cases[] = {
        {kBlade, {5, 5}, 1, true},  {kBlade, {5, 5}, 4, true}, {kBlade, {5, 5}, 2, false},
        {kBlade, {0, 0}, 1, false}, {kSpike, {5, 5}, 1, true}, {kSpike, {5, 5}, 8, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid->CanPlaceTrap(c.type, c.cell, c.direction, nullptr), c.placeable) << &c - cases;

    struct Allowed
    {
        uint32_t type;
        Cell cell;
        // One bit per facing: 5 is 1 + 4, so the call must return 2.
        uint8_t mask;
    };
    const Allowed emptyGrid[] = {{kBlade, {5, 5}, 5}, {kBlade, {0, 0}, 0}, {kSpike, {5, 5}, 2}, {kPost, {5, 5}, 0}};
    for (const Allowed& c : emptyGrid)
    {
        // Starting from 0xFF shows that the mask is overwritten even when no facing is allowed and
        // 0 is returned.
        uint8_t mask = 0xFF;
        EXPECT_EQ(grid->GetAllowedDirections(c.type, c.cell, mask), __builtin_popcount(c.mask)) << &c - emptyGrid;
        EXPECT_EQ(mask, c.mask) << "the slot's own mask while no cell is taken, " << &c - emptyGrid;
    }
    // Cell (9, 9) has nothing to do with (5, 5), yet taking it changes the answer there from mask
    // 2 to 15. The grid switches from the slot's own mask to trying each facing as soon as it
    // holds a taken cell.
    ASSERT_TRUE(grid->BuildTrap(kSpike, Cell(9, 9), 2, true));
    uint8_t mask = 0;
    EXPECT_EQ(grid->GetAllowedDirections(kSpike, Cell(5, 5), mask), 4);
    EXPECT_EQ(mask, 15) << "once a cell is taken each facing is tried";
    // This asks whether at least one facing would do. The blade has none at (0, 0), where its mask
    // is 0.
    EXPECT_TRUE(grid->CanBuildTrapAt(kBlade, Cell(5, 5)));
    EXPECT_FALSE(grid->CanBuildTrapAt(kBlade, Cell(0, 0)));
}

TEST_F(LairGrid, ARefusedPlaceLeavesTheCallersListAsItWas)
{
    // The cells fit, but without machine parts the trap cannot be paid for.
    CLairTrapGrid::UsedCells used;
    // An entry from the caller has to survive both the refusal and the later success.
    used.Add(std::make_pair(Cell(1, 1), TRAP_POSITION_COLUMN));
    EXPECT_FALSE(grid->CanPlaceTrap(kBlade, Cell(5, 5), 1, &used));
    ASSERT_EQ(used.GetCount(), 1);
    EXPECT_EQ(used[0].first, Cell(1, 1));
    GiveItems(u"Machine_part", 10);
    EXPECT_TRUE(grid->CanPlaceTrap(kBlade, Cell(5, 5), 1, &used));
    // Success appends to the list: the caller's entry plus the one slot the blade uses when facing
    // 1.
    EXPECT_EQ(used.GetCount(), 2);
}

TEST_F(LairGrid, AUsedSlotOnATakenCellFailsThePlacement)
{
    GiveItems(u"Machine_part", 10);
    // A blade at (5, 5) facing 4 also needs (6, 5), which this spike occupies.
    ASSERT_TRUE(grid->BuildTrap(kSpike, Cell(6, 5), 2, true));
    EXPECT_FALSE(grid->CanPlaceTrap(kBlade, Cell(5, 5), 4, nullptr)) << "(6, 5) is taken";
    EXPECT_FALSE(grid->BuildTrap(kBlade, Cell(5, 5), 4, true));
    EXPECT_FALSE(grid->CanPlaceTrap(kBlade, Cell(6, 5), 1, nullptr)) << "the trap's own cell is taken";
    CLairTrapGrid::UsedCells used;
    EXPECT_TRUE(grid->CanPlaceTrap(kBlade, Cell(5, 5), 1, &used));
    ASSERT_EQ(used.GetCount(), 1);
    // Facing 1 turns the used slot (1, 0) into (-1, 0), so the blade reaches to (4, 5) and avoids
    // the spike.
    EXPECT_EQ(used[0].first, Cell(4, 5));
    EXPECT_EQ(used[0].second, TRAP_POSITION_COLUMN);
    EXPECT_TRUE(grid->CanPlaceTrap(kBlade, Cell(9, 5), 4, nullptr)) << "(10, 5) lies outside the slots: allowed";
    // Only the spike was paid for, 10 - 1. Neither the queries nor the refused build took any
    // parts.
    EXPECT_EQ(Parts(), 9);
}

TEST_F(LairGrid, DirectionZeroTakesTheFirstAllowedFacingOrFacesOne)
{
    GiveItems(u"Machine_part", 10);
    // The blade has no allowed facing at (0, 0), so direction 0 falls back to 1. With the last
    // argument true the same cell would be refused.
    ASSERT_TRUE(grid->BuildTrap(kBlade, Cell(0, 0), 0, false)) << "not a request: nothing is checked";
    EXPECT_EQ(lair_grid_test::g_facing[TrapAt(Cell(0, 0))], 1);
    EXPECT_EQ(Parts(), 10) << "a build that is no request charges nobody";
    ASSERT_TRUE(grid->BuildTrap(kSpike, Cell(3, 3), 0, true));
    EXPECT_EQ(lair_grid_test::g_facing[TrapAt(Cell(3, 3))], 1) << "every facing is allowed; 1 is the lowest";
}

TEST_F(LairGrid, DestroyingFreesTheCellsAndRefundsTheLocalUser)
{
    GiveItems(u"Machine_part", 2);
    ASSERT_TRUE(grid->BuildTrap(kBlade, Cell(5, 5), 4, true));
    // The id has to be read before the trap is destroyed, because the cell no longer leads to it
    // afterwards.
    const uint32_t id = TrapAt(Cell(5, 5));
    ASSERT_NE(id, 0u);
    EXPECT_EQ(Parts(), 0);
    EXPECT_EQ(grid->GetUsedTrapCapacity(), 5);
    CLairTrapGrid::UsedCells used;
    grid->GetUsedCellsOfTrap(core->GetEntityManager()->GetTrap(id), used);
    // The list has two entries for this blade, matching the two cells it takes. CanPlaceTrap adds
    // just one, the used slot.
    EXPECT_EQ(used.GetCount(), 2);

    EXPECT_TRUE(grid->DestroyTrap(id, false, true));
    EXPECT_EQ(Parts(), 2);
    EXPECT_TRUE(grid->GetTakenCells().IsEmpty());
    EXPECT_TRUE(grid->GetTrapCells().IsEmpty());
    EXPECT_EQ(core->GetEntityManager()->GetTrap(id), nullptr);
    EXPECT_FALSE(grid->DestroyTrap(id, false, true)) << "gone";
    // The failed second destroy must not refund again, or one trap would pay back twice.
    EXPECT_EQ(Parts(), 2);

    ASSERT_TRUE(grid->BuildTrap(kSpike, Cell(1, 1), 2, true));
    EXPECT_EQ(Parts(), 1);
    // With a single trap standing, the random choice can only hit the spike. Its one part is
    // refunded as in a normal destroy.
    EXPECT_TRUE(grid->DestroyRandomTrap());
    EXPECT_EQ(Parts(), 2);
    EXPECT_TRUE(grid->GetTrapCells().IsEmpty());
    EXPECT_FALSE(grid->DestroyRandomTrap()) << "no trap left";
}

// The used capacity is kept between questions: every build and destroy,
// through the grid or the entity manager, must show in the next answer.
TEST_F(LairGrid, BuildingAndDestroyingChangeTheKeptCapacity)
{
    // Six blades cost 12 of these 20 parts, so capacity is what runs out first, at 6 * 5 = 30.
    GiveItems(u"Machine_part", 20);
    EXPECT_EQ(grid->GetUsedTrapCapacity(), 0);
    std::vector<uint32_t> built;
    // Facing 4, a blade in row y takes (1, y) and (2, y), so the six rows do not get in each
    // other's way.
    for (int32_t y = 1; y <= 6; ++y)
    {
        ASSERT_TRUE(grid->CanPlaceTrap(kBlade, Cell(1, y), 4, nullptr)) << y;
        ASSERT_TRUE(grid->BuildTrap(kBlade, Cell(1, y), 4, true)) << y;
        built.push_back(TrapAt(Cell(1, y)));
        EXPECT_EQ(grid->GetUsedTrapCapacity(), 5 * y);
    }
    EXPECT_EQ(profile->GetFreeLairCapacity(), 0);
    // Row 8 is free and 8 parts remain, so the full capacity alone causes this refusal.
    EXPECT_FALSE(grid->CanPlaceTrap(kBlade, Cell(1, 8), 4, nullptr)) << "30 of 30 used";

    ASSERT_TRUE(grid->DestroyTrap(built[0], false, true));
    EXPECT_EQ(grid->GetUsedTrapCapacity(), 25);
    EXPECT_TRUE(grid->CanPlaceTrap(kBlade, Cell(1, 8), 4, nullptr)) << "the destroy freed 5";

    core->GetEntityManager()->DeleteTrap(built[1]);
    EXPECT_EQ(grid->GetUsedTrapCapacity(), 20) << "a trap gone without the grid counts too";
    // This trap has no cell in the grid and still counts, so the capacity follows the entity
    // manager's traps and not the taken cells.
    ASSERT_NE(core->GetEntityManager()->CreateTrap(kBlade), nullptr);
    EXPECT_EQ(grid->GetUsedTrapCapacity(), 25);

    // Fresh trap types: the kept answer is counted again from their costs.
    folder.WriteFile("cheap.cfg", "A\n{\nName=Blade\nCapacityCost=1\n}\n");
    // The new types are loaded before they are handed over, so the recount finds the changed cost.
    auto* cheap = new CTrapPropertiesMap(folder.GamePath(u"cheap.cfg"));
    cheap->Load();
    core->SetTrapPropertiesMap(cheap);
    // Five traps are left, six built less two removed plus one created, and each now costs 1
    // instead of 5.
    EXPECT_EQ(grid->GetUsedTrapCapacity(), 5);
}

class LairGridAdvance : public LairGrid
{
protected:
    // Puts the record without a slot between two usable ones, so refusing it must not stop the
    // rest of the list from being built.
    void ShapeMap(C2MapData& map) override
    {
        C2BuiltTrapData spike;
        spike.type = kSpike;
        spike.slot = SMapCell{3, 3};
        spike.dir = 2;
        map.BuiltTrap.Add(spike);
        C2BuiltTrapData nowhere;
        nowhere.type = kSpike; // a record without a slot keeps the unset cell
        map.BuiltTrap.Add(nowhere);
        C2BuiltTrapData blade;
        blade.type = kBlade;
        blade.slot = SMapCell{4, 4};
        blade.dir = 4;
        map.BuiltTrap.Add(blade);
    }
};

TEST_F(LairGridAdvance, RestoreTrapsBuildsTheAdvanceListOnceAndMarksItDone)
{
    // The player has no machine parts here. The builds succeed because they are no requests and
    // charge nothing.
    grid->RestoreTraps();
    EXPECT_EQ(grid->GetTrapCells().GetCount(), 2) << "the record without a slot is refused";
    EXPECT_NE(TrapAt(Cell(3, 3)), 0u);
    EXPECT_NE(TrapAt(Cell(4, 4)), 0u);
    EXPECT_EQ(lair_grid_test::g_facing[TrapAt(Cell(4, 4))], 4);
    // (5, 4) is the blade's used slot (1, 0) at facing 4, counted from (4, 4).
    EXPECT_TRUE(grid->IsCellTaken(Cell(5, 4))) << "a build that is no request takes its further cells too";
    EXPECT_TRUE(battle->GetMapDescription()->BuiltTrap.IsEmpty());
    EXPECT_TRUE(battle->GetMapDescription()->BuiltTrapsDone);
    EXPECT_EQ(Parts(), 0);
    // The first call emptied the list and set the done flag, so a second one must add no traps.
    grid->RestoreTraps();
    EXPECT_EQ(grid->GetTrapCells().GetCount(), 2);
    EXPECT_EQ(core->GetEntityManager()->m_Traps.GetCount(), 2);
}

TEST_F(LairGrid, TheDamageBonusComparesTheDifficultyWithTwenty)
{
    struct Case
    {
        int32_t difficulty;
        float bonus;
    };
    // The bonus is a step and not a slope: 19 gives nothing, 20 gives 0.33, and INT_MAX gives no
    // more than that.
    for (const Case& c : {Case{2, 0.0f}, Case{4, 0.0f}, Case{19, 0.0f}, Case{20, 0.33f}, Case{INT_MAX, 0.33f}})
    {
        // The same grid answers differently after each change, so it reads the difficulty on each
        // call and keeps no copy.
        state->difficulty = c.difficulty;
        EXPECT_EQ(grid->GetTrapDamageBonus(), c.bonus) << c.difficulty;
    }
}

TEST_F(LairGrid, CellsAreTurnedInSixtyFourBitsAndFarCellsRefused)
{
    struct Case
    {
        Cell cell;
        // Facing 4 adds the offset as it is and 1 negates it. Facing 2 adds (dy, -dx) and 8 adds
        // (-dy, dx), so from (5, 5) the offset (1, 2) leads to (7, 4) and (3, 6). A value that is
        // no facing, such as 9, succeeds and returns the cell itself.
        int32_t dx, dy, direction;
        bool ok;
        Cell expected;
    };
    // Results beyond this bound are refused: limit + 1 fails while limit - 1 passes. INT_MAX with
    // a zero offset fails as well, so the range holds without any step. Negating INT_MIN for
    // facing 1 does not fit in 32 bits, which is why the sum needs 64.
    const int32_t limit = 1 << 20;
    const Case cases[] = {
        {{5, 5}, 1, 2, 1, true, {4, 3}},
        {{5, 5}, 1, 2, 2, true, {7, 4}},
        {{5, 5}, 1, 2, 4, true, {6, 7}},
        {{5, 5}, 1, 2, 8, true, {3, 6}},
        {{5, 5}, 1, 2, 9, true, {5, 5}},
        {{limit, 0}, 1, 0, 4, false, {}},
        {{limit, 0}, 1, 0, 1, true, {limit - 1, 0}},
        {{INT_MAX, 0}, 0, 0, 4, false, {}},
        {{0, 0}, INT_MAX, INT_MAX, 2, false, {}},
        {{0, 0}, INT_MIN, 0, 1, false, {}},
    };
    for (const Case& c : cases)
    {
        Cell out(-7, -7);
        EXPECT_EQ(CLairTrapGrid::TurnCell(c.cell, c.dx, c.dy, c.direction, out), c.ok) << &c - cases;
        // After a refusal only the return value counts, and the output cell is not compared.
        if (c.ok)
        {
            EXPECT_EQ(out, c.expected) << &c - cases;
        }
    }
    GiveItems(u"Machine_part", 5);
    // A build that is no request skips the placement rules, but the range of the cell is still
    // checked.
    EXPECT_FALSE(grid->BuildTrap(kSpike, Cell(INT_MAX, 0), 2, false));
    EXPECT_TRUE(grid->GetTrapCells().IsEmpty());
}

TEST_F(LairGrid, SavedCellsComeBackSortedAndFarCellsAreDropped)
{
    GiveItems(u"Machine_part", 5);
    ASSERT_TRUE(grid->BuildTrap(kBlade, Cell(5, 5), 1, true));
    ASSERT_TRUE(grid->BuildTrap(kSpike, Cell(1, 2), 2, true));
    C2GameStateData saved;
    grid->SaveTo(saved);
    // The blade takes (5, 5) and (4, 5) and the spike takes (1, 2): three cells for two traps.
    ASSERT_EQ(saved.lairTrapCells.GetCount(), 3);
    EXPECT_EQ(saved.lairTrapsById.GetCount(), 2);

    CLairTrapGrid loaded;
    loaded.LoadFrom(saved);
    EXPECT_TRUE(loaded.GetTakenCells().Equals(grid->GetTakenCells()));
    EXPECT_EQ(loaded.GetTrapCells().GetCount(), 2);
    // 33 units per cell: cell (6, 5) lies at x = 6 * 33 = 198 and y = 5 * 33 = 165.
    EXPECT_EQ(loaded.GetCellSize(), 33.0f);

    C2GameStateData hostile;
    // The list is unsorted, has (4, 1) twice and holds two cells beyond the range. Loading must
    // leave (1, 9) and (4, 1), sorted by x first.
    for (STrapCell cell : {STrapCell{4, 1}, STrapCell{INT_MAX, 0}, STrapCell{1, 9}, STrapCell{4, 1}, STrapCell{0, INT_MIN}})
        hostile.lairTrapCells.Add(cell);
    hostile.lairTrapsById.Set(7, STrapCell{INT_MAX - 1, 3});
    hostile.lairTrapsById.Set(8, STrapCell{4, 1});
    // The grid still holds the three cells of the first load. They must be gone afterwards,
    // because loading replaces the content and does not add to it.
    loaded.LoadFrom(hostile);
    const std::vector<Cell> taken(loaded.GetTakenCells().begin(), loaded.GetTakenCells().end());
    EXPECT_EQ(taken, (std::vector<Cell>{{1, 9}, {4, 1}}));
    EXPECT_EQ(loaded.GetTrapCells().GetCount(), 1);
    // Trap 7 is dropped for its far cell, while trap 8 stays.
    EXPECT_TRUE(loaded.GetTrapCells().Contains(8));
}

class LairGridModels : public LairGrid
{
protected:
    static constexpr uint32_t kPillar = 0xC0FFEEu;
    // Lists the pillar model among those that a used slot of the column kind hides.
    void ShapeMap(C2MapData& map) override { map.ModelToHideType[TRAP_POSITION_COLUMN].Add(kPillar); }

    // The whole part of x is added to the name hash, and the object is stored under the result.
    // Two pillars therefore need different whole x values, as 201 and 198 are here, or they would
    // share one key.
    CTerrainGameObject* AddPillar(float x, float y)
    {
        D3DXMATRIX placement;
        D3DXMatrixTranslation(&placement, x, y, 0.0f);
        auto* pillar = new CTerrainGameObject(0, kPillar, HashName(u"pillar") + static_cast<uint32_t>(x), 0,
                                              placement, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
        battle->GetGameObjectManager()->GetTerrainObjects().Set(pillar->GetNameHash(), pillar);
        return pillar;
    }
};

TEST_F(LairGridModels, AColumnUnderAUsedCellIsHiddenAndMovesTheTrapUntilItGoes)
{
    // Cell (6, 5) lies at (198, 165); its column stands a little off, the far one out of reach.
    CTerrainGameObject* near = AddPillar(201.0f, 163.0f);
    // This pillar is 15 units away from the cell's position, against 3 and 2 for the near one.
    CTerrainGameObject* far = AddPillar(198.0f, 180.0f);
    GiveItems(u"Machine_part", 2);
    ASSERT_TRUE(grid->BuildTrap(kBlade, Cell(5, 5), 4, true));
    const uint32_t id = TrapAt(Cell(5, 5));
    EXPECT_FALSE(near->IsVisible());
    EXPECT_TRUE(far->IsVisible());
    // The trap's own cell (5, 5) lies at (165, 165). The near column is off by 201 - 198 = 3 and
    // 163 - 165 = -2, and the trap is shifted by the same amount.
    EXPECT_EQ(lair_grid_test::g_position[id], D3DXVECTOR2(165.0f + 3.0f, 165.0f - 2.0f))
        << "the trap moves by the column's offset from its cell";

    D3DXVECTOR2 model;
    EXPECT_FALSE(grid->SetSpotModelVisible(D3DXVECTOR2(0, 0), TRAP_POSITION_COLUMN, model, true));
    // When no model is found the output position is set to FLT_MAX in x, so it cannot pass for a
    // real place.
    EXPECT_EQ(model, D3DXVECTOR2(FLT_MAX, 0.0f));
    EXPECT_FALSE(grid->SetSpotModelVisible(D3DXVECTOR2(201, 163), TRAP_POSITION_FLOOR, model, true))
        << "no models of that kind";

    ASSERT_TRUE(grid->DestroyTrap(id, false, true));
    EXPECT_TRUE(near->IsVisible()) << "shown again with the trap gone";
    // With true as the last argument this call hides the column, despite its name, and it does so
    // although no trap stands in the cell any more.
    grid->ShowTrapModels(kBlade, Cell(5, 5), 4, true);
    EXPECT_FALSE(near->IsVisible());
}
