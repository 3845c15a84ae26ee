// Attached effect actions on the shared battle fixture: where the records go,
// what the realm master announces (read at the realm's send sink, byte by
// byte), how the ends of a link are resolved, the network ids the master
// lends, and the receiver's table of copies.
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientEffectAction.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CMagicDummy.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/device/MainCoreReplies.h"
#include "render/models/C2AnimHelper.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/CSkillArea.h"
#include "skills/SActionContext.h"
#include "skills/actions/UberEffectActions.h"
#include "tests/skills/SkillRuntimeSupport.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Effect.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Runs effect actions on both sides of the wire. On the sending side an action is applied to a
// list of targets, places records in the effect components of its holders, and announces attaches
// and detaches that the tests read back as raw bytes. On the receiving side packed records are
// handed straight to a client control, which keeps copies of the action under the network id. The
// network ids come from one table shared by the whole process, so fixtures reset it before they
// count on a certain id.
constexpr uint16_t kUberAttachId = 617;
constexpr uint16_t kUberDetachId = 618;
constexpr uint32_t kUberModel = 4711;
// The two bone numbers differ from each other and from -1, the value for no bone, so a link end
// shows which body part was chosen.
constexpr int32_t kUberHeadBone = 10;
constexpr int32_t kUberSpineBone = 20;

