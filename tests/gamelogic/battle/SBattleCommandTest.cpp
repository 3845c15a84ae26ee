// The unit command record: its archive form byte by byte, what each kind
// carries, the loads that fail on short or impossible input, and its names.
#include "foundation/C2Archive.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "tests/foundation/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Sends battle commands through a C2Archive and back, and checks sizes, offsets and values. Make
// fills a record, Store turns it into bytes, Load reads bytes into a record and At picks one value
// out at an offset. One Serialize call serves both directions: a new archive stores, while one
// that has been given data and rewound for load reads. The checks compare bytes as well as fields,
// because ids are narrowed to 16 bits on the way out and a kind may leave out fields that the
// record holds.
constexpr float kUnset = 3.4028235e38f;

// The command comes in by value because Serialize may also fill a record, so it needs one it can
// change, while callers pass const cases. A failed store is reported here, but the bytes written
// so far are still returned.
std::vector<uint8_t> Store(SBattleCommand command)
{
    C2Archive archive;
    EXPECT_TRUE(command.Serialize(archive));
    return ArchiveBytes(archive);
}

// Loads the bytes into the record; true when it loaded, with the bytes it used.
bool Load(SBattleCommand& command, const std::vector<uint8_t>& bytes, uint32_t* used = nullptr)
{
    C2Archive archive;
    // The data must be in place before the rewind, which sets the archive to read from its start.
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
    const bool loaded = command.Serialize(archive);
    // The position is reported for a failed load too; callers look at it after they have checked
    // the result.
    if (used != nullptr)
        *used = archive.GetPosition();
    return loaded;
}

