// HERO_CAST at the realm master: a user's hero casts what the user asked,
// and only what its hero has learned and may cast now; the unit the block
// names is never the one that casts.
#include "tests/units/hero/HeroUseTestSupport.h"

#include "foundation/HashName.h"
#include "gamecontrol/protocol/EGameControlMessages.h"

#include <gtest/gtest.h>

#include <memory>

using namespace heroUseTest;

namespace
{
// Sends HERO_CAST blocks to a hosting realm as if from its users and judges them by what happens
// to the hero: mana, cooldown and the on state of a switch. HeroCastBlock packs a command through
// its own Serialize, while the last test writes the bytes by hand, so a layout change made alike
// in writing and reading still shows. The bolt costs 10 of 100 mana, so 90 means one cast and 100
// means none. Cases within one test share the hero and its spells, so the state is put back before
// each.
std::vector<uint8_t> HeroCastBlock(const SBattleCommand& command)
{
    SBattleCommand copy(command);
    C2Archive archive;
    copy.Serialize(archive);
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> block(PackGameMessageArchive(EGCM_HERO_CAST, archive, length));
    return std::vector<uint8_t>(block.get(), block.get() + length);
}

// The members are public because the case table forms pointers such as &HeroCastMessage::bolt. The
// tests are classes derived from this one, and C++ does not let them do that for protected members
// named through the base.
class HeroCastMessage : public ::testing::Test
{
public:
    HeroCastMessage()
    {
        realm = world.Host(false);
        bolt = Instant(u"hcbolt", ACTIVATION_ACTIVE, true);
        unlearned = Instant(u"hcsecret", ACTIVATION_ACTIVE, false);
        aura = Instant(u"hcaura", ACTIVATION_ON_OFF, true);
        hero->SetManaForTest(100.0f);
    }

    // Teaches the hero a skill that takes effect at once. A skill that is switched on and off
    // costs no mana, so its casts have to be watched through the on state instead.
    C2Spell* Instant(const char16_t* name, EActivationType activation, bool learned)
    {
        C2Spell* spell = world.Learn(name, CAST_TARGET_AREA, TARGET_SIDE_ALL, 300);
        spell->skill->instantCast = true;
        spell->skill->activationType = activation;
        spell->skill->manaCosts.Add(activation == ACTIVATION_ACTIVE ? 10 : 0);
        spell->skill->cooldowns.Add(5.0f);
        // Set after Learn, so an unlearned spell is still held by the hero. That differs from a
        // skill the hero does not hold at all, which BrokenOrForeignBlocksChangeNothing covers.
        spell->learned = learned;
        return spell;
    }

    void Deliver(uint32_t sender, const std::vector<uint8_t>& block)
    {
        realm->OnMessage(sender, block.data(), static_cast<uint32_t>(block.size()), false);
    }