// Appends the lowest bytes of the value, low byte first. 617 is 0x0269, so two bytes give 0x69,
// then 0x02.
void UberPut(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Keeps the order of sending. Tests filter by id because the sink holds whatever else the battle
// sent as well.
std::vector<CBattleFixture::SSentBlock> UberOfId(const std::vector<CBattleFixture::SSentBlock>& sent, uint16_t id)
{
    std::vector<CBattleFixture::SSentBlock> out;
    for (const auto& block : sent)
        if (block.Id() == id)
            out.push_back(block);
    return out;
}

// Creates the component on first use and returns the same one later, so a test can ask for the
// count of a soldier that never got an effect.
CComponent_Effect* UberEffects(CSoldier* soldier)
{
    if (soldier->GetComponent(COMPONENT_EFFECT) == nullptr)
        soldier->CreateComponent(COMPONENT_EFFECT);
    return static_cast<CComponent_Effect*>(soldier->GetComponent(COMPONENT_EFFECT));
}

// A caster and enemies, each with an effect component; this machine may
// become the realm master of users 1 and 2.
struct SUberField
{
    SUberField()
    {
        // The id table outlives a single test. Without the reset, ids still lent from an earlier
        // test would push the first id away from 1, which the byte test expects.
        EffectActionNetIds::Reset();
        own = battle.AddPlayer();
        enemy = battle.AddPlayer();
        CBattleFixture::MakeEnemies(own, enemy);
        caster = battle.AddSoldier(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        UberEffects(caster);
        context.casterObject = caster;
        context.source = SIDHolder(caster);
    }
    // The magic is made outside the pool, so it is deleted here. A destructor body runs before the
    // members are destroyed, so the battle still exists at that moment.
    ~SUberField() { delete magic; }

    CSoldier* AddTarget(float x)
    {
        CSoldier* target = battle.AddSoldier(enemy, D3DXVECTOR3(x, 200.0f, 0.0f));
        UberEffects(target);
        return target;
    }
    // A model whose head and spine have bones.
    void GiveBones(CSoldier* soldier)
    {
        // The helper is loaded once per core; giving bones to a second soldier only assigns the
        // model. The left hand gets no bone, and the link test relies on that.
        if (battle.Core()->FindAnimHelper(kUberModel) == nullptr)
        {
            auto* helper = new C2AnimHelper();
            helper->m_nAnimationKey = 0xB0DE5ull;
            helper->SetBodyPartBone(BODYPART_HEAD, kUberHeadBone);
            helper->SetBodyPartBone(BODYPART_SPINE, kUberSpineBone);
            auto* loaded = new CCTID_MC_Soldier_Loaded(static_cast<int32_t>(kUberModel), helper, nullptr);
            // The loaded reply is handed over directly instead of coming from the render side. The
            // reply object itself remains ours to delete afterwards.
            battle.Core()->HandleMainCoreCommand(loaded);
            delete loaded;
        }
        battle.GiveAnimations(soldier, kUberModel, {});
    }
    // A live cast of the caster with a circle area of the radius.
    C2Magic* MakeMagic(C2SkillAction& action, int32_t radius)
    {
        const D3DXVECTOR3 unset(FLT_MAX, 0.0f, 0.0f);
        // Starts with no skill, no target and unset positions; the caster and the area are filled
        // in below. Call it once per field, because the destructor deletes only the magic stored
        // last.
        magic = new C2Magic(nullptr, SIDHolder(), unset, unset, nullptr);
        magic->caster = SIDHolder(caster);
        auto* area = new CCircleArea();
        area->radius = radius;
        magic->area = area;
        action.AttachToMagic(magic);
        context.magic = magic;
        return magic;
    }
    static A2Array<SIDHolder> Targets(std::initializer_list<CSoldier*> soldiers)
    {
        A2Array<SIDHolder> out;
        for (CSoldier* soldier : soldiers)
            out.Add(SIDHolder(soldier));
        return out;
    }

    CBattleFixture battle;
    CPlayer* own = nullptr;
    CPlayer* enemy = nullptr;
    CSoldier* caster = nullptr;
    C2Magic* magic = nullptr;
    SActionContext context;
};

// A beam from the caster to each target, kept until detached.
void UberMakeBeam(CUberEffectAction& action)
{
    // The mixed case is deliberate input: records are expected to carry the hash of the lower-case
    // name, so the spelling must not matter.
    action.fileName = u"Fx\\Beam.QZE";
    action.AfterRead();
    // Only link0 is tied to the caster. link1 keeps its default target, which gives every target a
    // beam of its own.
    action.link0.target = ACTION_TARGET_CASTER;
    action.link0.linkType = EFFECT_LINK_POSITION;
    action.link1.linkType = EFFECT_LINK_POSITION;
}
} // namespace

TEST(UberEffectAction, AttachedToTheCasterTheRecordsOfAllTargetsSitUnderItsHolder)
{
    SUberField field;
    CSoldier* a = field.AddTarget(300.0f);
    CSoldier* b = field.AddTarget(400.0f);
    CUberEffectAction action;
    UberMakeBeam(action);
    // Moves the records from the targets to the caster. Without this line each target's own
    // component would hold its record, as the later tests show.
    action.attachTo = ACTION_TARGET_CASTER;
    action.Apply(0.0f, SUberField::Targets({a, b}), field.context);

    EXPECT_EQ(UberEffects(field.caster)->GetEffectCount(), 2);
    EXPECT_EQ(UberEffects(a)->GetEffectCount(), 0);
    EXPECT_EQ(UberEffects(b)->GetEffectCount(), 0);
    // Two targets but one holder: placedEffects has a single key, the caster, with two record ids
    // under it.
    ASSERT_EQ(action.placedEffects.GetCount(), 1);
    const SIDHolder casterHolder(field.caster);
    ASSERT_TRUE(action.placedEffects.Contains(casterHolder));
    EXPECT_EQ(action.placedEffects.Get(casterHolder).GetCount(), 2);
    for (uint32_t id : action.placedEffects.Get(casterHolder))
    {
        const CComponent_Effect::SEffect* record = UberEffects(field.caster)->FindEffect(id);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->effectId, static_cast<int32_t>(HashName(u"fx\\beam.qze")));
        EXPECT_EQ(record->sourceLink.actor, field.caster) << "link0 follows the caster";
        EXPECT_TRUE(record->follow) << "a position end follows";
        EXPECT_TRUE(record->localOnly) << "the action's own message replaces the component's";
    }
    // The list follows the holders, not the targets, so a and b together count as one entry.
    EXPECT_EQ(action.affectedTargets.GetCount(), 1);
}

