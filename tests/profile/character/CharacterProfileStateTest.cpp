// The character profile's own state: glory and perks, gold, the ink charge
// and its spell message, ink-monster and trophy slots, items by profile id,
// skill use counts, the quest folder and a new character's records.
#include "foundation/HashName.h"
#include "gamecontrol/protocol/ProfileMessageRecords.h"
#include "gamedata/map/C2MapData.h"
#include "tests/profile/character/support/ProfileWorld.h"

#include <cfloat>
#include <climits>

namespace
{
// Starts with the message id in little-endian order, 0x90 0x02 for 0x0290. The next two bytes are
// 0x23 0x01, the id 0x0123 that the ink charge test gives its local hero, so a test with another
// hero id can't compare against this block.
std::vector<uint8_t> BytesOfDisableSpell(uint8_t disabled)
{
    return {0x90, 0x02, 0x23, 0x01, 0x68, 0x74, disabled, 0x00};
}

// What reached the realm with the id, in order.
std::vector<std::vector<uint8_t>> RealmBlocksOf(int32_t id)
{
    std::vector<std::vector<uint8_t>> found;
    // A block shorter than two bytes has no id and is passed over, which also keeps block[1]
    // within bounds. Matches stay in the order they were heard, so a comparison with a list checks
    // order and number as well as content.
    for (const auto& block : profile_world::g_realmHeard)
        if (block.size() >= 2 && (block[0] | (block[1] << 8)) == id)
            found.push_back(block);
    return found;
}
} // namespace

using CharacterProfileState = ProfileWorld;

// The value returned for the next level is the last glory that still belongs to the present one:
// 179 is level 0 and 180 is level 1. At level 10 nothing is left to reach, and INT32_MAX is
// returned instead.
TEST_F(CharacterProfileState, GloryLevelsBeginAboveTheirThresholds)
{
    struct Case
    {
        int32_t glory;
        int32_t level;
        int32_t next;
    };
    const Case cases[] = {
        {0, 0, 179},     {179, 0, 179},       {180, 1, 1000},        {1000, 1, 1000},
        {1001, 2, 2000}, {40000, 9, 40000},   {40001, 10, INT32_MAX}, {INT32_MAX, 10, INT32_MAX},
    };
    for (const Case& c : cases)
    {
        // Written straight into the state, so the two getters are tested as pure functions of
        // glory, without the points and events that AddGlory brings.
        state->glory = c.glory;
        EXPECT_EQ(profile->GetGloryLevel(), c.level) << "glory " << c.glory;
        EXPECT_EQ(profile->GetGloryForNextLevel(), c.next) << "glory " << c.glory;
    }
}

TEST_F(CharacterProfileState, GloryCrossingTwoLevelsGivesTwoPointsAndOneLevelEventBeforeTheGloryEvent)
{
    // From 0 to 1001 the glory passes 180 and 1001, the starts of levels 1 and 2. That gives two
    // perk points but a single event 38, queued ahead of event 37 for the glory itself.
    profile->AddGlory(1001);
    EXPECT_EQ(state->glory, 1001);
    EXPECT_EQ(state->perkPoints, 2);
    EXPECT_EQ(PostedEvents(), (std::vector<int32_t>{38, 37}));

    CEventHandler::ClearAll();
    // Glory can't be taken away: a negative amount changes nothing and posts nothing, unlike a
    // negative amount of gold.
    profile->AddGlory(-5);
    EXPECT_EQ(state->glory, 1001);
    EXPECT_TRUE(PostedEvents().empty());

    // 1001 + 10 = 1011 is still within level 2, which runs to 2000, so only the glory event is
    // posted.
    profile->AddGlory(10);
    EXPECT_EQ(state->perkPoints, 2) << "no level crossed";
    EXPECT_EQ(PostedEvents(), (std::vector<int32_t>{37}));
}

