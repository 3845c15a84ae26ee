// Effects started on the game side: the render commands they post, what the
// realm master mirrors to its users (read at the realm's send sink), and how a
// second machine plays and stops the mirrored effects under the master's id.
#include "app/core/CCoreThread.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "render/device/RenderCoreCommands.h"
#include "skills/EffectPlayback.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Effects are started, stopped and faded on a machine acting as realm master or as plain member,
// and two outputs are compared: the commands in the graphics queue and the byte blocks handed to
// the realm's send sink. An effect instance is identified by effect hash, instance number and
// origin, where origin 0 means this machine and otherwise the user id of the sender. The role must
// be set before an effect is played, because it decides whether a block is sent. TakePosted
// empties the queue, so a test that changes roles drains it in between.
struct SEffectSink
{
    std::vector<std::vector<uint8_t>> blocks;
    // The realm takes a plain function and a context pointer, so this is static and finds its sink
    // through the context. The bytes are copied so that they can be read after the call.
    static void Take(void* context, const uint8_t* block, uint32_t length, bool, int32_t)
    {
        static_cast<SEffectSink*>(context)->blocks.emplace_back(block, block + length);
    }
};

// What one posted render command says, in a form tests compare.
struct SPosted
{
    // Fields that a command does not carry keep these defaults. The time is the fade-in of a play,
    // and the duration given with a stop or a fade.
    int32_t type = 0;
    CEffectManager::SSystemEffectID key;
    float time = 0.0f;
    S2EffectPlacement placement;
    SLightningBoltDesc bolt;
};

// Takes over the whole queue and deletes the commands, so a second call returns only what was
// posted since. The bolt is copied by value because its command is gone on return.
std::vector<SPosted> TakePosted()
{
    std::vector<SPosted> out;
    for (CCoreThreadInterchangeData* command : CGraphicsCoreThread::TakeQueue())
    {
        SPosted posted;
        posted.type = command->GetType();
        if (auto* play = dynamic_cast<CCTID_RC_PlayEffect*>(command))
            play->GetData(posted.key, posted.placement, posted.time);
        else if (auto* stop = dynamic_cast<CCTID_RC_StopEffect*>(command))
            stop->GetData(posted.key, posted.time);
        else if (auto* fade = dynamic_cast<CCTID_RC_FadeOutEffect*>(command))
            fade->GetData(posted.key, posted.time);
        else if (auto* bolt = dynamic_cast<CCTID_RC_ShotLightning*>(command))
            posted.bolt = *bolt->GetBolt();
        out.push_back(posted);
        delete command;
    }
    return out;
}

// Builds the expected key, with origin as the part that separates equal instance numbers of
// different machines.
CEffectManager::SSystemEffectID Key(uint32_t effect, uint32_t instance, uint32_t origin)
{
    CEffectManager::SSystemEffectID key;
    key.nNameHash = effect;
    key.nFirstOwner = instance;
    key.nSecondOwner = origin;
    return key;
}

class EffectPlaybackTest : public ::testing::Test
{
protected:
    static constexpr uint32_t kEffect = 0x12345678u;

    void SetUp() override
    {
        // The graphics queue and the instance counter are not part of this object, so both are
        // reset here; otherwise commands and numbers of an earlier test would show up in this one.
        CGraphicsCoreThread::DiscardQueue();
        SetNextEffectInstanceId(1);
    }
    void TearDown() override
    {
        // The core goes first, so that anything posted while it shuts down is discarded as well.
        // It also has to go before the sink, a member of this fixture that the realm points to.
        CMainCore::DestroyInstance();
        CGraphicsCoreThread::DiscardQueue();
    }
    // This machine as the realm master (user own) of a realm of users 1..count.
    void BecomeMaster(uint32_t own, uint32_t count)
    {
        auto* control = new CClientGameControl();
        control->SetOwnUserId(own);
        A2Array<uint32_t> users;
        for (uint32_t user = 1; user <= count; ++user)
            users.Add(user);
        control->BecomeRealmMaster(C2String(u"Millbrook"), users);
        // From here on the blocks for the other users end up in the sink, where the tests read
        // them.
        control->GetLocalRealm()->SetSendSink(&SEffectSink::Take, &sink);
        CMainCore::GetInstance(true)->SetGameControl(control);
    }
    // This machine as a plain member whose realm master is the given user.
    CClientGameControl* BecomeMember(uint32_t own, uint32_t master)
    {
        auto* control = new CClientGameControl();
        control->SetOwnUserId(own);
        control->SetRealmMasterId(master);
        CMainCore::GetInstance(true)->SetGameControl(control);
        return control;
    }