TEST(UberEffectAction, TheAttachMessageIsFortyBytesWithTheAreaScale)
{
    SUberField field;
    // Two users are needed. A realm with a single user has nobody to tell, and nothing would be
    // sent.
    field.battle.BecomeRealmMaster({1, 2});
    CSoldier* target = field.AddTarget(300.0f);
    C2Skill skill;
    skill.id = 0x11223344u;
    field.context.skill = &skill;
    field.context.actionIndex = 2;
    CUberEffectAction action;
    UberMakeBeam(action);
    action.scaleByArea = true;
    field.MakeMagic(action, 300);
    action.Apply(0.0f, SUberField::Targets({target}), field.context);

    const auto attach = UberOfId(field.battle.TakeSent(), kUberAttachId);
    ASSERT_EQ(attach.size(), 1u);
    EXPECT_TRUE(attach[0].reliable);
    // The layout adds up to the 40 bytes: message id 2, network id 2, skill id 4, action index 4,
    // three holders of 8 each, and the scale 4.
    std::vector<uint8_t> expected;
    UberPut(expected, 617, 2);
    UberPut(expected, 1, 2); // the first network id lent
    UberPut(expected, 0x11223344u, 4);
    UberPut(expected, 2, 4);
    // The target appears twice because the record is attached to the target itself. With attachTo
    // set to the caster the first holder would be another object.
    for (CSoldier* holder : {target, target, field.caster}) // attach, target, caster
    {
        UberPut(expected, holder->id, 4);
        UberPut(expected, static_cast<uint32_t>(EID_SOLDIER), 4);
    }
    UberPut(expected, 0x41F00000u, 4); // 30.0f: a tenth of the radius 300
    // The size is asserted before the loop, so that indexing the received bytes stays in range.
    ASSERT_EQ(attach[0].bytes.size(), 40u) << "id and a 38-byte payload";
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(attach[0].bytes[i], expected[i]) << "byte " << i;
    EXPECT_EQ(action.link0.scaling, D3DXVECTOR3(30.0f, 30.0f, 30.0f)) << "the change stays on the action";
    EXPECT_EQ(action.GetNetworkId(), 1u);
}

TEST(UberEffectAction, AStayingTargetKeepsItsRecordAndALeavingOneIsDetachedOnce)
{
    SUberField field;
    field.battle.BecomeRealmMaster({1, 2});
    CSoldier* a = field.AddTarget(300.0f);
    CSoldier* b = field.AddTarget(400.0f);
    CUberEffectAction action;
    UberMakeBeam(action);
    action.fadeOutTime = 0.5f;
    action.Apply(0.0f, SUberField::Targets({a, b}), field.context);
    // TakeSent() also empties the sink, so the next take holds only what the second Apply sent.
    EXPECT_EQ(UberOfId(field.battle.TakeSent(), kUberAttachId).size(), 2u);
    // The id is saved now because the second Apply empties the list of b, while the record itself
    // lives on to fade out.
    const uint32_t bRecord = action.placedEffects.Get(SIDHolder(b))[0];

    // The new target list is compared with the previous one: a is in both and is left alone, b is
    // missing and gets detached.
    action.Apply(0.0f, SUberField::Targets({a}), field.context);
    const auto sent = field.battle.TakeSent();
    EXPECT_TRUE(UberOfId(sent, kUberAttachId).empty()) << "a staying target gets no second record";
    const auto detach = UberOfId(sent, kUberDetachId);
    ASSERT_EQ(detach.size(), 1u);
    std::vector<uint8_t> expected;
    UberPut(expected, 618, 2);
    UberPut(expected, action.GetNetworkId(), 2);
    UberPut(expected, b->id, 4);
    UberPut(expected, static_cast<uint32_t>(EID_SOLDIER), 4);
    // The whole block is compared: message id 2, network id 2 and one holder of 8 bytes make 12.
    // No skill or index is sent, since the network id already names the action.
    EXPECT_EQ(detach[0].bytes, expected);
    EXPECT_EQ(UberEffects(a)->GetEffectCount(), 1);
    const CComponent_Effect::SEffect* fading = UberEffects(b)->FindEffect(bRecord);
    ASSERT_NE(fading, nullptr) << "the record's own fade-out";
    EXPECT_TRUE(fading->fadingOut);
    // fadeOutTime is in seconds and timeLeft in milliseconds: 0.5 becomes 500.
    EXPECT_EQ(fading->timeLeft, 500.0f);
    EXPECT_TRUE(action.placedEffects.Get(SIDHolder(b)).IsEmpty());
    ASSERT_EQ(action.affectedTargets.GetCount(), 1);
    EXPECT_EQ(action.affectedTargets[0].id, a->id);
}

