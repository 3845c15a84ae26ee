// The lair trap grid under random sequences of builds and destroys (requests
// and announcements, from this machine's user and from others), random trap
// removals, lost generators, restores and store-and-load round trips, over a
// trap net read from random map text, on the realm master or on a client.
// After every step: the taken cells are sorted without duplicates and inside
// the net's limits; the grid's traps are exactly the entity manager's, and
// each trap's own cell is taken; a store and load gives the same cells back.
// A lost generator leaves a client's traps and campaign stream alone, and the
// master's traps within the capacity left unless none remain. A use after
// free or a double free stops the run under the sanitizers.
//
// Input: two bytes give the length of the map text that follows (bit 15 set:
// this machine is a client of the realm master, else the master); the rest is
// operations of six bytes (operation, type, cell x, cell y, direction,
// flags). Slot lists the text gives under trap types 0, 1 and 2 belong to the
// registry's three types. Trap units are set up by recording their facing,
// the trap unit's own set-up being another part's.
//
// The main core, its registries, the profile, the game control and the
// battle core are made once per process; each input empties what the last
// one filled, and the random streams start again.
#include "app/main/CMainCore.h"
#include "foundation/C2CfgLoader.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2QZPK.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/CEventHandler.h"
#include "foundation/CIDHolder.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CLairTrapGrid.h"
#include "items/CTrapPropertiesMap.h"
#include "platform/FileSystem.h"
#include "profile/character/CCharacterProfile.h"
#include "units/components/CComponentPool.h"
#include "units/registry/CEntityManager.h"
#include "units/traps/CTrap.h"

#include "FuzzTempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace
{
#define LairGridRequire(condition) LairGridRequireAt((condition), __LINE__)

void LairGridRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "lair_grid: the rule at line %d is broken\n", line);
    std::abort();
}

std::map<uint32_t, int32_t> g_lairGridFacing;

void LairGridSetUp(CTrap* trap, const D3DXVECTOR2&, int32_t direction, int32_t) { g_lairGridFacing[trap->id] = direction; }
int32_t LairGridFacing(CTrap* trap) { return g_lairGridFacing.count(trap->id) != 0 ? g_lairGridFacing[trap->id] : 9; }

void LairGridSink(void*, const uint8_t*, uint32_t, bool, int32_t) {}

const char kLairGridTraps[] = "A\n{\nName=Blade\nDirectional=1\nRequiredSlots=1|0(column);0|-1\nBuildToolCost=2\n"
                              "CapacityCost=5\nSkillAreaSlots=0|1;0|2\n}\n"
                              "B\n{\nName=Spike\nBuildToolCost=1\n}\n"
                              "C\n{\nName=Post\nHideModelOnPos=0\nTrapPositionType=floor\n}\n";

void LairGridCheck(const CLairTrapGrid& grid, CEntityManager& entities)
{
    const A2Array<CLairTrapGrid::Cell>& taken = grid.GetTakenCells();
    for (int32_t i = 0; i < taken.GetCount(); ++i)
    {
        LairGridRequire(i == 0 || taken[i - 1] < taken[i]);
        LairGridRequire(taken[i].first >= -CLairTrapGrid::kCellLimit && taken[i].first <= CLairTrapGrid::kCellLimit);
        LairGridRequire(taken[i].second >= -CLairTrapGrid::kCellLimit && taken[i].second <= CLairTrapGrid::kCellLimit);
    }
    LairGridRequire(grid.GetTrapCells().GetCount() == entities.m_Traps.GetCount());
    for (const auto& [id, cell] : grid.GetTrapCells())
    {
        LairGridRequire(entities.GetTrap(id) != nullptr);
        LairGridRequire(grid.IsCellTaken(cell));
    }
}