    SEffectSink sink;
};

TEST_F(EffectPlaybackTest, InstanceIdsCountUpAndLocalEffectsAreOnlyPosted)
{
    BecomeMaster(1, 2);
    D3DXMATRIX at;
    D3DXMatrixTranslation(&at, 5.0f, 6.0f, 7.0f);
    // The ids come from the counter that SetUp put back to 1, hence 1 and then 2.
    EXPECT_EQ(PlayEffectAtTransform(kEffect, at, true), 1u);
    EXPECT_EQ(PlayEffectAtTransform(kEffect, at, true), 2u);
    EXPECT_TRUE(sink.blocks.empty()) << "local only sends nothing, also with two users";
    const std::vector<SPosted> posted = TakePosted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].type, RenderCommandType::kPlayEffect);
    EXPECT_EQ(posted[0].key, Key(kEffect, 1, 0)) << "this machine's own effects have origin 0";
    EXPECT_EQ(posted[1].key, Key(kEffect, 2, 0));
    EXPECT_EQ(posted[0].placement.mPlacement, at);
    // An object id of -1 means that the effect is attached to nothing and stands at its matrix.
    EXPECT_EQ(posted[0].placement.placementAttachment.nObjectId, -1);
    EXPECT_TRUE(posted[0].placement.bFollow);
    EXPECT_TRUE(posted[0].placement.bFollowsPause);
    EXPECT_EQ(posted[0].time, 0.0f);
}

TEST_F(EffectPlaybackTest, OnlyARealmOfTwoUsersHearsOfAnEffect)
{
    struct Case
    {
        uint32_t users;
        size_t sent;
    };
    // With 0 users no game control is set at all, and with 1 the master is alone; neither has
    // anyone to send to.
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 1}})
    {
        sink.blocks.clear();
        if (c.users > 0)
            BecomeMaster(1, c.users);
        D3DXMATRIX at;
        D3DXMatrixIdentity(&at);
        PlayEffectAtTransform(kEffect, at, false);
        EXPECT_EQ(TakePosted().size(), 1u) << c.users << " users: the command always goes out";
        ASSERT_EQ(sink.blocks.size(), c.sent) << c.users << " users";
        if (c.sent == 1)
        {
            EXPECT_EQ(sink.blocks[0].size(), kPlayEffectBlockSize);
            // The block begins with its id, low byte first: 611 is 0x0263, so 0x63 comes before
            // 0x02.
            EXPECT_EQ(sink.blocks[0][0], 0x63); // 611
            EXPECT_EQ(sink.blocks[0][1], 0x02);
        }
        // The core is destroyed so that the next case starts without this case's game control.
        CMainCore::DestroyInstance();
    }
}

TEST_F(EffectPlaybackTest, StopAndFadeBlocksAreSixteenBytes)
{
    BecomeMaster(1, 2);
    // No effect with instance 9 was ever started. Stops and fades are posted and sent without
    // checking for one.
    StopEffect(kEffect, 9, 250, false);
    FadeOutEffect(kEffect, 9, 500, false);
    ASSERT_EQ(sink.blocks.size(), 2u);
    // Layout, low bytes first: the id in two bytes, two zero bytes, the effect hash, the instance
    // and the time, four bytes each. 612 is 0x0264 and 250 is 0xFA; in the fade block 613 is
    // 0x0265 and 500 is 0x01F4, written F4 01.
    const std::vector<uint8_t> stop = {0x64, 0x02, 0, 0, 0x78, 0x56, 0x34, 0x12, 9, 0, 0, 0, 0xFA, 0, 0, 0};
    const std::vector<uint8_t> fade = {0x65, 0x02, 0, 0, 0x78, 0x56, 0x34, 0x12, 9, 0, 0, 0, 0xF4, 1, 0, 0};
    EXPECT_EQ(sink.blocks[0], stop);
    EXPECT_EQ(sink.blocks[1], fade);
    const std::vector<SPosted> posted = TakePosted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].type, RenderCommandType::kStopEffect);
    EXPECT_EQ(posted[0].time, 250.0f);
    EXPECT_EQ(posted[1].type, RenderCommandType::kFadeOutEffect);
    EXPECT_EQ(posted[1].time, 500.0f);
}

