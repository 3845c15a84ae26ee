// The companion: its experience table and damage factor, its forms and the
// animations that carry them, the owner aura, the window settings that travel
// to the realm master as SOLDIER_EVENT blocks, the realm's rows for them and
// the companion's part of the character record.
#include "units/companion/CCompanion.h"

#include "ai/CAI_Companion.h"
#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamedata/state/C2CharacterData.h"
#include "gamedata/state/StateArchiveVersions.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/SArtifactProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/CommandKeys.h"
#include "ui/game/ExecuteGameCommand.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/objects/CLootObject.h"
#include "skills/C2Modifier.h"
#include "tests/foundation/ArchiveBytes.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "units/animation/CAnimEventInfoCustom.h"
#include "units/components/CComponent_Modifier.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
// The using-declarations make these inherited members public, so a test can put the companion
// straight into a form, level or behaviour. Writing m_Form directly skips the animation, the event
// sent to clients and the ghost flag handling that SetForm can bring, which leaves the SetForm
// call under test as the single form change.
class CTestCompanion : public CCompanion
{
public:
    explicit CTestCompanion(CBattleFixture& battle)
        : CCompanion(CHeroProperties(), battle.SoldierType(u"TestCompanion", true))
    {
        m_OwnUnitProperties.iscompanion = true;
    }
    using CCompanion::m_Behaviour;
    using CCompanion::m_Form;
    using CHero::m_FirstWeaponSet;
    using CHero::m_Level;
};

// The form sets "Miss", "Miss_ranged" and "Miss_dead" in the unit-properties
// registry, each told apart by its scale.
struct SCompanionWorld
{
    // The three scales work as markers. A test reads GetUnitProperties()->scale.x to learn whose
    // data the companion carries: 2 for the base form, 3 for ranged, 4 for dead, and 1 while no
    // form data has been applied yet.
    SCompanionWorld()
    {
        own = battle.AddPlayer();
        for (const auto& [name, scale] : {std::pair{u"Miss", 2.0f}, {u"Miss_ranged", 3.0f}, {u"Miss_dead", 4.0f}})
        {
            auto* unit = new CUnitProperties();
            unit->name = C2String(name);
            // The same hash serves as the unit's namehash and as its key in the map, so the two
            // must be computed alike.
            unit->namehash = HashNameLower(name);
            unit->scale = D3DXVECTOR3(scale, scale, scale);
            auto* soldier = new CSoldierProperties();
            // This gives flee ranges of 20, 30 and 40, so a test can see that a form change swaps
            // the soldier properties as well as the unit properties.
            soldier->AIFleeRange = scale * 10.0f;
            types.objects.Set(unit->namehash, new CUnitSoldierHeroProperties(unit, soldier, nullptr, nullptr));
        }
        battle.Entities()->m_SoldierPropertiesMap = &types;
    }
    // The entity manager holds a bare pointer to the types member. Members are destroyed in
    // reverse order of declaration, so types goes before battle; clearing the pointer here, before
    // either is destroyed, keeps battle's teardown from reaching a dead map.
    ~SCompanionWorld() { battle.Entities()->m_SoldierPropertiesMap = nullptr; }

    // A companion takes its id from the EID_SOLDIER counter, so a test that needs a known id sets
    // the counter before calling this. The position matters to the auto-loot test, which puts the
    // owner far away from (100, 100).
    CTestCompanion* MakeCompanion()
    {
        auto* companion = new CTestCompanion(battle);
        battle.PlaceHero(companion, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        return companion;
    }

    // The clips the form changes look for, under one model id.
    void GiveFormAnimations(CSoldier* unit)
    {
        // Tests that expect no animation call this too, so that the missing clip cannot be the
        // reason for the result. DeathLeavesTheCompanionWaitingInTheDeadForm goes without these
        // clips and finds the dead form's data in place as soon as OnDeath returns.
        battle.GiveAnimations(unit, 4711,
                              {{ANIM_IDLE, 1000, {}}, {ANIM_TRANSFORM_IN, 500, {}}, {ANIM_DEATH, 500, {}}});
    }

    CBattleFixture battle;
    CSoldierPropertiesMap types{C2String()};
    CPlayer* own = nullptr;
};

// This machine is a client (user 3) of the realm master user 2; what it sends
// to the realm is recorded.
struct SCompanionClient
{
    // An own user id that differs from the realm master's is what makes this machine a client.
    // Tests create the companion first and this object afterwards, so placing the hero is not
    // among the recorded sends.
    explicit SCompanionClient(CBattleFixture& battle) : battle(battle)
    {
        control = new CClientGameControl();
        control->SetOwnUserId(3);
        control->SetRealmMasterId(2);
        control->SetNetwork(&network);
        battle.Core()->SetGameControl(control);
    }
    // Both the control and the core outlive parts of this object: network is a member and dies
    // with it, so it is detached first, while the control is still installed in the core.
    ~SCompanionClient()
    {
        control->SetNetwork(nullptr);
        battle.Core()->SetGameControl(nullptr);
    }

