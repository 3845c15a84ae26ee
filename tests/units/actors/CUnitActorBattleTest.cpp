// Unit actors in a battle: their initialisation from the type, the first
// frame that puts them on the ground, placing, the body-part fallback, their
// sounds (here and for the other users), their permanent effects, the
// actors' object effects with their announcements, and the realm's sound
// blocks.
#include "units/actors/CUnitActor.h"

#include "app/main/CMainCore.h"
#include "audio/AudioCommands.h"
#include "audio/CAudioManager.h"
#include "audio/CAudioSystemHandler.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamecontrol/CRealmControl.h"
#include "gamedata/map/C2MapUnitData.h"
#include "gamedata/units/SEffectDesc.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/battle/SSoldierGroupAudio.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/FileSystem.h"
#include "render/models/E2AnimationType.h"
#include "tests/audio/AudioCommandRecorder.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestAnimationClips.h"
#include "units/components/CComponent_Effect.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"
#include "world/interactions/CInteraction.h"
#include "world/interactions/CInteraction_Interaction.h"
#include "profile/character/CCharacterProfile.h"
#include "units/battleworld/CWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A unit whose bone 0 stands at (1, 2, 3) when asked to have one.
class CRootedUnit : public CUnitActor
{
public:
    // The flag lets one class stand for both cases: a unit whose root bone can be found and one
    // without any bone at all.
    CRootedUnit(CUnitProperties* properties, bool hasRoot) : CUnitActor(properties, EID_UNIT_ACTOR), root(hasRoot) {}
    // Refuses every bone except 0, and bone 0 as well when root is false. On refusal out keeps its
    // old contents, so a caller has to look at the result before it reads the matrix.
    bool GetBoneWorldMatrix(int32_t bone, D3DXMATRIX& out) override
    {
        if (!root || bone != 0)
            return false;
        D3DXMatrixTranslation(&out, 1.0f, 2.0f, 3.0f);
        return true;
    }
    bool root;
};

// An interaction of the shop kind, standing alone rather than in a menu.
class CShopLikeInteraction : public CInteraction
{
public:
    // Kind 8 is the one whose display name the service marker test expects under the shop key;
    // changing the number means changing that expected key too.
    CShopLikeInteraction() : CInteraction(static_cast<EINTERACTION_TYPE>(8), 100.0f) {}
    void Interact(CSoldier*) override {}
};

// Copies the bytes rather than casting the pointer, because a field in a packed block need not be
// aligned for T. There is no bounds check, so a test has to assert the block's size before it
// reads fields.
template <class T> T FieldAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// A base directory whose soldier sound folders hold the named files, with the
// audio commands recorded for as long as it lives.
class CSoundFolder
{
public:
    // The old base directory is saved in the initialiser list, before the body redirects it. The
    // tests build this object before they register sounds, so that the files are already in place
    // by then.
    explicit CSoundFolder(const std::vector<std::string>& files) : saved(GetBaseDirectory())
    {
        GetBaseDirectory() = folder.GamePath(u"");
        // Both trees get the same files under "grunt", the folder name the tests pass to
        // AddSoldierSound. The content is just the four letters RIFF, which is enough because the
        // tests count play commands and listen to nothing.
        for (const char* tree : {"sounds/Soldiers/grunt", "sounds/Soldiers_Low/grunt"})
        {
            folder.MakeFolder(std::string(tree));
            for (const std::string& file : files)
                folder.WriteFile(std::string(tree) + "/" + file, "RIFF");
        }
        // Comes after the files are written, so that path lookups from here on start afresh
        // instead of from what was known before the folders existed.
        platform::ClearPathCache();
        CAudioSystemHandler::SetPoster(&audiotest::CCommandRecorder::Post);
    }
    // Recording stops before the shared command list is emptied, so nothing is left over for the
    // next test. The temporary folder is a member and is destroyed after this body, when the base
    // directory no longer points into it.
    ~CSoundFolder()
    {
        CAudioSystemHandler::SetPoster(nullptr);
        audiotest::CCommandRecorder::Commands().clear();
        GetBaseDirectory() = saved;
    }
    // The sound instances started since the last call.
    static int32_t TakePlays()
    {
        int32_t plays = 0;
        for (const auto& command : audiotest::CCommandRecorder::Commands())
            plays += dynamic_cast<const CCTID_AS_PlaySoundInstance*>(command.get()) != nullptr ? 1 : 0;
        audiotest::CCommandRecorder::Commands().clear();
        return plays;
    }

private:
    TempFolder folder;
    // An own copy, because the constructor overwrites the global string that GetBaseDirectory
    // refers to.
    C2String saved;
};

