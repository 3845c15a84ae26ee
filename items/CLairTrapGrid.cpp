/*
 * Places, builds and removes lair traps on the cells of the map's trap net. Two records are
 * shared: the sorted taken cells, which decide whether a place is free, and the cell of each built
 * trap by unit id, from which its whole footprint is worked out again. A build or destroy asked on
 * a client is sent as a message and remembered; the realm master carries it out and announces it,
 * and the announcement then runs through the same methods with the request flag off or the apply
 * flag on. LoadFrom sets cell size and origin, so it must run before cells are turned into world
 * positions.
 */
#include "items/CLairTrapGrid.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/CLogger.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/LairMessageRecords.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CInventory.h"
#include "items/CTrapPropertiesMap.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "profile/CBadassManager.h"
#include "profile/character/CCharacterProfile.h"
#include "units/registry/CEntityManager.h"
#include "units/traps/CTrap.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CTerrainGameObject.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
constexpr int32_t kLairDeedTrapBuilt = 40;
// Announcements reach the realm users whose state has this bit: those on the map.
constexpr int32_t kLairUsersOnMap = 4;
// Counted in world units in the map plane, the bound included.
constexpr float kLairSpotModelReach = 10.0f;
constexpr int32_t kLairLogChannelGame = 0;
constexpr int32_t kLairLogLevelWarning = 1;
constexpr float kLairPreviewHeightStep = 10.0f;
// A net's slots are looked up in a dense table up to this size (a few MB at
// most); wider, sparse nets keep the binary search.
constexpr int64_t kDenseSlotSide = int64_t(1) << 16;
constexpr int64_t kDenseSlotCells = int64_t(1) << 20;

uint32_t LairMachinePartId()
{
    // The name is hashed on the first call and the id is kept for later ones.
    static const uint32_t id = HashName(u"Machine_part");
    return id;
}

CTrapPropertiesMap* LairTrapTypes()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetTrapPropertiesMap() : nullptr;
}

// Null stands both for an unknown type and for a missing core or properties map, so callers need a
// single test.
const STrapProperties* LairTrapType(uint32_t typeId)
{
    CTrapPropertiesMap* types = LairTrapTypes();
    return types != nullptr ? types->Find(typeId) : nullptr;
}

C2MapData* LairMap()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetMapDescription() : nullptr;
}

// The net exists only with a cell size above 0.
const C2MapData* LairNet()
{
    const C2MapData* map = LairMap();
    return map != nullptr && map->trapnetSegmentWidth > 0.0f ? map : nullptr;
}

// Takes 64-bit values so that a turned cell can be tested before it is narrowed to int. Both
// limits themselves are allowed.
bool LairCellInLimits(int64_t x, int64_t y)
{
    return x >= -CLairTrapGrid::kCellLimit && x <= CLairTrapGrid::kCellLimit && y >= -CLairTrapGrid::kCellLimit &&
           y <= CLairTrapGrid::kCellLimit;
}

// A null facing callback falls back to the trap's own facing. Building, destroying and restoring
// must agree on the facing, as it decides which cells a trap covers.
int32_t LairFacing(CTrap* trap, const CLairTrapGrid::STrapUnitOps& ops)
{
    return ops.facing != nullptr ? ops.facing(trap) : trap->GetFacingDirection();
}

void LairSetUpTrap(CTrap* trap, const D3DXVECTOR2& position, int32_t direction, int32_t ownerId)
{
    trap->Build(position, direction, ownerId);
}

int32_t LairTrapFacing(CTrap* trap) { return trap->GetFacingDirection(); }

// Sends nothing without a game control, and the callers are not told: their true means that the
// request was handed over.
void LairSendToRealm(const uint8_t* block, uint32_t length)
{
    if (CClientGameControl* control = CMainCore::FindGameControl())
        control->SendGameMessage(0, block, length, true, 0);
}

void LairLogRefusedBuild(uint32_t typeId, const CLairTrapGrid::Cell& cell)
{
    CMainCore* core = CMainCore::FindInstance();
    if (CLogger* logger = core != nullptr ? core->GetLogger() : nullptr)
        logger->Log(kLairLogChannelGame, kLairLogLevelWarning,
                    C2String(u"Lair: trap type %u does not fit at cell (%d, %d); the build is refused"), typeId,
                    cell.first, cell.second);
}