// The copy goes through memcpy because fields are packed without padding: a delay starts at byte 6
// and a cast's point at byte 13, where a float is not aligned. The range is not checked, so
// callers assert the size of the bytes first.
template <class T> T At(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// Fills the target, both points, the skill and the flag whatever the kind is, so the stored size
// shows which of them that kind leaves out. The mark is 1, unlike a default record's 0, and the
// extras stay empty for the caller to add.
SBattleCommand Make(int32_t kind, uint32_t targetId, int32_t targetKind)
{
    SBattleCommand command(kind, 1);
    command.UnitId = 42;
    command.Delay = 250.0f;
    command.Point = D3DXVECTOR2(10.0f, 20.0f);
    command.Direction = D3DXVECTOR2(0.0f, 1.0f);
    command.Target = SIDHolder(static_cast<EID_HOLDER_TYPE>(targetKind), targetId);
    command.SkillId = 0x1234;
    command.CastFlag = 1;
    return command;
}

TEST(SBattleCommandTest, WhatEachKindCarries)
{
    struct Case
    {
        const char* name;
        SBattleCommand command;
        size_t bytes;
    };
    // The cast takes 38 bytes: 10 for kind, unit and delay, 3 for the target, 8 for the point, 4
    // for the skill, 4 for the extras count, 2 x 4 for the extras and 1 for the flag.
    SBattleCommand cast = Make(SBattleCommand::KIND_CAST, 12, 3);
    cast.Extras.Add(7);
    cast.Extras.Add(9);
    SBattleCommand stop(SBattleCommand::KIND_STOP, 0);
    stop.UnitId = 70000;
    stop.Delay = 12.5f;
    // The sizes build on a head of 10 bytes: 4 for the kind, 2 for the unit id, 4 for the delay. A
    // target adds 3 (2 for the id, 1 for its kind) and a point or direction adds 8. A move whose
    // target is not set still writes those 3 bytes and then both vectors, 10 + 3 + 8 + 8 = 29. A
    // kind outside the known range stores the head alone and loads again without failing.
    const Case cases[] = {
        {"stop: kind, unit, delay", stop, 10},
        {"move with a target: no points", Make(SBattleCommand::KIND_MOVE, 12, 3), 13},
        {"move with a target id but kind 0: not set", Make(SBattleCommand::KIND_MOVE, 5, 0), 29},
        {"attack with a target: no point", Make(SBattleCommand::KIND_ATTACK, 12, 3), 13 + 4 + 4},
        {"attack without a target: the point", Make(SBattleCommand::KIND_ATTACK, 0, 0), 13 + 8 + 4 + 4},
        {"cast with two extras", cast, 38},
        {"direct move: the direction", Make(SBattleCommand::KIND_DIRECT_MOVE, 12, 3), 10 + 8},
        {"teleport: both points", Make(SBattleCommand::KIND_TELEPORT_MOVE, 12, 3), 10 + 16},
        {"shoot: kind, unit, delay", Make(SBattleCommand::KIND_SHOOT, 12, 3), 10},
        {"interact: target and both points", Make(SBattleCommand::KIND_INTERACT, 12, 3), 13 + 16},
        {"fear: target and both points", Make(SBattleCommand::KIND_FEAR, 12, 3), 13 + 16},
        {"no command", SBattleCommand(), 10},
        {"an unknown kind", Make(12, 12, 3), 10},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bytes = Store(c.command);
        EXPECT_EQ(bytes.size(), c.bytes) << c.name;
        SBattleCommand loaded;
        uint32_t used = 0;
        // An assert leaves the whole test, so the cases after a failed load are not run.
        ASSERT_TRUE(Load(loaded, bytes, &used)) << c.name;
        EXPECT_EQ(used, bytes.size()) << c.name;
        // Storing the loaded record again compares everything the kind archives in one step. It
        // holds for narrowed ids as well: unit 70000 is stored as 4464, loaded as 4464 and stored
        // as 4464 again.
        EXPECT_EQ(Store(loaded), bytes) << c.name << ": stores back to the same bytes";
        EXPECT_EQ(loaded.Kind, c.command.Kind) << c.name;
    }
}

TEST(SBattleCommandTest, AStopIsItsKindTheLowUnitIdAndTheDelay)
{
    SBattleCommand stop(SBattleCommand::KIND_STOP, 1);
    stop.UnitId = 70000;
    stop.Delay = 12.5f;
    const std::vector<uint8_t> bytes = Store(stop);
    ASSERT_EQ(bytes.size(), 10u);
    EXPECT_EQ(At<int32_t>(bytes, 0), 4);
    // The unit id keeps its low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(At<uint16_t>(bytes, 4), 4464);
    EXPECT_EQ(At<float>(bytes, 6), 12.5f);
    SBattleCommand loaded;
    ASSERT_TRUE(Load(loaded, bytes));
    EXPECT_EQ(loaded.UnitId, 4464);
    // The stored command was built with mark 1, so a 0 here is the default of the loaded record
    // and did not come from the bytes.
    EXPECT_EQ(loaded.Mark, 0) << "the mark is never archived";
}

TEST(SBattleCommandTest, AMoveToATargetLeavesItsPointsAtTheirDefaults)
{
    const std::vector<uint8_t> bytes = Store(Make(SBattleCommand::KIND_MOVE, 12, 3));
    ASSERT_EQ(bytes.size(), 13u);
    // The target follows the 10-byte head: its id in two bytes at 10, its kind in one byte at 12.
    EXPECT_EQ(At<uint16_t>(bytes, 10), 12);
    EXPECT_EQ(bytes[12], 3);
    SBattleCommand loaded;
    ASSERT_TRUE(Load(loaded, bytes));
    EXPECT_EQ(loaded.Target, SIDHolder(EID_SOLDIER, 12));
    // Make set the point to (10, 20) and the direction to (0, 1), but neither is in the 13 bytes.
    // The loaded record keeps what its constructor gave it: the largest finite float for the point
    // and zero for the direction.
    EXPECT_EQ(loaded.Point.x, kUnset);
    EXPECT_EQ(loaded.Point.y, kUnset);
    EXPECT_EQ(loaded.Direction, D3DXVECTOR2(0.0f, 0.0f));
}

TEST(SBattleCommandTest, ACastWritesThePointSkillExtrasAndFlagButNoDirection)
{
    SBattleCommand cast = Make(SBattleCommand::KIND_CAST, 12, 3);
    cast.Extras.Add(7);
    cast.Extras.Add(9);
    const std::vector<uint8_t> bytes = Store(cast);
    ASSERT_EQ(bytes.size(), 38u);
    // The point follows the head and target, at 13 and 17. Then come the skill at 21, the extras
    // count at 25, the extras at 29 and 33, and the flag in the last byte, 37. A direction would
    // have moved the skill 8 bytes further on.
    EXPECT_EQ(At<float>(bytes, 13), 10.0f);
    EXPECT_EQ(At<float>(bytes, 17), 20.0f);
    EXPECT_EQ(At<int32_t>(bytes, 21), 0x1234);
    EXPECT_EQ(At<int32_t>(bytes, 25), 2);
    EXPECT_EQ(At<int32_t>(bytes, 29), 7);
    EXPECT_EQ(At<int32_t>(bytes, 33), 9);
    EXPECT_EQ(bytes[37], 1);
    SBattleCommand loaded;
    // This entry is there to be lost: if loading appended to the list, the count would be 3 and
    // entry 1 would be 7.
    loaded.Extras.Add(99);
    ASSERT_TRUE(Load(loaded, bytes));
    ASSERT_EQ(loaded.Extras.GetCount(), 2) << "the extras are emptied before they are read";
    EXPECT_EQ(loaded.Extras[1], 9);
    EXPECT_EQ(loaded.CastFlag, 1);
}

// The cast's form written field by field, little-endian, as a peer's packer
// would write it.
std::vector<uint8_t> HandPackedCast(const SBattleCommand& cast)
{
    // The layout is spelled out here without calling Serialize, so a mistake made alike in storing
    // and loading still shows up as a difference.
    std::vector<uint8_t> bytes;
    // Appends the bytes of the value as they lie in memory, so the type of the argument decides
    // how many are written. That is why the ids and the target's kind are cast to their archived
    // widths before the call, and why the little-endian form relies on a little-endian host.
    auto put = [&bytes](const auto& value) {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof value);
    };
    put(cast.Kind);
    put(static_cast<uint16_t>(cast.UnitId));
    put(cast.Delay);
    put(static_cast<uint16_t>(cast.Target.id));
    put(static_cast<uint8_t>(cast.Target.kind));
    put(cast.Point);
    put(cast.SkillId);
    put(cast.Extras.GetCount());
    for (const int32_t value : cast.Extras)
        put(value);
    put(cast.CastFlag);
    return bytes;
}