TEST_F(CharacterProfileState, CountersSaturateAtTheInt32Limits)
{
    struct Case
    {
        const char* what;
        int32_t start;
        int32_t add;
        int32_t expected;
    };
    // Gold stays between 0 and INT32_MAX. 300 - 500 would be -200 and becomes 0. INT32_MAX - 1 +
    // 10 doesn't fit in an int32_t, so the limit has to be applied without first forming that sum
    // in 32 bits.
    const Case gold[] = {
        {"gold taken beyond what there is", 300, -500, 0},
        {"gold past the top", INT32_MAX - 1, 10, INT32_MAX},
        {"the lowest amount", 5, INT32_MIN, 0},
    };
    for (const Case& c : gold)
    {
        state->gold = c.start;
        profile->AddGold(c.add);
        EXPECT_EQ(state->gold, c.expected) << c.what;
    }
    EXPECT_EQ(PostedEvents(), (std::vector<int32_t>{6})) << "game event 6, queued once";

    // This glory is already at the top level, so adding 100 crosses no threshold and tests the
    // limit alone.
    state->glory = INT32_MAX - 1;
    profile->AddGlory(100);
    EXPECT_EQ(state->glory, INT32_MAX);
    // Perk points can grow by two routes, directly and through glory levels. Both are called at
    // the limit because either could overflow the counter.
    state->perkPoints = INT32_MAX;
    profile->AddPerkPoints(3);
    profile->AwardGloryLevels(3);
    EXPECT_EQ(state->perkPoints, INT32_MAX);

    // CountSkillUse returns the count after the use, so a full counter has to return INT32_MAX
    // again and not wrap to a negative number.
    state->skillUseCounts.Set(7, INT32_MAX);
    EXPECT_EQ(profile->CountSkillUse(7), INT32_MAX);
}

TEST_F(CharacterProfileState, InkChargeTellsTheRealmOnlyWhenItLeavesOrReachesZero)
{
    // The hero's id has to be 0x0123, as BytesOfDisableSpell has it built in.
    AddLocalHero(0x0123);
    BecomeRealmMaster({1});
    struct Case
    {
        int32_t start;
        int32_t delta;
        int32_t charge;
        std::vector<std::vector<uint8_t>> blocks;
    };
    // The charge is held within 0 to 100. Leaving 0 sends a block with 0 in the disabled byte,
    // reaching 0 sends one with 1. From 40 to 100 the charge changes but nothing is sent, and 0 -
    // 5 stays at 0, which is no change and sends nothing. The INT32 extremes show that the sum is
    // limited without overflowing.
    const Case cases[] = {
        {0, 40, 40, {BytesOfDisableSpell(0)}},
        {40, 60, 100, {}},
        {40, -40, 0, {BytesOfDisableSpell(1)}},
        {40, INT32_MAX, 100, {}},
        {40, INT32_MIN, 0, {BytesOfDisableSpell(1)}},
        {0, -5, 0, {}},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, since blocks are gathered across calls and those of the case
        // before would be counted again.
        profile_world::g_realmHeard.clear();
        state->lair.inkMonster.inkCharge = c.start;
        profile->AddInkCharge(c.delta);
        EXPECT_EQ(profile->GetInkCharge(), c.charge) << c.start << " + " << c.delta;
        EXPECT_EQ(RealmBlocksOf(EGCM_DISABLE_SPELL), c.blocks) << c.start << " + " << c.delta;
    }
}

TEST_F(CharacterProfileState, InkChargeWithoutALocalHeroSendsNothing)
{
    BecomeRealmMaster({1});
    // From 0 to 40 would send a block if a local hero existed. The charge itself doesn't depend on
    // the hero and still rises.
    profile->AddInkCharge(40);
    EXPECT_EQ(profile->GetInkCharge(), 40);
    EXPECT_TRUE(profile_world::g_realmHeard.empty());
}