TEST(UberEffectAction, TheEndRemovesOnlyUnlimitedRecords)
{
    struct Case
    {
        float detachTime;
        int32_t left;
        size_t detaches;
    };
    // A detach time of 0 means unlimited, so the end removes the record and sends one detach. With
    // 3 seconds the record stays to run out by itself and no detach is sent. A negative time is a
    // one-shot, which leaves nothing to remove or announce.
    const Case cases[] = {{0.0f, 0, 1}, {3.0f, 1, 0}, {-1.0f, 0, 0}};
    for (const Case& c : cases)
    {
        SUberField field;
        field.battle.BecomeRealmMaster({1, 2});
        CSoldier* a = field.AddTarget(300.0f);
        CUberEffectAction action;
        UberMakeBeam(action);
        action.detachTime = c.detachTime;
        action.Apply(0.0f, SUberField::Targets({a}), field.context);
        // Throws the attach message away, so that only what OnStop sends is counted.
        field.battle.TakeSent();
        action.OnStop(field.context);
        EXPECT_EQ(UberEffects(a)->GetEffectCount(), c.left) << c.detachTime;
        EXPECT_EQ(UberOfId(field.battle.TakeSent(), kUberDetachId).size(), c.detaches) << c.detachTime;
        if (c.detachTime < 0.0f)
        {
            EXPECT_TRUE(action.placedEffects.IsEmpty()) << "a one-shot is not remembered";
        }
    }
}

TEST(UberEffectAction, LinkEndsResolveAgainstTheirObject)
{
    SUberField field;
    CSoldier* boned = field.AddTarget(300.0f);
    field.GiveBones(boned);
    CSoldier* plain = field.AddTarget(400.0f); // no model: no bones
    CMagicDummy dummy;                          // an object that is no soldier

    struct Case
    {
        int32_t linkType;
        std::vector<int32_t> bones;
        CIDHolder* object;
        int32_t kind;
        int32_t bone;
    };
    // The last two columns are the expected kind and bone. A body part link without a list takes
    // the spine. When the part has no bone, or the object has no skeleton to ask, the end falls
    // back to the object's position with bone -1. A link defined in the effect also becomes a
    // position here.
    const Case cases[] = {
        {EFFECT_LINK_BODYPART, {}, boned, EFFECT_LINK_BODYPART, kUberSpineBone},
        {EFFECT_LINK_BODYPART, {BODYPART_HEAD}, boned, EFFECT_LINK_BODYPART, kUberHeadBone},
        {EFFECT_LINK_BODYPART, {BODYPART_LEFTHAND}, boned, EFFECT_LINK_POSITION, -1}, // no such bone
        {EFFECT_LINK_BODYPART, {}, plain, EFFECT_LINK_POSITION, -1},
        {EFFECT_LINK_BODYPART, {}, &dummy, EFFECT_LINK_POSITION, -1},
        {EFFECT_LINK_SKELETON, {}, boned, EFFECT_LINK_SKELETON, -1},
        {EFFECT_LINK_DEFINEDINEFFECT, {}, &dummy, EFFECT_LINK_POSITION, -1},
        {EFFECT_LINK_ANIMCENTER, {}, &dummy, EFFECT_LINK_ANIMCENTER, -1},
        {EFFECT_LINK_NONE, {}, boned, EFFECT_LINK_NONE, -1},
    };
    for (const Case& c : cases)
    {
        SEffectLinkDesc desc;
        desc.linkType = EEffectLinkType(c.linkType);
        for (int32_t part : c.bones)
            desc.bones.Add(part);
        SEffectLink link;
        CUberEffectAction::BuildEffectLink(link, desc, c.object, field.caster, ORIENT_NONE);
        EXPECT_EQ(link.kind, c.kind) << c.linkType << " " << c.bones.size();
        EXPECT_EQ(link.boneIndex, c.bone) << c.linkType << " " << c.bones.size();
        // An end of kind none follows nothing, so it carries no actor even though an object was
        // passed in.
        EXPECT_EQ(link.actor, c.linkType == EFFECT_LINK_NONE ? nullptr : c.object);
    }

    // Head and spine: one of the two per target, drawn from the battle stream.
    SEffectLinkDesc both;
    both.linkType = EFFECT_LINK_BODYPART;
    both.bones.Add(BODYPART_HEAD);
    both.bones.Add(BODYPART_SPINE);
    int32_t heads = 0;
    int32_t spines = 0;
    // Forty draws make a missing bone practically impossible: with equal chances, one of the two
    // stays out with a probability of 2 in 2^40. The sum of 40 also shows that no draw gave a
    // third bone.
    for (int32_t i = 0; i < 40; ++i)
    {
        SEffectLink link;
        CUberEffectAction::BuildEffectLink(link, both, boned, field.caster, ORIENT_NONE);
        ASSERT_EQ(link.kind, EFFECT_LINK_BODYPART);
        heads += link.boneIndex == kUberHeadBone;
        spines += link.boneIndex == kUberSpineBone;
    }
    EXPECT_EQ(heads + spines, 40);
    EXPECT_GT(heads, 0);
    EXPECT_GT(spines, 0);
}