// Casts stored into a new archive (through a buffer of the record's own), into
// a roomy one behind other bytes (in place), and loaded back from both: the
// same bytes as the hand-packed form, and the same fields.
TEST(SBattleCommandTest, ACastsFormIsTheHandPackedOneWhereverItIsWritten)
{
    struct Case
    {
        const char* name;
        uint32_t targetId;
        int32_t targetKind;
        int32_t unitId;
        int32_t skillId;
        uint8_t flag;
        int32_t extras; // values 1000, 1001, ...
    };
    // The cases sit at the edges of the form: both ids above 16 bits, a negative skill id, a flag
    // of 255 and an empty list. The target id 0x12345 is archived as 0x2345. Forty extras give the
    // longest form, 13 + 8 + 4 + 4 + 160 + 1 = 190 bytes.
    const Case cases[] = {
        {"no target, no extras", 0, 0, 42, 0x1234, 0, 0},
        {"a target and two extras", 12, 3, 42, 0x1234, 1, 2},
        {"a unit id above 16 bits", 12, 3, 70000, -5, 255, 1},
        {"a target id above 16 bits", 0x12345, 7, 1, 0, 1, 5},
        {"many extras", 9, 3, 3, 77, 0, 40},
    };
    for (const Case& c : cases)
    {
        SBattleCommand cast = Make(SBattleCommand::KIND_CAST, c.targetId, c.targetKind);
        cast.UnitId = c.unitId;
        cast.SkillId = c.skillId;
        cast.CastFlag = c.flag;
        // Halves are exact in a float, so the delay compares byte for byte; it runs from 0 to 20.
        cast.Delay = 0.5f * static_cast<float>(c.extras);
        for (int32_t i = 0; i < c.extras; ++i)
            cast.Extras.Add(1000 + i);
        const std::vector<uint8_t> expected = HandPackedCast(cast);
        EXPECT_EQ(Store(cast), expected) << c.name;

        C2Archive roomy;
        // Behind the 4-byte marker the longest case ends at byte 194, well inside these 400. The
        // filler is not zero, so a byte that was skipped in storing differs from an expected zero.
        roomy.Write(std::vector<uint8_t>(400, 0xEE).data(), 400);
        roomy.RewindForStore();
        // The marker moves the command to offset 4, so a store that wrote to the start of the
        // buffer instead of the current position would be caught.
        roomy.WriteInt32(0x5A5A5A5A);
        ASSERT_TRUE(cast.Serialize(roomy)) << c.name;
        EXPECT_EQ(roomy.GetPosition(), 4 + expected.size()) << c.name;
        const std::vector<uint8_t> all = ArchiveBytes(roomy);
        EXPECT_EQ(std::vector<uint8_t>(all.begin() + 4, all.begin() + 4 + static_cast<ptrdiff_t>(expected.size())),
                  expected)
            << c.name;

        // Loading starts at the front again, so the marker has to be read past before the
        // command's first byte is reached.
        roomy.RewindForLoad();
        int32_t marker = 0;
        roomy.ReadInt32(marker);
        SBattleCommand loaded;
        ASSERT_TRUE(loaded.Serialize(roomy)) << c.name;
        EXPECT_EQ(roomy.GetPosition(), 4 + expected.size()) << c.name;
        // Packing the loaded record narrows its ids once more, so this comparison cannot tell
        // 70000 from 4464. The next check looks at the unit id itself.
        EXPECT_EQ(HandPackedCast(loaded), expected) << c.name;
        EXPECT_EQ(loaded.UnitId, c.unitId & 0xFFFF) << c.name;
        EXPECT_EQ(loaded.Extras.GetCount(), c.extras) << c.name;
    }
}

