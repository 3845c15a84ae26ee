// The effect component: records counted down by frames, their visuals as
// render commands, what the realm master announces (read at the realm's send
// sink), object effects and the reconciliation with a snapshot.
#include "units/components/CComponent_Effect.h"

#include "app/core/CCoreThread.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "render/device/RenderCoreCommands.h"
#include "skills/EffectPlayback.h"
#include "units/battleworld/CWorld.h"
#include "units/components/CComponentPool.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Passed to the realm as its send sink, with the object itself as the context pointer. Each block
// is copied, so a test can read the bytes after the sending call has returned, and one entry in
// the list is one message.
struct SEffectComponentSink
{
    std::vector<std::vector<uint8_t>> blocks;
    static void Take(void* context, const uint8_t* block, uint32_t length, bool, int32_t)
    {
        static_cast<SEffectComponentSink*>(context)->blocks.emplace_back(block, block + length);
    }
};

// The posted effect commands as "play 5", "fade 5", "stop 5" (by instance id).
std::vector<std::string> TakeVisuals()
{
    std::vector<std::string> out;
    // Taking the queue empties it and leaves the commands to this function, which deletes them
    // below. So each call returns only what was posted since the last one, and a test drains the
    // queue before the step it wants to check.
    for (CCoreThreadInterchangeData* command : CGraphicsCoreThread::TakeQueue())
    {
        // GetData fills the key; only its nFirstOwner goes into the text, which is the instance id
        // that AddEffect returned. A command of another class adds no text but is deleted like the
        // rest.
        CEffectManager::SSystemEffectID key;
        float time = 0.0f;
        if (auto* play = dynamic_cast<CCTID_RC_PlayEffect*>(command))
        {
            S2EffectPlacement placement;
            play->GetData(key, placement, time);
            out.push_back("play " + std::to_string(key.nFirstOwner));
        }
        else if (auto* fade = dynamic_cast<CCTID_RC_FadeOutEffect*>(command))
        {
            fade->GetData(key, time);
            out.push_back("fade " + std::to_string(key.nFirstOwner));
        }
        else if (auto* stop = dynamic_cast<CCTID_RC_StopEffect*>(command))
        {
            stop->GetData(key, time);
            out.push_back("stop " + std::to_string(key.nFirstOwner));
        }
        delete command;
    }
    return out;
}

using Visuals = std::vector<std::string>;

// Gives each test a fresh world whose effect component is the one under test. The world is
// nobody's realm master until a test calls BecomeMaster.
class EffectComponentTest : public ::testing::Test
{
protected:
    static constexpr int32_t kEffect = 4242;

    // The pools come before the world because the world's effect component is taken from one of
    // them. Setting the next instance id to 1 makes the ids in the expected texts, such as "play
    // 1", independent of earlier tests.
    void SetUp() override
    {
        CreateComponentPools();
        CGraphicsCoreThread::DiscardQueue();
        SetNextEffectInstanceId(1);
        world = new CWorld();
    }
    // The world goes before the pools, since its component belongs to them. The queue is emptied
    // after the world is gone, so no command reaches the next test.
    void TearDown() override
    {
        delete world;
        CMainCore::DestroyInstance();
        CGraphicsCoreThread::DiscardQueue();
        DestroyComponentPools();
    }
    // Makes user 1 the master of a realm with the users 1 to the given number. With 2 there is
    // somebody to send to, with 1 the master is alone and nothing should reach the sink.
    void BecomeMaster(uint32_t users)
    {
        auto* control = new CClientGameControl();
        control->SetOwnUserId(1);
        A2Array<uint32_t> list;
        for (uint32_t user = 1; user <= users; ++user)
            list.Add(user);
        control->BecomeRealmMaster(C2String(u"Millbrook"), list);
        // The sink can be set only now, as the local realm is fetched from the control after it
        // has become master. The main core then holds the control, and no test deletes it.
        control->GetLocalRealm()->SetSendSink(&SEffectComponentSink::Take, &sink);
        CMainCore::GetInstance(true)->SetGameControl(control);
    }
    CComponent_Effect& Effects() { return *static_cast<CComponent_Effect*>(world->GetComponent(COMPONENT_EFFECT)); }
    // A record at the owner's position.
    uint32_t Add(float delay, float timeLeft, int32_t fadeOut, bool localOnly = true, float scale = 0.0f)
    {
        // The largest finite float in x marks a position as not given. The attach test below
        // checks that this value travels through the message unchanged.
        const D3DXVECTOR3 unset(3.4028235e38f, 0.0f, 0.0f);
        return Effects().AddEffect(kEffect, EFFECT_LINK_POSITION, 0, false, true, true, unset, unset, scale, false,
                                   delay, timeLeft, 0, fadeOut, false, true, false, localOnly);
    }

