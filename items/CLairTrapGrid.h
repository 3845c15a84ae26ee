#pragma once
// The traps built in the lair and the grid cells they take. The lair's map
// description gives the trap net: the cell size and origin, the slots of each
// trap type with their allowed directions, the terrain models that mark each
// kind of spot and the traps built in advance. Only the realm master changes
// traps; the others ask it and apply what it announces.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <utility>
#include <vector>

class C2GameStateData;
class C2MapData;
class CTrap;
struct STrapProperties;

class CLairTrapGrid
{
public:
    using Cell = std::pair<int, int>;
    using UsedCells = A2Array<std::pair<Cell, ETrapPositionType>>;

    // A requester id that stands for this machine's own user.
    static constexpr uint32_t kLocalUser = 0;
    // Cells beyond this distance from the origin cell are refused, so that the
    // turning of offsets never overflows.
    static constexpr int64_t kCellLimit = int64_t(1) << 20;

    // How the grid sets up a new trap unit and reads its facing. The default
    // asks the trap unit itself; a test that stays off the trap unit's own
    // behaviour puts its own in.
    struct STrapUnitOps
    {
        void (*setUp)(CTrap* trap, const D3DXVECTOR2& position, int32_t direction, int32_t ownerId) = nullptr;
        int32_t (*facing)(CTrap* trap) = nullptr;
    };
    static const STrapUnitOps& GetDefaultTrapUnitOps();

    CLairTrapGrid();
    CLairTrapGrid(const CLairTrapGrid&) = delete;
    CLairTrapGrid& operator=(const CLairTrapGrid&) = delete;
    ~CLairTrapGrid();

    void SetTrapUnitOps(const STrapUnitOps& ops) { m_ops = ops; }

    // Whether the hero can afford a trap of the type.
    bool CanBuildTrap(uint32_t typeId) const;
    // Whether the trap can stand in the cell facing the direction; fills the
    // further cells it would take when a list is given.
    bool CanPlaceTrap(uint32_t typeId, const Cell& cell, int32_t direction, UsedCells* usedCells) const;
    // The directions in which the type can stand in the cell; their number.
    int32_t GetAllowedDirections(uint32_t typeId, const Cell& cell, uint8_t& mask) const;
    bool CanBuildTrapAt(uint32_t typeId, const Cell& cell) const;
    void GetUsedCells(uint32_t typeId, const Cell& cell, int32_t direction, UsedCells& usedCells) const;
    void GetUsedCellsOfTrap(CTrap* trap, UsedCells& usedCells) const;

    bool SetSpotModelVisible(const D3DXVECTOR2& position, ETrapPositionType positionType, D3DXVECTOR2& modelPosition,
                             bool hide) const;
    bool SetSpotModelVisibleAtCell(const Cell& cell, ETrapPositionType positionType, D3DXVECTOR2& modelPosition,
                                   bool hide) const;
    void ShowTrapModels(uint32_t typeId, const Cell& cell, int32_t direction, bool hide) const;

    // With request set a local build (or a realm user's request on the realm
    // master): checked, charged when the requester is this machine's user and
    // announced. With request clear an announcement or a trap built in advance.
    bool BuildTrap(uint32_t typeId, const Cell& cell, int32_t direction, bool request,
                   uint32_t requester = kLocalUser);
    // With apply clear a local destroy or a realm user's request; with apply
    // set an announcement. The refund reaches only the user who asked.
    bool DestroyTrap(uint32_t unitId, bool apply, bool refund, uint32_t requester = kLocalUser);
    // On the realm master: removes a trap drawn from the campaign stream,
    // refunded and announced. Elsewhere nothing is drawn or sent (false).
    bool DestroyRandomTrap();

    // After a map's objects are set up: hides the models under the traps and
    // builds the traps built in advance, once.
    void RestoreTraps();

    void GetSkillAreaPreview(uint32_t typeId, const Cell& cell, int32_t direction, A2Array<D3DXVECTOR3>& points) const;

    // The capacity cost of the types of all trap units that exist.
    int32_t GetUsedTrapCapacity() const;
    float GetTrapDamageBonus() const;

    void SaveTo(C2GameStateData& state) const;
    void LoadFrom(const C2GameStateData& state);
    void Clear();

    // The cell of an offset given for facing 4, for a trap at cell facing
    // direction; false when either is outside the net's limits.
    static bool TurnCell(const Cell& cell, int32_t dx, int32_t dy, int32_t direction, Cell& out);
    D3DXVECTOR2 CellToWorld(const Cell& cell) const;

    float GetCellSize() const { return m_cellSize; }
    const D3DXVECTOR2& GetOrigin() const { return m_origin; }
    const A2Array<Cell>& GetTakenCells() const { return m_takenCells; }
    const A2Map<uint32_t, Cell>& GetTrapCells() const { return m_trapCells; }
    bool IsCellTaken(const Cell& cell) const;

private:
    // The slots of one trap type sorted by cell, the first of a cell kept, so
    // that the window's per-cell questions do not walk the whole list.
    struct SSlotIndex
    {
        const void* source = nullptr; // the map's slot list it was made from
        int32_t sourceCount = 0;
        std::vector<std::pair<Cell, uint8_t>> slots;
        // The same as a dense table over the slots' bounds when it is small:
        // 0 for no slot, else 0x100 | mask. Empty when the bounds are too wide.
        int64_t minX = 0;
        int64_t minY = 0;
        int64_t width = 0;
        int64_t height = 0;
        std::vector<uint16_t> dense;
    };
    // The direction mask of the type's slot in the cell; false without one.
    bool FindSlot(const C2MapData& map, uint32_t typeId, const Cell& cell, uint8_t& mask) const;

    // Whether the trap's cell and the further cells it takes facing the
    // direction are all free; appends the further cells when a list is given.
    bool FitsOnFreeCells(const STrapProperties& type, const Cell& cell, int32_t direction,
                         UsedCells* usedCells) const;
    void AddTakenCell(const Cell& cell);
    void RemoveTakenCell(const Cell& cell);
    bool DestroyTrapUnit(uint32_t unitId, bool refund, bool announce);
    bool IsRealmMaster() const;
    bool IsLocalRequester(uint32_t requester) const;

    float m_cellSize = 0.0f;
    D3DXVECTOR2 m_origin{0.0f, 0.0f};
    A2Array<Cell> m_takenCells;          // sorted by x, then y; no duplicates
    A2Map<uint32_t, Cell> m_trapCells;   // unit id of each built trap -> its cell
    STrapUnitOps m_ops;
    mutable const C2MapData* m_slotIndexMap = nullptr;
    mutable A2Map<uint32_t, SSlotIndex> m_slotIndex;

    // The used trap capacity and what it was counted from: the build window
    // asks for every cell, and a walk over all built traps each time cost far
    // more than the cell's own rules. Any change to the trap list, its
    // manager, the trap types or their loaded records counts afresh.
    struct SUsedCapacityCache
    {
        bool valid = false;
        const void* entities = nullptr;
        uint64_t trapsRevision = 0;
        int64_t trapCount = 0; // also catches traps put into the list directly
        const void* types = nullptr;
        uint64_t typesRevision = 0;
        int32_t used = 0;
    };
    mutable SUsedCapacityCache m_usedCapacity;

    // What this machine last asked the realm master: the matching announcement
    // charges or refunds this machine once.
    struct SBuildRequest
    {
        uint32_t typeId = 0;
        Cell cell{0, 0};
    };
    bool m_hasBuildRequest = false;
    SBuildRequest m_buildRequest;
    bool m_hasDestroyRequest = false;
    uint32_t m_destroyRequest = 0;
};