// What every input shares, made on the first input and kept.
struct SLairGridWorld
{
    SLairGridWorld()
    {
        C2ConstArray::RegisterGameConstants();
        CreateComponentPools();
        core = CMainCore::GetInstance(true);
        random = new C2RandomGenerator();
        core->SetRandomGenerator(random);
        auto* definitions = new CArtifactPropertiesMap();
        part = definitions->CreateDefinition(C2String(u"Machine_part"));
        part->type = ARTIFACT_TYPE_COMPONENT;
        part->subType = ARTIFACT_SUBTYPE_COMPONENT;
        part->properties.Set(ARTIFACT_PROPERTY_SIZEX, 1);
        part->properties.Set(ARTIFACT_PROPERTY_SIZEY, 1);
        part->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 20);
        core->SetArtifactPropertiesMap(definitions);
        core->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        const std::string path = FuzzTempFolder() + "/lair_traps.cfg";
        FuzzPutFile(path, reinterpret_cast<const uint8_t*>(kLairGridTraps), sizeof(kLairGridTraps) - 1);
        auto* traps = new CTrapPropertiesMap(C2String(platform::Utf8ToUtf16(path).c_str()));
        traps->Load();
        core->SetTrapPropertiesMap(traps);
        battle = new CGLBattleCore();
        core->SetBattleCore(battle);
        entities = new CEntityManager(nullptr);
        core->SetEntityManager(entities);
        profile = new CCharacterProfile();
        core->SetProfile(profile);
        state = new C2GameStateData();
        profile->SetGameState(state);
    }

    // The registry, the profile's bag and lair (generators 0 and 1 built:
    // capacity 60) emptied, a fresh grid, the role taken (the game control is
    // made again only when the role changes), the map given to the battle and
    // the streams at their start: the state of a new game, without making
    // the objects again.
    CLairTrapGrid* Reset(const C2MapData& map, bool client)
    {
        C2ConstArray::SetInt(ConstId::CHEAT_TRAPS_ON, 0);
        CEventHandler::ClearAll();
        profile->HeroInventory.Clear(false); // its items go with the registry
        entities->Clear();
        CIDHolder::ResetIdCounters();
        g_lairGridFacing.clear();
        random->Reset();
        for (int32_t slot = 0; slot < CCharacterProfile::kGeneratorSlotCount; ++slot)
            state->lair.generators.slots[slot].built = slot < 2;
        if (control == nullptr || client != isClient)
        {
            isClient = client;
            control = new CClientGameControl();
            core->SetGameControl(control);
            if (client)
            {
                control->SetOwnUserId(3);
                control->SetRealmMasterId(1);
            }
            else
            {
                control->SetOwnUserId(1);
                A2Array<uint32_t> users;
                users.Add(1);
                users.Add(2);
                users.Add(3);
                control->BecomeRealmMaster(u"Lair", users);
                control->GetLocalRealm()->SetSendSink(LairGridSink, nullptr);
            }
        }
        battle->SetMapDescription(&map);
        delete profile->LairTrapGrid;
        profile->LairTrapGrid = new CLairTrapGrid();
        CLairTrapGrid* grid = profile->LairTrapGrid;
        grid->SetTrapUnitOps({LairGridSetUp, LairGridFacing});
        grid->LoadFrom(*state);
        grid->Clear(); // the fresh state holds no traps of this entity manager
        return grid;
    }

    CMainCore* core = nullptr;
    C2RandomGenerator* random = nullptr;
    SArtifactProperties* part = nullptr;
    CGLBattleCore* battle = nullptr;
    CEntityManager* entities = nullptr;
    CCharacterProfile* profile = nullptr;
    C2GameStateData* state = nullptr;
    CClientGameControl* control = nullptr;
    bool isClient = false;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static SLairGridWorld world;
    const uint32_t header = data[0] | (data[1] << 8);
    const bool client = (header & 0x8000) != 0;
    const size_t textSize = std::min<size_t>(size - 2, header & 0x7FFF);
    const uint8_t* text = data + 2;
    const uint8_t* ops = text + textSize;
    const size_t opsSize = std::min<size_t>(size - 2 - textSize, 6 * 256);

    C2MapData map;
    ACfgMap keys;
    ParseKeyValueText(text, textSize, keys);
    if (!map.LoadFromCfgMap(C2String(u"Cfg\\Map\\Lair.cfg"), keys))
        return 0;
    const uint32_t typeIds[3] = {HashName(u"blade"), HashName(u"spike"), HashName(u"post")};
    for (uint32_t small = 0; small < 3; ++small)
    {
        if (const A2Array<C2TrapSlotData>* slots = map.trapslots.Find(small))
            map.trapslots[typeIds[small]] = *slots;
    }

    CLairTrapGrid* grid = world.Reset(map, client);
    CEntityManager* entities = world.entities;
    CCharacterProfile* profile = world.profile;
    const SArtifactProperties* part = world.part;

    for (size_t at = 0; at + 6 <= opsSize; at += 6)
    {
        const uint8_t op = ops[at] % 9;
        const uint32_t type = ops[at + 1] < 240 ? typeIds[ops[at + 1] % 3] : 0x1234u + ops[at + 1];
        // Mostly cells of a small net; now and then far cells and the unset slot.
        const int32_t x = ops[at + 2] < 250 ? static_cast<int32_t>(ops[at + 2] % 12) - 1
                                            : (ops[at + 2] & 1 ? 0x7FFFFFFF : -(1 << 20) - 1);
        const int32_t y = static_cast<int32_t>(ops[at + 3] % 12) - 1;
        const int32_t direction = ops[at + 4] % 10;
        const uint8_t flags = ops[at + 5];
        const uint32_t requester = (flags >> 2) % 4; // 0 and 1 are this machine's user
        switch (op)
        {
        case 0:
            grid->BuildTrap(type, CLairTrapGrid::Cell(x, y), direction, (flags & 1) != 0, requester);
            break;
        case 1:
        {
            uint32_t id = 0x4000u + ops[at + 2];
            if (!entities->m_Traps.IsEmpty() && (flags & 0x40) == 0)
            {
                int32_t pick = ops[at + 2] % entities->m_Traps.GetCount();
                for (const auto& entry : entities->m_Traps)
                    if (pick-- == 0)
                        id = entry.first;
            }
            grid->DestroyTrap(id, (flags & 1) != 0, (flags & 2) != 0, requester);
            break;
        }
        case 2:
            if ((flags & 0x80) != 0)
            {
                // A lost generator (0 to 2 give capacity), as the realm's own
                // request or as heard from the network.
                const int32_t slot = flags % 4;
                const int32_t traps = entities->m_Traps.GetCount();
                const uint32_t drawn = world.random->GetPosition(RG_CAMPAIGN);
                const bool lost = profile->DestroyGenerator(slot, (flags & 0x40) != 0);
                if (client)
                {
                    LairGridRequire(entities->m_Traps.GetCount() == traps);
                    LairGridRequire(world.random->GetPosition(RG_CAMPAIGN) == drawn);
                }
                else if (lost && slot <= 2)
                    LairGridRequire(profile->GetUsedLairCapacity() <= profile->GetLairCapacity() ||
                                    entities->m_Traps.IsEmpty());
            }
            else
                grid->DestroyRandomTrap();
            break;
        case 3:
        {
            C2GameStateData saved;
            grid->SaveTo(saved);
            const A2Array<CLairTrapGrid::Cell> before = grid->GetTakenCells();
            const int32_t trapCount = grid->GetTrapCells().GetCount();
            grid->LoadFrom(saved);
            LairGridRequire(grid->GetTakenCells().Equals(before));
            LairGridRequire(grid->GetTrapCells().GetCount() == trapCount);
            break;
        }
        case 4:
            grid->RestoreTraps();
            break;
        case 5:
            C2ConstArray::SetInt(ConstId::CHEAT_TRAPS_ON, flags & 1);
            break;
        case 6:
            if (CArtifact* item = CArtifact::Create(part->id))
            {
                item->stackCount = 1 + flags % 8;
                if (!profile->HeroInventory.AddItem(item, SInventoryIndex(), false, false, false, false))
                    delete item;
            }
            break;
        case 7:
        {
            CLairTrapGrid::UsedCells used;
            grid->CanPlaceTrap(type, CLairTrapGrid::Cell(x, y), direction, &used);
            uint8_t mask = 0;
            grid->GetAllowedDirections(type, CLairTrapGrid::Cell(x, y), mask);
            LairGridRequire((mask & ~15) == 0);
            grid->GetUsedCells(type, CLairTrapGrid::Cell(x, y), direction, used);
            A2Array<D3DXVECTOR3> points;
            grid->GetSkillAreaPreview(type, CLairTrapGrid::Cell(x, y), direction, points);
            grid->GetUsedTrapCapacity();
            break;
        }
        default:
            // A removal from outside the grid (a trap used up by its interaction).
            if (!entities->m_Traps.IsEmpty())
            {
                const uint32_t id = entities->m_Traps.begin()->first;
                grid->DestroyTrap(id, true, false);
            }
            break;
        }
        LairGridCheck(*grid, *entities);
    }

    C2QZPK::CloseThreadPacks();
    return 0;
}