    CWorld* world = nullptr;
    SEffectComponentSink sink;
};

// A delay of 400 is used up by two updates of 200: after the first, 200 are left and no command is
// posted; in the second it reaches 0 and the visual starts in that same frame, not one later.
TEST_F(EffectComponentTest, ADelayedRecordStartsInTheFrameItsDelayIsSpent)
{
    ASSERT_NE(world->GetComponent(COMPONENT_EFFECT), nullptr);
    EXPECT_EQ(Add(400.0f, 0.0f, 0), 1u);
    Effects().Update(200.0f);
    EXPECT_TRUE(TakeVisuals().empty());
    Effects().Update(200.0f);
    EXPECT_EQ(TakeVisuals(), (Visuals{"play 1"}));
    Effects().Update(16.0f);
    EXPECT_TRUE(TakeVisuals().empty()) << "a record that does not follow is placed once";
}

// Follows a record with a life of 2000 through updates of 1000, 1000 and 500. The first starts it,
// the second uses up its life, and the third uses up a fade of 500 if there is one.
TEST_F(EffectComponentTest, ARecordRunsOutThenFadesOrStops)
{
    struct Case
    {
        int32_t fadeOut;
        Visuals at2000;
        bool keptAt2000;
        Visuals at2500;
    };
    // With a fade of 500 the record must outlive its time, because it is needed to post the stop
    // once the fade has run. With a fade of 0 the stop comes at once and the record goes in the
    // same update, so the last 500 find nothing.
    const Case cases[] = {
        {500, {"fade 1"}, true, {"stop 1"}},
        {0, {"stop 1"}, false, {}},
    };
    for (const Case& c : cases)
    {
        // Both cases expect id 1, so the counter is set back along with the records.
        SetNextEffectInstanceId(1);
        Effects().Clear();
        Add(0.0f, 2000.0f, c.fadeOut);
        Effects().Update(1000.0f);
        EXPECT_EQ(TakeVisuals(), (Visuals{"play 1"}));
        Effects().Update(1000.0f);
        EXPECT_EQ(TakeVisuals(), c.at2000) << "fade " << c.fadeOut;
        EXPECT_EQ(Effects().GetEffectCount(), c.keptAt2000 ? 1 : 0);
        Effects().Update(500.0f);
        EXPECT_EQ(TakeVisuals(), c.at2500) << "fade " << c.fadeOut;
        EXPECT_EQ(Effects().GetEffectCount(), 0);
    }
}

// A time left of -1 marks a one-shot. Its visual is posted by AddEffect itself, without an Update,
// and no record is kept, yet the caller still gets an instance id. A time left of 0 is different:
// such a record stays until it is removed.
TEST_F(EffectComponentTest, AOneShotIsPlayedAndNotKept)
{
    EXPECT_EQ(Add(0.0f, -1.0f, 0), 1u);
    EXPECT_EQ(Effects().GetEffectCount(), 0);
    EXPECT_EQ(TakeVisuals(), (Visuals{"play 1"}));
    const D3DXVECTOR3 unset(3.4028235e38f, 0.0f, 0.0f);
    // The return value 0 means that nothing was added, which is why instance ids in these tests
    // start at 1.
    EXPECT_EQ(Effects().AddEffect(0, 1, 0, false, true, true, unset, unset, 0.0f, false, 0, 0, 0, 0, false, false,
                                  false, true),
              0u)
        << "effect id 0 adds nothing";
}