// The master's blocks, handed to a second machine's receive side, play and
// stop its effect under the master's id and never touch the member's own
// instance with the same numbers.
TEST_F(EffectPlaybackTest, AMirroredEffectPlaysAndStopsUnderTheMastersOrigin)
{
    // The master is user 2 so that the other machine can be user 1. Its origin is then 2, which
    // differs from the 0 of local effects.
    BecomeMaster(2, 2);
    SEffectPlacement source;
    source.modelKey = 77;
    source.actorId = 70;
    source.boneIndex = 3;
    source.positionOnly = true;
    D3DXMatrixTranslation(&source.matrix, 1.0f, 2.0f, 3.0f);
    // The instance number 1 is passed in, not drawn from the counter, so the member's own effect
    // below also gets 1 and the two differ in origin only.
    PlayEffect(kEffect, 1, source, SEffectPlacement(), 300, false, true, false);
    StopEffect(kEffect, 1, 0, false);
    ASSERT_EQ(sink.blocks.size(), 2u);
    const std::vector<std::vector<uint8_t>> fromMaster = sink.blocks;
    // Both machines are played by the one core instance, so the master must be gone before the
    // member is set up. The master's own commands are drained too, which leaves exactly three to
    // count.
    CMainCore::DestroyInstance();
    TakePosted();

    CClientGameControl* member = BecomeMember(1, 2);
    PlayEffectAtTransform(kEffect, source.matrix, false); // the member's own (E, 1)
    // The first argument is the sending user. It is the member's realm master here, and it becomes
    // the origin in the key.
    member->OnMessage(2, fromMaster[0].data(), static_cast<uint32_t>(fromMaster[0].size()));
    member->OnMessage(2, fromMaster[1].data(), static_cast<uint32_t>(fromMaster[1].size()));
    const std::vector<SPosted> posted = TakePosted();
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].key, Key(kEffect, 1, 0));
    EXPECT_EQ(posted[1].type, RenderCommandType::kPlayEffect);
    EXPECT_EQ(posted[1].key, Key(kEffect, 1, 2));
    EXPECT_EQ(posted[1].time, 300.0f);
    EXPECT_EQ(posted[1].placement.mPlacement, source.matrix);
    EXPECT_EQ(posted[1].placement.placementAttachment.nObjectId, 77);
    EXPECT_EQ(posted[1].placement.placementAttachment.nObjectKind, 70u);
    EXPECT_EQ(posted[1].placement.placementAttachment.nBone, 3);
    EXPECT_TRUE(posted[1].placement.placementAttachment.bTranslationOnly);
    EXPECT_FALSE(posted[1].placement.bFollow);
    EXPECT_TRUE(posted[1].placement.bFollowsPause);
    EXPECT_EQ(posted[2].type, RenderCommandType::kStopEffect);
    EXPECT_EQ(posted[2].key, Key(kEffect, 1, 2)) << "the master's stop leaves the member's own (E, 1, 0)";
}

TEST_F(EffectPlaybackTest, BlocksOfAnyOtherSizeAreDropped)
{
    CClientGameControl* member = BecomeMember(1, 2);
    struct Case
    {
        int32_t id;
        uint32_t length;
    };
    // The lengths lie one byte to either side of the full block sizes: 16 for 612 and 613, 40 for
    // 631 and 170 for 611. The last case has nothing but the id.
    for (const Case& c : {Case{612, 15}, Case{612, 17}, Case{613, 15}, Case{613, 17}, Case{631, 39}, Case{631, 41},
                          Case{611, 169}, Case{611, 171}, Case{611, 2}})
    {
        std::vector<uint8_t> block(c.length, 0);
        block[0] = static_cast<uint8_t>(c.id & 0xFF);
        block[1] = static_cast<uint8_t>(c.id >> 8);
        member->OnMessage(2, block.data(), c.length);
        EXPECT_TRUE(TakePosted().empty()) << c.id << " of " << c.length << " bytes";
    }
    // Straight to the receive functions too: they check the size themselves.
    std::vector<uint8_t> block(kPlayEffectBlockSize - 1, 0);
    ReceivePlayEffect(2, block.data(), static_cast<uint32_t>(block.size()));
    ReceiveStopEffect(2, block.data(), 15);
    // The size is right this time, so it is the null pointer that has to be refused.
    ReceivePlayLightningEffect(2, nullptr, kPlayLightningBlockSize);
    EXPECT_TRUE(TakePosted().empty());
}

