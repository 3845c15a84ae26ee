/*
 * Checks how holders get their ids, how ids are ordered, what the base class answers, how
 * modifiers change a value, and how ids and counters pass through an archive. The id counters are
 * static and shared by the holders of one kind, so a test that expects exact ids resets them
 * first. Modified overrides the modifier lookup, which lets ApplyModifiers be checked against
 * known numbers. The archive test stores, rewinds and loads through the same Serialize calls.
 */
#include "foundation/CIDHolder.h"

#include "foundation/C2Archive.h"
#include "tests/foundation/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
constexpr EID_HOLDER_TYPE kPlayer = EID_HOLDER_TYPE(1);
constexpr EID_HOLDER_TYPE kSoldier = EID_HOLDER_TYPE(3);
constexpr EID_HOLDER_TYPE kItem = EID_HOLDER_TYPE(6);
constexpr EProperty kSpellPower = EProperty(7);

// A holder with fixed modifiers for one property.
struct Modified : CIDHolder
{
    // Indexed by modifierKind, so a caller has to stay within 0 to 2: amount added first,
    // percentage, amount added last.
    float modifiers[3];
    CIDHolder* seenOther = nullptr;
    Modified(float add, float percent, float post) : CIDHolder(EID_HOLDER_TYPE(5)), modifiers{add, percent, post} {}
    float GetModifierValue(int32_t modifierKind, EProperty property, CIDHolder* other) override
    {
        seenOther = other;
        return property == kSpellPower ? modifiers[modifierKind] : 0.0f;
    }
};
} // namespace

TEST(CIDHolder, IdsCountPerKindFromOneAfterAReset)
{
    CIDHolder::ResetIdCounters();
    CIDHolder a(kItem), b(kItem), c(kItem), player(kPlayer);
    EXPECT_EQ(a.id, 1u);
    EXPECT_EQ(b.id, 2u);
    EXPECT_EQ(c.id, 3u);
    EXPECT_EQ(c.kind, kItem);
    EXPECT_EQ(player.id, 1u);
    // The counter holds the next id to hand out, so three items leave it at 4.
    EXPECT_EQ(CIDHolder::IdCounters().Get(kItem), 4u);

    CIDHolder::ResetIdCounter(a);
    EXPECT_EQ(CIDHolder(kItem).id, 1u);
    // The reset covered just the kind of the holder passed in; players go on from 2.
    EXPECT_EQ(CIDHolder(kPlayer).id, 2u);
    CIDHolder::ResetIdCounters();
    EXPECT_EQ(CIDHolder(kPlayer).id, 1u);

    // A counter that exists with the value 0 hands out 0; only a missing one starts at 1.
    CIDHolder::IdCounters().Set(kSoldier, 0);
    EXPECT_EQ(CIDHolder(kSoldier).id, 0u);
    EXPECT_EQ(CIDHolder(kSoldier).id, 1u);
}

TEST(CIDHolder, OrderIsKindThenUnsignedId)
{
    // The kind compares as signed, which puts -1 before 3, while 0x80000000 sorts after 7 because
    // the id is unsigned.
    std::vector<SIDHolder> ids = {
        {kItem, 1}, {kSoldier, 7}, {kSoldier, 0x80000000u}, {kSoldier, 5}, {EID_HOLDER_TYPE(-1), 9}};
    std::sort(ids.begin(), ids.end());
    const std::vector<SIDHolder> expected = {
        {EID_HOLDER_TYPE(-1), 9}, {kSoldier, 5}, {kSoldier, 7}, {kSoldier, 0x80000000u}, {kItem, 1}};
    EXPECT_EQ(ids, expected);
    EXPECT_NE(SIDHolder(kSoldier, 5), SIDHolder(kItem, 5));

    const SIDHolder none(nullptr);
    EXPECT_EQ(none, SIDHolder(EID_HOLDER_TYPE(0), 0));
    const SIDHolder copy(&ids[1]);
    EXPECT_EQ(copy, SIDHolder(kSoldier, 5));
}

TEST(CIDHolder, BaseAnswers)
{
    CIDHolder h(kItem);
    EXPECT_EQ(h.GetPosition().x, std::numeric_limits<float>::max());
    EXPECT_EQ(h.GetPosition(), D3DXVECTOR3(std::numeric_limits<float>::max(), 0, 0));
    // Addresses are compared: both calls must return a reference to the one shared object, not an
    // equal copy.
    EXPECT_EQ(&h.GetDirection(), &CIDHolder::NoPosition());
    EXPECT_EQ(&h.GetPoint(), &CIDHolder::NoPosition());
    EXPECT_EQ(h.GetSpellPower(), 50);
    EXPECT_EQ(h.GetPlayer(), nullptr);
    D3DXMATRIX m;
    // A nonzero entry off the diagonal shows that GetTransform really writes the identity.
    m._12 = 5;
    EXPECT_EQ(h.GetTransform(&m, true, true, -1), 0);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_EQ(m, identity);
    float v = 12.5f;
    h.ApplyModifiers(kSpellPower, v);
    EXPECT_EQ(v, 12.5f);
}