// The second argument of RemoveEffect selects the ending: -2 drops the record without a command,
// -1 fades a record that was added with a fade of 500, 0 stops it at once, and 300 starts a fade
// too. A fading record still counts as one until its fade is over.
TEST_F(EffectComponentTest, RemovingChoosesTheFadeByItsArgument)
{
    struct Case
    {
        int32_t fade;
        Visuals visuals;
        int32_t left;
    };
    for (const Case& c : {Case{-2, {}, 0}, Case{-1, {"fade 1"}, 1}, Case{0, {"stop 1"}, 0}, Case{300, {"fade 1"}, 1}})
    {
        SetNextEffectInstanceId(1);
        Effects().Clear();
        Add(0.0f, 0.0f, 500);
        // The record has to be playing before it is removed, otherwise there would be no visual to
        // end. The play command is then drained, together with anything Clear posted for the
        // fading record of the round before.
        Effects().Update(10.0f);
        TakeVisuals();
        Effects().RemoveEffect(1, c.fade);
        EXPECT_EQ(TakeVisuals(), c.visuals) << c.fade;
        EXPECT_EQ(Effects().GetEffectCount(), c.left) << c.fade;
        // An id that no record carries is ignored and posts no command.
        Effects().RemoveEffect(77, 0);
        EXPECT_TRUE(TakeVisuals().empty());
    }
    Effects().Clear();
    TakeVisuals();
}

// Checks the two messages a master sends for a soldier's effect, byte for byte where the block is
// short and by reading it back where it is long.
TEST_F(EffectComponentTest, TheMasterAnnouncesAttachAndDetach)
{
    BecomeMaster(2);
    // The counter has to be set before the soldier is constructed, because the constructor takes
    // its id from it. The messages below are expected to name soldier 70.
    CIDHolder::IdCounters()[EID_SOLDIER] = 70;
    CSoldier soldier;
    auto* effects = static_cast<CComponent_Effect*>(soldier.CreateComponent(COMPONENT_EFFECT));
    ASSERT_NE(effects, nullptr);
    SetNextEffectInstanceId(9);
    const D3DXVECTOR3 unset(3.4028235e38f, 0.0f, 0.0f);
    // The last argument is false, so the record is not local only. That is what makes the master
    // announce it.
    EXPECT_EQ(effects->AddEffect(kEffect, EFFECT_LINK_POSITION, 0, false, true, true, unset, unset, 0.0f, false, 0.0f,
                                 0.0f, 0, 0, false, true, false, false),
              9u);
    ASSERT_EQ(sink.blocks.size(), 1u);
    // Two bytes of message number and 170 of payload; the payload reader refuses 169 and 171, as
    // the last test of these shows. The number is stored low byte first, so 609, or 0x0261, begins
    // with 0x61.
    EXPECT_EQ(sink.blocks[0].size(), 172u);
    EXPECT_EQ(sink.blocks[0][0], 0x61); // 609
    C2Archive archive;
    UnpackGameMessageArchive(sink.blocks[0].data(), static_cast<uint32_t>(sink.blocks[0].size()), archive);
    SAttachEffectMessage message;
    ASSERT_TRUE(ReadAttachEffectMessage(archive, message));
    EXPECT_EQ(message.owner, SIDHolder(EID_SOLDIER, 70));
    EXPECT_EQ(message.instanceId, 9u);
    EXPECT_EQ(message.effectId, kEffect);
    EXPECT_EQ(message.sourceLink.kind, EFFECT_LINK_POSITION);
    EXPECT_EQ(message.targetPosition.x, 3.4028235e38f);

    effects->RemoveEffect(9, 0);
    ASSERT_EQ(sink.blocks.size(), 2u);
    // The number 610 as 0x62 0x02, then the owner's kind 3, a zero byte, the owner's id 70 (0x46)
    // in four bytes and the instance id 9 in four: 12 bytes in all.
    EXPECT_EQ(sink.blocks[1], (std::vector<uint8_t>{0x62, 0x02, 0x03, 0x00, 0x46, 0x00, 0x00, 0x00, 0x09, 0, 0, 0}));
    soldier.DestroyComponent(COMPONENT_EFFECT);
    TakeVisuals();
}

