#include "gamelogic/battle/SBattleCommand.h"

#include "foundation/C2Archive.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

namespace
{
// Which parts of the archive form a kind carries, by whether the command has
// a target (a move or an attack at a target carries no point): one look-up,
// a command is sent and logged often.
enum : uint8_t
{
    kPartTarget = 1,
    kPartPoint = 2,
    kPartDirection = 4,
    kPartSkill = 8,
};
constexpr uint8_t kFormParts[SBattleCommand::KIND_LAST][2] = {
    /* Move */ {kPartTarget | kPartPoint | kPartDirection, kPartTarget},
    /* DirectMove */ {kPartDirection, kPartDirection},
    /* TeleportMove */ {kPartPoint | kPartDirection, kPartPoint | kPartDirection},
    /* Shoot */ {0, 0},
    /* Stop */ {0, 0},
    /* Attack */ {kPartTarget | kPartPoint | kPartSkill, kPartTarget | kPartSkill},
    /* Interact */ {kPartTarget | kPartPoint | kPartDirection, kPartTarget | kPartPoint | kPartDirection},
    /* Cast */ {kPartTarget | kPartPoint | kPartSkill, kPartTarget | kPartPoint | kPartSkill},
    /* Fear */ {kPartTarget | kPartPoint | kPartDirection, kPartTarget | kPartPoint | kPartDirection},
};

uint8_t FormParts(int32_t kind, bool hasTarget)
{
    return static_cast<uint32_t>(kind) < static_cast<uint32_t>(SBattleCommand::KIND_LAST)
               ? kFormParts[kind][hasTarget ? 1 : 0]
               : uint8_t{0};
}

// The bytes of the parts after the first ten: 3 for a target, 8 each for a
// point, a direction, and the skill id with the extras count.
constexpr uint32_t PartBytes(uint8_t parts)
{
    return ((parts & kPartTarget) != 0 ? 3u : 0u) + ((parts & kPartPoint) != 0 ? 8u : 0u) +
           ((parts & kPartDirection) != 0 ? 8u : 0u) + ((parts & kPartSkill) != 0 ? 8u : 0u);
}

// A form's size without its extras, by kind and target as kFormParts (a
// cast's flag byte included), looked up rather than summed part by part.
struct SFormSizes
{
    uint8_t bytes[SBattleCommand::KIND_LAST][2];
};
constexpr SFormSizes kFormSizes = [] {
    SFormSizes sizes{};
    for (int32_t kind = 0; kind < SBattleCommand::KIND_LAST; ++kind)
        for (int32_t target = 0; target < 2; ++target)
            sizes.bytes[kind][target] = static_cast<uint8_t>(10u + PartBytes(kFormParts[kind][target]) +
                                                             (kind == SBattleCommand::KIND_CAST ? 1u : 0u));
    return sizes;
}();

uint32_t FixedFormSize(int32_t kind, bool hasTarget)
{
    return static_cast<uint32_t>(kind) < static_cast<uint32_t>(SBattleCommand::KIND_LAST)
               ? kFormSizes.bytes[kind][hasTarget ? 1 : 0]
               : 10u;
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
// The bytes of a form read part by part from any archive. Take gives the
// next count bytes (null when fewer remain); the fields are then read from
// them at their own sizes, as they were written.
class CArchiveForm
{
public:
    explicit CArchiveForm(C2Archive& archive) : m_archive(archive), m_remaining(archive.GetRemaining()) {}
    uint64_t Remaining() const { return m_remaining; }
    // At most the 24 bytes of the largest fixed part.
    const uint8_t* Take(uint32_t count)
    {
        if (m_remaining < count || count > sizeof m_bytes)
            return nullptr;
        m_archive.Read(m_bytes, count);
        m_remaining -= count;
        return m_bytes;
    }
    void TakeInt32(int32_t& value) { m_archive.ReadInt32(value); }
    void TakeInt8(uint8_t& value) { m_archive.ReadInt8(value); }
    bool Overrun() const { return m_archive.HasOverrun(); }

private:
    C2Archive& m_archive;
    uint64_t m_remaining;
    uint8_t m_bytes[24] = {};
};

// Writes the form of the given parts and extras count at form.
[[gnu::always_inline]] inline void WriteForm(const SBattleCommand& command, uint8_t* form, uint8_t parts, int32_t count)
{
    uint8_t* at = form;
    auto put = [&at](const auto& value) {
        std::memcpy(at, &value, sizeof value);
        at += sizeof value;
    };
    put(command.Kind);
    put(static_cast<uint16_t>(command.UnitId));
    put(command.Delay);
    if ((parts & kPartTarget) != 0)
    {
        put(static_cast<uint16_t>(command.Target.id));
        put(static_cast<uint8_t>(command.Target.kind));
    }
    if ((parts & kPartPoint) != 0)
        put(command.Point);
    if ((parts & kPartDirection) != 0)
        put(command.Direction);
    if ((parts & kPartSkill) != 0)
    {
        put(command.SkillId);
        put(count);
        // One by one: the few values of a command cost less so than a library
        // call, and a reader of the form takes them back at the same size.
        for (const int32_t value : command.Extras)
            put(value);
        if (command.Kind == SBattleCommand::KIND_CAST)
            put(command.CastFlag);
    }
}

// A form where it lies in a memory archive, all its bytes there to look at:
// its size is known once the kind and the target are, and checked then. The
// bytes used, or 0 (the record as it was) when the form is short or its
// extras count impossible. The fields are read at their own sizes, as they
// were written, so that a form just stored is read back without stalls.
uint32_t LoadInPlace(SBattleCommand& command, const uint8_t* bytes, uint32_t available)
{
    auto at = [bytes](auto& value, uint32_t offset) { std::memcpy(&value, bytes + offset, sizeof(value)); };
    if (available < 10)
        return 0;
    int32_t kind = 0;
    at(kind, 0);
    uint16_t targetId = static_cast<uint16_t>(command.Target.id);
    uint8_t targetKind = static_cast<uint8_t>(command.Target.kind);
    // Whether a kind carries a target does not depend on the target.
    const bool readTarget = (FormParts(kind, false) & kPartTarget) != 0;
    uint32_t fixed = 10;
    if (readTarget)
    {
        if (available < 13)
            return 0;
        at(targetId, 10);
        at(targetKind, 12);
        fixed = 13;
    }
    const bool hasTarget = readTarget ? (targetId != 0 && targetKind != 0) : command.HasTarget();
    const uint8_t parts = FormParts(kind, hasTarget);
    const uint32_t pointAt = fixed;
    const uint32_t directionAt = pointAt + ((parts & kPartPoint) != 0 ? 8u : 0u);
    const uint32_t skillAt = directionAt + ((parts & kPartDirection) != 0 ? 8u : 0u);
    fixed = skillAt + ((parts & kPartSkill) != 0 ? 8u : 0u);
    if (available < fixed)
        return 0;
    int32_t count = 0;
    if ((parts & kPartSkill) != 0)
        at(count, skillAt + 4);
    const uint64_t remaining = available - fixed;
    if (count < 0 || static_cast<uint64_t>(count) > remaining / 4)
        return 0;
    const uint64_t tail = static_cast<uint64_t>(count) * 4 + (kind == SBattleCommand::KIND_CAST ? 1 : 0);
    if (remaining < tail)
        return 0;

    uint16_t unitId = 0;
    at(unitId, 4);
    command.Kind = kind;
    command.UnitId = unitId;
    at(command.Delay, 6);
    if (readTarget)
        command.Target = SIDHolder(static_cast<EID_HOLDER_TYPE>(targetKind), targetId);
    if ((parts & kPartPoint) != 0)
        at(command.Point, pointAt);
    if ((parts & kPartDirection) != 0)
        at(command.Direction, directionAt);
    uint32_t offset = fixed;
    if ((parts & kPartSkill) != 0)
    {
        at(command.SkillId, skillAt);
        command.Extras.Clear();
        for (int32_t i = 0; i < count; ++i, offset += 4)
        {
            int32_t value = 0;
            at(value, offset);
            command.Extras.Add(value);
        }
    }
    if (kind == SBattleCommand::KIND_CAST)
        at(command.CastFlag, offset++);
    return offset;
}

// Store's way where the archive has no room in place for the form.
[[gnu::noinline]] void StoreThroughBuffer(const SBattleCommand& command, C2Archive& archive, uint8_t parts, int32_t count,
                                          uint64_t size)
{
    uint8_t local[64];
    std::vector<uint8_t> large;
    if (size > sizeof local)
        large.resize(static_cast<size_t>(size));
    uint8_t* form = size > sizeof local ? large.data() : local;
    WriteForm(command, form, parts, count);
    archive.Write(form, static_cast<uint32_t>(size));
}
} // namespace

void SBattleCommand::Store(C2Archive& archive) const
{
    const bool hasTarget = HasTarget();
    const uint8_t parts = FormParts(Kind, hasTarget);
    const int32_t count = (parts & kPartSkill) != 0 ? Extras.GetCount() : 0;
    const uint64_t size = FixedFormSize(Kind, hasTarget) + static_cast<uint64_t>(count) * 4;
    // A command is sent and logged often: the form goes straight into the
    // archive's buffer where it has room, else through a buffer of its own
    // and one write.
    uint8_t* form = size <= UINT32_MAX ? archive.WriteInPlace(static_cast<uint32_t>(size)) : nullptr;
    if (form == nullptr)
    {
        StoreThroughBuffer(*this, archive, parts, count, size);
        return;
    }
    WriteForm(*this, form, parts, count);
}

bool SBattleCommand::Load(C2Archive& archive)
{
    if (archive.HasOverrun())
        return false;
    // A memory archive that holds the whole form is read in place; otherwise,
    // or when the form is short (which then fails as below), part by part.
    uint32_t available = 0;
    if (const uint8_t* bytes = archive.PeekInPlace(available))
    {
        if (const uint32_t used = LoadInPlace(*this, bytes, available); used != 0)
        {
            archive.ReadInPlace(used);
            return true;
        }
    }
    CArchiveForm form(archive);
    return LoadForm(form);
}

template <class Form> bool SBattleCommand::LoadForm(Form& form)
{
    // Every part is checked against what remains before it is read; nothing
    // is stored until the whole form is known to be there, so a short form or
    // an impossible extras count leaves the record as it was and nothing is
    // allocated for it.
    const uint8_t* bytes = nullptr;
    auto at = [&bytes](auto& value, uint32_t offset) { std::memcpy(&value, bytes + offset, sizeof(value)); };

    int32_t kind = 0;
    uint16_t unitId = 0;
    float delay = 0.0f;
    if ((bytes = form.Take(10)) == nullptr)
        return false;
    at(kind, 0);
    at(unitId, 4);
    at(delay, 6);
    uint16_t targetId = static_cast<uint16_t>(Target.id);
    uint8_t targetKind = static_cast<uint8_t>(Target.kind);
    // Whether a kind carries a target does not depend on the target.
    const bool readTarget = (FormParts(kind, false) & kPartTarget) != 0;
    if (readTarget)
    {
        if ((bytes = form.Take(3)) == nullptr)
            return false;
        at(targetId, 0);
        at(targetKind, 2);
    }
    const bool hasTarget = readTarget ? (targetId != 0 && targetKind != 0) : HasTarget();
    const uint8_t parts = FormParts(kind, hasTarget);
    const bool readPoint = (parts & kPartPoint) != 0;
    const bool readDirection = (parts & kPartDirection) != 0;
    const bool readSkill = (parts & kPartSkill) != 0;
    // Fixed sizes let each copy from an archive be a few moves instead of a library call.
    const uint32_t rest = (readPoint ? 8u : 0u) + (readDirection ? 8u : 0u) + (readSkill ? 8u : 0u);
    if (rest != 0)
    {
        bytes = rest == 8 ? form.Take(8) : rest == 16 ? form.Take(16) : form.Take(24);
        if (bytes == nullptr)
            return false;
    }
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
    const uint64_t remaining = form.Remaining();
    if (count < 0 || static_cast<uint64_t>(count) > remaining / 4)
        return false;
    const uint64_t tail = static_cast<uint64_t>(count) * 4 + (kind == KIND_CAST ? 1 : 0);
    if (remaining < tail || form.Overrun())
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
            form.TakeInt32(value);
            Extras.Add(value);
        }
    }
    if (kind == KIND_CAST)
        form.TakeInt8(CastFlag);
    return true;
}