TEST_F(EffectPlaybackTest, LightningFallsFromTheSkyOrIsLiftedWhenItsEndsMeet)
{
    // A constant seed and a fixed stream position make the random lift below repeatable.
    auto* random = new C2RandomGenerator([]() -> int64_t { return 0; });
    random->SetPosition(RG_GFX, 2);
    CMainCore::GetInstance(true)->SetRandomGenerator(random);
    const D3DXVECTOR3 point(10.0f, 20.0f, 30.0f);
    // FLT_MAX in the second point's x means that no second point is given. The bolt then ends at
    // the first point and starts 1400 above it: 30 + 1400 = 1430.
    PlayLightningEffect(point, D3DXVECTOR3(FLT_MAX, 0.0f, 0.0f), 1.0f, 2.0f, 3.0f);
    // Equal points would give a bolt without length, so its start is lifted by a random height,
    // 104 at this position of the stream. The call before must not draw from that stream, or the
    // number would change.
    PlayLightningEffect(point, point, 1.0f, 2.0f, 3.0f);
    const std::vector<SPosted> posted = TakePosted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].type, RenderCommandType::kShotLightning);
    const SLightningBoltDesc& sky = posted[0].bolt;
    EXPECT_EQ(sky.Start.z, 1430.0f);
    EXPECT_EQ(sky.End.x, 10.0f);
    EXPECT_EQ(sky.End.z, 30.0f);
    EXPECT_EQ(sky.Colour.y, 0.35f);
    EXPECT_EQ(sky.Frames, 20);
    EXPECT_EQ(sky.Radius, 1.0f);
    EXPECT_EQ(sky.BranchJitter, 2.0f);
    EXPECT_EQ(sky.GroundWidth, 3.0f);
    EXPECT_TRUE(sky.NoGroundNode && sky.NoImpactNode);
    EXPECT_EQ(posted[1].bolt.Start.z, 30.0f + 104.0f) << "the graphics stream's draw at position 2";
}

TEST_F(EffectPlaybackTest, TheMasterSendsTheLightningAsTheCallerGaveIt)
{
    BecomeMaster(1, 2);
    PlayLightningEffect(D3DXVECTOR3(1.0f, 2.0f, 3.0f), D3DXVECTOR3(FLT_MAX, 0.0f, 0.0f), 4.0f, 5.0f, 6.0f);
    ASSERT_EQ(sink.blocks.size(), 1u);
    ASSERT_EQ(sink.blocks[0].size(), kPlayLightningBlockSize);
    // Nine floats follow the four header bytes: the first point in 0 to 2, the second in 3 to 5,
    // and the three sizes in 6 to 8. They are copied out because a byte buffer need not be aligned
    // for floats.
    float values[9];
    std::memcpy(values, sink.blocks[0].data() + 4, sizeof(values));
    EXPECT_EQ(sink.blocks[0][0], 0x77); // 631
    EXPECT_EQ(values[2], 3.0f) << "not the lifted start";
    // The marker for a missing second point travels as it is, so the receiver can still tell that
    // none was given.
    EXPECT_EQ(values[3], FLT_MAX);
    EXPECT_EQ(values[8], 6.0f);
    TakePosted();
}

TEST_F(EffectPlaybackTest, OnlyHoldersWithAnEffectComponentAnswer)
{
    // For these kinds the answer is null, so a caller has to check it before use.
    for (EID_HOLDER_TYPE kind : {EID_TRAP, EID_ARTIFACT, EID_MAGIC, EID_PLAYER, EID_WORLD})
        EXPECT_EQ(GetEffectComponent(SIDHolder(kind, 1)), nullptr) << kind;
}
} // namespace
