// The battlefield's rusty bombs: the fuse restarted by a second use, the blast
// on every soldier within 20 units, and a picked-up bomb given to its user alone.
#include "scripts/chapters/CScript_Ch1_Battlefield.h"

#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "profile/CBadassManager.h"
#include "render/device/RenderCoreCommands.h"
#include "tests/scripts/chapters/support/ChapterObjects.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

namespace
{
// A use reaches the script as an event with the user's id and the object, and the object's name
// leads to one of three results: a fuse, a gift or nothing. A fuse is started or restarted by the
// event and runs out in a later Update, so the test moves the battle's time with RunUnitFrame and
// then calls Update. A gift is answered at once with a message to the user. Effects are read from
// the queue of render commands, which is emptied by each reading.
constexpr E2Event kBombsUsed = static_cast<E2Event>(43);

// The effects of the file posted since the last call.
int32_t BombsTakeEffects(const char16_t* file)
{
    int32_t count = 0;
    // Taking the commands removes those of other files as well, so two files cannot be counted
    // from the same stretch of play.
    for (const auto& command : CBattleFixture::TakeRenderCommands())
        if (auto* play = dynamic_cast<const CCTID_RC_PlayEffect*>(command.get()))
        {
            CEffectManager::SSystemEffectID key;
            S2EffectPlacement placement;
            float fadeIn = 0.0f;
            play->GetData(key, placement, fadeIn);
            count += key.nNameHash == HashName(file) ? 1 : 0;
        }
    return count;
}

// Calls the script directly instead of raising the event, so just the given script handles the
// use.
void BombsUse(CScript_Ch1_Battlefield& field, CSoldier* user, CInteractableObject* object)
{
    field.OnEvent(kBombsUsed, user->id, static_cast<CActor*>(object));
}
} // namespace

TEST(CScript_Ch1_Battlefield, ASecondUseRestartsTheFuseAndTheBlastBurnsEveryoneNear)
{
    SideQuestWorld world;
    CInteractableObject* bomb =
        chapter_objects::AddInteractable(world.battle.Battle(), u"Rusty_bomb_explosive_3", 600.0f, 600.0f);
    // The bomb lies at (600, 600): near is 15 units away, friendly 10 and far 40, so the radius of
    // 20 takes in the first two and leaves out the third.
    CPlayer* others = world.battle.AddPlayer();
    CSoldier* near = world.battle.AddSoldier(others, D3DXVECTOR3(615.0f, 600.0f, 0.0f));
    CSoldier* far = world.battle.AddSoldier(others, D3DXVECTOR3(640.0f, 600.0f, 0.0f));
    CSoldier* friendly = world.battle.AddSoldier(world.local, D3DXVECTOR3(600.0f, 610.0f, 0.0f));
    const float farHealth = far->GetHealth();
    const float nearHealth = near->GetHealth();
    // The fuse deed's counter.
    CBadassManager* deeds = world.battle.Battle()->GetBadassManager();
    ASSERT_NE(deeds, nullptr);
    deeds->DefineStatistic(C2String(u"counter"), {56, 0});

    CScript_Ch1_Battlefield field;
    EXPECT_TRUE(field.Update());
    // Drops what the setup posted, so that the count of 2 below comes from the two uses alone.
    CBattleFixture::TakeRenderCommands();
    BombsUse(field, world.own, bomb);
    world.battle.RunUnitFrame(500.0f);
    BombsUse(field, world.own, bomb);
    ASSERT_EQ(field.GetFuses().GetCount(), 1) << "one fuse per bomb";
    EXPECT_EQ(BombsTakeEffects(u"terepek\\rusty_bomb\\rusty_bomb_tictac.QZE"), 2) << "the fuse plays at each use";
    EXPECT_EQ(deeds->GetProgress({56, 0}), 2) << "one deed event per use";
    // The second use came 500 ms after the first. This frame brings the time to 1499 ms after the
    // first use but 999 after the second, so a fuse that had not been restarted would already have
    // gone off. The next frame of 1 ms reaches 1000.
    world.battle.RunUnitFrame(999.0f);
    field.Update();
    EXPECT_TRUE(bomb->IsVisible()) << "1000 ms after the first use is not 1000 after the second";
    world.battle.RunUnitFrame(1.0f);
    field.Update();
    EXPECT_FALSE(bomb->IsVisible());
    EXPECT_TRUE(field.GetFuses().IsEmpty());
    EXPECT_EQ(BombsTakeEffects(u"terepek\\rusty_bomb\\rusty_bomb.QZE"), 1);
    EXPECT_TRUE(!near->IsAlive() || near->GetHealth() < 20.0f);
    // A survivor must have lost exactly 65, and with the line above must have under 20 left: from
    // 80 it would keep 15. A dead soldier passes, because the 65 is then compared with itself.
    EXPECT_EQ(near->IsAlive() ? nearHealth - near->GetHealth() : 65.0f, 65.0f) << nearHealth;
    EXPECT_TRUE(!friendly->IsAlive() || friendly->GetHealth() < 20.0f) << "whatever its side";
    EXPECT_EQ(far->GetHealth(), farHealth);
}

TEST(CScript_Ch1_Battlefield, APickedUpBombGoesToItsUserAlone)
{
    SideQuestWorld world;
    CInteractableObject* bomb = chapter_objects::AddInteractable(world.battle.Battle(), u"Rusty_bomb_2", 300.0f, 300.0f);
    CInteractableObject* other = chapter_objects::AddInteractable(world.battle.Battle(), u"Some_barrel", 320.0f, 300.0f);
    CScript_Ch1_Battlefield field;
    // The barrel goes first: its use must send nothing, so the single gift found later belongs to
    // the bomb.
    BombsUse(field, world.second, other);
    EXPECT_TRUE(world.Calls("SendToPeer", EGCM_GIVE_REWARD).empty());
    BombsUse(field, world.second, bomb);
    const auto gifts = world.Calls("SendToPeer", EGCM_GIVE_REWARD);
    ASSERT_EQ(gifts.size(), 1u);
    EXPECT_EQ(gifts[0].user, 2u);
    SGCM_GiveReward reward;
    ASSERT_TRUE(SGCM_GiveReward::Read(gifts[0].block.data(), static_cast<uint32_t>(gifts[0].block.size()), reward));
    EXPECT_EQ(reward.m_Kind, 4);
    EXPECT_EQ(reward.m_Amount, 0);
    EXPECT_EQ(reward.m_LootKind, 4);
    // The gift names the item by the hash of "Rusty_bomb", without the number that the placed
    // object has in its name.
    EXPECT_EQ(reward.m_LootValue, HashName(u"Rusty_bomb"));
    // These two bytes are checked in the raw block, since the fields compared above do not show
    // that they are zero.
    EXPECT_EQ(gifts[0].block[2], 0);
    EXPECT_EQ(gifts[0].block[3], 0);
    EXPECT_FALSE(bomb->IsVisible());
    EXPECT_TRUE(field.GetFuses().IsEmpty()) << "a bomb to pick up never explodes";
}