TEST_F(EffectComponentTest, SmallScaleStepsAreStoredAndSentOnceTheyAddUp)
{
    struct Case
    {
        uint32_t users;
        float scale;
        size_t sent;
    };
    // The cases build on each other, and the step is measured from the scale last sent, not the
    // one last stored. From 1.0, a change to 1.05 is too small, 1.12 is sent, 1.2 is only 0.08
    // past 1.12 and waits, and 1.25 is 0.13 past it and is sent. A master without other users
    // sends nothing even for 1.5.
    const Case cases[] = {{2, 1.05f, 0}, {2, 1.12f, 1}, {2, 1.2f, 0}, {2, 1.25f, 1}, {1, 1.5f, 0}};
    uint32_t users = 0;
    uint32_t id = 0;
    for (const Case& c : cases)
    {
        // A new realm and record are made only when the number of users changes, since the cases
        // with two users need the scale sent by the one before.
        if (c.users != users)
        {
            CMainCore::DestroyInstance();
            BecomeMaster(c.users);
            users = c.users;
            Effects().Clear();
            id = Add(0.0f, 0.0f, 0, false, 1.0f);
            // Adding a shared record announces it, and that attach block must not be counted as a
            // scale message.
            sink.blocks.clear();
        }
        Effects().SetEffectScale(id, c.scale);
        EXPECT_EQ(Effects().FindEffect(id)->sourceLink.scale.x, c.scale) << "always stored";
        EXPECT_EQ(sink.blocks.size(), c.sent) << c.users << " users, " << c.scale;
        if (!sink.blocks.empty())
        {
            EXPECT_EQ(sink.blocks[0].size(), 16u);
            EXPECT_EQ(sink.blocks[0][0], 0x66); // 614
        }
        sink.blocks.clear();
    }
    TakeVisuals();
}

// Object effects are registered under an index and played by it. Asking for the one already shown
// returns false and adds no second record, so a caller may repeat the request without stacking
// visuals.
TEST_F(EffectComponentTest, TheShownObjectEffectIsNotPlayedAgain)
{
    EXPECT_TRUE(Effects().RegisterObjectEffect(3, C2String(u"shrine\\glow.qze")));
    EXPECT_FALSE(Effects().PlayObjectEffect(4, false, true, true, true, false)) << "not registered";
    EXPECT_TRUE(Effects().PlayObjectEffect(3, true, true, true, true, false));
    EXPECT_EQ(Effects().GetCurrentObjectEffect(), 3);
    EXPECT_EQ(Effects().GetEffectCount(), 1);
    EXPECT_FALSE(Effects().PlayObjectEffect(3, true, true, true, true, false));
    EXPECT_EQ(Effects().GetEffectCount(), 1);
    // Removing the marked effects also sets the current index back to -1; if it stayed at 3, the
    // same effect would be taken as still shown.
    Effects().RemoveMarkedEffects();
    EXPECT_EQ(Effects().GetCurrentObjectEffect(), -1);
    TakeVisuals();
}

// A snapshot from the realm master (user 2) matches only what that master
// added here: an own record whose instance id equals a snapshot id is not
// taken for it.
TEST_F(EffectComponentTest, SyncKeepsSharedAndLocalRecordsAndReplacesTheRest)
{
    CComponent_Effect::SEffect hostRecord;
    hostRecord.effectId = kEffect;
    hostRecord.timeLeft = 0.0f;
    // The component gives the record an id of its own, 1, and keeps the master's user id 2 and
    // instance id 5 beside it. Matching with a snapshot goes by that pair.
    const uint32_t shared = Effects().AddEffectFromHost(2, 5, hostRecord); // id 1
    const uint32_t localOnly = Add(0.0f, 0.0f, 0, true);                  // id 2
    // Moves the counter so that the next own record gets id 6, the same number as a snapshot
    // entry. If the sync compared plain instance ids, that record would wrongly survive.
    SetNextEffectInstanceId(6);
    const uint32_t own = Add(0.0f, 0.0f, 0, false); // id 6, like the snapshot's second
    A2Map<uint32_t, CComponent_Effect::SEffect> snapshot;
    snapshot.Set(5, hostRecord);
    snapshot.Set(6, hostRecord);
    // Entry 5 finds its record and leaves it alone, entry 6 finds none and is added, the local one
    // is not touched, and the own shared one goes because no entry stands for it. That leaves
    // three.
    Effects().SyncEffects(2, snapshot);
    EXPECT_NE(Effects().FindEffect(shared), nullptr);
    EXPECT_NE(Effects().FindEffect(localOnly), nullptr);
    EXPECT_EQ(Effects().FindEffect(own), nullptr);
    ASSERT_EQ(Effects().GetEffectCount(), 3);
    // The added record takes the next local id after 6, while the master's id 6 is kept in
    // hostInstanceId for later messages and snapshots.
    const CComponent_Effect::SEffect* added = Effects().FindEffect(7);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->origin, 2u);
    EXPECT_EQ(added->hostInstanceId, 6u);
    TakeVisuals();
}

