#pragma once
// An order for one unit: walk to a point, walk in a direction, be placed at a
// point, shoot, stop, attack, interact, cast a skill, flee. The player's
// input, the AI and scripts build one and give it to the unit; the same record
// travels inside game messages and sits in the battle core's command log.
#include "foundation/A2Array.h"
#include "foundation/A2List.h"
#include "foundation/C2String.h"
#include "foundation/SIDHolder.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Archive;

class SBattleCommand
{
public:
    enum EKind : int32_t
    {
        KIND_MOVE = 0,
        KIND_DIRECT_MOVE = 1,
        KIND_TELEPORT_MOVE = 2,
        KIND_SHOOT = 3,
        KIND_STOP = 4,
        KIND_ATTACK = 5,
        KIND_INTERACT = 6,
        KIND_CAST = 7,
        KIND_FEAR = 8,
        KIND_LAST = 9, // no command
    };

    SBattleCommand() = default;
    SBattleCommand(int32_t kind, uint8_t mark) : Kind(kind), Mark(mark) {}
    SBattleCommand(const SBattleCommand& other) { Assign(other); }
    SBattleCommand& operator=(const SBattleCommand& other)
    {
        Assign(other);
        return *this;
    }
    virtual ~SBattleCommand() = default;

    // Stores or loads the record by the archive's direction. A load stores
    // nothing until the whole form is known to be there; a short form or an
    // impossible extras count fails, leaves the record as it was and marks the
    // archive overrun so that a list being loaded stops there.
    virtual bool Serialize(C2Archive& archive);

    // Copies every field, the extras with their reserve count.
    void Assign(const SBattleCommand& other);
    // Both the target's id and kind are non-zero.
    bool HasTarget() const { return Target.id != 0 && Target.kind != 0; }

    // "Move" ... "Fear", "Last" for 9, "Unknown" for any other kind.
    static C2String GetKindName(int32_t kind);

    int32_t Kind = KIND_LAST;
    int32_t UnitId = 0;
    D3DXVECTOR2 Point{3.4028235e38f, 3.4028235e38f}; // x = FLT_MAX: not set
    D3DXVECTOR2 Direction{0.0f, 0.0f};
    int32_t SkillId = 0;
    SIDHolder Target;
    uint8_t CastFlag = 0;
    uint8_t Mark = 0; // copied, never archived
    uint8_t Reserved = 0;
    float Delay = 0.0f; // ms
    A2Array<int32_t> Extras;

private:
    void Store(C2Archive& archive) const;
    bool Load(C2Archive& archive);
    template <class Form> bool LoadForm(Form& form);
};

// The battle core's command log; its archive form is the list's: the count,
// then each command's form.
using SBattleCommandLog = A2List<SBattleCommand>;