    // The blocks inside the client-to-realm envelopes sent since the last call.
    std::vector<std::vector<uint8_t>> TakeSent()
    {
        // The inner blocks are copied into vectors of their own, because the recording they are
        // read from is cleared before returning. A send that does not parse as a client-to-realm
        // envelope is skipped without failing the test.
        std::vector<std::vector<uint8_t>> inner;
        for (const auto& send : network.CallsOf("Send"))
        {
            SGCM_ClientToRealm envelope;
            if (ReadClientToRealm(send.block.data(), static_cast<uint32_t>(send.block.size()), envelope))
                inner.emplace_back(envelope.m_Inner, envelope.m_Inner + envelope.m_InnerLength);
        }
        // This drops all recorded calls, not just the sends, so the next TakeSent starts from
        // nothing. Tests also call it for that effect alone and ignore the result.
        network.calls.clear();
        return inner;
    }

    CBattleFixture& battle;
    CRecordingNetwork network;
    CClientGameControl* control = nullptr;
};

// GoogleTest builds a new fixture object for each test, so no form, setting or user record leaks
// from one test to the next. Locals of a test body, such as SCompanionClient, are destroyed before
// world and can still reach the battle core.
class Companion : public ::testing::Test
{
protected:
    std::unique_ptr<SCompanionWorld> world = std::make_unique<SCompanionWorld>();
};

TEST_F(Companion, ExperienceTableAndDamageFactor)
{
    CTestCompanion* companion = world->MakeCompanion();
    struct Case
    {
        int32_t level;
        int32_t asked;
        int32_t experience;
    };
    // Asking for zero or less does not mean the companion's own level: at level 1 it yields 1180,
    // while level 1 itself costs 0. That fits the next level's entry, with 25 as the last real
    // one: levels 24 and 25 both answer 850000. Level 26 answers 2147483647, the largest int32_t,
    // whether it is the companion's level or the one asked for.
    for (const Case& c : {Case{25, 0, 850000}, Case{26, 0, 2147483647}, Case{1, 0, 1180}, Case{1, 10, 40000},
                          Case{1, 1, 0}, Case{1, 26, 2147483647}, Case{24, -3, 850000}})
    {
        companion->m_Level = c.level;
        EXPECT_EQ(companion->GetExperienceForLevel(c.asked), c.experience) << c.level << " " << c.asked;
    }
    companion->m_Level = 1;
    EXPECT_FLOAT_EQ(companion->GetDamageFactor(), 0.55f);
    companion->m_Level = 10;
    EXPECT_FLOAT_EQ(companion->GetDamageFactor(), 1.0f);
}

TEST_F(Companion, NoManaNoRageAndOnlyTheListedItemKinds)
{
    CTestCompanion* companion = world->MakeCompanion();
    const A2Array<SCondition> none;
    // Spell level is checked below as still applicable, so the exclusion covers these four
    // properties and not everything to do with spells.
    for (EProperty property : {PROPERTY_MANA, PROPERTY_SPELLPOWER, PROPERTY_RAGE, PROPERTY_RAGE_GROWTH_PER_TICK})
        EXPECT_FALSE(companion->IsPropertyApplicable(property, none)) << property;
    EXPECT_TRUE(companion->IsPropertyApplicable(PROPERTY_DAMAGE_REDUCTION, none));
    EXPECT_TRUE(companion->IsPropertyApplicable(PROPERTY_SPELL_LEVEL, none));
    // A null item has to be answered with false, so CanEquipInSlot must not read the item before
    // checking it.
    EXPECT_FALSE(companion->CanEquipInSlot(nullptr, EQUIP_SLOT_WEAPON1));
}

TEST_F(Companion, ATransformationCarriesTheFormDataToItsEnd)
{
    // The realm master role is needed here, since a form change on a client plays no clip and
    // applies its data at once.
    world->battle.BecomeRealmMaster({1});
    CTestCompanion* companion = world->MakeCompanion();

    // 1 -> 2 plays "Transform in"; the ranged form's data comes at its end.
    world->GiveFormAnimations(companion);
    companion->m_Form = 1;
    companion->SetForm(2);
    EXPECT_EQ(companion->GetForm(), 2);
    EXPECT_EQ(companion->GetCurrentType(), ANIM_TRANSFORM_IN);
    // The new form's data travels in a custom event attached to the clip. Until the clip ends the
    // scale stays 1, although GetForm and the weapon set have already changed.
    ASSERT_NE(companion->GetPendingEventInfo(), nullptr);
    EXPECT_EQ(companion->GetPendingEventInfo()->GetType(), CAnimEventInfoCustom::kType);
    EXPECT_FLOAT_EQ(companion->GetUnitProperties()->scale.x, 1.0f);
    EXPECT_FALSE(companion->IsFirstWeaponSet());
    EXPECT_FALSE(companion->HasSoldierFlag(SOLDIERFLAG_GHOST));
    // The end of the clip is reported by hand instead of letting 500 units of time pass. This is
    // the moment the pending event puts the ranged properties in place, both unit and soldier
    // halves.
    companion->OnAnimationEnd();
    EXPECT_FLOAT_EQ(companion->GetUnitProperties()->scale.x, 3.0f);
    EXPECT_FLOAT_EQ(companion->GetSoldierProperties()->AIFleeRange, 30.0f);

    // 3 -> 0 plays nothing: the base form's data at once, ghost on.
    world->GiveFormAnimations(companion);
    // The clips were handed over again just before, so the missing pending event comes from the
    // pair 3 to 0 and not from a missing clip. The scale drops from 3 to 2 inside SetForm itself.
    companion->m_Form = 3;
    companion->SetForm(0);
    EXPECT_EQ(companion->GetPendingEventInfo(), nullptr);
    EXPECT_FLOAT_EQ(companion->GetUnitProperties()->scale.x, 2.0f);
    EXPECT_TRUE(companion->HasSoldierFlag(SOLDIERFLAG_GHOST));
}

TEST_F(Companion, DeathInTheBehavioursFormWaitsForTheDeathAnimation)
{
    world->battle.BecomeRealmMaster({1});
    CTestCompanion* companion = world->MakeCompanion();
    world->GiveFormAnimations(companion);
    // Form and behaviour are both 1 here, the case in which the dead form's data waits for the
    // clip. The ghost flag does not wait: it is on as soon as SetForm(4) returns, while the scale
    // moves from 1 to 4 at the animation's end.
    companion->m_Form = 1;
    companion->m_Behaviour = 1;
    companion->SetForm(4);
    EXPECT_EQ(companion->GetCurrentType(), ANIM_DEATH);
    EXPECT_FLOAT_EQ(companion->GetUnitProperties()->scale.x, 1.0f);
    EXPECT_TRUE(companion->HasSoldierFlag(SOLDIERFLAG_GHOST));
    companion->OnAnimationEnd();
    EXPECT_FLOAT_EQ(companion->GetUnitProperties()->scale.x, 4.0f);
}

TEST_F(Companion, AClientsFormChangeNeitherAnimatesNorTouchesTheGhostFlag)
{
    CTestCompanion* companion = world->MakeCompanion();
    world->GiveFormAnimations(companion);
    // A non-zero timer is set first so that the zero checked at the end can be credited to
    // SetForm(2): leaving the dead wait is part of taking a living form, on a client too.
    companion->SetRespawnTimer(12.0f);
    companion->SetForm(2);
    EXPECT_EQ(companion->GetForm(), 2);
    EXPECT_FALSE(companion->IsFirstWeaponSet());
    EXPECT_EQ(companion->GetPendingEventInfo(), nullptr);
    EXPECT_NE(companion->GetCurrentType(), ANIM_TRANSFORM_IN);
    EXPECT_FALSE(companion->HasSoldierFlag(SOLDIERFLAG_GHOST));
    EXPECT_FLOAT_EQ(companion->GetUnitProperties()->scale.x, 3.0f);
    EXPECT_FLOAT_EQ(companion->GetRespawnTimer(), 0.0f);
}

TEST_F(Companion, TheGhostBehaviourShieldsTheOwner)
{
    CHero* owner = world->battle.AddHero(world->own, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    CTestCompanion* companion = world->MakeCompanion();
    // The AI kinds come with the AI; a plain controller takes the owner's id.
    companion->SetAIController(new CSoldierAIBase());
    // AttachToOwner passes the owner's id on to the AI controller as its follow id, so the
    // controller has to be set before this call.
    companion->AttachToOwner(owner->id);
    EXPECT_EQ(companion->GetOwnerHero(), owner);
    EXPECT_EQ(companion->GetAIController()->GetFollowId(), owner->id);
    // Filtering by the companion's kind and id keeps modifiers from other sources out of the
    // count. The matches are copied, so the list taken while the aura is on stays valid after the
    // second toggle removes it.
    const auto auras = [&] {
        auto* modifiers = static_cast<CComponent_Modifier*>(owner->GetComponent(COMPONENT_MODIFIER));
        std::vector<C2Modifier> found;
        for (const C2Modifier& modifier : modifiers->GetModifiers())
            if (modifier.source == SIDHolder(companion->kind, companion->id))
                found.push_back(modifier);
        return found;
    };
    // The first toggle goes from behaviour 1 to 3 and remembers 1; the second uses that to go
    // back. The aura follows the behaviour: one modifier of 10 percent damage reduction on the
    // owner while it is 3, none after.
    companion->ToggleGhostBehaviour();
    EXPECT_EQ(companion->GetBehaviour(), 3);
    EXPECT_EQ(companion->GetPreviousBehaviour(), 1);
    const auto given = auras();
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].property, PROPERTY_DAMAGE_REDUCTION);
    EXPECT_EQ(given[0].priorityGroup, MODIFIER_PRIORITY_BONUS_PERCENT);
    EXPECT_FLOAT_EQ(given[0].value, 10.0f);
    companion->ToggleGhostBehaviour();
    EXPECT_EQ(companion->GetBehaviour(), 1);
    EXPECT_TRUE(auras().empty());
}