    CHeroUseWorld world;
    // The initializer reads world, so world has to stay declared above: members are initialized in
    // the order of their declaration.
    CUseHero* hero = world.hero;
    CRealmControl* realm = nullptr;
    C2Spell* bolt = nullptr;
    C2Spell* unlearned = nullptr;
    C2Spell* aura = nullptr;
};

TEST_F(HeroCastMessage, OnlyACastTheHeroMayMakeIsCarriedOut)
{
    enum EWatch
    {
        WATCH_MANA, // an active cast pays its mana
        WATCH_ON,   // a switch changes the on state
    };
    struct Case
    {
        const char* what;
        int32_t kind;
        C2Spell* HeroCastMessage::*spell; // null member: a skill the hero does not hold
        uint8_t castFlag;
        bool onBefore;
        bool onCooldown;
        EWatch watch;
        bool accepted;
    };
    // A cooldown stops an active cast and switching on, but not switching off; otherwise an aura
    // could not be ended while it recovers. For the aura, cast flag 1 asks for on and 0 for off,
    // and onBefore is the opposite state, so an accepted switch is visible.
    const Case cases[] = {
        {"a cast naming another unit", SBattleCommand::KIND_CAST, &HeroCastMessage::bolt, 0, false, false, WATCH_MANA,
         true},
        {"another kind than Cast", SBattleCommand::KIND_ATTACK, &HeroCastMessage::bolt, 0, false, false, WATCH_MANA,
         false},
        {"a spell not learned", SBattleCommand::KIND_CAST, &HeroCastMessage::unlearned, 0, false, false, WATCH_MANA,
         false},
        {"a spell on cooldown", SBattleCommand::KIND_CAST, &HeroCastMessage::bolt, 0, false, true, WATCH_MANA, false},
        {"switching on while on cooldown", SBattleCommand::KIND_CAST, &HeroCastMessage::aura, 1, false, true, WATCH_ON,
         false},
        {"switching off while on cooldown", SBattleCommand::KIND_CAST, &HeroCastMessage::aura, 0, true, true, WATCH_ON,
         true},
    };
    for (const Case& c : cases)
    {
        C2Spell* spell = this->*c.spell;
        hero->SetManaForTest(100.0f);
        // The first case leaves the bolt on cooldown and the hero at 90 mana. Without this reset
        // the later refusals could come from that cooldown instead of from the reason the case
        // names.
        spell->SetCooldown(c.onCooldown ? 1000.0f : 0.0f, c.onCooldown ? 1000.0f : 0.0f);
        spell->on = c.onBefore;
        SBattleCommand command(c.kind, 1);
        command.UnitId = 999; // ignored: the sender's hero casts
        command.SkillId = static_cast<int32_t>(spell->GetSkill()->id);
        command.CastFlag = c.castFlag;
        command.Point = D3DXVECTOR2(200.0f, 100.0f);
        Deliver(1, HeroCastBlock(command));
        // An accepted cast leaves 100 - 10 = 90 mana and a refused one 100. An accepted switch
        // flips onBefore, and a refused one leaves it.
        if (c.watch == WATCH_MANA)
            EXPECT_EQ(hero->GetMana(), c.accepted ? 90.0f : 100.0f) << c.what;
        else
            EXPECT_EQ(spell->IsOn(), c.accepted ? !c.onBefore : c.onBefore) << c.what;
    }
}

TEST_F(HeroCastMessage, BrokenOrForeignBlocksChangeNothing)
{
    SBattleCommand command(SBattleCommand::KIND_CAST, 1);
    command.SkillId = static_cast<int32_t>(HashName(u"hcnothing"));
    command.Point = D3DXVECTOR2(200.0f, 100.0f);
    Deliver(1, HeroCastBlock(command)); // a skill the hero does not hold

    command.SkillId = static_cast<int32_t>(bolt->GetSkill()->id);
    std::vector<uint8_t> block = HeroCastBlock(command);
    // Starts with the bare message id and grows by 3 bytes, stopping short of the full length. For
    // a block laid out like the 36 bytes in the last test, the cuts run 2, 5, 8 up to 35, where
    // just the cast flag is missing.
    for (size_t cut = 2; cut < block.size(); cut += 3)
        Deliver(1, std::vector<uint8_t>(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(cut)));
    Deliver(7, block); // not a user of the realm
    EXPECT_EQ(hero->GetMana(), 100.0f);
    // Mana alone would not show a cast that failed halfway, after the cooldown had begun, so both
    // are checked.
    EXPECT_EQ(bolt->GetCooldownLeft(), 0.0f);

    // The same block that user 7 sent works from user 1, so the blocks before it were refused for
    // their sender or their length and not for the command in them.
    Deliver(1, block);
    EXPECT_EQ(hero->GetMana(), 90.0f) << "the whole block from the hero's user is cast";
}
} // namespace

namespace
{
TEST_F(HeroCastMessage, AHandWrittenBlockIsCastByTheSendersHero)
{
    // The id is read at run time and split into four bytes below, lowest first, so the block does
    // not depend on a fixed number for the skill.
    const uint32_t skill = bolt->GetSkill()->id;
    // Numbers are stored low byte first: 9D 02 is 0x029D, or 669, and E7 03 is 0x03E7, or 999.
    // Floats are IEEE singles: 00 00 48 43 is 0x43480000, which is 1.5625 times 128, or 200. The
    // fields follow each other without padding.
    const std::vector<uint8_t> block = {
        0x9D, 0x02,                 // HERO_CAST (669)
        0x07, 0x00, 0x00, 0x00,     // kind: Cast
        0xE7, 0x03,                 // unit 999, not the hero
        0x00, 0x00, 0x00, 0x00,     // delay 0.0
        0x00, 0x00, 0x00,           // no target: id 0, kind 0
        0x00, 0x00, 0x48, 0x43,     // point x 200.0
        0x00, 0x00, 0xC8, 0x42,     // point y 100.0
        static_cast<uint8_t>(skill), static_cast<uint8_t>(skill >> 8), static_cast<uint8_t>(skill >> 16),
        static_cast<uint8_t>(skill >> 24), // skill id
        0x01, 0x00, 0x00, 0x00,     // one extra
        0x00, 0x00, 0x00, 0x00,     // powerup 0
        0x00,                       // cast flag
    };
    Deliver(1, block);
    EXPECT_EQ(hero->GetMana(), 90.0f);
    // The cooldown shows that the bolt itself was cast, so the skill id was read from the right
    // place in the block.
    EXPECT_GT(bolt->GetCooldownLeft(), 0.0f);
}
} // namespace
