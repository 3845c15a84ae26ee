#include "gamelogic/battle/SBattleCommand.h"

#include "foundation/C2Archive.h"

#include <iterator>

namespace
{
// Which parts of the archive form a kind carries.
bool CarriesTarget(int32_t kind)
{
    return kind == SBattleCommand::KIND_MOVE || kind == SBattleCommand::KIND_ATTACK ||
           kind == SBattleCommand::KIND_INTERACT || kind == SBattleCommand::KIND_CAST ||
           kind == SBattleCommand::KIND_FEAR;
}

bool CarriesPoint(int32_t kind, bool hasTarget)
{
    switch (kind)
    {
    case SBattleCommand::KIND_MOVE:
    case SBattleCommand::KIND_ATTACK:
        return !hasTarget;
    case SBattleCommand::KIND_TELEPORT_MOVE:
    case SBattleCommand::KIND_INTERACT:
    case SBattleCommand::KIND_CAST:
    case SBattleCommand::KIND_FEAR:
        return true;
    default:
        return false;
    }
}

bool CarriesDirection(int32_t kind, bool hasTarget)
{
    switch (kind)
    {
    case SBattleCommand::KIND_MOVE:
        return !hasTarget;
    case SBattleCommand::KIND_DIRECT_MOVE:
    case SBattleCommand::KIND_TELEPORT_MOVE:
    case SBattleCommand::KIND_INTERACT:
    case SBattleCommand::KIND_FEAR:
        return true;
    default:
        return false;
    }
}

bool CarriesSkill(int32_t kind)
{
    return kind == SBattleCommand::KIND_ATTACK || kind == SBattleCommand::KIND_CAST;
}

constexpr const char16_t* kKindNames[] = {u"Move",   u"DirectMove", u"TeleportMove", u"Shoot", u"Stop",
                                          u"Attack", u"Interact",   u"Cast",         u"Fear",  u"Last"};
} // namespace

void SBattleCommand::Assign(const SBattleCommand& other)
{
    if (this == &other)
        return;
    Kind = other.Kind;
    UnitId = other.UnitId;
    Point = other.Point;
    Direction = other.Direction;
    SkillId = other.SkillId;
    Target = other.Target;
    CastFlag = other.CastFlag;
    Mark = other.Mark;
    Reserved = other.Reserved;
    Delay = other.Delay;
    Extras = other.Extras;
}

C2String SBattleCommand::GetKindName(int32_t kind)
{
    if (kind >= 0 && kind < static_cast<int32_t>(std::size(kKindNames)))
        return C2String(kKindNames[kind]);
    return C2String(u"Unknown");
}

bool SBattleCommand::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        Store(archive);
        return true;
    }
    if (Load(archive))
        return true;
    archive.SetOverrun();
    return false;
}

void SBattleCommand::Store(C2Archive& archive) const
{
    archive.Write(&Kind, 4);
    archive.WriteInt16(static_cast<uint16_t>(UnitId));
    archive.WriteFloat(Delay);
    const bool hasTarget = HasTarget();
    if (CarriesTarget(Kind))
    {
        archive.WriteInt16(static_cast<uint16_t>(Target.id));
        archive.WriteInt8(static_cast<uint8_t>(Target.kind));
    }
    if (CarriesPoint(Kind, hasTarget))
        archive.WriteVector2(Point);
    if (CarriesDirection(Kind, hasTarget))
        archive.WriteVector2(Direction);
    if (CarriesSkill(Kind))
    {
        archive.WriteInt32(SkillId);
        archive.WriteInt32(Extras.GetCount());
        for (int32_t value : Extras)
            archive.WriteInt32(value);
    }
    if (Kind == KIND_CAST)
        archive.WriteInt8(CastFlag);
}

bool SBattleCommand::Load(C2Archive& archive)
{
    // Every step checks what remains first, so a short form reads nothing past
    // its end and the record stays as it was.
    auto has = [&archive](uint64_t bytes) { return !archive.HasOverrun() && archive.GetRemaining() >= bytes; };
    SBattleCommand read(*this);
    if (!has(4 + 2 + 4))
        return false;
    archive.Read(&read.Kind, 4);
    uint16_t unitId = 0;
    archive.ReadInt16(unitId);
    read.UnitId = unitId;
    archive.ReadFloat(read.Delay);
    if (CarriesTarget(read.Kind))
    {
        if (!has(2 + 1))
            return false;
        uint16_t targetId = 0;
        uint8_t targetKind = 0;
        archive.ReadInt16(targetId);
        archive.ReadInt8(targetKind);
        read.Target = SIDHolder(static_cast<EID_HOLDER_TYPE>(targetKind), targetId);
    }
    const bool hasTarget = read.HasTarget();
    if (CarriesPoint(read.Kind, hasTarget))
    {
        if (!has(8))
            return false;
        archive.ReadVector2(read.Point);
    }
    if (CarriesDirection(read.Kind, hasTarget))
    {
        if (!has(8))
            return false;
        archive.ReadVector2(read.Direction);
    }
    if (CarriesSkill(read.Kind))
    {
        int32_t count = 0;
        if (!has(4 + 4))
            return false;
        archive.ReadInt32(read.SkillId);
        archive.ReadInt32(count);
        if (count < 0 || static_cast<uint64_t>(count) > archive.GetRemaining() / 4)
            return false;
        read.Extras.Clear();
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t value = 0;
            archive.ReadInt32(value);
            read.Extras.Add(value);
        }
    }
    if (read.Kind == KIND_CAST)
    {
        if (!has(1))
            return false;
        archive.ReadInt8(read.CastFlag);
    }
    Assign(read);
    return true;
}