TEST(UberEffectAction, FacingTurnsTheRotation)
{
    SUberField field;
    field.caster->SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f)); // +x; the axis is (0, -1)
    SEffectLinkDesc desc;
    desc.linkType = EFFECT_LINK_POSITION;
    SEffectLink unset;
    CUberEffectAction::BuildEffectLink(unset, desc, field.caster, field.caster, ORIENT_CASTER);
    const float a = -1.5707964f; // atan2(-1, 0) - atan2(0, 1)
    EXPECT_FLOAT_EQ(unset.rotation.x, 0.0f);
    // A link without a rotation of its own gets just the turn for the facing. With a = -1.5707964
    // the z rotation is +1.5707964.
    EXPECT_FLOAT_EQ(unset.rotation.z, -a);
    desc.rotation = D3DXVECTOR3(0.0f, 0.0f, 0.25f);
    SEffectLink set;
    CUberEffectAction::BuildEffectLink(set, desc, field.caster, field.caster, ORIENT_CASTER);
    // A given rotation is added to the turn: 0.25 + 1.5707964 = 1.8207964. With ORIENT_NONE below,
    // the 0.25 stays as it is.
    EXPECT_FLOAT_EQ(set.rotation.z, 0.25f - a);
    SEffectLink none;
    CUberEffectAction::BuildEffectLink(none, desc, field.caster, field.caster, ORIENT_NONE);
    EXPECT_FLOAT_EQ(none.rotation.z, 0.25f);
}

TEST(UberEffectAction, LiveActionsNeverShareANetworkId)
{
    SUberField field;
    field.battle.BecomeRealmMaster({1, 2});
    CSoldier* target = field.AddTarget(300.0f);
    CUberEffectAction prototype;
    UberMakeBeam(prototype);

    // Object ids 65536 apart: their low 16 bits, the old wire id, are equal.
    std::unique_ptr<C2SkillAction> first(prototype.Clone());
    std::unique_ptr<C2SkillAction> second(prototype.Clone());
    second->id = first->id + 65536u;
    ASSERT_EQ(first->id & 0xFFFFu, second->id & 0xFFFFu);
    auto* one = static_cast<CUberEffectAction*>(first.get());
    auto* two = static_cast<CUberEffectAction*>(second.get());
    // The id is taken when an action first announces something, so prototypes and clones that
    // never run use up none of the table.
    EXPECT_EQ(one->GetNetworkId(), 0u) << "no id before the first announcement";
    one->Apply(0.0f, SUberField::Targets({target}), field.context);
    two->Apply(0.0f, SUberField::Targets({target}), field.context);
    ASSERT_NE(one->GetNetworkId(), 0u);
    ASSERT_NE(two->GetNetworkId(), 0u);
    EXPECT_NE(one->GetNetworkId(), two->GetNetworkId());
    const auto attach = UberOfId(field.battle.TakeSent(), kUberAttachId);
    ASSERT_EQ(attach.size(), 2u);
    // Bytes 2 and 3 of the block are the network id, low byte first. This checks that the ids
    // differ on the wire and not just in the objects.
    EXPECT_NE(attach[0].bytes[2] | (attach[0].bytes[3] << 8), attach[1].bytes[2] | (attach[1].bytes[3] << 8));

    // A deleted clone gives its id back; a clone keeps none of its prototype's.
    const uint16_t lent = one->GetNetworkId();
    first.reset();
    EXPECT_FALSE(EffectActionNetIds::IsHeld(lent));
    EXPECT_TRUE(EffectActionNetIds::IsHeld(two->GetNetworkId()));
    std::unique_ptr<C2SkillAction> copy(two->Clone());
    EXPECT_EQ(static_cast<CUberEffectAction*>(copy.get())->GetNetworkId(), 0u);
}

