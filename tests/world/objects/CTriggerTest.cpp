// Map triggers: the crossing test, following one soldier in and out, the
// soldiers inside, the map record and the archive form.
#include "world/objects/CTrigger.h"

#include "foundation/C2Archive.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapObjectData.h"
#include "tests/foundation/ArchiveBytes.h"
#include "tests/support/BattleFixture.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Scripts and their parameters stay empty and the active flag keeps its default, which is true.
// Tests that need something else change the record afterwards.
C2TriggerData TriggerRecord(const std::vector<D3DXVECTOR2>& points, const char16_t* name = u"Bridge")
{
    C2TriggerData record;
    for (const D3DXVECTOR2& point : points)
        record.points.Add(point);
    record.name = C2String(name);
    return record;
}

// Corners in order around the outline, without repeating the first: the last edge, from (0, 10)
// back to (0, 0), is implied.
const std::vector<D3DXVECTOR2> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const std::vector<D3DXVECTOR2> kDiamond = {{10, 0}, {20, 10}, {10, 20}, {0, 10}};
const std::vector<D3DXVECTOR2> kWide = {{0, 0}, {300, 0}, {300, 100}, {0, 100}};

struct SEventSeen
{
    E2Event event;
    uint64_t parameter;
    void* pointer;
};

// Listens to both trigger events, 56 for entering and 57 for leaving, and keeps them in one list,
// so their order can be checked as well as their number.
class CTriggerEventProbe : public CEventHandler
{
public:
    CTriggerEventProbe()
    {
        Register(this, static_cast<E2Event>(56));
        Register(this, static_cast<E2Event>(57));
    }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override
    {
        seen.push_back({event, parameter, pointer});
    }
    std::vector<SEventSeen> seen;
};

// Appends the value's bytes as they lie in memory. Callers name T explicitly because it sets the
// width: a bare 1 would be an int and take four bytes where the active flag takes one.
template <class T> void Append(std::vector<uint8_t>& bytes, T value)
{
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

// The archive form written by hand: active 1, name "T" (wide), enter 3001,
// leave 3012, centre (5, 5), three points, box (0,0)-(10,10), soldier 77.
std::vector<uint8_t> HandWrittenTrigger(int32_t pointCount)
{
    std::vector<uint8_t> bytes;
    Append<uint8_t>(bytes, 1);
    // The length counts characters without the terminator, yet the terminator is written too:
    // length 1 is followed by 'T' and a zero.
    Append<int32_t>(bytes, 1);
    Append<uint16_t>(bytes, u'T');
    Append<uint16_t>(bytes, 0);
    Append<int32_t>(bytes, 3001);
    Append<int32_t>(bytes, 3012);
    Append<float>(bytes, 5.0f);
    Append<float>(bytes, 5.0f);
    // Only the stated count changes with the argument, while three points always follow. Any value
    // but 3 therefore gives a form whose count contradicts its contents.
    Append<int32_t>(bytes, pointCount);
    for (const D3DXVECTOR2& point : std::vector<D3DXVECTOR2>{{0, 0}, {10, 0}, {0, 10}})
    {
        Append<float>(bytes, point.x);
        Append<float>(bytes, point.y);
    }
    // The box is minimum x and y, then maximum x and y.
    for (float value : {0.0f, 0.0f, 10.0f, 10.0f})
        Append<float>(bytes, value);
    Append<int32_t>(bytes, 77);
    return bytes;
}
} // namespace

