// The realm master's questions about the acting user's bag: its own hero's
// counted at once, another user's asked of that user alone, answers taken only
// from the asked user while the question is pending.
#include "scripts/framework/ActingUserInventory.h"

#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"

#include <gtest/gtest.h>

using side_quest_world::ScriptBlock;

namespace
{
// The script type id that opens each query and answer block in these tests. The last test spells
// it out as the bytes 04 00 00 00, so another constant here would no longer match that query.
constexpr int32_t kAsker = SCRIPTTYPE_EXCALIBUR_ANIM;
} // namespace

TEST(CActingUserInventory, OwnHeroIsCountedAtOnceOthersAreAskedOfTheirUserAlone)
{
    // GiveOwnItems finds the item's definition by name, so each item given below has to be listed
    // here.
    SideQuestWorld world({}, {u"weapon_oil", u"Ancient_coin"});
    world.GiveOwnItems(u"weapon_oil", 3);
    CActingUserInventory& bags = world.Module().GetActingUserInventory();
    // Starts at -1, which is no possible count, so a call that reports Known without writing the
    // count fails the next check.
    int32_t count = -1;
    EXPECT_EQ(bags.CountItems(kAsker, *world.own, HashName(u"weapon_oil"), count), EActingUserAnswer::Known);
    EXPECT_EQ(count, 3);
    // By the lower-cased name too, as the coin is looked for.
    world.GiveOwnItems(u"Ancient_coin", 1);
    EXPECT_EQ(bags.CountItems(kAsker, *world.own, HashName(u"ancient_coin"), count), EActingUserAnswer::Known);
    EXPECT_EQ(count, 1);
    // Checked before the second hero is asked about, so it shows that counting the own hero's bag
    // sends nothing at all.
    EXPECT_TRUE(world.network.calls.empty());

    EXPECT_EQ(bags.CountItems(kAsker, *world.second, HashName(u"weapon_oil"), count), EActingUserAnswer::Pending);
    // The repeated call finds the open question and waits on it; scripts can ask again and again
    // without sending a new query each time.
    EXPECT_EQ(bags.CountItems(kAsker, *world.second, HashName(u"weapon_oil"), count), EActingUserAnswer::Pending);
    const auto queries = world.Calls("SendToPeer", EGCM_SCRIPT_MESSAGE);
    ASSERT_EQ(queries.size(), 1u) << "one question, asked once";
    EXPECT_EQ(queries[0].user, 2u);
    // The block names both the item and the hero's unit id, after the type id and the key.
    EXPECT_EQ(queries[0].block,
              ScriptBlock(kAsker, u"InventoryQuery", {HashName(u"weapon_oil"), world.second->id}));
    EXPECT_EQ(bags.GetPendingCount(), 1);
}

TEST(CActingUserInventory, AnswersAreTakenOnlyFromTheAskedUserAndClamped)
{
    struct Case
    {
        const char* name;
        uint32_t from;
        uint32_t item;
        uint32_t count;
        bool taken;
        // Compared only in rows whose answer is taken; the 0 in the refused rows is a filler.
        int32_t expected;
    };
    const uint32_t oil = HashName(u"weapon_oil");
    // The count 0x80000000 would be negative as a signed 32-bit number; it has to come out as the
    // upper limit 9999. A count of 0 is a real answer and must give Known, not leave the question
    // open.
    const Case cases[] = {
        {"the asked user", 2, oil, 1, true, 1},
        {"a third user", 3, oil, 1, false, 0},
        {"an unasked item", 2, HashName(u"Excalibur"), 1, false, 0},
        {"a count of 2^31", 2, oil, 0x80000000u, true, 9999},
        {"none", 2, oil, 0, true, 0},
    };
    for (const Case& row : cases)
    {
        // A new world for each row, so that no question or answer is left over from the row
        // before.
        SideQuestWorld world({}, {u"weapon_oil"});
        CActingUserInventory& bags = world.Module().GetActingUserInventory();
        int32_t count = -1;
        ASSERT_EQ(bags.CountItems(kAsker, *world.second, oil, count), EActingUserAnswer::Pending);
        // The answer goes in through the realm, with the sender's id given beside the block, so
        // the block itself says nothing of who sent it.
        world.FromUser(row.from, ScriptBlock(kAsker, u"InventoryCount", {row.item, row.count}));
        const EActingUserAnswer answer = bags.CountItems(kAsker, *world.second, oil, count);
        EXPECT_EQ(answer, row.taken ? EActingUserAnswer::Known : EActingUserAnswer::Pending) << row.name;
        if (row.taken)
        {
            EXPECT_EQ(count, row.expected) << row.name;
        }
        // A second answer has no question left.
        const auto again = ScriptBlock(kAsker, u"InventoryCount", {oil, 5});
        // In the refused rows the question is still open and this answer from user 2 would fit it,
        // so only the taken rows can expect a refusal.
        if (row.taken)
        {
            EXPECT_FALSE(bags.OnInventoryCount(2, again.data(), static_cast<uint32_t>(again.size()))) << row.name;
        }
    }
}