class UnitActorBattleTest : public ::testing::Test
{
protected:
    // The hash is made from the lower-case spelling, while the name keeps its capital. The sound
    // tests register their files under this same namehash, so the two must stay in step.
    UnitActorBattleTest() { type.name = C2String(u"Grunt"); type.namehash = HashNameLower(u"grunt"); }
    CBattleFixture battle;
    // Units are built with the address of this object. As a fixture member it outlives the actors
    // that the tests keep on their stack, and a test can still change it before it builds one.
    CUnitProperties type;
};

TEST_F(UnitActorBattleTest, InitTakesTheSizeAndAsksForTheModel)
{
    type.size = D3DXVECTOR3(12.0f, 8.0f, 30.0f);
    CUnitActor unit(&type, EID_UNIT_ACTOR);
    unit.Init();
    EXPECT_EQ(unit.GetSize(), type.size);
    // The square of the x size alone: 12 * 12 = 144, with y and z left out.
    EXPECT_EQ(unit.GetSizeXSquared(), 144.0f);
    EXPECT_EQ(battle.Battle()->GetRequestedModelIds().GetCount(), 1) << "the type's model is asked for once";
    // A second Init must not add a second request, so the count stays at 1.
    unit.Init();
    EXPECT_EQ(battle.Battle()->GetRequestedModelIds().GetCount(), 1);
}

TEST_F(UnitActorBattleTest, TheFirstFramePutsTheUnitOnTheGroundOnce)
{
    CUnitActor unit(&type, EID_UNIT_ACTOR);
    // Starts 55 above the fixture's ground, which lies at height 0, so that the drop in the first
    // frame can be seen in z while x and y stay.
    unit.SetPosition(D3DXVECTOR3(120.0f, 80.0f, 55.0f));
    EXPECT_FALSE(unit.IsPlacedOnGround());
    unit.Update(16.0f);
    EXPECT_TRUE(unit.IsPlacedOnGround());
    EXPECT_EQ(unit.GetPosition(), D3DXVECTOR3(120.0f, 80.0f, 0.0f));
    unit.SetPosition(D3DXVECTOR3(120.0f, 80.0f, 55.0f));
    unit.Update(16.0f);
    EXPECT_EQ(unit.GetPosition().z, 55.0f) << "later frames leave the height alone";
    // Resetting clears the placed flag, so a reused actor counts as not yet grounded.
    unit.ResetState();
    EXPECT_FALSE(unit.IsPlacedOnGround());
}