TEST(CTriggerTest, CrossingTestBordersAndFarEdges)
{
    struct Case
    {
        const std::vector<D3DXVECTOR2>* polygon;
        D3DXVECTOR2 point;
        bool inside;
    };
    // Lower and left edges count as inside, upper and right ones do not, so of two squares side by
    // side only one owns a point on the shared edge. Near the diamond's tip, at y = 19, the inside
    // runs from x = 9 to 11, so (10, 19) is in. At (1, 1) the sum x + y = 2 is below the 10 of the
    // lower left edge, so it is out.
    const Case cases[] = {
        {&kSquare, {5, 0}, true},    // the lower edge belongs
        {&kSquare, {0, 5}, true},    // the left edge belongs
        {&kSquare, {10, 5}, false},  // the right edge does not
        {&kSquare, {5, 10}, false},  // the upper edge does not
        {&kSquare, {5, 5}, true},
        {&kSquare, {0, 0}, true},    // the lower left corner
        {&kSquare, {-1, 5}, false},  // outside the box
        {&kDiamond, {5, 10}, true},  // level with two vertices: one crossing
        {&kDiamond, {1, 1}, false},  // in the box, outside the polygon
        {&kDiamond, {10, 19}, true},
        {&kWide, {150, 50}, true},   // 150 left of the right edge
        {&kWide, {299.5f, 99.5f}, true},
    };
    for (const Case& c : cases)
    {
        const CTrigger trigger(TriggerRecord(*c.polygon));
        EXPECT_EQ(trigger.Contains(c.point), c.inside) << c.point.x << ", " << c.point.y;
    }

    C2TriggerData inactive = TriggerRecord(kSquare);
    inactive.active = false;
    // (5, 5) lies well inside the square, so only the inactive flag can be the reason for the
    // answer.
    EXPECT_FALSE(CTrigger(inactive).Contains(D3DXVECTOR2(5, 5)));
}

TEST(CTriggerTest, BoxAndCentreFromThePolygonAnEmptyTriggerHoldsNothing)
{
    const CTrigger diamond(TriggerRecord(kDiamond));
    EXPECT_EQ(diamond.GetBoxMin(), D3DXVECTOR2(0, 0));
    EXPECT_EQ(diamond.GetBoxMax(), D3DXVECTOR2(20, 20));
    EXPECT_EQ(diamond.GetCentre(), D3DXVECTOR2(10, 10));
    // A record without a script name gives the value for no script, and no soldier inside is id 0.
    EXPECT_EQ(diamond.GetEnterScript(), kScriptTypeNone);
    EXPECT_EQ(diamond.GetSoldierId(), 0u);

    const CTrigger empty;
    EXPECT_FALSE(empty.IsActive());
    // The box starts inverted, with its minimum at the largest float and its maximum at the
    // lowest. The first point replaces both, and without points nothing can lie within it.
    EXPECT_EQ(empty.GetBoxMin().x, 3.4028235e38f);
    EXPECT_EQ(empty.GetBoxMax().y, -3.4028235e38f);
    EXPECT_FALSE(empty.Contains(D3DXVECTOR2(0, 0)));
}

TEST(CTriggerTest, FollowsOneSoldierAtATimeWithEventsUnlessSilent)
{
    CBattleFixture battle;
    CTriggerEventProbe probe;
    CTrigger trigger(TriggerRecord(kWide, u"Bridge"));
    CSoldier* first = battle.AddSoldier(nullptr, D3DXVECTOR3(50, 50, 0));
    CSoldier* second = battle.AddSoldier(nullptr, D3DXVECTOR3(60, 50, 0));

    // Test returns true when the trigger's state changes, not when the soldier is inside: entering
    // gives true, and so does leaving further down.
    EXPECT_TRUE(trigger.Test(first, false));
    EXPECT_EQ(trigger.GetSoldier(), first);
    ASSERT_EQ(probe.seen.size(), 1u);
    EXPECT_EQ(probe.seen[0].event, static_cast<E2Event>(56));
    // The event carries the hash of the trigger's name as its parameter and the trigger itself as
    // its pointer.
    EXPECT_EQ(probe.seen[0].parameter, HashName(u"Bridge"));
    EXPECT_EQ(probe.seen[0].pointer, &trigger);

    EXPECT_FALSE(trigger.Test(first, false)) << "still inside";
    // The second soldier stands inside at (60, 50) as well, but the trigger is taken and ignores
    // him until the first has left.
    EXPECT_FALSE(trigger.Test(second, false)) << "another is inside";

    first->SetPosition(D3DXVECTOR3(500, 50, 0));
    // x = 500 lies beyond the right edge at 300. The trigger learns of it only through this call;
    // moving the soldier changes nothing by itself.
    EXPECT_TRUE(trigger.Test(first, false));
    EXPECT_EQ(trigger.GetSoldier(), nullptr);
    ASSERT_EQ(probe.seen.size(), 2u);
    EXPECT_EQ(probe.seen[1].event, static_cast<E2Event>(57));

    // The second sets it off on its next test; silently nothing is raised.
    EXPECT_TRUE(trigger.Test(second, true));
    EXPECT_EQ(trigger.GetSoldierId(), second->id);
    second->SetPosition(D3DXVECTOR3(50, 500, 0));
    // The silent flag suppresses only the events; entering and leaving are still followed, as the
    // return values and the soldier id show.
    EXPECT_TRUE(trigger.Test(second, true));
    EXPECT_EQ(trigger.GetSoldierId(), 0u);
    EXPECT_EQ(probe.seen.size(), 2u);

    // The soldier is moved back inside, so the false below comes from the trigger being switched
    // off.
    trigger.SetActive(false);
    second->SetPosition(D3DXVECTOR3(50, 50, 0));
    EXPECT_FALSE(trigger.Test(second, false));
}

