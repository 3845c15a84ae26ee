// The soldier's stored form: written here from the layout (the bases' records
// through their own forms, the soldier's values byte by byte) at the current
// version and at three older ones, loaded back, and broken flag lists refused.
#include "units/soldier/CSoldier.h"

#include "foundation/C2Archive.h"
#include "tests/foundation/ArchiveBytes.h"
#include "tests/support/BattleFixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// WriteForm puts this marker after the second animation record and the next number, kFirstMarker +
// 1, at the very end.
constexpr uint32_t kFirstMarker = C2Archive::kCheckCounterStart + 1;

struct SFormBytes
{
    std::vector<uint8_t> bytes;
    // Copies the value's raw bytes, so the argument's type decides the width in the form. That is
    // why flags are cast to uint8_t and counts are int32_t: a plain bool or a wider integer would
    // shift everything behind it.
    template <class T> void Put(const T& value)
    {
        const auto* b = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), b, b + sizeof(T));
    }
    void Append(const std::vector<uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
};

// The soldier's form at the version as the layout lays it out.
std::vector<uint8_t> WriteForm(CSoldier& soldier, uint32_t version, int32_t flagCount = CSoldier::kFlagCount)
{
    SFormBytes form;
    {
        C2Archive bases;
        // From 606 on the moving unit's own record covers the bases. Older forms hold the
        // animation and component records here and spell the movement fields out further down.
        if (version >= 606)
            soldier.CMovingUnitActor::Serialize(bases);
        else
        {
            soldier.CAnimActor::Serialize(bases);
            soldier.CComponentOwner::Serialize(bases);
        }
        form.Append(ArchiveBytes(bases));
    }
    form.Put(soldier.GetUnitProperties()->namehash);
    {
        // The animation record is written here at every version, so a form older than 606 holds it
        // twice.
        C2Archive animated;
        soldier.CAnimActor::Serialize(animated);
        form.Append(ArchiveBytes(animated));
    }
    form.Put(kFirstMarker);
    form.Put(soldier.GetHealth());
    form.Put(static_cast<uint8_t>(soldier.IsAlive() ? 1 : 0));
    {
        C2Archive command;
        // A copy is serialized, which leaves the soldier's own command alone.
        SBattleCommand copy(soldier.GetCommand());
        copy.Serialize(command);
        form.Append(ArchiveBytes(command));
    }
    {
        C2Archive name;
        C2String copy(soldier.GetName());
        copy.Serialize(name);
        form.Append(ArchiveBytes(name));
    }
    const uint8_t zero = 0;
    // Movement values stored inline before 606, all at defaults. This block is 57 bytes and the
    // later one 6, 63 together. The fields carry no tags, so their order and widths are the
    // layout.
    if (version < 606)
    {
        form.Put(0.0f);
        form.Put(FLT_MAX);
        form.Put(FLT_MAX);
        form.Put(0.0f);
        form.Put(0.0f);
        form.Put(zero);
        for (int32_t i = 0; i < 3; ++i)
            form.Put(FLT_MAX);
        for (int32_t i = 0; i < 3; ++i)
            form.Put(0.0f);
        form.Put(0.0f);
        form.Put(0.0f);
        form.Put(int32_t{0});
    }
    // This byte stands between the two movement blocks, so it can't be moved next to the other
    // version checks.
    if (version < 519)
        form.Put(zero);
    if (version < 606)
    {
        form.Put(0.0f);
        form.Put(zero);
        form.Put(zero);
    }
    if (version < 524)
        form.Put(0.0f);
    // The count goes out as passed, while the loop stops at kFlagCount to keep GetFlag within its
    // range.
    form.Put(flagCount);
    for (int32_t i = 0; i < flagCount && i < CSoldier::kFlagCount; ++i)
    {
        // One entry is 9 bytes: index (4), time (4) and state (1). The broken-list test computes
        // its offsets from this size.
        form.Put(i);
        form.Put(soldier.GetFlag(i).time);
        form.Put(static_cast<uint8_t>(soldier.GetFlag(i).on ? 1 : 0));
    }
    form.Put(kFirstMarker + 1);
    return form.bytes;
}

