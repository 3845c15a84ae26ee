// A user's ink monster on two machines: host A masters the sample map, B's
// hero casts the summon on A (where the realm's casts run); the cast asks B,
// B's profile sends its stored monster, A's realm numbers it and both
// machines make it. Each user has one monster on every machine, and it goes
// with its cast, with its user and with its character.
#include "gamecontrol/MapEntryMessageHandlers.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "skills/C2Magic.h"
#include "skills/CMagicPool.h"
#include "skills/SActionContext.h"
#include "skills/actions/SummonActions.h"
#include "tests/gamecontrol/support/TwoMachineFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using two_machines::SMachine;

const D3DXVECTOR3 kNoDirection(3.4028235e38f, 0.0f, 0.0f);

class TwoMachineInkMonster : public two_machines::CTwoMachines
{
protected:
    TwoMachineInkMonster() : CTwoMachines(u"terep") {}

    // The ink monsters standing on a machine.
    static std::vector<uint32_t> Monsters(SMachine& machine)
    {
        CMachineTurn turn(machine.world);
        std::vector<uint32_t> ids;
        for (const auto& entry : machine.Entities()->GetSoldiers())
            if (entry.second->GetName().EqualsNoCase(u"ink_monster"))
                ids.push_back(entry.first);
        return ids;
    }
    // The monster the machine's record of user B names.
    static uint32_t RecordOfB(SMachine& machine)
    {
        CMachineTurn turn(machine.world);
        const SUser* user = machine.control->FindUser(2);
        return user != nullptr ? static_cast<uint32_t>(user->m_InkMonsterId) : 0;
    }
    void ExpectOneMonsterOfB(const char* when)
    {
        const std::vector<uint32_t> onA = Monsters(a);
        const std::vector<uint32_t> onB = Monsters(b);
        ASSERT_EQ(onA.size(), 1u) << when;
        ASSERT_EQ(onB, onA) << when << ": the same monster under the same id";
        EXPECT_EQ(RecordOfB(a), onA[0]) << when;
        EXPECT_EQ(RecordOfB(b), onA[0]) << when;
    }
    void ExpectNoMonster(const char* when)
    {
        EXPECT_TRUE(Monsters(a).empty()) << when;
        EXPECT_TRUE(Monsters(b).empty()) << when;
        EXPECT_EQ(RecordOfB(a), 0u) << when;
    }
    // B's profile sends its stored monster again, as a repeated request would.
    void BSummonsAgain()
    {
        {
            CMachineTurn turn(b.world);
            b.battle->Core()->GetProfile()->SummonInkMonster(D3DXVECTOR2(40.0f, 40.0f));
        }
        ASSERT_TRUE(hub.Pump());
    }
};

TEST_F(TwoMachineInkMonster, TheSummonReachesTheCastersProfileAndEachUserHasOneMonsterEverywhere)
{
    JoinAndLoad();
    ASSERT_FALSE(HasFatalFailure());
    {
        CMachineTurn turn(b.world);
        b.battle->Core()->GetProfile()->GetGameState()->lair.inkMonster.inkCharge = 100;
    }
    CSummonInkMonsterAction ink;
    SActionContext context;
    {
        // B's hero casts on A, whose realm runs the map's casts.
        CMachineTurn turn(a.world);
        CHero* caster = a.Entities()->GetHero(m_heroB);
        ASSERT_NE(caster, nullptr);
        C2Spell* spell = a.battle->Learn(caster, a.battle->AddSkill(u"inkmonster"));
        C2Magic* cast = a.battle->Magics()->CreateMagicAtPosition(spell, caster->GetPosition(), kNoDirection, nullptr);
        ASSERT_NE(cast, nullptr);
        ink.AttachToMagic(cast);
        ink.Apply(16.0f, A2Array<SIDHolder>(), context);
        EXPECT_TRUE(ink.requested);
    }
    ASSERT_TRUE(hub.Pump());
    ExpectOneMonsterOfB("the cast asked B's profile");
    ASSERT_FALSE(HasFatalFailure());
    const uint32_t first = Monsters(a)[0];

    BSummonsAgain();
    ExpectOneMonsterOfB("a second summon while the first stands");
    EXPECT_EQ(Monsters(a)[0], first);

    {
        // The monster falls: the cast ends and removes it everywhere.
        CMachineTurn turn(a.world);
        ink.Apply(16.0f, A2Array<SIDHolder>(), context);
        EXPECT_EQ(ink.monsterId, first);
        a.Entities()->GetSoldier(first)->Die(nullptr, 0);
        ink.Apply(16.0f, A2Array<SIDHolder>(), context);
        EXPECT_TRUE(ink.finished);
    }
    ASSERT_TRUE(hub.Pump());
    ExpectNoMonster("the cast ended");

    // A character's removal takes its user's monster with it: A's realm
    // tells its own client that B's character left the map.
    BSummonsAgain();
    ExpectOneMonsterOfB("summoned again");
    ASSERT_FALSE(HasFatalFailure());
    {
        CMachineTurn turn(a.world);
        CGameMessageRecord<4> remove(EGCM_REMOVE_CHARACTER);
        remove.Put<2>(static_cast<uint16_t>(2));
        a.control->OnMessage(1, remove.Data(), remove.Size());
    }
    EXPECT_TRUE(Monsters(a).empty()) << "B's character was removed";
    EXPECT_EQ(RecordOfB(a), 0u);
}

TEST_F(TwoMachineInkMonster, AMonsterLeavesWithItsUser)
{
    JoinAndLoad();
    ASSERT_FALSE(HasFatalFailure());
    {
        CMachineTurn turn(b.world);
        b.battle->Core()->GetProfile()->GetGameState()->lair.inkMonster.inkCharge = 100;
    }
    BSummonsAgain();
    ExpectOneMonsterOfB("summoned");
    ASSERT_FALSE(HasFatalFailure());
    hub.Drop(b.network);
    ASSERT_TRUE(hub.Pump());
    EXPECT_TRUE(Monsters(a).empty()) << "B left A's game";
    {
        CMachineTurn turn(a.world);
        EXPECT_EQ(a.control->FindUser(2), nullptr);
    }
}

// A user's character reset names no monster: a later removal must not reach
// a unit that took the old id.
TEST(InkMonsterRecord, ACharacterResetForgetsTheMonster)
{
    SUser user;
    user.m_HeroId = 4;
    user.m_CompanionId = 5;
    user.m_InkMonsterId = 6;
    ResetUserCharacter(user);
    EXPECT_EQ(user.m_InkMonsterId, 0);
    EXPECT_EQ(user.m_HeroId, 0);
}
} // namespace