TEST(CTriggerTest, ASoldierThatWentAwayFreesTheTrigger)
{
    CBattleFixture battle;
    CTrigger trigger(TriggerRecord(kWide));
    CSoldier* gone = battle.AddSoldier(nullptr, D3DXVECTOR3(50, 50, 0));
    CSoldier* next = battle.AddSoldier(nullptr, D3DXVECTOR3(70, 50, 0));
    ASSERT_TRUE(trigger.Test(gone, true));
    // The soldier is deleted while he is the one inside and never tests his way out. The trigger
    // must not hand out a stale pointer, and must accept the next soldier without a leave first.
    battle.Entities()->DeleteSoldier(gone);
    EXPECT_EQ(trigger.GetSoldier(), nullptr);
    EXPECT_TRUE(trigger.Test(next, true));
    EXPECT_EQ(trigger.GetSoldier(), next);
}

TEST(CTriggerTest, CollectsTheSoldiersInsideInRegistryOrder)
{
    CBattleFixture battle;
    const CTrigger trigger(TriggerRecord(kSquare));
    CSoldier* a = battle.AddSoldier(nullptr, D3DXVECTOR3(2, 2, 0));
    // At x = 20 this soldier is outside the square, which ends at 10, and must be missing from
    // both lists.
    battle.AddSoldier(nullptr, D3DXVECTOR3(20, 2, 0));
    CBattleFixture::SSoldierOptions deadOptions;
    deadOptions.alive = false;
    CSoldier* dead = battle.AddSoldier(nullptr, D3DXVECTOR3(3, 3, 0), deadOptions);
    CSoldier* c = battle.AddSoldier(nullptr, D3DXVECTOR3(9, 9, 0));

    A2Array<CSoldier*> living;
    // An entry already in the array shows that collecting does not clear it: 1 + 2 living soldiers
    // make 3, and the soldiers start at index 1.
    living.Add(nullptr); // appends
    trigger.CollectSoldiersInside(living, false);
    ASSERT_EQ(living.GetCount(), 3);
    EXPECT_EQ(living[1], a);
    EXPECT_EQ(living[2], c);

    A2Array<CSoldier*> all;
    // With true the dead soldier counts too. He stands at index 1, between the two living ones,
    // because that is the order in which they were added.
    trigger.CollectSoldiersInside(all, true);
    ASSERT_EQ(all.GetCount(), 3);
    EXPECT_EQ(all[1], dead);
}