// Success is judged by the archive alone: a form that is too short overruns and one that is too
// long leaves bytes over, and both answer false. The version has to be set before Serialize, which
// picks the layout by it.
bool Load(CSoldier& soldier, const std::vector<uint8_t>& bytes, uint32_t version)
{
    C2Archive archive;
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
    archive.SetVersion(version);
    soldier.Serialize(archive);
    return !archive.HasOverrun() && archive.GetRemaining() == 0;
}

class SoldierFormTest : public ::testing::Test
{
protected:
    // Declared before type, because type is a reference obtained from this battle while the
    // members are initialized.
    CBattleFixture battle;
    CSoldierProperties& type = battle.SoldierType(u"melee");

    // A soldier outside the registry, so that a fresh one may take its id once it is gone.
    std::unique_ptr<CSoldier> MakeSoldier()
    {
        auto soldier = std::make_unique<CSoldier>(&type);
        soldier->SetPosition(D3DXVECTOR3(30.0f, 40.0f, 0.0f));
        soldier->SetHealth(13.5f);
        soldier->SetName(C2String(u"Sentry"));
        SBattleCommand move(SBattleCommand::KIND_MOVE, 0);
        move.UnitId = static_cast<int32_t>(soldier->id);
        move.Point = D3DXVECTOR2(40.0f, 50.0f);
        soldier->StartCommand(move, true);
        // The three flags differ in kind: on with a time, on with a negative time, and off with a
        // time. A form that derived the state from the time, or dropped the time of a flag that is
        // off, would fail on one of them.
        soldier->SetSoldierFlag(SOLDIERFLAG_STUNNED, true, 2.5f, true);
        soldier->SetSoldierFlag(SOLDIERFLAG_HOLD, true, -1.0f, true);
        soldier->SetSoldierFlag(SOLDIERFLAG_FREEZE, false, 1.0f, true);
        soldier->SetMeasuredSpeed(77.0f);
        return soldier;
    }

    // Checks what all tested versions share. The measured speed is left to the callers, since it
    // comes back as 77 from the current form and as 0 from the older ones.
    static void ExpectSoldierValues(CSoldier& soldier, const char* what)
    {
        EXPECT_FLOAT_EQ(soldier.GetHealth(), 13.5f) << what;
        EXPECT_TRUE(soldier.IsAlive()) << what;
        EXPECT_EQ(soldier.GetName(), C2String(u"Sentry")) << what;
        EXPECT_EQ(soldier.GetCommand().Kind, SBattleCommand::KIND_MOVE) << what;
        EXPECT_EQ(soldier.GetCommand().Point, D3DXVECTOR2(40.0f, 50.0f)) << what;
        EXPECT_EQ(soldier.GetPosition(), D3DXVECTOR3(30.0f, 40.0f, 0.0f)) << what;
        for (int32_t i = 0; i < CSoldier::kFlagCount; ++i)
        {
            // All flags are checked, not only the three that were set, so an entry loaded into the
            // wrong slot shows up as well.
            const bool on = i == SOLDIERFLAG_STUNNED || i == SOLDIERFLAG_HOLD;
            const float time = i == SOLDIERFLAG_STUNNED ? 2.5f : i == SOLDIERFLAG_HOLD ? -1.0f : i == SOLDIERFLAG_FREEZE ? 1.0f : 0.0f;
            EXPECT_EQ(soldier.GetFlag(i).on, on) << what << ", flag " << i;
            EXPECT_FLOAT_EQ(soldier.GetFlag(i).time, time) << what << ", flag " << i;
        }
    }
};

TEST_F(SoldierFormTest, TheCurrentFormIsTheLayoutAndLoadsEqual)
{
    std::unique_ptr<CSoldier> soldier = MakeSoldier();
    C2Archive stored;
    soldier->Serialize(stored);
    const std::vector<uint8_t> bytes = ArchiveBytes(stored);
    // Compares byte for byte, so a changed order, width or marker in the soldier's form fails here
    // even if saving and loading still agree with each other.
    ASSERT_EQ(bytes, WriteForm(*soldier, C2Archive::CurrentVersion));

    // Every value changes, then the form brings them back.
    soldier->SetPosition(D3DXVECTOR3(1.0f, 2.0f, 0.0f));
    soldier->SetHealth(1.0f);
    soldier->SetName(C2String(u"Other"));
    soldier->StartCommand(SBattleCommand(), true);
    soldier->ResetFlags();
    soldier->SetMeasuredSpeed(5.0f);
    ASSERT_TRUE(Load(*soldier, bytes, C2Archive::CurrentVersion));
    ExpectSoldierValues(*soldier, "current version");
    EXPECT_FLOAT_EQ(soldier->GetMeasuredSpeed(), 77.0f);
}