TEST_F(CharacterProfileState, InkMonsterSlotsGrowToTheSlotAndRefuseOutOfRangeOnes)
{
    // An address with no object behind it. It works only as long as the slot methods store,
    // compare and return the pointer without following it.
    auto* item = reinterpret_cast<CArtifact*>(uintptr_t{0x1000});
    // Searching for null asks where a new item can go: the first empty slot, or the slot count if
    // none is empty. Searching for an item that isn't held gives -1 instead.
    EXPECT_EQ(profile->FindInkMonsterItemSlot(nullptr), 0) << "an empty list: the next new slot";
    // Storing in slot 5 of an empty list makes six slots, of which 0 to 4 are empty.
    profile->StoreInkMonsterItem(5, item);
    EXPECT_EQ(profile->InkMonsterItems.GetCount(), 6);
    EXPECT_EQ(profile->GetInkMonsterItem(5), item);
    EXPECT_EQ(profile->FindInkMonsterItemSlot(item), 5);
    EXPECT_EQ(profile->FindInkMonsterItemSlot(nullptr), 0) << "the first empty slot";
    for (int32_t slot = 0; slot < 5; ++slot)
        profile->StoreInkMonsterItem(slot, item);
    EXPECT_EQ(profile->FindInkMonsterItemSlot(nullptr), 6) << "no empty slot: the slot count";
    EXPECT_EQ(profile->FindInkMonsterItemSlot(reinterpret_cast<CArtifact*>(uintptr_t{0x2000})), -1);

    // The limit is itself out of range, as slots run from 0 to the limit less one. For INT32_MAX a
    // needed size of slot + 1 would overflow, so the range has to be checked before the list
    // grows.
    for (int32_t slot : {-1, CCharacterProfile::kInkMonsterSlotLimit, INT32_MAX})
    {
        profile->StoreInkMonsterItem(slot, item);
        EXPECT_EQ(profile->InkMonsterItems.GetCount(), 6) << "slot " << slot;
    }
    profile->StoreInkMonsterItem(CCharacterProfile::kInkMonsterSlotLimit - 1, item);
    EXPECT_EQ(profile->InkMonsterItems.GetCount(), CCharacterProfile::kInkMonsterSlotLimit);
    for (int32_t slot : {-1, CCharacterProfile::kInkMonsterSlotLimit})
        EXPECT_EQ(profile->GetInkMonsterItem(slot), nullptr) << "slot " << slot;
}

TEST_F(CharacterProfileState, TrophySlotsChangeOnlyWhenTheyExist)
{
    auto* item = reinterpret_cast<CArtifact*>(uintptr_t{0x1000});
    // Setting a trophy doesn't create its slot, in contrast to StoreInkMonsterItem. With no slots
    // the call has no effect and posts no event.
    profile->SetTrophySlot(0, item);
    EXPECT_TRUE(profile->TrophySlots.IsEmpty());
    EXPECT_TRUE(PostedEvents().empty());
    profile->AddTrophySlot();
    profile->AddTrophySlot();
    profile->SetTrophySlot(1, item);
    EXPECT_EQ(profile->FindTrophySlot(item), 1);
    // Slot 0 is empty here, yet null gives -1, so this method can't be used to find a free slot as
    // FindInkMonsterItemSlot can.
    EXPECT_EQ(profile->FindTrophySlot(nullptr), -1) << "an empty slot is not searched for";
    EXPECT_EQ(PostedEvents(), (std::vector<int32_t>{27}));
}

TEST_F(CharacterProfileState, ItemsByProfileIdAndTheEntityManagersDeletion)
{
    CArtifact* ring = CArtifact::Create(HashName(u"Ring"));
    ASSERT_NE(ring, nullptr);
    const uint32_t first = profile->AddArtifact(ring);
    // The same item may be registered twice and gets a fresh id each time. Removal by pointer
    // therefore takes out one entry, that of id 1, and leaves id 2 in place.
    const uint32_t second = profile->AddArtifact(ring);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    EXPECT_EQ(profile->FindArtifact(second), ring);
    profile->RemoveArtifactByPointer(ring);
    EXPECT_EQ(profile->FindArtifact(first), nullptr) << "the first entry in id order goes";
    EXPECT_EQ(profile->FindArtifact(second), ring);

    // Deleting the item elsewhere has to drop the profile's entry too, or FindArtifact would still
    // return the deleted item. The next id stays 3, so ids 1 and 2 aren't given out again.
    core->GetEntityManager()->DeleteArtifact(ring, false, false);
    EXPECT_EQ(profile->FindArtifact(second), nullptr);
    EXPECT_EQ(profile->NextArtifactId, 3u);
}