TEST(SBattleCommandTest, BadInputFailsAndLeavesTheRecordAsItWas)
{
    SBattleCommand cast = Make(SBattleCommand::KIND_CAST, 12, 3);
    cast.Extras.Add(7);
    // One extra makes the whole form 34 bytes: 25 up to the end of the skill id, then 4 for the
    // count, 4 for the extra and 1 for the flag. The cuts below are measured from this.
    const std::vector<uint8_t> whole = Store(cast);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> cutAfterSkill(whole.begin(), whole.begin() + 25);
    // The same 25 bytes, followed by a count that would need 4,000,000 bytes of extras where 12
    // are left.
    std::vector<uint8_t> hugeCount(whole.begin(), whole.begin() + 25);
    const int32_t million = 1000000;
    hugeCount.insert(hugeCount.end(), reinterpret_cast<const uint8_t*>(&million),
                     reinterpret_cast<const uint8_t*>(&million) + 4);
    hugeCount.insert(hugeCount.end(), 12, 0);
    std::vector<uint8_t> negativeCount(hugeCount.begin(), hugeCount.begin() + 25);
    const int32_t minusOne = -1;
    negativeCount.insert(negativeCount.end(), reinterpret_cast<const uint8_t*>(&minusOne),
                         reinterpret_cast<const uint8_t*>(&minusOne) + 4);
    // This byte stands where the flag would be, so a loader that took -1 for an empty list would
    // find a complete command and wrongly succeed.
    negativeCount.push_back(0);
    // The cut at 5 leaves the kind whole and one of the unit id's two bytes. The last case lacks
    // nothing but the flag, so the loader has already read all other fields when it fails and must
    // still leave the record alone.
    const Case cases[] = {
        {"empty", {}},
        {"cut inside the unit id", std::vector<uint8_t>(whole.begin(), whole.begin() + 5)},
        {"cut after the skill id", cutAfterSkill},
        {"extras count 1,000,000 with 12 bytes left", hugeCount},
        {"negative extras count", negativeCount},
        {"cut before the cast flag", std::vector<uint8_t>(whole.begin(), whole.end() - 1)},
    };
    for (const Case& c : cases)
    {
        SBattleCommand record(SBattleCommand::KIND_STOP, 1);
        record.UnitId = 77;
        record.Extras.Add(5);
        // A stop stores its kind, unit id and delay and nothing else, so comparing bytes does not
        // cover the extras and the mark. They are checked on their own after the failed load.
        const std::vector<uint8_t> before = Store(record);
        EXPECT_FALSE(Load(record, c.bytes)) << c.name;
        EXPECT_EQ(Store(record), before) << c.name;
        EXPECT_EQ(record.Extras.GetCount(), 1) << c.name;
        EXPECT_EQ(record.Mark, 1) << c.name;
    }
}