TEST(EffectActionNetIds, IdsSkipZeroAndHeldOnesAndWrap)
{
    EffectActionNetIds::Reset();
    std::vector<uint16_t> ids;
    // 65535 is the number of nonzero 16-bit values. Starting from a fresh table they come out in
    // order, 1 to 65535, and 0 is kept to mean no id.
    for (int32_t i = 0; i < 65535; ++i)
        ids.push_back(EffectActionNetIds::Acquire());
    EXPECT_EQ(ids.front(), 1u);
    EXPECT_EQ(ids.back(), 65535u);
    EXPECT_EQ(EffectActionNetIds::Acquire(), 0u) << "all lent: none";
    EffectActionNetIds::Release(7);
    EffectActionNetIds::Release(7); // a second return changes nothing
    // 65535 held ids less one. Had the second release counted too, this would be 65533.
    EXPECT_EQ(EffectActionNetIds::GetHeldCount(), 65534);
    // Only 7 is free, while the last id given was 65535, so the search has to wrap around and step
    // over the held ids 1 to 6.
    EXPECT_EQ(EffectActionNetIds::Acquire(), 7u);
    EffectActionNetIds::Reset();
    EXPECT_EQ(EffectActionNetIds::GetHeldCount(), 0);
}

TEST(UberEffectAction, OneRealmUserAnnouncesNothingAndTakesNoId)
{
    SUberField field;
    field.battle.BecomeRealmMaster({1});
    CSoldier* target = field.AddTarget(300.0f);
    CUberEffectAction action;
    UberMakeBeam(action);
    action.Apply(0.0f, SUberField::Targets({target}), field.context);
    // An empty list means that every earlier target has left. The record is removed locally
    // although no message goes out.
    action.Apply(0.0f, A2Array<SIDHolder>(), field.context);
    EXPECT_TRUE(field.battle.TakeSent().empty());
    EXPECT_EQ(action.GetNetworkId(), 0u);
    EXPECT_EQ(UberEffects(target)->GetEffectCount(), 0) << "the record still came and went here";
}

TEST(UberEffectAction, OnlySafeEffectNamesAreRequested)
{
    struct Case
    {
        const char16_t* fileName;
        bool requested;
    };
    const Case cases[] = {{u"Fx\\Beam.QZE", true}, {u"..\\outside.qze", false}, {u"c:\\beam.qze", false}, {u"", false}};
    for (const Case& c : cases)
    {
        CBattleFixture battle;
        CUberEffectAction action;
        action.fileName = C2String(c.fileName);
        action.AfterRead();
        // Clears commands queued before this point, so anything found afterwards comes from
        // PreloadAssets().
        CBattleFixture::DiscardRenderCommands();
        action.PreloadAssets();
        EXPECT_EQ(!CBattleFixture::TakeRenderCommands().empty(), c.requested) << C2String(c.fileName).GetLength();
    }
}

// ---- the receiver ----