TEST_F(CharacterProfileState, MapArtifactsKeepTheirIdsAndRaiseTheNextId)
{
    auto* battle = new CGLBattleCore();
    core->SetBattleCore(battle);
    C2MapData description;
    // The higher id is set first on purpose: the next id must be 7 + 1 = 8, from the highest id
    // and not from the last one set, which would give 4 and later collide with 7.
    for (uint32_t id : {7u, 3u})
    {
        C2ArtifactData record;
        record.propertiesId = HashName(u"Ring");
        description.artifacts.Set(id, record);
    }
    // A record whose type can't be found yields no entry, but it must not keep the others from
    // being restored.
    C2ArtifactData unknown;
    unknown.propertiesId = HashName(u"NoSuchItem");
    description.artifacts.Set(5, unknown);
    battle->SetMapDescription(&description);

    profile->RestoreMapArtifacts();
    EXPECT_NE(profile->FindArtifact(7), nullptr);
    EXPECT_NE(profile->FindArtifact(3), nullptr);
    EXPECT_EQ(profile->FindArtifact(5), nullptr) << "no item type of that id";
    EXPECT_EQ(profile->NextArtifactId, 8u);
}

TEST_F(CharacterProfileState, FavouriteSkillIsTheMostUsedAndTheSmallestHashOnATie)
{
    EXPECT_EQ(profile->GetFavouriteSkill(), 0u);
    EXPECT_EQ(profile->GetFavouriteSkillUseCount(), 0);
    EXPECT_EQ(profile->CountSkillUse(30), 1);
    EXPECT_EQ(profile->CountSkillUse(30), 2);
    // 20 and 30 now have two uses each. 30 was counted first, but the tie goes to the smaller
    // hash, 20; a third use of 30 then decides it by count.
    profile->CountSkillUse(20);
    profile->CountSkillUse(20);
    EXPECT_EQ(profile->GetFavouriteSkill(), 20u);
    EXPECT_EQ(profile->GetFavouriteSkillUseCount(), 2);
    profile->CountSkillUse(30);
    EXPECT_EQ(profile->GetFavouriteSkill(), 30u);
}

TEST_F(CharacterProfileState, QuestFolderStartsTheProgressAfreshAndRefusesUnsafeFolders)
{
    state->waypoints.Add(u"Millbrook;gate");
    state->storyData.Add(u"met_the_witch");
    // An ordinary position, so that the later FLT_MAX, which a new hero's record also holds, can
    // only come from the fresh start.
    state->hero.position = D3DXVECTOR2(10.0f, 20.0f);
    state->returnPoint.reset(new C2ReturnPoint());

    profile->SetQuestFolder(C2String(), false);
    EXPECT_EQ(state->waypoints.GetCount(), 1) << "an empty folder without reset keeps the progress";
    EXPECT_TRUE(state->returnPoint);

    for (const char16_t* unsafe : {u"..\\outside", u"C:\\quests", u"/etc"})
    {
        // Reset is asked for here, yet the return point survives: the folder has to be judged
        // before anything is cleared.
        profile->SetQuestFolder(unsafe, true);
        EXPECT_FALSE(profile->HasQuestFolder) << "folder refused";
        EXPECT_TRUE(state->returnPoint) << "nothing changed";
    }

    // Reset with an empty folder is the narrower case: it drops the return point but keeps the
    // waypoints.
    profile->SetQuestFolder(C2String(), true);
    EXPECT_FALSE(state->returnPoint) << "reset forgets the return point";
    EXPECT_EQ(state->waypoints.GetCount(), 1);

    profile->SavingAllowed = true;
    // Naming a folder is enough to clear the progress, even with reset false. Saving was switched
    // on just before so that its being switched off can be seen.
    profile->SetQuestFolder(u"Campaign", false);
    EXPECT_TRUE(profile->HasQuestFolder);
    EXPECT_TRUE(state->waypoints.IsEmpty());
    EXPECT_TRUE(state->storyData.IsEmpty());
    EXPECT_EQ(state->hero.position.x, FLT_MAX);
    EXPECT_FALSE(profile->SavingAllowed);
}