TEST_F(UnitActorBattleTest, PlaceAtUsesTheNetHeightOnlyWhenThereIsANet)
{
    CUnitActor unit(&type, EID_UNIT_ACTOR);
    // The height asked for, 40, gives way to the net's height of 0; x, y and the direction are
    // taken as given.
    unit.PlaceAt(D3DXVECTOR3(100.0f, 150.0f, 40.0f), D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(unit.GetPosition(), D3DXVECTOR3(100.0f, 150.0f, 0.0f));
    EXPECT_EQ(unit.GetDirection(), D3DXVECTOR3(0.0f, 1.0f, 0.0f));

    battle.RemoveNet();
    CUnitActor loose(&type, EID_UNIT_ACTOR);
    loose.SetPosition(D3DXVECTOR3(7.0f, 7.0f, 7.0f));
    loose.PlaceAt(D3DXVECTOR3(100.0f, 150.0f, 40.0f), D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    // A second actor that has only been reset supplies the expected position. Without a net,
    // neither the earlier (7, 7, 7) nor the requested (100, 150, 40) survives, so PlaceAt resets
    // the transform even when it cannot place the unit.
    CUnitActor reset(&type, EID_UNIT_ACTOR);
    reset.ResetTransform();
    EXPECT_EQ(loose.GetPosition(), reset.GetPosition()) << "no net: the reset position stays";
}

TEST_F(UnitActorBattleTest, ABodyPartFallsBackToTheRootBoneThenToThePosition)
{
    D3DXMATRIX out;
    CRootedUnit rooted(&type, true);
    // BODYPART_NONE names no part, which leads straight to the fallback: bone 0 first, the unit's
    // position second.
    rooted.GetBodyPartMatrix(BODYPART_NONE, out);
    D3DXMATRIX expected;
    D3DXMatrixTranslation(&expected, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(out, expected);

    CRootedUnit bare(&type, false);
    // Differs from the bone's (1, 2, 3) in each coordinate, so the result shows which of the two
    // sources was used.
    bare.SetPosition(D3DXVECTOR3(40.0f, 50.0f, 6.0f));
    bare.GetBodyPartMatrix(BODYPART_NONE, out);
    D3DXMatrixTranslation(&expected, 40.0f, 50.0f, 6.0f);
    EXPECT_EQ(out, expected);
}

TEST_F(UnitActorBattleTest, ASoundForEveryoneGoesOutOnlyWithOtherUsers)
{
    type.soundrange = 900.0f;
    type.soundatten = 0.5f;
    type.forcesoundtypehash = 0xABCD1234u;
    CUnitActor unit(&type, EID_UNIT_ACTOR);
    unit.SetPosition(D3DXVECTOR3(1.0f, 2.0f, 3.0f));
    const uint32_t key = HashNameLower(u"shoot_rifle");

    EXPECT_EQ(unit.PlaySound(key, true, false, 0x12345, false), 0u) << "no realm: nothing";
    // The list holds the users in the realm. With user 1 alone there is nobody to tell, so the
    // same call sends nothing.
    battle.BecomeRealmMaster({1});
    unit.PlaySound(key, true, false, 0x12345, false);
    EXPECT_TRUE(battle.TakeSent().empty()) << "a realm of one";

    battle.BecomeRealmMaster({1, 2});
    unit.PlaySound(key, true, false, 0x12345, false);
    const auto sent = battle.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t>& b = sent[0].bytes;
    // An assertion that stops the test, because the field reads below do not check their offsets.
    ASSERT_EQ(b.size(), 36u);
    EXPECT_EQ(FieldAt<uint16_t>(b, 0), 515);
    EXPECT_EQ(FieldAt<uint16_t>(b, 2), 0) << "padding";
    EXPECT_EQ(FieldAt<uint32_t>(b, 4), key);
    EXPECT_EQ(FieldAt<float>(b, 8), 1.0f);
    EXPECT_EQ(FieldAt<float>(b, 12), 2.0f);
    EXPECT_EQ(FieldAt<float>(b, 16), 3.0f);
    EXPECT_EQ(FieldAt<uint32_t>(b, 20), 0xABCD1234u) << "the forced sound type";
    // The two flag bytes carry the second and third arguments of PlaySound in that order, here
    // true and false.
    EXPECT_EQ(b[24], 1);
    EXPECT_EQ(b[25], 0);
    // The field is 16 bits wide, so 0x12345 loses its top digit and arrives as 0x2345.
    EXPECT_EQ(FieldAt<uint16_t>(b, 26), 0x2345) << "the value's low 16 bits";
    EXPECT_EQ(FieldAt<float>(b, 28), 900.0f);
    EXPECT_EQ(FieldAt<float>(b, 32), 0.5f);
    EXPECT_TRUE(sent[0].reliable);

    // The realm still has two users here, so it is the last argument alone that keeps the sound
    // from being sent.
    unit.PlaySound(key, true, false, 7, true);
    EXPECT_TRUE(battle.TakeSent().empty()) << "a local sound is this machine's alone";
}

TEST_F(UnitActorBattleTest, TheEffectSoundBlockFollowsItsLayout)
{
    battle.BecomeRealmMaster({1, 2});
    // The hash has four different bytes, so a wrong byte order would show: 0x01020304 goes out as
    // 04 03 02 01. The whole block is compared at once, which means the padding must be zero as
    // well.
    battle.Control()->GetLocalRealm()->Play3DEffectSound(0x01020304u, true, D3DXVECTOR3(4.0f, 5.0f, 6.0f), 100.0f,
                                                         2500.0f);
    const auto sent = battle.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    // u16 516, 2 padding, u32 hash, 3 floats position, loop byte, 3 padding, minimum, maximum.
    const std::vector<uint8_t> expected = {
        0x04, 0x02, 0x00, 0x00,             // 516, padding
        0x04, 0x03, 0x02, 0x01,             // the sound name hash
        0x00, 0x00, 0x80, 0x40,             // x 4
        0x00, 0x00, 0xA0, 0x40,             // y 5
        0x00, 0x00, 0xC0, 0x40,             // z 6
        0x01, 0x00, 0x00, 0x00,             // looping, padding
        0x00, 0x00, 0xC8, 0x42,             // minimum distance 100
        0x00, 0x40, 0x1C, 0x45,             // maximum distance 2500
    };
    EXPECT_EQ(sent[0].bytes, expected);
}

TEST_F(UnitActorBattleTest, ALocalSoundIsOnePlayOfTheUnitsSoundSet)
{
    CSoundFolder sounds({"shoot_rifle_1.wav"});
    CAudioManager* audio = battle.Core()->GetAudioManager();
    ASSERT_NE(audio, nullptr);
    // The file is registered as shoot_rifle_1.wav but asked for as shoot_rifle: the number and the
    // extension are not part of the name that gets hashed.
    audio->AddSoldierSound(C2String(u"shoot_rifle_1.wav"), C2String(u"grunt"), type.namehash);
    CSoundFolder::TakePlays();
    CUnitActor unit(&type, EID_UNIT_ACTOR);
    EXPECT_NE(unit.PlaySound(HashNameLower(u"shoot_rifle"), false, false, 0, true), 0u);
    EXPECT_EQ(CSoundFolder::TakePlays(), 1);
    // An unknown name gives 0, the same answer as a sound that was not played, and posts no play
    // command.
    EXPECT_EQ(unit.PlaySound(HashNameLower(u"unknown_sound"), false, false, 0, true), 0u);
    EXPECT_EQ(CSoundFolder::TakePlays(), 0);
}

TEST_F(UnitActorBattleTest, WalkLoopsPlayForUnitsAndForSoldiersOfASoundGroup)
{
    // The unit sounds as a "brute", the soldier as a "grunt": a loop that
    // still plays is not started a second time for another owner.
    CSoundFolder sounds({"grunt_walkloop_1.wav", "brute_walkloop_1.wav"});
    CAudioManager* audio = battle.Core()->GetAudioManager();
    audio->AddSoldierSound(C2String(u"grunt_walkloop_1.wav"), C2String(u"grunt"), type.namehash);
    // A copy that keeps the grunt namehash and differs just in the forced sound type, so a play
    // for this unit shows that the forced type is the one looked up.
    CUnitProperties brute = type;
    brute.forcesoundtype = C2String(u"brute");
    brute.forcesoundtypehash = HashNameLower(u"brute");
    // The folder is still "grunt", since that is the one CSoundFolder creates; the last argument
    // decides which sound type the file belongs to.
    audio->AddSoldierSound(C2String(u"brute_walkloop_1.wav"), C2String(u"grunt"), brute.forcesoundtypehash);
    CAnimActor::AnimationSet set = TestClips({ANIM_IDLE, ANIM_WALK});
    CSoundFolder::TakePlays();

    CUnitActor unit(&brute, EID_UNIT_ACTOR);
    unit.SetModel(0, &set);
    unit.PlayAnimation(ANIM_WALK, 0, 0, false);
    EXPECT_EQ(CSoundFolder::TakePlays(), 1) << "a unit's walk loop";
    // Going through idle makes the next walk a real change of animation. The loop from the first
    // walk is still there and is resumed, hence no new play command.
    unit.PlayAnimation(ANIM_IDLE, 0, 0, false);
    unit.PlayAnimation(ANIM_WALK, 0, 0, false);
    EXPECT_EQ(CSoundFolder::TakePlays(), 0) << "the fading loop is taken up again";

    CBattleFixture::SSoldierOptions grunt;
    grunt.typeName = u"Grunt";
    CSoldier* soldier = battle.AddSoldier(battle.AddPlayer(), D3DXVECTOR3(0.0f, 0.0f, 0.0f), grunt);
    // Gives the soldier's type the hash under which the grunt walk loop was registered.
    soldier->GetUnitProperties()->namehash = type.namehash;
    soldier->SetModel(0, &set);
    // The qualified name calls the CAnimActor version directly, without virtual dispatch.
    soldier->CAnimActor::PlayAnimation(ANIM_WALK, 0, 0, false);
    EXPECT_EQ(CSoundFolder::TakePlays(), 0) << "outside every sound group";
    SSoldierGroupAudio group;
    group.Members.Add(soldier->id);
    battle.Battle()->GetGroupAudio().Add(group);
    // Back to idle first, so that the walk starts anew now that the soldier belongs to a group.
    // Its earlier walk started no loop, so this one gives a fresh play, unlike the unit's second
    // walk above.
    soldier->CAnimActor::PlayAnimation(ANIM_IDLE, 0, 0, false);
    soldier->CAnimActor::PlayAnimation(ANIM_WALK, 0, 0, false);
    EXPECT_EQ(CSoundFolder::TakePlays(), 1);
}

TEST_F(UnitActorBattleTest, PermanentEffectsFollowOnlyWhenLinkedToTheBody)
{
    // The two real descriptors differ in link type and in translateonly, and their hashes 0x100
    // and 0x200 tell their records apart later. All three are added before the unit is built and
    // InitEffects reads them.
    SEffectDesc ground;
    ground.filenamehash = 0x100;
    ground.linktype = EFFECT_LINK_POSITION;
    ground.translateonly = true;
    ground.scale = 2.0f;
    SEffectDesc body;
    body.filenamehash = 0x200;
    body.linktype = EFFECT_LINK_SKELETON;
    body.translateonly = false;
    SEffectDesc none; // no effect file: nothing kept
    type.effects.Add(ground);
    type.effects.Add(body);
    type.effects.Add(none);
    CUnitActor unit(&type, EID_UNIT_ACTOR);
    unit.InitEffects();
    auto* effects = static_cast<CComponent_Effect*>(unit.GetComponent(COMPONENT_EFFECT));
    ASSERT_EQ(effects->GetEffectCount(), 2);
    for (const auto& entry : effects->GetEffects())
    {
        const CComponent_Effect::SEffect& record = entry.second;
        // The expectation is derived from the effect id, so the order in which the records are
        // visited does not matter.
        const bool follows = record.effectId == 0x200;
        EXPECT_EQ(record.sourceLink.linkOnGfxThread, follows) << record.effectId;
        // The record's follow field runs opposite to the local variable: it is true for the
        // position-linked 0x100 and false for the skeleton-linked 0x200, which is linked on the
        // graphics thread instead.
        EXPECT_EQ(record.follow, !follows) << record.effectId;
        EXPECT_EQ(record.playFlag1, follows) << record.effectId;
        EXPECT_EQ(record.sourceLink.withRotation, follows) << "not translate-only";
        EXPECT_EQ(record.fadeOutTime, 1000);
        EXPECT_TRUE(record.playFlag2);
        EXPECT_TRUE(record.removeOnClear);
        EXPECT_FALSE(record.localOnly);
    }
    EXPECT_EQ(unit.GetEffectCount(), 2);
}

TEST_F(UnitActorBattleTest, ObjectEffectsSwitchOnceAndAreAnnounced)
{
    battle.BecomeRealmMaster({1, 2});
    CUnitActor chest(&type, EID_UNIT_ACTOR);
    chest.SetObjectEffectName(0, C2String(u"chest\\loop.qze"));
    // A second name for a slot that already has one is ignored; the effect id checked further down
    // is the hash of the first.
    chest.SetObjectEffectName(0, C2String(u"chest\\other.qze"));
    chest.PlayObjectEffect(1, 1, 0, 1, 0, 0);
    EXPECT_TRUE(battle.TakeSent().empty()) << "a slot without a name";

    chest.PlayObjectEffect(0, 1, 1, 1, 0, 0);
    auto sent = battle.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    // The message number is little-endian: 0x0267 is 615. The five flags are the arguments after
    // the slot, 1, 1, 1, 0, 0, in the same order. The actor id is written as one byte with a zero
    // after it, so the expected block fits ids up to 255.
    const std::vector<uint8_t> play = {
        0x67, 0x02, static_cast<uint8_t>(chest.id), 0x00, // 615, actor id
        0x04, 0x00, 0x00, 0x00,                           // holder kind 4, unused
        0x00, 0x00, 0x00, 0x00,                           // slot 0
        0x01, 0x01, 0x01, 0x00, 0x00,                     // the five flags
        0x00, 0x00, 0x00,                                 // unused
    };
    EXPECT_EQ(sent[0].bytes, play);
    auto* effects = static_cast<CComponent_Effect*>(chest.GetComponent(COMPONENT_EFFECT));
    ASSERT_EQ(effects->GetEffectCount(), 1);
    EXPECT_EQ(effects->GetEffects().begin()->second.effectId,
              static_cast<int32_t>(HashName(u"chest\\loop.qze"))) << "the first name stays";

    // The same call again changes nothing, so there is nothing to announce to the other users.
    chest.PlayObjectEffect(0, 1, 1, 1, 0, 0);
    EXPECT_TRUE(battle.TakeSent().empty()) << "already shown";

    chest.ClearObjectEffects();
    sent = battle.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    // Clearing needs no slot or flags: message 616 (0x0268), the actor id and holder kind 4 make
    // up all six bytes.
    EXPECT_EQ(sent[0].bytes, (std::vector<uint8_t>{0x68, 0x02, static_cast<uint8_t>(chest.id), 0x00, 0x04, 0x00}));
}

TEST_F(UnitActorBattleTest, PlayedAndRemovedEffectsGoThroughTheComponent)
{
    CUnitActor unit(&type, EID_UNIT_ACTOR);
    // The returned id is not 0 although no record is kept, so the effect count says nothing about
    // effects played this way.
    const int32_t once = unit.PlayEffect(0x300, EFFECT_LINK_POSITION, 0, 0, 0, 0, 1);
    EXPECT_NE(once, 0);
    EXPECT_EQ(unit.GetEffectCount(), 0) << "a played effect keeps no record";
    auto* effects = static_cast<CComponent_Effect*>(unit.GetComponent(COMPONENT_EFFECT));
    const uint32_t kept = effects->AddEffect(0x400, EFFECT_LINK_POSITION, 0, false, false, false,
                                             CIDHolder::NoPosition(), CIDHolder::NoPosition(), 1.0f, false, 0.0f,
                                             0.0f, 0, 0, false, false, false, true);
    EXPECT_EQ(unit.GetEffectCount(), 1);
    // Takes the id that AddEffect returned, which shows that the unit and its component share one
    // set of effect records.
    unit.RemoveEffect(kept, 0);
    EXPECT_EQ(unit.GetEffectCount(), 0);
}

TEST_F(UnitActorBattleTest, APlayersCastNeedsASpellAndATargetOrPoint)
{
    CPlayer* player = battle.AddPlayer();
    // No unit id is set: a cast may come from the player alone. Setting the point further down
    // removes one reason for refusal and leaves the missing spell.
    SBattleCommand cast(SBattleCommand::KIND_CAST, 0);
    cast.SkillId = 12;
    EXPECT_FALSE(player->IssueCommand(cast)) << "no learned spell, unset point";
    cast.Point = D3DXVECTOR2(10.0f, 10.0f);
    EXPECT_FALSE(player->IssueCommand(cast)) << "no learned spell";
    SBattleCommand move(SBattleCommand::KIND_MOVE, 0);
    move.Point = D3DXVECTOR2(10.0f, 10.0f);
    EXPECT_FALSE(player->IssueCommand(move)) << "only casts go without a unit";
    // An id that is set but belongs to no unit is refused just like a missing one.
    move.UnitId = 999;
    EXPECT_FALSE(player->IssueCommand(move)) << "a unit that does not exist";
}

TEST_F(UnitActorBattleTest, ANonMenuInteractionShowsNoServiceMarkers)
{
    CUnitActor unit(&type, EID_UNIT_ACTOR);
    unit.UpdateServiceMarkers();
    EXPECT_EQ(unit.GetEffectCount(), 0);
    A2Array<C2InteractionData> records;
    unit.StoreInteractionData(records);
    EXPECT_TRUE(records.IsEmpty());
    EXPECT_EQ(unit.GetInteractionDisplayName(), C2String()) << "no interaction";

    // Replaces the empty state with a real interaction that is not a menu, so the missing markers
    // below are due to its kind and not to its absence.
    unit.SetInteraction(new CShopLikeInteraction());
    EXPECT_EQ(unit.GetInteractionDisplayName(), C2String(u"Battle.GUI.Interaction.shop.Name"))
        << "one kind's name (the key itself while the text table lacks it)";
    unit.UpdateServiceMarkers();
    EXPECT_EQ(unit.GetEffectCount(), 0) << "only a menu shows markers";
}

TEST_F(UnitActorBattleTest, AQuestMarkTakesThePlaceOfTheServiceMarkers)
{
    battle.World()->LoadEffects();
    // The pointer is kept after the profile is handed to the core, because the loop below edits
    // the quest marks through it.
    auto* profile = new CCharacterProfile();
    battle.Core()->SetProfile(profile);
    CUnitActor unit(&type, EID_UNIT_ACTOR);
    A2Array<C2InteractionData> records;
    // One default record gives the menu one entry, which the factory turns into a shop-like
    // interaction whatever the record holds. That is why one marker is expected when no quest mark
    // is present.
    records.Add(C2InteractionData());
    unit.SetInteraction(
        new CInteraction_Interaction(records, [](const C2InteractionData&) -> CInteraction* { return new CShopLikeInteraction(); }));
    SAttachedQuestMark mark;
    // The mark points at the unit by kind and id, so the unit has to exist before the mark can be
    // filled in.
    mark.Target = SIDHolder(EID_UNIT_ACTOR, unit.id);
    struct Case
    {
        bool marked;
        int32_t markers;
    };
    // The same unit goes through all three cases, so the count runs 1, 0, 1: a new mark must
    // remove the marker already shown, and losing the mark must bring it back.
    for (const Case& c : {Case{false, 1}, Case{true, 0}, Case{false, 1}})
    {
        // Emptied in each round, or the mark added for the second case would still be there in the
        // third.
        profile->AttachedQuestMarks.Clear();
        if (c.marked)
            profile->AttachedQuestMarks.Add(mark);
        unit.UpdateServiceMarkers();
        EXPECT_EQ(unit.GetEffectCount(), c.markers) << c.marked;
    }
}
} // namespace