namespace
{
// A receiving machine: a client control (not the realm master) and a skill
// whose action 1 is a beam.
struct SUberReceiver : SUberField
{
    SUberReceiver()
    {
        control = new CClientGameControl();
        // User 2 under master 1 makes this machine a receiver: it mirrors what the master
        // announces.
        control->SetOwnUserId(2);
        control->SetRealmMasterId(1);
        battle.Core()->SetGameControl(control);
        skill = battle.AddSkill(u"beam");
        skill->actions.Add(CSkillActionData{new CRecordingAction(), {}}); // no effect action
        auto* beam = new CUberEffectAction();
        UberMakeBeam(*beam);
        // The position in the list matters, because messages name an action by its index: 0 is no
        // effect action, 1 is the beam and 2 the one-shot impact.
        skill->actions.Add(CSkillActionData{beam, {}});
        auto* impact = new CImpactEffectAction();
        impact->fileName = u"Fx\\Hit.QZE";
        impact->AfterRead();
        skill->actions.Add(CSkillActionData{impact, {}});
    }
    // Packs with the sender's own function and feeds the bytes to the control, so both sides must
    // agree on the layout. The target serves as holder and target at once, and a skill id of 0
    // stands for the test skill.
    void Attach(uint16_t id, int32_t index, CSoldier* target, uint32_t skillId = 0)
    {
        const auto record = CUberEffectAction::PackEffectActionAttach(
            id, static_cast<int32_t>(skillId != 0 ? skillId : skill->id), index, SIDHolder(target),
            SIDHolder(target), SIDHolder(caster), 1.0f);
        control->ReceiveEffectActionAttach(record.Data(), record.Size());
    }
    void Detach(uint16_t id, CSoldier* target)
    {
        const auto record = CUberEffectAction::PackEffectActionDetach(id, SIDHolder(target));
        control->ReceiveEffectActionDetach(record.Data(), record.Size());
    }
    // Null when no copy is kept under the id.
    CClientEffectAction* Copy(uint16_t id) const { return control->GetClientEffectActions().FindValue(id); }

    CClientGameControl* control = nullptr; // owned by the main core
    C2Skill* skill = nullptr;
};
} // namespace

TEST(ClientEffectAction, TheLastDetachDeletesTheCopyAndTheNextAttachMakesANewOne)
{
    SUberReceiver receiver;
    CSoldier* a = receiver.AddTarget(300.0f);
    CSoldier* b = receiver.AddTarget(400.0f);
    receiver.Attach(5, 1, a);
    receiver.Attach(5, 1, b);
    // Both attaches used id 5, so they share one copy with two attachments. The pointer is good
    // only until the last detach deletes the copy; after that the tests ask the table again.
    CClientEffectAction* copy = receiver.Copy(5);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->actionType, kClientEffectActionType);
    EXPECT_EQ(copy->GetAttachedCount(), 2);
    ASSERT_EQ(UberEffects(a)->GetEffectCount(), 1);
    EXPECT_FALSE(UberEffects(a)->GetEffects().begin()->second.localOnly) << "a receiver's record is not local only";

    receiver.Detach(5, a);
    EXPECT_EQ(receiver.Copy(5), copy);
    EXPECT_EQ(UberEffects(a)->GetEffectCount(), 0);
    receiver.Detach(5, b);
    EXPECT_EQ(receiver.Copy(5), nullptr) << "emptied: deleted";
    receiver.Detach(5, b); // no copy: dropped
    receiver.Attach(5, 1, a);
    ASSERT_NE(receiver.Copy(5), nullptr);
    EXPECT_EQ(receiver.Copy(5)->GetAttachedCount(), 1);
}

TEST(ClientEffectAction, AttachmentsThatCannotBeMirroredAreDropped)
{
    struct Case
    {
        const char* what;
        uint32_t skillId; // 0: the test skill
        int32_t index;
        uint32_t length; // 0: the whole block
        bool kept;
        int32_t records;
    };
    // The skill has three actions, so index 3 is the first one past the end. The lengths 39 and 41
    // sit on either side of the exact 40 bytes, so a block that is merely long enough is refused
    // too.
    const Case cases[] = {
        {"a beam", 0, 1, 0, true, 1},
        {"unknown skill", 0x0BADF00Du, 1, 0, false, 0},
        {"index past the list", 0, 3, 0, false, 0},
        {"negative index", 0, -1, 0, false, 0},
        {"another action kind", 0, 0, 0, false, 0},
        {"a one-shot plays but keeps no copy", 0, 2, 0, false, 0},
        {"short block", 0, 1, 39, false, 0},
        {"long block", 0, 1, 41, false, 0},
    };
    for (const Case& c : cases)
    {
        SUberReceiver receiver;
        CSoldier* a = receiver.AddTarget(300.0f);
        const auto record = CUberEffectAction::PackEffectActionAttach(
            9, static_cast<int32_t>(c.skillId != 0 ? c.skillId : receiver.skill->id), c.index, SIDHolder(a),
            SIDHolder(a), SIDHolder(receiver.caster), 1.0f);
        std::vector<uint8_t> bytes(record.Data(), record.Data() + record.Size());
        // Cuts the last byte off, or appends a zero byte, while the rest of the block stays valid.
        // The length alone is then the reason for the drop.
        bytes.resize(c.length != 0 ? c.length : record.Size());
        receiver.control->ReceiveEffectActionAttach(bytes.data(), static_cast<uint32_t>(bytes.size()));
        EXPECT_EQ(receiver.Copy(9) != nullptr, c.kept) << c.what;
        EXPECT_EQ(UberEffects(a)->GetEffectCount(), c.records) << c.what;
    }
}