void LairAnnounce(const uint8_t* block, uint32_t length)
{
    CRealmControl* realm = GetSharedRealmControl();
    CClientGameControl* control = CMainCore::FindGameControl();
    if (realm != nullptr && control != nullptr)
        realm->SendToAllUsers(block, length, true, control->GetOwnUserId(), false, kLairUsersOnMap, 0);
}
} // namespace

// The callbacks let set-up and facing be replaced without touching the grid's logic. A null entry
// is replaced by the default behaviour where it is used.
const CLairTrapGrid::STrapUnitOps& CLairTrapGrid::GetDefaultTrapUnitOps()
{
    static const STrapUnitOps ops{LairSetUpTrap, LairTrapFacing};
    return ops;
}

CLairTrapGrid::CLairTrapGrid() : m_ops(GetDefaultTrapUnitOps()) {}

CLairTrapGrid::~CLairTrapGrid() = default;

// Looks up the slot a type has at a cell and returns its allowed facings in mask, which stays
// untouched when there is no slot. The index is built lazily for each type, so the first query
// after a change of map or slots pays for sorting.
bool CLairTrapGrid::FindSlot(const C2MapData& map, uint32_t typeId, const Cell& cell, uint8_t& mask) const
{
    const A2Array<C2TrapSlotData>* slots = map.trapslots.Find(typeId);
    if (slots == nullptr)
        return false;
    // The index belongs to one map, told by its address; another map throws away the indexes of
    // all types.
    if (m_slotIndexMap != &map)
    {
        m_slotIndex.Clear();
        m_slotIndexMap = &map;
    }
    SSlotIndex& index = m_slotIndex[typeId];
    // The address of the first slot and the count together tell whether the list is still the one
    // indexed. An empty list has no first slot, so null stands in for its address.
    const void* source = slots->IsEmpty() ? nullptr : &(*slots)[0];
    if (index.source != source || index.sourceCount != slots->GetCount())
    {
        index.source = source;
        index.sourceCount = slots->GetCount();
        index.slots.clear();
        for (const C2TrapSlotData& slot : *slots)
            index.slots.emplace_back(Cell(slot.position.x, slot.position.y), slot.directions);
        // Stable, so that of two slots of one cell the first listed answers.
        std::stable_sort(index.slots.begin(), index.slots.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        index.dense.clear();
        index.width = 0;
        index.height = 0;
        // The pairs are sorted by x and then y, so front and back give the range of x, while the
        // range of y needs the walk.
        if (!index.slots.empty())
        {
            int64_t minY = index.slots.front().first.second;
            int64_t maxY = minY;
            for (const auto& entry : index.slots)
            {
                minY = std::min<int64_t>(minY, entry.first.second);
                maxY = std::max<int64_t>(maxY, entry.first.second);
            }
            const int64_t minX = index.slots.front().first.first;
            const int64_t width = int64_t(index.slots.back().first.first) - minX + 1;
            const int64_t height = maxY - minY + 1;
            // Testing both sides first keeps the product within 2^32, so it can't overflow. The
            // table then has at most 2^20 entries of two bytes, which is 2 MB.
            if (width <= kDenseSlotSide && height <= kDenseSlotSide && width * height <= kDenseSlotCells)
            {
                index.minX = minX;
                index.minY = minY;
                index.width = width;
                index.height = height;
                index.dense.assign(static_cast<size_t>(width * height), 0);
                for (const auto& entry : index.slots)
                {
                    // One column of height entries follows another. With minX 3, minY -2 and
                    // height 5, cell (4, 0) lands at 1 * 5 + 2 = 7. The look-up below must use the
                    // same formula.
                    uint16_t& at = index.dense[static_cast<size_t>((entry.first.first - minX) * height +
                                                                   (entry.first.second - minY))];
                    if (at == 0) // the first listed of a cell answers
                        at = static_cast<uint16_t>(0x100 | entry.second);
                }
            }
        }
    }
    if (!index.dense.empty())
    {
        // The subtraction is done in 64 bits, so a far-off cell gives a large or negative offset
        // that the range test rejects, not a wrapped one.
        const int64_t x = int64_t(cell.first) - index.minX;
        const int64_t y = int64_t(cell.second) - index.minY;
        if (x < 0 || y < 0 || x >= index.width || y >= index.height)
            return false;
        const uint16_t entry = index.dense[static_cast<size_t>(x * index.height + y)];
        if (entry == 0)
            return false;
        mask = static_cast<uint8_t>(entry & 0xFF);
        return true;
    }
    // Reached when the net is too wide for the table or the type has no slots. Among equal cells
    // lower_bound finds the first, which the stable sort left in listed order.
    auto at = std::lower_bound(index.slots.begin(), index.slots.end(), cell,
                               [](const auto& entry, const Cell& wanted) { return entry.first < wanted; });
    if (at == index.slots.end() || at->first != cell)
        return false;
    mask = at->second;
    return true;
}

// Having a local realm control is what makes this machine the master; the other machines ask it by
// message.
bool CLairTrapGrid::IsRealmMaster() const { return GetLocalRealmControl() != nullptr; }

// True for the local marker or for this machine's own user id. It decides who pays for a build and
// who gets the parts back.
bool CLairTrapGrid::IsLocalRequester(uint32_t requester) const
{
    if (requester == kLocalUser)
        return true;
    CClientGameControl* control = CMainCore::FindGameControl();
    return control != nullptr && control->GetOwnUserId() == requester;
}

// Turns an offset around a cell by the facing, with 4 as the unturned one. For cell (10, 10) and
// offset (2, 1), facing 4 gives (12, 11), 1 gives (8, 9), 2 gives (11, 8) and 8 gives (9, 12). Any
// other facing gives the cell itself. On false, out is not written.
bool CLairTrapGrid::TurnCell(const Cell& cell, int32_t dx, int32_t dy, int32_t direction, Cell& out)
{
    const int64_t x = cell.first;
    const int64_t y = cell.second;
    if (!LairCellInLimits(x, y))
        return false;
    int64_t tx = x;
    int64_t ty = y;
    switch (direction)
    {
    case 1: tx = x - dx; ty = y - dy; break;
    case 2: tx = x + dy; ty = y - dx; break;
    case 4: tx = x + dx; ty = y + dy; break;
    case 8: tx = x - dy; ty = y + dx; break;
    default: break;
    }
    if (!LairCellInLimits(tx, ty))
        return false;
    out = Cell(static_cast<int>(tx), static_cast<int>(ty));
    return true;
}

D3DXVECTOR2 CLairTrapGrid::CellToWorld(const Cell& cell) const
{
    return D3DXVECTOR2(static_cast<float>(cell.first) * m_cellSize + m_origin.x,
                       static_cast<float>(cell.second) * m_cellSize + m_origin.y);
}

// Relies on m_takenCells being sorted by x and then y, which AddTakenCell and RemoveTakenCell
// preserve.
bool CLairTrapGrid::IsCellTaken(const Cell& cell) const
{
    return std::binary_search(m_takenCells.begin(), m_takenCells.end(), cell);
}

// A cell is kept once however often it is added. There is no count of users, so one removal frees
// it, which is why builds have to keep their cells apart.
void CLairTrapGrid::AddTakenCell(const Cell& cell)
{
    auto at = std::lower_bound(m_takenCells.begin(), m_takenCells.end(), cell);
    if (at != m_takenCells.end() && *at == cell)
        return;
    m_takenCells.InsertSorted(cell);
}

void CLairTrapGrid::RemoveTakenCell(const Cell& cell)
{
    auto at = std::lower_bound(m_takenCells.begin(), m_takenCells.end(), cell);
    if (at != m_takenCells.end() && *at == cell)
        m_takenCells.RemoveAt(static_cast<int32_t>(at - m_takenCells.begin()));
}

// Asks about costs, not about a place: free lair capacity and machine parts must both suffice. The
// cheat constant skips both, even before the type and profile are looked up.
bool CLairTrapGrid::CanBuildTrap(uint32_t typeId) const
{
    if (C2ConstArray::GetInt(ConstId::CHEAT_TRAPS_ON) != 0)
        return true;
    const STrapProperties* type = LairTrapType(typeId);
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (type == nullptr || profile == nullptr)
        return false;
    return profile->GetFreeLairCapacity() >= type->CapacityCost &&
           profile->HeroInventory.CountItemsOfType(LairMachinePartId()) >= type->BuildToolCost;
}

// On success usedCells gains the cells of the required slots, appended to what it held. The trap's
// own cell is not among them, unlike in GetUsedCells.
bool CLairTrapGrid::CanPlaceTrap(uint32_t typeId, const Cell& cell, int32_t direction, UsedCells* usedCells) const
{
    // Every rule must hold; the cell's own rules are asked before the costs,
    // which walk the built traps.
    const STrapProperties* type = LairTrapType(typeId);
    const C2MapData* net = LairNet();
    if (type == nullptr || net == nullptr || !LairCellInLimits(cell.first, cell.second))
        return false;
    uint8_t mask = 0;
    if (!FindSlot(*net, typeId, cell, mask))
        return false;
    // A directional type needs a facing, and all its bits must be in the slot's mask: mask 5
    // accepts 1 or 4 but refuses 2. Other types skip this test.
    if (type->Directional && (direction == 0 || (mask & direction) != direction))
        return false;
    // FitsOnFreeCells appends as it goes and may fail halfway, so the old length is kept for
    // cutting the list back.
    const int32_t listed = usedCells != nullptr ? usedCells->GetCount() : 0;
    if (FitsOnFreeCells(*type, cell, direction, usedCells) && CanBuildTrap(typeId))
        return true;
    // A refused place leaves the caller's list as it was.
    while (usedCells != nullptr && usedCells->GetCount() > listed)
        usedCells->RemoveAt(usedCells->GetCount() - 1);
    return false;
}

// Tests the trap's own cell and each required cell after turning; one that is taken or beyond the
// limits refuses the place. Costs and slot masks are not asked here, which lets announced builds
// use it alone. After false the list may hold a part of the cells.
bool CLairTrapGrid::FitsOnFreeCells(const STrapProperties& type, const Cell& cell, int32_t direction,
                                    UsedCells* usedCells) const
{
    if (IsCellTaken(cell))
        return false;
    for (const STrapUsedSlot& used : type.RequiredSlots)
    {
        Cell at;
        if (!TurnCell(cell, used.dx, used.dy, direction, at) || IsCellTaken(at))
            return false;
        if (usedCells != nullptr)
            usedCells->Add(std::make_pair(at, used.positionType));
    }
    return true;
}

int32_t CLairTrapGrid::GetAllowedDirections(uint32_t typeId, const Cell& cell, uint8_t& mask) const
{
    mask = 0;
    const C2MapData* net = LairNet();
    if (LairTrapType(typeId) == nullptr || net == nullptr)
        return 0;
    uint8_t slotMask = 0;
    if (!FindSlot(*net, typeId, cell, slotMask))
        return 0;
    int32_t count = 0;
    for (int32_t flag : {1, 2, 4, 8})
    {
        // While no cell is taken, the slot's mask answers directly and costs are not asked.
        // Otherwise each facing goes through CanPlaceTrap, costs included. An empty grid with slot
        // mask 5 gives facings 1 and 4 and the count 2.
        const bool allowed = m_takenCells.IsEmpty() ? (slotMask & flag) != 0
                                                    : CanPlaceTrap(typeId, cell, flag, nullptr);
        if (allowed)
        {
            mask = static_cast<uint8_t>(mask | flag);
            ++count;
        }
    }
    return count;
}

// Costs are asked separately because GetAllowedDirections leaves them out while the grid is empty.
bool CLairTrapGrid::CanBuildTrapAt(uint32_t typeId, const Cell& cell) const
{
    uint8_t mask = 0;
    return CanBuildTrap(typeId) && GetAllowedDirections(typeId, cell, mask) > 0;
}

// Lists the whole footprint without asking whether it is free. The trap's own cell comes first,
// and ShowTrapModels and DestroyTrapUnit rely on that index 0. Turned cells beyond the limits are
// left out, so the list can be shorter than the required slots.
void CLairTrapGrid::GetUsedCells(uint32_t typeId, const Cell& cell, int32_t direction, UsedCells& usedCells) const
{
    usedCells.Clear();
    const STrapProperties* type = LairTrapType(typeId);
    if (type == nullptr || LairNet() == nullptr)
        return;
    usedCells.Add(std::make_pair(cell, type->TrapPositionType));
    for (const STrapUsedSlot& used : type->RequiredSlots)
    {
        Cell turned;
        if (TurnCell(cell, used.dx, used.dy, direction, turned))
            usedCells.Add(std::make_pair(turned, used.positionType));
    }
}

// Starts from the recorded cell, not from the trap's position, since BuildTrap may have shifted
// the trap onto a model. An unknown trap gives an empty list.
void CLairTrapGrid::GetUsedCellsOfTrap(CTrap* trap, UsedCells& usedCells) const
{
    usedCells.Clear();
    const Cell* cell = trap != nullptr ? m_trapCells.Find(trap->id) : nullptr;
    if (cell != nullptr)
        GetUsedCells(trap->GetTrapTypeId(), *cell, LairFacing(trap, m_ops), usedCells);
}

// Shows or hides the terrain model that belongs to a spot. The first match within reach is taken,
// in the order of the model list, not the nearest one. False means that no object was changed.
bool CLairTrapGrid::SetSpotModelVisible(const D3DXVECTOR2& position, ETrapPositionType positionType,
                                        D3DXVECTOR2& modelPosition, bool hide) const
{
    // FLT_MAX marks that no model was found; callers should read the position only after true.
    modelPosition = D3DXVECTOR2(FLT_MAX, 0.0f);
    if (positionType == 0 || positionType == 4)
        return false;
    const C2MapData* map = LairMap();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    const A2Array<uint32_t>* models = map != nullptr ? map->ModelToHideType.Find(positionType) : nullptr;
    if (models == nullptr || objects == nullptr)
        return false;
    for (uint32_t model : *models)
    {
        A2Array<CTerrainGameObject*> found;
        objects->FindTerrainObjectsByModel(model, found);
        for (CTerrainGameObject* object : found)
        {
            const D3DXVECTOR3& at = object->GetPosition();
            const float dx = at.x - position.x;
            const float dy = at.y - position.y;
            // Squared distances avoid a root, and height is left out. An offset of (6, 8) gives
            // 100 and still counts.
            if (dx * dx + dy * dy <= kLairSpotModelReach * kLairSpotModelReach)
            {
                object->SetVisible(!hide);
                modelPosition = D3DXVECTOR2(at.x, at.y);
                return true;
            }
        }
    }
    return false;
}

bool CLairTrapGrid::SetSpotModelVisibleAtCell(const Cell& cell, ETrapPositionType positionType,
                                              D3DXVECTOR2& modelPosition, bool hide) const
{
    return SetSpotModelVisible(CellToWorld(cell), positionType, modelPosition, hide);
}

void CLairTrapGrid::ShowTrapModels(uint32_t typeId, const Cell& cell, int32_t direction, bool hide) const
{
    const STrapProperties* type = LairTrapType(typeId);
    UsedCells used;
    GetUsedCells(typeId, cell, direction, used);
    for (int32_t i = 0; i < used.GetCount(); ++i)
    {
        // The model on the trap's own cell is touched only if the type asks for it; those of the
        // required cells are handled in any case.
        if (i == 0 && (type == nullptr || !type->HideModelOnPos))
            continue;
        D3DXVECTOR2 model;
        SetSpotModelVisibleAtCell(used[i].first, used[i].second, model, hide);
    }
}

// Serves three callers: a client's request, which is only sent, the master's request, which is
// checked, built and announced, and a build with request off, which is neither charged as a
// request nor announced. For a client true means sent, not built.
bool CLairTrapGrid::BuildTrap(uint32_t typeId, const Cell& cell, int32_t direction, bool request, uint32_t requester)
{
    if (request && !IsRealmMaster())
    {
        SGCM_BuildTrap message;
        message.m_TypeId = typeId;
        message.m_CellX = cell.first;
        message.m_CellY = cell.second;
        message.m_Direction = static_cast<uint8_t>(direction);
        const auto record = message.ToRecord();
        LairSendToRealm(record.Data(), record.Size());
        // Nothing is charged until the realm master announces this build.
        m_hasBuildRequest = true;
        // One request is remembered at a time, so a later one replaces it.
        m_buildRequest = SBuildRequest{typeId, cell};
        return true;
    }
    CEntityManager* entities = CMainCore::FindEntityManager();
    const STrapProperties* type = LairTrapType(typeId);
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (entities == nullptr || type == nullptr || profile == nullptr || !LairCellInLimits(cell.first, cell.second))
        return false;
    if (direction == 0)
    {
        uint8_t mask = 0;
        GetAllowedDirections(typeId, cell, mask);
        // The lowest allowed flag wins: mask 10 gives facing 2.
        for (int32_t flag : {1, 2, 4, 8})
        {
            if ((mask & flag) != 0)
            {
                direction = flag;
                break;
            }
        }
    }
    // Without an allowed facing the trap faces 1; its cells are those of that facing,
    // the ones its destruction frees again.
    if (direction == 0)
        direction = 1;
    // Every build must fit, a request by all the placement rules, any other
    // build (an announcement, a trap built in advance) at least on free cells:
    // two traps on one cell would free it for each other when one goes.
    UsedCells used;
    if (request ? !CanPlaceTrap(typeId, cell, direction, &used) : !FitsOnFreeCells(*type, cell, direction, &used))
    {
        if (!request)
            LairLogRefusedBuild(typeId, cell);
        return false;
    }
    // Created after the checks, so a refused build leaves no unit, no taken cell and no hidden
    // model behind.
    CTrap* trap = entities->CreateTrap(typeId);
    if (trap == nullptr)
        return false;

    const D3DXVECTOR2 cellPosition = CellToWorld(cell);
    D3DXVECTOR2 position = cellPosition;
    D3DXVECTOR2 model;
    // If the spot's own model is hidden, the trap stands exactly where that model stood, which may
    // be off the cell's point.
    if (type->HideModelOnPos && SetSpotModelVisible(position, type->TrapPositionType, model, true))
        position = model;
    AddTakenCell(cell);
    for (const auto& [usedCell, positionType] : used)
    {
        const D3DXVECTOR2 usedPosition = CellToWorld(usedCell);
        // The call comes first in the condition so that each spot's model is hidden, even once the
        // trap has been shifted. The shift is applied while the trap is still on its cell's point:
        // a model at (103, 50) for a spot at (100, 50) moves a trap from (80, 50) to (83, 50).
        if (SetSpotModelVisible(usedPosition, positionType, model, true) && position == cellPosition &&
            model != usedPosition)
        {
            position += model - usedPosition;
        }
        AddTakenCell(usedCell);
    }
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    const int32_t owner = battle != nullptr ? battle->GetLocalPlayerId() : 0;
    (m_ops.setUp != nullptr ? m_ops.setUp : LairSetUpTrap)(trap, position, direction, owner);
    // Destroying, restoring and saving find the trap's cell through this entry, so a trap without
    // it can't be removed by DestroyTrapUnit.
    m_trapCells.Set(trap->id, cell);

    // Only the user who asked pays: the local one for a request, and for an
    // announcement the client whose own request it answers.
    bool charge = request && IsLocalRequester(requester);
    // The facing is not compared, because a build asked with facing 0 is announced with the one
    // picked above. Clearing the request keeps a later equal announcement from charging again.
    if (!request && m_hasBuildRequest && m_buildRequest.typeId == typeId && m_buildRequest.cell == cell)
    {
        charge = true;
        m_hasBuildRequest = false;
    }
    if (charge && type->BuildToolCost > 0)
        profile->HeroInventory.RemoveItemsOfType(LairMachinePartId(), type->BuildToolCost, false);
    if (CBadassManager* deeds = FindBadassManager())
        deeds->OnBadassEvent(0, kLairDeedTrapBuilt, 0, 1);

    if (request)
    {
        SGCM_BuildTrap message;
        message.m_UnitId = static_cast<uint16_t>(trap->id);
        message.m_TypeId = typeId;
        message.m_CellX = cell.first;
        message.m_CellY = cell.second;
        message.m_Direction = static_cast<uint8_t>(direction);
        const auto record = message.ToRecord();
        LairAnnounce(record.Data(), record.Size());
    }
    return true;
}

// With apply off, a client sends the request and the master removes and announces. With apply on,
// an announcement is carried out locally without announcing it again. True from a client's request
// means sent, not removed.
bool CLairTrapGrid::DestroyTrap(uint32_t unitId, bool apply, bool refund, uint32_t requester)
{
    if (!apply && !IsRealmMaster())
    {
        SGCM_DestroyTrap message;
        message.m_UnitId = unitId;
        const auto record = message.ToRecord();
        LairSendToRealm(record.Data(), record.Size());
        m_hasDestroyRequest = true;
        m_destroyRequest = unitId;
        return true;
    }
    // The parts go back to one machine: the master if its own user asked, or the client whose
    // remembered request names this unit.
    bool refundHere = false;
    if (refund && !apply)
        refundHere = IsLocalRequester(requester);
    else if (refund && m_hasDestroyRequest && m_destroyRequest == unitId)
        refundHere = true;
    const bool destroyed = DestroyTrapUnit(unitId, refundHere, !apply);
    // The remembered request is dropped once its trap is really gone and the parts are paid back;
    // a failed removal keeps it.
    if (destroyed && apply && refundHere)
        m_hasDestroyRequest = false;
    return destroyed;
}

// Undoes what BuildTrap did: frees the cells, shows the models again and removes the unit and its
// record. It needs the unit, its type and its recorded cell; if one is missing, nothing changes.
bool CLairTrapGrid::DestroyTrapUnit(uint32_t unitId, bool refund, bool announce)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CTrap* trap = entities != nullptr ? entities->GetTrap(unitId) : nullptr;
    const STrapProperties* type = trap != nullptr ? LairTrapType(trap->GetTrapTypeId()) : nullptr;
    const Cell* cell = m_trapCells.Find(unitId);
    if (trap == nullptr || type == nullptr || cell == nullptr)
        return false;
    UsedCells used;
    // The footprint must be worked out before the unit is deleted, since its facing comes from the
    // trap.
    GetUsedCells(type->id, *cell, LairFacing(trap, m_ops), used);
    for (int32_t i = 0; i < used.GetCount(); ++i)
    {
        RemoveTakenCell(used[i].first);
        if (i == 0 && !type->HideModelOnPos)
            continue;
        D3DXVECTOR2 model;
        SetSpotModelVisibleAtCell(used[i].first, used[i].second, model, false);
    }
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (refund && profile != nullptr)
    {
        // Parts are added one at a time, as many as the build cost.
        for (int32_t i = 0; i < type->BuildToolCost; ++i)
            profile->HeroInventory.AddNewArtifact(LairMachinePartId(), SInventoryIndex(), true, false, true, true);
    }
    entities->DeleteTrap(unitId);
    // The cell pointer found above refers into this map, so it must not be used after the erase.
    m_trapCells.Erase(unitId);
    if (announce)
    {
        SGCM_DestroyTrap message;
        message.m_UnitId = unitId;
        const auto record = message.ToRecord();
        LairAnnounce(record.Data(), record.Size());
    }
    return true;
}