TEST_F(Companion, SettingsGoToTheRealmOncePerChangeByteByByte)
{
    // A fixed id with two different bytes makes the byte order visible in the expected blocks:
    // 0x0123 must appear as 0x23, 0x01.
    CIDHolder::IdCounters().Set(EID_SOLDIER, 0x0123);
    CTestCompanion* companion = world->MakeCompanion();
    ASSERT_EQ(companion->id, 0x0123u);
    SCompanionClient client(world->battle);

    companion->SetLootTypes(0x1, true);
    client.TakeSent();
    // With true the bits are added to the mask: 0x1 from the call above plus 0x30 gives 0x31. The
    // second, identical call changes nothing and must therefore send nothing, which is why one
    // block is expected.
    companion->SetLootTypes(0x30, true);
    companion->SetLootTypes(0x30, true);
    EXPECT_EQ(companion->GetLootTypes(), 0x31);
    const auto masks = client.TakeSent();
    ASSERT_EQ(masks.size(), 1u);
    // The 20 bytes are little-endian: the message id in four bytes, the sub-event 8 in four, the
    // companion's id in two, a 16-bit value holding the mask 0x0031, then two 32-bit integers left
    // at zero.
    EXPECT_EQ(masks[0], (std::vector<uint8_t>{0x4B, 0x02, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x23, 0x01, 0x31, 0x00,
                                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));

    companion->SetLootValueLimit(250);
    companion->SetLootValueLimit(250);
    const auto limits = client.TakeSent();
    ASSERT_EQ(limits.size(), 1u);
    // The value limit uses sub-event 9 and travels in the first 32-bit integer, where 250 is 0xFA;
    // the 16-bit value that carries the mask for sub-event 8 stays zero.
    EXPECT_EQ(limits[0], (std::vector<uint8_t>{0x4B, 0x02, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x23, 0x01, 0x00, 0x00,
                                              0xFA, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

TEST_F(Companion, TheRealmMasterSendsNoSettings)
{
    world->battle.BecomeRealmMaster({1, 2});
    CTestCompanion* companion = world->MakeCompanion();
    // Whatever placing the companion sent is discarded here, so the loop below looks at the four
    // setters alone. The loop also passes when nothing at all was sent; the limit check after it
    // shows that a setter still took effect locally.
    world->battle.TakeSent();
    companion->SetLootValueLimit(250);
    companion->SetLootTypes(0x30, true);
    companion->SetSwitchOption(1);
    companion->SetBehaviour(2, false);
    for (const auto& block : world->battle.TakeSent())
        EXPECT_NE(block.Id(), EGCM_SOLDIER_EVENT);
    EXPECT_EQ(companion->GetLootValueLimit(), 250);
}

TEST_F(Companion, TheRealmTakesSettingsForTheSendersOwnCompanionOnly)
{
    CRealmControl* realm = world->battle.BecomeRealmMaster({1, 2, 3});
    CTestCompanion* companion = world->MakeCompanion();
    for (uint32_t user : {1u, 2u, 3u})
    {
        SUser record;
        record.m_UserId = user;
        record.m_UserState = -1;
        world->battle.Control()->GetUsers().Set(user, record);
    }
    // The link between a user and a companion lives in the user record. Only user 3 gets it, so
    // user 2 is a known sender without a claim to this companion.
    world->battle.Control()->GetUsers()[3].m_CompanionId = static_cast<int32_t>(companion->id);
    // The block carries just the low 16 bits of the companion's id. Small settings go in value and
    // the larger numbers in second, the same layout the client's setters produce.
    const auto send = [&](uint32_t sender, int32_t subEvent, uint16_t value, int32_t second) {
        const CGameMessageRecord<20> record =
            PackSoldierEventInt(subEvent, static_cast<uint16_t>(companion->id & 0xFFFF), value, second, 0);
        realm->OnMessage(sender, record.Data(), record.Size(), false);
    };
    // These are well-formed requests from the wrong user. Behaviour must stay at its starting
    // value 1 and the limit at 0, so ownership is checked before anything is applied.
    send(2, 6, 3, 0);
    send(2, 9, 0, 99);
    EXPECT_EQ(companion->GetBehaviour(), 1);
    EXPECT_EQ(companion->GetLootValueLimit(), 0);

    send(3, 6, 3, 0);
    send(3, 7, 1, 0);
    send(3, 8, 0x105, 0);
    send(3, 9, 0, 99);
    // The potion threshold is sent as an integer in thousandths: 250 arrives as 0.25.
    send(3, 10, 0, 250);
    EXPECT_EQ(companion->GetBehaviour(), 3);
    EXPECT_EQ(companion->GetSwitchOption(), 1);
    EXPECT_EQ(companion->GetLootTypes(), 0x105);
    EXPECT_EQ(companion->GetLootValueLimit(), 99);
    EXPECT_FLOAT_EQ(companion->GetPotionThreshold(), 0.25f);
    // The mask from the network replaces the old one instead of adding to it: after 0x105,
    // receiving 0x4 leaves 0x4. A client sends its complete mask, so this is also how a cleared
    // bit reaches the realm.
    send(3, 8, 0x4, 0);
    EXPECT_EQ(companion->GetLootTypes(), 0x4);
}

TEST_F(Companion, TheCompanionRecordRoundTripsAndOddValuesReadAsDefaults)
{
    CTestCompanion* saved = world->MakeCompanion();
    // Two changes in a row leave 3 as the behaviour and 2 as the previous one. Both differ from
    // the default 1, so a field that was not saved or loaded would show up.
    saved->SetBehaviour(2, false);
    saved->SetBehaviour(3, false);
    saved->SetSwitchOption(1);
    saved->SetLootTypes(0x81, true);
    saved->SetLootValueLimit(700);
    saved->SetPotionThreshold(0.4f);
    C2CompanionData record;
    saved->SaveCharacterData(record);

    C2Archive out;
    record.SerializeCompanion(out);
    const std::vector<uint8_t> bytes = ArchiveBytes(out);
    C2Archive in;
    in.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // The bytes are read through a second archive, which has to be rewound and given a version
    // before loading. Zero bytes remaining without an overrun then proves that reading consumes
    // exactly what writing produced; a field added on one side alone breaks this.
    in.RewindForLoad();
    in.SetVersion(gamedata::kVersionCurrent);
    C2CompanionData read;
    read.SerializeCompanion(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    ASSERT_FALSE(in.HasOverrun());

    CTestCompanion* loaded = world->MakeCompanion();
    loaded->LoadCharacterData(read, false);
    EXPECT_EQ(loaded->GetBehaviour(), 3);
    EXPECT_EQ(loaded->GetPreviousBehaviour(), 2);
    EXPECT_EQ(loaded->GetSwitchOption(), 1);
    EXPECT_EQ(loaded->GetLootTypes(), 0x81);
    EXPECT_EQ(loaded->GetLootValueLimit(), 700);
    EXPECT_FLOAT_EQ(loaded->GetPotionThreshold(), 0.4f);

    // The loaded companion still holds 3, 2, 0x81 and 0.4 from the first load, so bad values have
    // to be replaced actively, not just ignored. Behaviours 7 and 0 become 1, and -1, with all its
    // bits set, becomes the nine-bit mask 0x1FF. NaN needs its own care, since it makes ordinary
    // range comparisons false; it must end as 0.
    read.behaviour = 7;
    read.previousBehaviour = 0;
    read.lootTypes = -1;
    read.healthPotionThreshold = std::numeric_limits<float>::quiet_NaN();
    loaded->LoadCharacterData(read, false);
    EXPECT_EQ(loaded->GetBehaviour(), 1);
    EXPECT_EQ(loaded->GetPreviousBehaviour(), 1);
    EXPECT_EQ(loaded->GetLootTypes(), 0x1FF);
    EXPECT_EQ(loaded->GetPotionThreshold(), 0.0f);
}
TEST_F(Companion, LootChoiceByKindRarityAndPrice)
{
    CBattleFixture& battle = world->battle;
    auto* definitions = new CArtifactPropertiesMap();
    SArtifactProperties* definition = definitions->CreateDefinition(C2String(u"Ring"));
    definition->type = ARTIFACT_TYPE_RING;
    definition->subType = ARTIFACT_SUBTYPE_RING;
    definition->properties.Set(ARTIFACT_PROPERTY_SIZEX, 1);
    definition->properties.Set(ARTIFACT_PROPERTY_SIZEY, 1);
    // The definition and enchantment maps go into the core before the ring is created, because
    // CArtifact::Create receives nothing but a definition id.
    battle.Core()->SetArtifactPropertiesMap(definitions);
    battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
    auto* profile = battle.UseProfile();
    CTestCompanion* companion = world->MakeCompanion();

    CArtifact* ring = CArtifact::Create(definition->id);
    ASSERT_NE(ring, nullptr);
    ring->rarity = ARTIFACT_RARITY_EPIC;
    // The loot item carries just the artifact's id in its value, so the choice depends on the
    // profile holding the artifact under that id.
    profile->Artifacts.Set(ring->id, ring);
    const int32_t price = ring->GetSellPrice(false);
    SLootItem item;
    item.kind = LOOT_ARTIFACT;
    item.value = static_cast<int32_t>(ring->id);
    SLootItem gold;
    gold.kind = LOOT_GOLD;
    gold.value = 50;
    SLootItem list;
    list.kind = LOOT_RANDOM_LIST;

    struct Case
    {
        int32_t mask;
        int32_t limit;
        bool wanted;
    };
    // Bit 0x80 accepts the epic ring whatever its price, even with a limit of 0. Bit 0x100 accepts
    // it by sell price, strictly below the limit: price + 1 passes and price itself does not. The
    // mask 0x7F lacks both bits, so a sufficient limit does not help.
    for (const Case& c : {Case{0x80, 0, true}, Case{0x100, price + 1, true}, Case{0x100, price, false},
                          Case{0x7F, price + 1, false}, Case{0x1FF, 0, true}})
    {
        // Passing true only adds bits, so the mask of the previous case has to be cleared
        // completely before this case's mask is set.
        companion->SetLootTypes(0x1FF, false);
        companion->SetLootTypes(c.mask, true);
        companion->SetLootValueLimit(c.limit);
        EXPECT_EQ(companion->WantsLoot(item), c.wanted) << c.mask << " " << c.limit;
    }
    // The last case left the mask at 0x1FF, so gold is accepted through its bit 0x1, while a
    // random list is refused even with all nine bits on.
    EXPECT_TRUE(companion->WantsLoot(gold));
    EXPECT_FALSE(companion->WantsLoot(list));
    // An item seen before, or one the profile does not hold, is left lying.
    ring->isNew = false;
    EXPECT_FALSE(companion->WantsLoot(item));
    item.value = 0x7FFF;
    EXPECT_FALSE(companion->WantsLoot(item));
    companion->SetLootTypes(0x1, false);
    EXPECT_FALSE(companion->WantsLoot(gold));
    profile->Artifacts.Erase(ring->id);
}
TEST_F(Companion, TheRealmMasterAnnouncesTheFormAndAClientTakesIt)
{
    world->battle.BecomeRealmMaster({1, 2});
    for (uint32_t user : {1u, 2u})
    {
        SUser record;
        record.m_UserId = user;
        record.m_UserState = -1;
        world->battle.Control()->GetUsers().Set(user, record);
    }
    CTestCompanion* companion = world->MakeCompanion();
    world->battle.TakeSent();
    companion->m_Form = 3;
    // The form was put to 3 without SetForm, so this one call accounts for the single announcement
    // expected below.
    companion->SetForm(0);
    std::vector<std::vector<uint8_t>> forms;
    for (const auto& block : world->battle.TakeSent())
        if (block.Id() == EGCM_SOLDIER_EVENT)
            forms.push_back(block.bytes);
    ASSERT_EQ(forms.size(), 1u);
    const uint8_t low = static_cast<uint8_t>(companion->id & 0xFF);
    const uint8_t high = static_cast<uint8_t>((companion->id >> 8) & 0xFF);
    // Forms are announced with sub-event 5 and the new form in the 16-bit value, here 0 for the
    // base form. The id bytes are worked out from the companion because this test does not fix the
    // id counter.
    EXPECT_EQ(forms[0], (std::vector<uint8_t>{0x4B, 0x02, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, low, high, 0x00, 0x00,
                                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

TEST_F(Companion, AClientRowSetsTheAnnouncedForm)
{
    CTestCompanion* companion = world->MakeCompanion();
    SCompanionClient client(world->battle);
    const CGameMessageRecord<20> record =
        PackSoldierEventInt(5, static_cast<uint16_t>(companion->id & 0xFFFF), 2, 0, 0);
    // The block is delivered as coming from user 2, the realm master that SCompanionClient set up.
    client.control->OnMessage(2, record.Data(), record.Size());
    EXPECT_EQ(companion->GetForm(), 2);
    EXPECT_FALSE(companion->IsFirstWeaponSet());
    // A block of another length is not a SOLDIER_EVENT.
    const CGameMessageRecord<20> melee =
        PackSoldierEventInt(5, static_cast<uint16_t>(companion->id & 0xFFFF), 1, 0, 0);
    // The record asks for form 1 but is passed as 19 bytes instead of 20. It has to be dropped
    // whole, so the form stays 2.
    client.control->OnMessage(2, melee.Data(), 19);
    EXPECT_EQ(companion->GetForm(), 2);
}
TEST_F(Companion, TheCompanionFormKeyTogglesTheGhostBehaviour)
{
    world->battle.BecomeRealmMaster({1});
    CHero* owner = world->battle.AddHero(world->own, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    CTestCompanion* companion = world->MakeCompanion();
    SUser record;
    record.m_UserId = 1;
    record.m_UserState = -1;
    // ExecuteGameCommand is given neither hero nor companion. The local hero id and a user record
    // naming both are set up so that the key can find its way to this companion.
    record.m_HeroId = static_cast<int32_t>(owner->id);
    record.m_CompanionId = static_cast<int32_t>(companion->id);
    world->battle.Control()->GetUsers().Set(1, record);
    world->battle.Battle()->SetLocalHeroId(static_cast<int32_t>(owner->id));
    // These are the values of the Windows messages WM_KEYDOWN and WM_KEYUP.
    constexpr int32_t kKeyDown = 256;
    constexpr int32_t kKeyUp = 257;
    ExecuteGameCommand(kKeyDown, CKT_VIRAVEZE_SWITCH_FORM);
    EXPECT_EQ(companion->GetBehaviour(), 3);
    // Releasing the key must do nothing. If it toggled as well, one press would go from 1 to 3 and
    // straight back to 1.
    ExecuteGameCommand(kKeyUp, CKT_VIRAVEZE_SWITCH_FORM);
    EXPECT_EQ(companion->GetBehaviour(), 3);
    ExecuteGameCommand(kKeyDown, CKT_VIRAVEZE_SWITCH_FORM);
    EXPECT_EQ(companion->GetBehaviour(), 1);
}
TEST_F(Companion, DeathLeavesTheCompanionWaitingInTheDeadForm)
{
    world->battle.BecomeRealmMaster({1});
    CTestCompanion* companion = world->MakeCompanion();
    companion->ResetHealthToMax();
    C2Modifier shorter;
    shorter.priorityGroup = MODIFIER_PRIORITY_BONUS_PERCENT;
    shorter.property = PROPERTY_DEAD_TIMER;
    // The modifier has to be in place before OnDeath, where the respawn timer is set. A bonus of
    // -50 percent halves the wait, so the 30 checked below is what remains of 60.
    shorter.value = -50.0f;
    static_cast<CComponent_Modifier*>(companion->CreateComponent(COMPONENT_MODIFIER))
        ->AddModifier(SIDHolder(EID_REWARD, 901), shorter);
    // Death does not end the companion: it still counts as alive and sits in form 4 as a ghost
    // until the timer runs out.
    companion->OnDeath(nullptr);
    EXPECT_TRUE(companion->IsAlive());
    EXPECT_FLOAT_EQ(companion->GetRespawnTimer(), 30.0f);
    EXPECT_EQ(companion->GetForm(), 4);
    EXPECT_FLOAT_EQ(companion->GetUnitProperties()->scale.x, 4.0f);
    EXPECT_TRUE(companion->HasSoldierFlag(SOLDIERFLAG_GHOST));
    // The update takes milliseconds while the timer counts seconds: 1500 takes 1.5 off, from 30 to
    // 28.5.
    companion->UpdateHero(1500.0f);
    EXPECT_FLOAT_EQ(companion->GetRespawnTimer(), 28.5f);
}

TEST_F(Companion, WillpowerAboveTenAddsToEveryResistance)
{
    CTestCompanion* companion = world->MakeCompanion();
    const int32_t willpower = companion->GetWillpower(false);
    // The call qualified with CHero:: bypasses the companion's override and gives the plain hero
    // value to compare with. A willpower of 12, for example, would add 2 to each resistance.
    for (EDamageType type : {DAMAGE_TYPE_PHYSICAL, DAMAGE_TYPE_FIRE, DAMAGE_TYPE_POISON})
        EXPECT_EQ(companion->GetResistance(type), companion->CHero::GetResistance(type) + willpower - 10) << type;
    companion->AddWillpower(5);
    EXPECT_EQ(companion->GetResistance(DAMAGE_TYPE_PHYSICAL),
              companion->CHero::GetResistance(DAMAGE_TYPE_PHYSICAL) + willpower + 5 - 10);
}
TEST_F(Companion, TheRealmMastersLootTargetBecomesTheAIsOnlyPickUp)
{
    world->battle.BecomeRealmMaster({1, 2});
    CTestCompanion* companion = world->MakeCompanion();
    auto* ai = new CAI_Companion(companion);
    companion->SetAIController(ai);
    world->battle.TakeSent();
    // The second target replaces the first in the AI's queue instead of lining up behind it, so
    // one entry, 78, is left. The realm master sets it on its own AI and sends no SOLDIER_EVENT
    // for it.
    companion->SetLootTarget(77);
    companion->SetLootTarget(78);
    EXPECT_EQ(companion->GetLootTarget(), 78u);
    ASSERT_EQ(ai->GetInteractQueue().GetCount(), 1);
    EXPECT_EQ(ai->GetInteractQueue()[0], 78u);
    for (const auto& block : world->battle.TakeSent())
        EXPECT_NE(block.Id(), EGCM_SOLDIER_EVENT);
}
// The local hero's companion is sent to the nearest wanted pile that has
// landed, is nobody's or its owner's, and lies within 150 of the owner.
TEST_F(Companion, AutoLootPicksTheNearestWantedPileAroundTheOwner)
{
    CBattleFixture& battle = world->battle;
    battle.BecomeRealmMaster({1});
    CHero* owner = battle.AddHero(world->own, D3DXVECTOR3(300.0f, 300.0f, 0.0f));
    CTestCompanion* companion = world->MakeCompanion(); // at (100, 100)
    SUser record;
    record.m_UserId = 1;
    record.m_UserState = -1;
    record.m_HeroId = static_cast<int32_t>(owner->id);
    record.m_CompanionId = static_cast<int32_t>(companion->id);
    battle.Control()->GetUsers().Set(1, record);
    battle.Battle()->SetLocalHeroId(static_cast<int32_t>(owner->id));
    auto* ai = new CAI_Companion(companion);
    companion->SetAIController(ai);
    companion->AttachToOwner(owner->id);
    companion->SetLootTypes(0x1FF, false);
    companion->SetLootTypes(0x1, true); // gold only
    CGameObjectManager* objects = battle.Battle()->GetGameObjectManager();

    enum EPileOwner { NOBODY, OWNER, OTHER };
    struct SPile
    {
        D3DXVECTOR2 at;
        EPileOwner pileOwner;
        bool landed;
        int32_t kind;
    };
    struct Case
    {
        const char* scene;
        std::vector<SPile> piles;
        int32_t chosen; // index into piles, -1 for none
    };
    // In the first scene the owner stands at (300, 300). The pile at distance 10 belongs to
    // someone else, the one at 30 has not landed, and the artifact at 40 is not wanted. Of the
    // gold left, the owner's own pile at 40 beats the free one at 50, so index 4 wins. The pile
    // next to the companion is about 279 from the owner and drops out, which shows that distance
    // is measured from the owner.
    const Case cases[] = {
        {"the nearest of those it may take",
         {{{310.0f, 300.0f}, OTHER, true, LOOT_GOLD},
          {{330.0f, 300.0f}, NOBODY, false, LOOT_GOLD},
          {{300.0f, 340.0f}, NOBODY, true, LOOT_ARTIFACT},
          {{350.0f, 300.0f}, NOBODY, true, LOOT_GOLD},
          {{340.0f, 300.0f}, OWNER, true, LOOT_GOLD},
          {{105.0f, 100.0f}, NOBODY, true, LOOT_GOLD}},
         4},
        {"exactly at the range counts", {{{300.0f, 450.0f}, NOBODY, true, LOOT_GOLD}}, 0},
        {"beyond the range", {{{300.0f, 450.5f}, NOBODY, true, LOOT_GOLD}}, -1},
        {"beside the companion only", {{{105.0f, 100.0f}, NOBODY, true, LOOT_GOLD}}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scene);
        // Old piles and the old target are removed first; otherwise a scene that expects no choice
        // could still show the target of the scene before.
        objects->ClearLoot();
        companion->SetLootTarget(0);
        std::vector<CLootObject*> made;
        for (const SPile& pile : c.piles)
        {
            CLootObject* loot = objects->CreateLoot(SLootItem{pile.kind, 5, 0, 0, 0}, pile.at,
                                                    D3DXVECTOR2(1.0f, 0.0f), nullptr, 0);
            ASSERT_NE(loot, nullptr);
            // A pile that gets no update stays in its drop and must not be chosen.
            if (pile.landed)
                loot->Update(600.0f);
            // The position is set after the update, so the pile lies exactly at its listed point
            // whatever the drop did to it. The scenes at 150 and 150.5 depend on that.
            loot->SetPosition(D3DXVECTOR3(pile.at.x, pile.at.y, 0.0f));
            loot->SetOwner(pile.pileOwner == OWNER ? owner->id : (pile.pileOwner == OTHER ? owner->id + 99u : 0u));
            made.push_back(loot);
        }
        companion->AutoLoot();
        EXPECT_EQ(companion->GetLootTarget(), c.chosen >= 0 ? made[static_cast<size_t>(c.chosen)]->id : 0u);
    }
}
} // namespace