TEST(ClientEffectAction, ACopyOfAnotherSkillOrIndexUnderTheIdIsReplaced)
{
    SUberReceiver receiver;
    CSoldier* a = receiver.AddTarget(300.0f);
    C2Skill* other = receiver.battle.AddSkill(u"otherbeam");
    auto* beam = new CUberEffectAction();
    UberMakeBeam(*beam);
    other->actions.Add(CSkillActionData{beam, {}});

    receiver.Attach(3, 1, a);
    ASSERT_NE(receiver.Copy(3), nullptr);
    // The same network id now names index 0 of the other skill. The old copy no longer matches and
    // must not take the attachment.
    receiver.Attach(3, 0, a, other->id);
    CClientEffectAction* replaced = receiver.Copy(3);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->skillId, other->id);
    EXPECT_EQ(replaced->actionIndex, 0);
    // The new copy starts empty and counts only its own attachment; a reused copy would not show
    // the new skill and index.
    EXPECT_EQ(replaced->GetAttachedCount(), 1);
    // The one-shot of the first skill under the same id: no copy is kept.
    receiver.Attach(3, 2, a);
    EXPECT_EQ(receiver.Copy(3), nullptr);
}

TEST(UberEffectAction, OneShotPresetsAreAnnouncedButNeverRemembered)
{
    SUberField field;
    field.battle.BecomeRealmMaster({1, 2});
    CSoldier* a = field.AddTarget(300.0f);
    CSoldier* b = field.AddTarget(400.0f);
    // Only a gets bones. Without them the lightning's spine link checked at the end would fall
    // back to a position.
    field.GiveBones(a);
    CImpactEffectAction impact;
    CLightningEffectAction lightning;
    lightning.link0.target = ACTION_TARGET_CASTER; // from the caster's position to each target's spine
    // The casts give both presets one pointer type, which the braced list needs.
    for (CUberEffectAction* action : {static_cast<CUberEffectAction*>(&impact), static_cast<CUberEffectAction*>(&lightning)})
    {
        action->fileName = u"Fx\\Zap.QZE";
        action->AfterRead();
        action->Apply(0.0f, SUberField::Targets({a, b}), field.context);
        action->Apply(0.0f, SUberField::Targets({b}), field.context);
        action->OnStop(field.context);
        const auto sent = field.battle.TakeSent();
        // Two targets in the first run and one in the second make three attaches. The beam would
        // have sent two, because b was already attached.
        EXPECT_EQ(UberOfId(sent, kUberAttachId).size(), 3u) << "each run places again: nothing is remembered";
        EXPECT_TRUE(UberOfId(sent, kUberDetachId).empty());
        EXPECT_TRUE(action->placedEffects.IsEmpty());
        EXPECT_TRUE(action->affectedTargets.IsEmpty());
    }
    SEffectLink source;
    SEffectLink target;
    // The object passed in is a, but link0 names the caster as its target, so the end resolves to
    // the caster. link1 stays with a and its spine.
    CUberEffectAction::BuildEffectLink(source, lightning.link0, a, field.caster, lightning.orientType);
    CUberEffectAction::BuildEffectLink(target, lightning.link1, a, field.caster, lightning.orientType);
    EXPECT_EQ(source.kind, EFFECT_LINK_POSITION);
    EXPECT_EQ(source.actor, field.caster);
    EXPECT_EQ(target.kind, EFFECT_LINK_BODYPART);
    EXPECT_EQ(target.boneIndex, kUberSpineBone);
    EXPECT_EQ(target.actor, a);
}