bool CLairTrapGrid::DestroyRandomTrap()
{
    // Only the realm master draws and removes: a request drawn elsewhere would
    // move that machine's campaign stream and remove a trap the master did not pick.
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (!IsRealmMaster() || entities == nullptr || entities->m_Traps.GetCount() == 0)
        return false;
    CMainCore* core = CMainCore::FindInstance();
    C2RandomGenerator* random = core->GetRandomGenerator();
    const int32_t count = static_cast<int32_t>(entities->m_Traps.GetCount());
    // Without a generator the first trap is picked. The clamp keeps the index valid even if the
    // draw returns the upper bound.
    int32_t pick = random != nullptr ? random->RandIntRange(RG_CAMPAIGN, 0, count) : 0;
    pick = std::clamp(pick, 0, count - 1);
    uint32_t unitId = 0;
    for (const auto& entry : entities->m_Traps)
    {
        // Counts down along the map: pick 2 passes two entries and stops at the third.
        if (pick-- == 0)
        {
            unitId = entry.first;
            break;
        }
    }
    // The parts are refunded on this machine, and the other users learn of the removal by
    // announcement.
    return DestroyTrapUnit(unitId, true, true);
}

// First hides the models under traps already recorded, as after a load, then builds the map's
// traps listed in advance. The second part runs once per map, and not at all if the map lists
// traps of its own.
void CLairTrapGrid::RestoreTraps()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities != nullptr)
    {
        for (const auto& [unitId, cell] : m_trapCells)
        {
            CTrap* trap = entities->GetTrap(unitId);
            if (trap != nullptr && LairTrapType(trap->GetTrapTypeId()) != nullptr)
                ShowTrapModels(trap->GetTrapTypeId(), cell, LairFacing(trap, m_ops), true);
        }
    }
    C2MapData* map = LairMap();
    if (map == nullptr || map->BuiltTrapsDone || !map->traps.IsEmpty() || map->BuiltTrap.IsEmpty())
        return;
    // Works on a copy, so the loop doesn't depend on the map's list staying unchanged while traps
    // are built.
    const A2Array<C2BuiltTrapData> advance = map->BuiltTrap;
    // With request off these builds skip slot and cost rules but still need free cells. One that
    // fails doesn't stop the rest, and the list is marked done either way.
    for (const C2BuiltTrapData& built : advance)
        BuildTrap(built.type, Cell(built.slot.x, built.slot.y), built.dir, false);
    map->BuiltTrap.Clear();
    map->BuiltTrapsDone = true;
}