TEST(CTriggerTest, TheMapRecordComesBackAndWithoutScriptsPreloadsNothing)
{
    C2TriggerData record = TriggerRecord(kDiamond, u"Gate");
    record.onenterscriptparam = C2String(u"in");
    record.onleavescriptparam = C2String(u"out");
    // The opposite of the record's default, so the check on the stored record below proves that
    // the flag was really carried over.
    record.active = false;
    CTrigger trigger(record);
    A2Array<int32_t> units;
    A2Array<C2String> effects;
    // Only the script parameters are set and no script ids, so there is nothing whose units or
    // effects could be preloaded.
    trigger.PreloadScripts(units, effects);
    EXPECT_TRUE(units.IsEmpty());
    EXPECT_TRUE(effects.IsEmpty());

    C2TriggerData stored;
    trigger.StoreToData(stored);
    EXPECT_EQ(stored.name, C2String(u"Gate"));
    EXPECT_EQ(stored.onenterscriptparam, C2String(u"in"));
    EXPECT_EQ(stored.onleavescriptparam, C2String(u"out"));
    // The value for no script goes back into the map as an empty name.
    EXPECT_EQ(stored.onenterscriptid.GetLength(), 0);
    EXPECT_FALSE(stored.active);
    ASSERT_EQ(stored.points.GetCount(), 4);
    EXPECT_EQ(stored.points[1], D3DXVECTOR2(20, 10));
}

TEST(CTriggerTest, ArchiveFormReadsFromBytesAndRoundTrips)
{
    const std::vector<uint8_t> bytes = HandWrittenTrigger(3);
    C2Archive in;
    in.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    in.RewindForLoad();
    CTrigger trigger;
    trigger.Serialize(in);
    ASSERT_FALSE(in.HasOverrun());
    EXPECT_TRUE(trigger.IsActive());
    EXPECT_EQ(trigger.GetName(), C2String(u"T"));
    EXPECT_EQ(trigger.GetEnterScript(), static_cast<ESCRIPTTYPEID>(3001));
    // The stored value 3012 reads as no script, and the byte comparison at the end shows that it
    // is written back as 3012.
    EXPECT_EQ(trigger.GetLeaveScript(), kScriptTypeNone);
    EXPECT_EQ(trigger.GetCentre(), D3DXVECTOR2(5, 5));
    ASSERT_EQ(trigger.GetPolygon().GetCount(), 3);
    EXPECT_EQ(trigger.GetPolygon()[2], D3DXVECTOR2(0, 10));
    EXPECT_EQ(trigger.GetBoxMax(), D3DXVECTOR2(10, 10));
    // No soldier exists here. The id is taken as it stands and is not checked against the registry
    // while loading.
    EXPECT_EQ(trigger.GetSoldierId(), 77u);

    C2Archive out;
    trigger.Serialize(out);
    // Comparing against bytes written by hand fixes the layout itself. A round trip alone would
    // also pass if reading and writing had changed in the same way.
    EXPECT_EQ(ArchiveBytes(out), bytes);
}

TEST(CTriggerTest, ABadArchiveLeavesTheTriggerAsItWas)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> cut = HandWrittenTrigger(3);
    // Removes half of the soldier id, the last field. Everything before it reads well, so this is
    // the latest point at which a load can still fail.
    cut.resize(cut.size() - 2);
    // With 8 bytes to a point, a count of 0x10000000 would ask for 2 GiB. It has to be refused by
    // the bytes left in the archive, before any room is made for the points.
    const Case cases[] = {
        {"a count beyond the bytes left", HandWrittenTrigger(0x10000000)},
        {"a negative count", HandWrittenTrigger(-1)},
        {"cut short", cut},
        {"nothing", {}},
    };
    for (const Case& c : cases)
    {
        // Name and number of points differ from the form's "T" and three, so a trigger that had
        // taken over part of a bad form would show it.
        CTrigger trigger(TriggerRecord(kSquare, u"Keep"));
        C2Archive in;
        in.SetData(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        in.RewindForLoad();
        trigger.Serialize(in);
        EXPECT_TRUE(in.HasOverrun()) << c.what;
        EXPECT_EQ(trigger.GetName(), C2String(u"Keep")) << c.what;
        EXPECT_EQ(trigger.GetPolygon().GetCount(), 4) << c.what;
        EXPECT_TRUE(trigger.IsActive()) << c.what;
    }
}