TEST_F(SoldierFormTest, OlderFormsLoadWithDefaultMovementFields)
{
    struct Case
    {
        uint32_t version;
        // Size difference in bytes from the same soldier's form at 606.
        int32_t lengthAgainst606;
    };
    // At 605 the 63 inline bytes replace 65 bytes of the moving unit's record: -2. At 523 the
    // extra float adds 4: +2. At 518 the extra byte adds 1: +3.
    const Case cases[] = {{605, -2}, {523, 2}, {518, 3}};
    for (const Case& c : cases)
    {
        std::unique_ptr<CSoldier> soldier = MakeSoldier();
        const std::vector<uint8_t> bytes = WriteForm(*soldier, c.version);
        EXPECT_EQ(static_cast<int64_t>(bytes.size()),
                  static_cast<int64_t>(WriteForm(*soldier, 606).size()) + c.lengthAgainst606)
            << c.version;
        soldier.reset();
        CSoldier fresh(&type);
        ASSERT_TRUE(Load(fresh, bytes, c.version)) << c.version;
        ExpectSoldierValues(fresh, "older version");
        EXPECT_FLOAT_EQ(fresh.GetMeasuredSpeed(), 0.0f) << c.version;
        // The expected timer is read from a newly built soldier, so the check follows the
        // constructor's default instead of a literal.
        EXPECT_FLOAT_EQ(fresh.GetReplanTimer(), CSoldier(&type).GetReplanTimer()) << c.version;
    }
}

TEST_F(SoldierFormTest, ABrokenFlagListFailsTheLoadAndChangesNothing)
{
    std::unique_ptr<CSoldier> soldier = MakeSoldier();
    const std::vector<uint8_t> good = WriteForm(*soldier, C2Archive::CurrentVersion);
    // The flag list starts after the count: 29 entries of 9 bytes and the final marker follow it.
    const size_t countAt = good.size() - 4 - 29 * 9 - 4;

    // The form is cut just before the count, then gets a count of 30 and 20 zero bytes. That is
    // room for two entries of 9 bytes, where 30 would need 270.
    std::vector<uint8_t> thirtyInTwenty(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(countAt));
    const int32_t thirty = 30;
    thirtyInTwenty.insert(thirtyInTwenty.end(), reinterpret_cast<const uint8_t*>(&thirty),
                          reinterpret_cast<const uint8_t*>(&thirty) + 4);
    thirtyInTwenty.resize(thirtyInTwenty.size() + 20, 0);

    std::vector<uint8_t> flag29 = good;
    const int32_t twentyNine = 29;
    // Entry 28 is the last one, 252 bytes into the list. Its index becomes 29, one past the valid
    // 0 to 28, while the form's length stays right.
    std::memcpy(flag29.data() + countAt + 4 + 28 * 9, &twentyNine, 4);

    std::vector<uint8_t> negative = good;
    const int32_t minusOne = -1;
    std::memcpy(negative.data() + countAt, &minusOne, 4);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {{"30 entries in 20 bytes", thirtyInTwenty}, {"flag 29", flag29}, {"count -1", negative}};
    for (const Case& c : cases)
    {
        // Health stands before the flag list in the form, where it is 13.5. Setting 3 first
        // reveals a load that applies values before it has checked the list; the cleared HOLD flag
        // does the same for the entries.
        soldier->SetHealth(3.0f);
        soldier->ResetFlags();
        EXPECT_FALSE(Load(*soldier, c.bytes, C2Archive::CurrentVersion)) << c.what;
        EXPECT_FLOAT_EQ(soldier->GetHealth(), 3.0f) << c.what;
        EXPECT_FALSE(soldier->HasSoldierFlag(SOLDIERFLAG_HOLD)) << c.what;
    }
    // The unbroken bytes still load into the same soldier after three refusals.
    EXPECT_TRUE(Load(*soldier, good, C2Archive::CurrentVersion));
}
} // namespace