// Gives the world points of the type's skill area, turned with the trap's facing. Cells beyond the
// limits are dropped.
void CLairTrapGrid::GetSkillAreaPreview(uint32_t typeId, const Cell& cell, int32_t direction,
                                        A2Array<D3DXVECTOR3>& points) const
{
    points.Clear();
    const STrapProperties* type = LairTrapType(typeId);
    C2QuadNet* net = CMainCore::FindQuadNet();
    if (type == nullptr || net == nullptr)
        return;
    const float base = net->GetHeightAtPoint(0, CellToWorld(cell));
    for (const auto& [dx, dy] : type->SkillAreaSlots)
    {
        Cell turned;
        if (!TurnCell(cell, dx, dy, direction, turned))
            continue;
        const D3DXVECTOR2 at = CellToWorld(turned);
        const float height = net->GetHeightAtPoint(0, at);
        // Keeps ground near the level of the trap's cell: with base 50, heights from 40 to 60
        // pass, both ends included.
        if (std::fabs(height - base) <= kLairPreviewHeightStep)
            points.Add(D3DXVECTOR3(at.x, at.y, height));
    }
}

// Sums the capacity cost over all existing traps, and keeps the sum because it walks every one of
// them.
int32_t CLairTrapGrid::GetUsedTrapCapacity() const
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CTrapPropertiesMap* types = LairTrapTypes();
    if (entities == nullptr || types == nullptr)
        return 0;
    SUsedCapacityCache& cache = m_usedCapacity;
    const int64_t trapCount = entities->m_Traps.GetCount();
    // The sum holds while the same manager and type map report the same revisions and trap count;
    // a change in any of them forces a new walk.
    if (cache.valid && cache.entities == entities && cache.trapsRevision == entities->GetTrapsRevision() &&
        cache.trapCount == trapCount && cache.types == types && cache.typesRevision == types->GetRevision())
        return cache.used;
    int64_t used = 0;
    for (const auto& entry : entities->m_Traps)
    {
        const STrapProperties* type = entry.second != nullptr ? types->Find(entry.second->GetTrapTypeId()) : nullptr;
        if (type != nullptr)
            used += type->CapacityCost;
    }
    cache.valid = true;
    cache.entities = entities;
    cache.trapsRevision = entities->GetTrapsRevision();
    cache.trapCount = trapCount;
    cache.types = types;
    cache.typesRevision = types->GetRevision();
    // Summed in 64 bits and clamped, so an extreme total stops at the int32 bounds and doesn't
    // wrap.
    cache.used = static_cast<int32_t>(std::clamp<int64_t>(used, INT32_MIN, INT32_MAX));
    return cache.used;
}