TEST(SBattleCommandTest, AssignCopiesEveryFieldAndTheMark)
{
    SBattleCommand source = Make(SBattleCommand::KIND_CAST, 12, 3);
    source.Mark = 1;
    // The reserved value and the mark are not part of the archived form, so the byte comparison at
    // the end would not notice if they were lost; they are compared directly.
    source.Reserved = 5;
    source.Extras.Add(3);
    SBattleCommand copy;
    copy.Assign(source);
    EXPECT_EQ(copy.Mark, 1);
    EXPECT_EQ(copy.Reserved, 5);
    EXPECT_EQ(copy.Extras.GetCount(), 1);
    // The copy takes over the capacity of the list as well as its entries.
    EXPECT_EQ(copy.Extras.GetReserveCount(), source.Extras.GetReserveCount());
    EXPECT_EQ(Store(copy), Store(source));
}

TEST(SBattleCommandTest, TheCommandLogStoresItsCountThenEachCommand)
{
    SBattleCommandLog log;
    log.PushBack(Make(SBattleCommand::KIND_MOVE, 12, 3));
    log.PushBack(SBattleCommand(SBattleCommand::KIND_STOP, 0));
    C2Archive out;
    log.Serialize(out);
    const std::vector<uint8_t> bytes = ArchiveBytes(out);
    // Four bytes of count, 13 for the move with a target and 10 for the stop.
    ASSERT_EQ(bytes.size(), 4u + 13u + 10u);
    EXPECT_EQ(At<uint32_t>(bytes, 0), 2u);

    SBattleCommandLog loaded;
    // The log is not empty before it loads. A count of 2 afterwards, not 3, shows that loading
    // replaces what was there.
    loaded.PushBack(SBattleCommand());
    C2Archive in;
    in.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    in.RewindForLoad();
    loaded.Serialize(in);
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded.begin()->Kind, SBattleCommand::KIND_MOVE);

    // A log whose second command is cut keeps the first only.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 3);
    // Taking off 3 bytes leaves 7 of the stop's 10, so its delay is incomplete while the stored
    // count still says 2. The log held two commands before this load, so the 1 also shows that the
    // old ones were dropped.
    C2Archive shortIn;
    shortIn.SetData(cut.data(), static_cast<uint32_t>(cut.size()));
    shortIn.RewindForLoad();
    loaded.Serialize(shortIn);
    EXPECT_EQ(loaded.GetCount(), 1);
}

TEST(SBattleCommandTest, KindNames)
{
    struct Case
    {
        int32_t kind;
        const char16_t* name;
    };
    // The value 9 has a name although it closes the list of kinds. Numbers beyond it and below
    // zero both give Unknown, so the lookup must check both ends of its range.
    const Case cases[] = {{0, u"Move"},  {1, u"DirectMove"}, {2, u"TeleportMove"}, {3, u"Shoot"},
                          {4, u"Stop"},  {5, u"Attack"},     {6, u"Interact"},     {7, u"Cast"},
                          {8, u"Fear"},  {9, u"Last"},       {12, u"Unknown"},     {-1, u"Unknown"}};
    for (const Case& c : cases)
        EXPECT_TRUE(SBattleCommand::GetKindName(c.kind).Equals(c.name)) << c.kind;
}
} // namespace