// The clock moves only by AdvanceMs, so the limit is tested to the millisecond. No item
// definitions are needed, since a question carries just the item's hash.
TEST(CActingUserInventory, QuestionsEndAfterFiveSecondsOrWhenTheUserLeaves)
{
    const uint32_t oil = HashName(u"weapon_oil");
    {
        SideQuestWorld world;
        CActingUserInventory& bags = world.Module().GetActingUserInventory();
        int32_t count = 0;
        ASSERT_EQ(bags.CountItems(kAsker, *world.second, oil, count), EActingUserAnswer::Pending);
        world.AdvanceMs(4999);
        // Asking at 4999 ms must not restart the wait: one millisecond later, 5000 ms after the
        // first question, the answer is Unavailable and the question is gone.
        EXPECT_EQ(bags.CountItems(kAsker, *world.second, oil, count), EActingUserAnswer::Pending);
        world.AdvanceMs(1);
        EXPECT_EQ(bags.CountItems(kAsker, *world.second, oil, count), EActingUserAnswer::Unavailable);
        EXPECT_EQ(bags.GetPendingCount(), 0);
        // The answer that comes too late finds nothing to answer.
        const auto late = ScriptBlock(kAsker, u"InventoryCount", {oil, 1});
        EXPECT_FALSE(bags.OnInventoryCount(2, late.data(), static_cast<uint32_t>(late.size())));
    }
    {
        SideQuestWorld world;
        CActingUserInventory& bags = world.Module().GetActingUserInventory();
        int32_t count = 0;
        ASSERT_EQ(bags.CountItems(kAsker, *world.second, oil, count), EActingUserAnswer::Pending);
        // The clock stands still in this block, so it is the user's leaving that ends the question
        // and not the time limit.
        world.realm->RemoveLeavingUser(2);
        EXPECT_EQ(bags.CountItems(kAsker, *world.second, oil, count), EActingUserAnswer::Unavailable);
        EXPECT_EQ(bags.GetPendingCount(), 0);
    }
}

TEST(CActingUserInventory, TakesGoToTheHerosUserAlone)
{
    SideQuestWorld world({}, {u"weapon_oil"});
    world.GiveOwnItems(u"weapon_oil", 2);
    const uint32_t oil = HashName(u"weapon_oil");
    // The hero belongs to user 2, so the take travels as a reward block to that user, while the
    // master's own bag, which holds the same item, must stay at 2.
    ASSERT_TRUE(CActingUserInventory::TakeItems(*world.second, oil, 1));
    const auto takes = world.Calls("SendToPeer", EGCM_GIVE_REWARD);
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0].user, 2u);
    SGCM_GiveReward reward;
    ASSERT_TRUE(SGCM_GiveReward::Read(takes[0].block.data(), static_cast<uint32_t>(takes[0].block.size()), reward));
    EXPECT_EQ(reward.m_Kind, 5);
    EXPECT_EQ(reward.m_Amount, 1);
    EXPECT_EQ(reward.m_LootKind, 0);
    EXPECT_EQ(reward.m_LootValue, oil);
    EXPECT_EQ(world.OwnItems(u"weapon_oil"), 2) << "a bystander keeps its oil";

    // The master's own hero: applied on this machine.
    ASSERT_TRUE(CActingUserInventory::TakeItems(*world.own, oil, 1));
    EXPECT_EQ(world.OwnItems(u"weapon_oil"), 1);
    // Still the one block from the first take: taking from the own hero lowers the bag from 2 to 1
    // and sends nothing.
    EXPECT_EQ(world.Calls("SendToPeer", EGCM_GIVE_REWARD).size(), 1u);
}

TEST(CActingUserInventory, AUsersMachineAnswersFromItsOwnProfile)
{
    // With realmMaster false this machine is user 1 and user 3 is the master, so the answer has to
    // go to user 3.
    SideQuestWorld world({}, {u"weapon_oil"}, false);
    world.GiveOwnItems(u"weapon_oil", 4);
    // The query as the master writes it, byte by byte: id 537, type id 4, the
    // key as a wide string (length 14, 15 units with the terminator), the item
    // hash, the unit id 9.
    const uint32_t oil = HashName(u"weapon_oil");
    // Numbers are written low byte first: 0x19 + 0x02 * 256 = 537, and 0x0E is the key's length of
    // 14. The bytes are set by hand rather than through ScriptBlock, so a change in the archive's
    // layout shows here.
    std::vector<uint8_t> query = {0x19, 0x02, 0x04, 0x00, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x00};
    for (char16_t unit : std::u16string(u"InventoryQuery"))
    {
        query.push_back(static_cast<uint8_t>(unit & 0xFF));
        query.push_back(static_cast<uint8_t>(unit >> 8));
    }
    query.insert(query.end(), {0x00, 0x00});
    for (int shift = 0; shift < 32; shift += 8)
        query.push_back(static_cast<uint8_t>(oil >> shift));
    query.insert(query.end(), {0x09, 0x00, 0x00, 0x00});
    ASSERT_TRUE(world.Module().DeliverScriptMessage(query.data(), static_cast<uint32_t>(query.size()), false));

    std::vector<std::vector<uint8_t>> answers;
    for (const auto& call : world.network.calls)
    {
        // The answer travels inside an envelope for the realm, so the inner block is unpacked and
        // copied out before it is compared.
        SGCM_MessageToRealm envelope;
        if (call.what == "SendToPeer" && call.user == 3 &&
            ReadMessageToRealm(call.block.data(), static_cast<uint32_t>(call.block.size()), envelope))
            answers.emplace_back(envelope.m_Inner, envelope.m_Inner + envelope.m_InnerLength);
    }
    ASSERT_EQ(answers.size(), 1u);
    // The answer repeats the asker's type id and the item hash and adds the count of 4 from this
    // machine's profile; the unit id of the query is not sent back.
    EXPECT_EQ(answers[0], ScriptBlock(kAsker, u"InventoryCount", {oil, 4}));

    // Cut short anywhere, the query is no query: nothing is answered.
    for (size_t length = 0; length < query.size(); ++length)
        EXPECT_FALSE(AnswerInventoryQuery(query.data(), static_cast<uint32_t>(length))) << length;
}
