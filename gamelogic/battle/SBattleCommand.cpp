#include "gamelogic/battle/SBattleCommand.h"

#include "foundation/C2Archive.h"

#include <cstring>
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

namespace
{
// The form is assembled in a small buffer and moved through the archive in a
// few block copies; a command is sent and logged often.
class CFormWriter
{
public:
    template <class T> void Put(const T& value)
    {
        std::memcpy(m_bytes + m_used, &value, sizeof(T));
        m_used += sizeof(T);
    }
    // The form's lengths are few and known: each is copied as a fixed size.
    void WriteTo(C2Archive& archive) const
    {
        switch (m_used)
        {
        case 10: return archive.Write(m_bytes, 10);
        case 13: return archive.Write(m_bytes, 13);
        case 18: return archive.Write(m_bytes, 18);
        case 21: return archive.Write(m_bytes, 21);
        case 26: return archive.Write(m_bytes, 26);
        case 29: return archive.Write(m_bytes, 29);
        default: return archive.Write(m_bytes, m_used);
        }
    }

private:
    uint8_t m_bytes[40] = {};
    uint32_t m_used = 0;
};
} // namespace

void SBattleCommand::Store(C2Archive& archive) const
{
    const bool hasTarget = HasTarget();
    CFormWriter form;
    form.Put(Kind);
    form.Put(static_cast<uint16_t>(UnitId));
    form.Put(Delay);
    if (CarriesTarget(Kind))
    {
        form.Put(static_cast<uint16_t>(Target.id));
        form.Put(static_cast<uint8_t>(Target.kind));
    }
    if (CarriesPoint(Kind, hasTarget))
        form.Put(Point);
    if (CarriesDirection(Kind, hasTarget))
        form.Put(Direction);
    if (!CarriesSkill(Kind))
    {
        form.WriteTo(archive);
        return;
    }
    const int32_t count = Extras.GetCount();
    form.Put(SkillId);
    form.Put(count);
    form.WriteTo(archive);
    // The host is little-endian like the form: the values go as one block.
    if (count > 0)
        archive.Write(&Extras[0], static_cast<uint32_t>(count) * 4);
    if (Kind == KIND_CAST)
        archive.WriteInt8(CastFlag);
}

bool SBattleCommand::Load(C2Archive& archive)
{
    // What remains is measured once and every part is checked against it
    // before it is read; nothing is stored until the whole form is known to
    // be there, so a short form or an impossible extras count leaves the
    // record as it was and nothing is allocated for it.
    if (archive.HasOverrun())
        return false;
    uint64_t remaining = archive.GetRemaining();
    uint8_t bytes[24];
    auto read = [&archive, &remaining, &bytes](uint32_t count) {
        if (remaining < count)
            return false;
        archive.Read(bytes, count);
        remaining -= count;
        return true;
    };
    auto at = [&bytes](auto& value, uint32_t offset) { std::memcpy(&value, bytes + offset, sizeof(value)); };

    int32_t kind = 0;
    uint16_t unitId = 0;
    float delay = 0.0f;
    if (!read(10))
        return false;
    at(kind, 0);
    at(unitId, 4);
    at(delay, 6);
    uint16_t targetId = static_cast<uint16_t>(Target.id);
    uint8_t targetKind = static_cast<uint8_t>(Target.kind);
    const bool readTarget = CarriesTarget(kind);
    if (readTarget)
    {
        if (!read(3))
            return false;
        at(targetId, 0);
        at(targetKind, 2);
    }
    const bool hasTarget = readTarget ? (targetId != 0 && targetKind != 0) : HasTarget();
    const bool readPoint = CarriesPoint(kind, hasTarget);
    const bool readDirection = CarriesDirection(kind, hasTarget);
    const bool readSkill = CarriesSkill(kind);
    // Fixed sizes let each copy be a few moves instead of a library call.
    const uint32_t rest = (readPoint ? 8u : 0u) + (readDirection ? 8u : 0u) + (readSkill ? 8u : 0u);
    if ((rest == 8 && !read(8)) || (rest == 16 && !read(16)) || (rest == 24 && !read(24)))
        return false;
    uint32_t offset = 0;
    D3DXVECTOR2 point = Point;
    if (readPoint)
    {
        at(point, offset);
        offset += 8;
    }
    D3DXVECTOR2 direction = Direction;
    if (readDirection)
    {
        at(direction, offset);
        offset += 8;
    }
    int32_t skillId = SkillId;
    int32_t count = 0;
    if (readSkill)
    {
        at(skillId, offset);
        at(count, offset + 4);
    }
    if (count < 0 || static_cast<uint64_t>(count) > remaining / 4)
        return false;
    const uint64_t tail = static_cast<uint64_t>(count) * 4 + (kind == KIND_CAST ? 1 : 0);
    if (remaining < tail || archive.HasOverrun())
        return false;

    Kind = kind;
    UnitId = unitId;
    Delay = delay;
    if (readTarget)
        Target = SIDHolder(static_cast<EID_HOLDER_TYPE>(targetKind), targetId);
    Point = point;
    Direction = direction;
    if (readSkill)
    {
        SkillId = skillId;
        Extras.Clear();
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t value = 0;
            archive.ReadInt32(value);
            Extras.Add(value);
        }
    }
    if (kind == KIND_CAST)
        archive.ReadInt8(CastFlag);
    return true;
}