TEST_F(CharacterProfileState, NewCharacterRecords)
{
    C2CharacterData hero;
    profile->FillDefaultHeroData(hero);
    EXPECT_EQ(hero.unitType, HashName(u"kelmoth"));
    EXPECT_EQ(hero.position.x, FLT_MAX);
    ASSERT_EQ(hero.skills.GetCount(), 4);
    EXPECT_EQ(hero.skills[0].skillId, HashName(u"strike"));
    EXPECT_EQ(hero.skills[0].powerups.GetCount(), 1);
    EXPECT_EQ(hero.skills[3].skillId, HashName(u"buff__arcanehealing"));
    EXPECT_TRUE(hero.skills[3].powerups.IsEmpty());
    for (const C2SkillBarData& bar : hero.weaponSetBars)
    {
        EXPECT_EQ(bar.actions[1].id, HashName(u"strike"));
        EXPECT_EQ(bar.actions[2].id, HashName(u"shoot"));
    }
    EXPECT_EQ(hero.extraSkillSlots[0], HashName(u"aura__rampage"));
    EXPECT_EQ(hero.extraSkillSlots[2], HashName(u"buff__arcanehealing"));
    // Equipment is looked up by key and not by position, so key 6 is valid although there are only
    // four entries.
    ASSERT_EQ(hero.equipment.GetCount(), 4);
    EXPECT_EQ(hero.equipment.Get(4).propertiesId, HashName(u"QualitedArmor"));
    EXPECT_EQ(hero.equipment.Get(4).strength, 7);
    EXPECT_EQ(hero.equipment.Get(6).propertiesId, HashName(u"LeatherBoots"));

    C2CompanionData companion;
    profile->FillDefaultCompanionData(companion);
    EXPECT_EQ(companion.unitType, HashName(u"viraveze"));
    EXPECT_EQ(companion.behaviour, 1);
    EXPECT_EQ(companion.healthPotionThreshold, 0.0f);

    A2Array<int32_t> units;
    profile->CollectPreloadUnits(units, nullptr);
    ASSERT_EQ(units.GetCount(), 7);
    // The list holds name hashes as signed numbers, while HashName is compared as unsigned here;
    // the cast keeps a hash with its top bit set comparable.
    EXPECT_EQ(static_cast<uint32_t>(units[2]), HashName(u"miss"));
    EXPECT_EQ(static_cast<uint32_t>(units[6]), HashName(u"miss_dead"));
}

TEST_F(CharacterProfileState, ResetForgetsTheLiveItemsButNotTheCampaign)
{
    profile->AddArtifact(nullptr);
    profile->AddTrophySlot();
    profile->StoreInkMonsterItem(2, nullptr);
    // The members are given values other than their fresh ones, as a member left alone by
    // ResetItems would otherwise pass unnoticed.
    profile->CarriedValues[3] = 9;
    profile->ExploredGrid.assign(16, 1);
    profile->ExploredWidth = 4;
    profile->SavingAllowed = true;
    // Gold belongs to the campaign's state and not to the live items, so 12 has to survive the
    // reset.
    state->gold = 12;
    profile->ResetItems();
    EXPECT_TRUE(profile->Artifacts.IsEmpty());
    EXPECT_EQ(profile->NextArtifactId, 1u);
    EXPECT_TRUE(profile->TrophySlots.IsEmpty());
    EXPECT_TRUE(profile->InkMonsterItems.IsEmpty());
    EXPECT_EQ(profile->CarriedValues[3], 0);
    EXPECT_TRUE(profile->ExploredGrid.empty());
    EXPECT_EQ(profile->ExploredWidth, 0);
    EXPECT_FALSE(profile->SavingAllowed);
    EXPECT_EQ(state->gold, 12);
}