TEST(CIDHolder, ApplyModifiers)
{
    struct Case
    {
        float add, percent, post;
        float value;
        float expected;
    };
    // Last row: (2 - 5) x 200 x 0.01 + 1 = -5, so a negative sum is scaled as it is; the limit at
    // 0 applies to the factor.
    const Case cases[] = {
        {10, 50, 3, 20, 48},  // (20 + 10) x 150 x 0.01 + 3
        {10, -120, 3, 20, 3}, // a factor below 0 counts as 0
        {0, 0, 0, 7, 7},      {0, -50, 0, -9, -4.5f}, {-5, 100, 1, 2, -5},
    };
    for (const Case& c : cases)
    {
        Modified h(c.add, c.percent, c.post);
        float v = c.value;
        h.ApplyModifiers(kSpellPower, v);
        EXPECT_FLOAT_EQ(v, c.expected) << c.add << " " << c.percent << " " << c.post;
        // With no third argument, the holder itself is passed on as the other one.
        EXPECT_EQ(h.seenOther, &h);
    }

    struct IntCase
    {
        float percent;
        int32_t value;
        int32_t expected;
    };
    // x 0.5 gives 2.5 and -2.5, which round away from zero; 0.25 x 1 stays below a half.
    const IntCase intCases[] = {{-50, 5, 3}, {-50, -5, -3}, {-50, 4, 2}, {-75, 1, 0}, {-75, -1, 0}, {-25, 7, 5}};
    for (const IntCase& c : intCases)
    {
        Modified h(0, c.percent, 0);
        int32_t v = c.value;
        h.ApplyModifiers(kSpellPower, v);
        EXPECT_EQ(v, c.expected) << c.percent << " " << c.value;
    }

    Modified h(0, 0, 0);
    CIDHolder other(kSoldier);
    float v = 1;
    h.ApplyModifiers(kSpellPower, v, &other);
    EXPECT_EQ(h.seenOther, &other);
}

TEST(CIDHolder, ArchiveForms)
{
    CIDHolder::ResetIdCounters();
    CIDHolder item(kItem);
    CIDHolder second(kItem);
    C2Archive archive;
    second.Serialize(archive);
    // The id comes first, then the kind, each as four little-endian bytes.
    const uint8_t expected[] = {2, 0, 0, 0, 6, 0, 0, 0};
    ASSERT_EQ(archive.GetSize(), sizeof(expected));
    EXPECT_EQ(ArchiveBytes(archive), std::vector<uint8_t>(std::begin(expected), std::end(expected)));
    archive.RewindForLoad();
    item.Serialize(archive);
    EXPECT_EQ(item, SIDHolder(kItem, 2));

    // Counters: {kind 1 -> 4, kind 6 -> 3} stored in kind order.
    CIDHolder player(kPlayer), p2(kPlayer), p3(kPlayer);
    C2Archive counters;
    CIDHolder::SerializeIdCounters(counters);
    EXPECT_EQ(counters.GetSize(), 4u + 2 * 8);
    // Clearing before the load proves that the values 4 and 3 come from the archive; the soldier
    // made next moves its own counter to 2.
    CIDHolder::ResetIdCounters();
    CIDHolder soldier(kSoldier); // kinds missing from the archive keep their counters
    counters.RewindForLoad();
    CIDHolder::SerializeIdCounters(counters);
    EXPECT_EQ(CIDHolder(kPlayer).id, 4u);
    EXPECT_EQ(CIDHolder(kItem).id, 3u);
    EXPECT_EQ(CIDHolder(kSoldier).id, 2u);

    // A cut entry is not taken.
    const uint8_t cut[] = {2, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 6, 0, 0, 0, 9};
    C2Archive in;
    in.SetData(cut, sizeof(cut));
    in.RewindForLoad();
    CIDHolder::SerializeIdCounters(in);
    EXPECT_TRUE(in.HasOverrun());
    EXPECT_EQ(CIDHolder::IdCounters().Get(kPlayer), 9u);
    // The second entry has a single byte of its value, so this counter keeps the 4 left by the
    // temporary item above, while kind 1 took its 9.
    EXPECT_EQ(CIDHolder::IdCounters().Get(kItem), 4u);
}