// A game slice's effects replace the component's: the object effect stays, a
// record the slice names runs on as it was, the others stop, and the slice's
// new records wait for the next update to start, announced to nobody.
TEST_F(EffectComponentTest, ReplacingKeepsObjectEffectsAndNamedRecords)
{
    BecomeMaster(2);
    EXPECT_TRUE(Effects().RegisterObjectEffect(3, C2String(u"shrine\\glow.qze")));
    EXPECT_TRUE(Effects().PlayObjectEffect(3, true, true, true, true, false)); // id 1
    const uint32_t named = Add(500.0f, 0.0f, 0);                            // id 2
    const uint32_t dropped = Add(0.0f, 0.0f, 0);                            // id 3
    Effects().Update(16.0f);
    TakeVisuals();
    sink.blocks.clear();

    // Differs on purpose from the records already there in effect id, delay and flags, so that any
    // field copied over one of them would show in the checks below.
    CComponent_Effect::SEffect replacement;
    replacement.effectId = kEffect + 1;
    replacement.delay = 0.0f;
    replacement.playing = true;
    replacement.objectEffect = true;
    A2Map<uint32_t, CComponent_Effect::SEffect> wanted;
    wanted.Set(named, replacement);
    wanted.Set(1, replacement); // the object effect's id: it stays the object effect
    wanted.Set(40, replacement);
    CComponent_Effect::SEffect none = replacement;
    none.effectId = 0;
    wanted.Set(41, none);
    Effects().ReplaceEffects(wanted);

    // Just one stop: the object effect and the named record are kept, and the dropped record was
    // the only other one.
    EXPECT_EQ(TakeVisuals(), (Visuals{"stop " + std::to_string(dropped)}));
    ASSERT_EQ(Effects().GetEffectCount(), 3);
    EXPECT_TRUE(Effects().FindEffect(1)->objectEffect);
    EXPECT_EQ(Effects().FindEffect(named)->effectId, kEffect) << "runs on untouched";
    // The delay of 500 less the one update of 16 made before the replacement.
    EXPECT_EQ(Effects().FindEffect(named)->delay, 484.0f);
    const CComponent_Effect::SEffect* added = Effects().FindEffect(40);
    ASSERT_NE(added, nullptr);
    // Both flags arrive as true and are cleared. A record marked as playing would never be started
    // here, and one marked as an object effect would be kept by the next replacement.
    EXPECT_FALSE(added->playing);
    EXPECT_FALSE(added->objectEffect);
    EXPECT_EQ(Effects().FindEffect(41), nullptr) << "effect 0 is not kept";
    EXPECT_TRUE(sink.blocks.empty());
    // Only the new record starts. The named one still has 468 of its delay left, and the object
    // effect has been placed already.
    Effects().Update(16.0f);
    EXPECT_EQ(TakeVisuals(), (Visuals{"play 40"}));
}

TEST_F(EffectComponentTest, AShortOrLongAttachPayloadIsRefused)
{
    SAttachEffectMessage message;
    message.instanceId = 12;
    // Lengths just below and above the 170 bytes of a real payload, besides an empty and a much
    // shorter one. The id 12 set beforehand shows that a refused payload writes nothing into the
    // message.
    for (uint32_t length : {0u, 100u, 169u, 171u})
    {
        std::vector<uint8_t> bytes(length, 0);
        C2Archive archive;
        archive.SetData(bytes.data(), length);
        archive.RewindForLoad();
        EXPECT_FALSE(ReadAttachEffectMessage(archive, message)) << length;
        EXPECT_EQ(message.instanceId, 12u) << "left as it was";
    }
}
} // namespace