float CLairTrapGrid::GetTrapDamageBonus() const
{
    // Compared with 20 as the lair has always done, although difficulties run lower.
    CCharacterProfile* profile = CMainCore::FindProfile();
    const C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
    return state != nullptr && state->difficulty >= 20 ? 0.33f : 0.0f;
}

// Both records are written, because the taken cells also hold the required cells, while the record
// by id holds just each trap's own cell.
void CLairTrapGrid::SaveTo(C2GameStateData& state) const
{
    state.lairTrapCells.Clear();
    for (const Cell& cell : m_takenCells)
        state.lairTrapCells.Add(STrapCell{cell.first, cell.second});
    state.lairTrapsById.Clear();
    for (const auto& [unitId, cell] : m_trapCells)
        state.lairTrapsById.Set(unitId, STrapCell{cell.first, cell.second});
}

void CLairTrapGrid::LoadFrom(const C2GameStateData& state)
{
    const C2MapData* map = LairMap();
    // Without a map the cell size is 0 and every cell would turn into the origin, so the map has
    // to be there before loading.
    m_cellSize = map != nullptr ? map->trapnetSegmentWidth : 0.0f;
    m_origin = map != nullptr ? map->trapnetTopLeft : D3DXVECTOR2(0.0f, 0.0f);
    // A save is outside input: cells beyond the net's limits are dropped, and
    // the taken cells are sorted again so that look-ups stay sound.
    Clear();
    for (const STrapCell& cell : state.lairTrapCells)
    {
        if (LairCellInLimits(cell.x, cell.y))
            AddTakenCell(Cell(cell.x, cell.y));
    }
    for (const auto& [unitId, cell] : state.lairTrapsById)
    {
        if (LairCellInLimits(cell.x, cell.y))
            m_trapCells.Set(unitId, Cell(cell.x, cell.y));
    }
}

// Forgets the cells but neither deletes units nor shows models again. The slot index and capacity
// cache stay, as they check themselves on use.
void CLairTrapGrid::Clear()
{
    m_takenCells.Clear();
    m_trapCells.Clear();
}
