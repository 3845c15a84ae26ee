#pragma once
// The trap types of the lair, read from one sectioned file, each kept under
// the hash of its lower-cased name: where a trap stands, what it costs, the
// skills it casts and the areas that set it off.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "platform/D3DXMath.h"

#include <cstddef>
#include <cstdint>
#include <utility>

// A further cell a trap takes besides its own, given for facing 4.
struct STrapUsedSlot
{
    int32_t dx = 0;
    int32_t dy = 0;
    ETrapPositionType positionType = TRAP_POSITION_NONE;

    bool operator==(const STrapUsedSlot&) const = default;
};

// One skill a trap casts, with the ranges that arm and disarm it.
struct STrapSkillData
{
    uint32_t skill = 0;                   // HashName of the name as written
    D3DXVECTOR2 orientation{0.0f, -1.0f}; // the direction the skill is cast in
    float activation[4] = {};             // forward, right, left, backward
    float deactivation[4] = {};           // forward, right, left, backward
};
static_assert(sizeof(STrapSkillData) == 44);
static_assert(offsetof(STrapSkillData, orientation) == 4);
static_assert(offsetof(STrapSkillData, activation) == 12);
static_assert(offsetof(STrapSkillData, deactivation) == 28);

struct STrapProperties
{
    // The rectangle of one skill's (de)activation area relative to the trap
    // for a trap facing direction; false when the index names no skill.
    bool GetActivationArea(int32_t skillIndex, int32_t direction, D3DXVECTOR2& offset, float& width, float& depth,
                           bool deactivation) const;
    // The tooltip of the type; the research view adds what learning it takes.
    void BuildTooltip(C2String& text, bool researchView) const;

    C2String name; // lower-cased
    uint32_t id = 0xFFFFFFFF;
    bool SingleFiring = false; // fires once, then stays fired
    A2Array<STrapUsedSlot> RequiredSlots;
    int32_t ResearchCost = 0;   // gold to learn the type
    C2String StoryDataRequired; // story data the profile must hold to learn it
    int32_t BuildToolCost = 0;  // "Machine_part" items one trap takes
    int32_t CapacityCost = 0;   // lair capacity one built trap takes
    A2Array<STrapSkillData> Skills;
    ETrapPositionType TrapPositionType = TRAP_POSITION_NONE;
    bool HideModelOnPos = true;
    bool Directional = false;
    bool ShowDirOnGUI = true;
    bool Enabled = true;
    C2String RequiredItem; // item type name that learning consumes
    C2String ReadyEffect;  // effect file of a built trap that is ready
    A2Array<std::pair<int, int>> SkillAreaSlots; // cell offsets the preview shows
};

class CTrapPropertiesMap
{
public:
    explicit CTrapPropertiesMap(const C2String& path);
    CTrapPropertiesMap(const CTrapPropertiesMap&) = delete;
    CTrapPropertiesMap& operator=(const CTrapPropertiesMap&) = delete;
    ~CTrapPropertiesMap() { m_traps.DeleteAll(); }

    // Each section in file order becomes one record, the first of an id
    // staying; nothing when the file cannot be read.
    void Load();
    STrapProperties* Find(uint32_t id) const { return m_traps.FindValue(id); }
    // Every type's name in ascending id order.
    A2Array<C2String> GetTrapNames() const;
    // The records in ascending id order.
    const A2Map<uint32_t, STrapProperties*>& GetTraps() const { return m_traps; }
    int32_t GetCount() const { return static_cast<int32_t>(m_traps.GetCount()); }
    // Changes with every load and differs between maps, so that answers drawn
    // from the records (the lair capacity) can be kept until it changes.
    uint64_t GetRevision() const { return m_revision; }

    // The "RequiredSlots" text: parts split at ';', pieces at '|'; malformed
    // parts are skipped.
    static A2Array<STrapUsedSlot> ParseRequiredSlots(const C2String& text);
    // The "SkillAreaSlots" text, split the same way.
    static A2Array<std::pair<int, int>> ParseSkillAreaSlots(const C2String& text);

private:
    C2String m_path;
    A2Map<uint32_t, STrapProperties*> m_traps;
    uint64_t m_revision = 0;
};
