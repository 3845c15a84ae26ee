/*
 * Stores game states at chosen archive versions, loads them back and compares raw bytes or single
 * fields. The version decides which fields are in the stream, so storing and loading have to use
 * the same one. The full sample state holds values that differ from the defaults, which makes a
 * skipped field visible after loading. Where an old layout cannot be had from the writer alone, a
 * test cuts the stored bytes and appends the rest by hand, so those tests depend on exact field
 * sizes and order.
 */
#include "gamedata/state/C2GameStateData.h"

#include "foundation/HashName.h"
#include "gamedata/state/StateArchiveVersions.h"
#include "tests/gamedata/ArchiveTestUtil.h"
#include "tests/gamedata/GameDataSamples.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testutil;

TEST(C2GameStateData, NewRecordHasTheDocumentedDefaults)
{
    C2GameStateData state;
    EXPECT_EQ(state.chapter, 1);
    EXPECT_EQ(state.difficulty, 4);
    EXPECT_EQ(state.hero.level, 1);
    EXPECT_EQ(state.hero.healthPercent, 100);
    EXPECT_EQ(state.hero.manaPercent, 100);
    EXPECT_TRUE(state.hero.weaponSet);
    // The default position is FLT_MAX on both axes, not the origin, so a new hero has no usable
    // place until one is set.
    EXPECT_EQ(state.hero.position, D3DXVECTOR2(FLT_MAX, FLT_MAX));
    EXPECT_EQ(state.hero.weaponSetBars[0].actions[3].kind, 1);
    EXPECT_EQ(state.hero.weaponSetBars[0].actions[3].id, 0u);
    EXPECT_FLOAT_EQ(state.companion.healthPotionThreshold, 0.3f);
    EXPECT_FALSE(state.returnPoint);

    struct Slot { const char16_t* name; int32_t price; int32_t capacity; const char16_t* item; int32_t count; };
    // Prices, costs and item names are compared literally, so changing a default in the lair
    // generators means changing this table too. The order is the slot index that GetSlot takes.
    const Slot expected[] = {
        {u"generator_base", 0, 0, u"", 1},
        {u"generator_basic", 3000, 0, u"Generator_plan", 1},
        {u"generator_advanced", 5000, 0, u"Machine_part", 6},
        {u"forge_type_slot", 4000, 5, u"Machine_part", 3},
        {u"forge_enchant_count_slot", 4000, 5, u"Machine_part", 5},
        {u"forge_boost", 5000, 5, u"Electric_transformer_prototype", 1},
        {u"alchemy_essence_enhance_discount", 4000, 5, u"Machine_part", 2},
        {u"alchemy_item_dismantle_discount", 5000, 5, u"Tainted_Essence", 2},
        {u"alchemy_item_enchant_discount", 5000, 5, u"Ink_Essence", 1},
    };
    for (int32_t i = 0; i < 9; ++i)
    {
        const C2LairGeneratorSlot slot = state.lair.generators.GetSlot(i);
        EXPECT_TRUE(slot.name.Equals(expected[i].name)) << i;
        EXPECT_FALSE(slot.built) << i;
        EXPECT_EQ(slot.price, expected[i].price) << i;
        EXPECT_EQ(slot.capacityCost, expected[i].capacity) << i;
        EXPECT_TRUE(slot.requiredItem.Equals(expected[i].item)) << i;
        EXPECT_EQ(slot.requiredItemCount, expected[i].count) << i;
    }
    // Indexes just below, just above and far beyond the nine slots give a blank slot instead of
    // reading outside the array. The blank has an item count of 0, unlike generator_base, whose
    // count is 1.
    for (int32_t index : {-1, 9, 100})
    {
        const C2LairGeneratorSlot slot = state.lair.generators.GetSlot(index);
        EXPECT_EQ(slot.name.GetLength(), 0);
        EXPECT_EQ(slot.requiredItem.GetLength(), 0);
        EXPECT_FALSE(slot.built);
        EXPECT_EQ(slot.price + slot.capacityCost + slot.requiredItemCount, 0);
    }
}

TEST(C2GameStateData, CopiesAreDeep)
{
    C2GameStateData original = samples::MakeFullState();
    // Slot 3 costs 4000 by default, so a copy that rebuilt its slots from the defaults would not
    // show 1.
    original.lair.generators.slots[3].price = 1;
    // The copy lives on the heap so that it can be destroyed before the original is read again.
    auto copy = std::make_unique<C2GameStateData>(original);
    ASSERT_TRUE(copy->returnPoint);
    EXPECT_NE(copy->returnPoint.get(), original.returnPoint.get());
    ASSERT_EQ(copy->lair.trophySlots.GetCount(), 2);
    EXPECT_NE(copy->lair.trophySlots[0], original.lair.trophySlots[0]);
    // An empty trophy slot stays null in the copy and keeps its index; it is neither skipped nor
    // filled with a new item.
    EXPECT_EQ(copy->lair.trophySlots[1], nullptr);
    EXPECT_EQ(copy->lair.generators.slots[3].price, 1);
    EXPECT_TRUE(copy->lair.inkMonster.inkWorking);
    // If the two records shared the return point or a trophy, this would free it and the reads
    // below would touch dead memory.
    copy.reset();
    EXPECT_TRUE(original.returnPoint->mapName.Equals(u"Forest"));
    EXPECT_EQ(original.lair.trophySlots[0]->propertiesId, 0x1000u + 50);

    C2GameStateData empty;
    // Assignment has to drop what the target held as well as copy: the empty source has no return
    // point and no trophies, so neither may survive.
    original = empty;
    EXPECT_FALSE(original.returnPoint);
    EXPECT_EQ(original.lair.trophySlots.GetCount(), 0);
}

TEST(C2GameStateData, StoreLoadStoreGivesTheSameBytes)
{
    C2GameStateData state = samples::MakeFullState();
    const Bytes first = StoreRecord(state);
    C2GameStateData loaded;
    ASSERT_TRUE(LoadRecord(first, gamedata::kVersionCurrent, loaded));
    const Bytes second = StoreRecord(loaded);
    // -1 means that no byte differs. A field that loading skipped would be stored again with its
    // default and show up here.
    EXPECT_EQ(FirstDifference(first, second), -1);

    // A few fields read back, beyond the bytes.
    EXPECT_TRUE(loaded.characterName.Equals(u"Ilka"));
    // A field left out of both storing and loading would keep the bytes equal, so values are
    // checked directly too. This one is the last value of the last slot in the second bar, where a
    // short loop would show first.
    EXPECT_EQ(loaded.hero.weaponSetBars[1].slots[15].values[2], 1152);
    EXPECT_EQ(loaded.companion.previousBehaviour, 1);
    EXPECT_EQ(loaded.lair.trophySlots.GetCount(), 2);
    EXPECT_EQ(loaded.lair.trophySlots[1], nullptr);
    EXPECT_TRUE(loaded.lair.generators.slots[4].built);
    EXPECT_EQ(loaded.heroInventory.Get(SInventoryCell{1, 0}).inserted[0].propertiesId, 0x1000u + 161);
    EXPECT_EQ(loaded.saveTime.wSecond, 15);
    EXPECT_EQ(loaded.lairTrapsById.Get(0x7A).y, 5);
    EXPECT_EQ(loaded.lookValue, 200);
}

TEST(C2GameStateData, OnlyKeptQuestMarkersAreStored)
{
    C2GameStateData state;
    C2QuestMarkerData kept;
    kept.questName = u"kept";
    C2QuestMarkerData dropped;
    dropped.questName = u"dropped";
    dropped.keep = false;
    // The dropped marker goes in first, so finding "kept" at index 0 shows that the list was
    // filtered, not merely cut short.
    state.questMarkers.Add(dropped);
    state.questMarkers.Add(kept);
    const C2GameStateData loaded = RoundTrip(state, gamedata::kVersionCurrent);
    ASSERT_EQ(loaded.questMarkers.GetCount(), 1);
    EXPECT_TRUE(loaded.questMarkers[0].questName.Equals(u"kept"));
    EXPECT_TRUE(loaded.questMarkers[0].keep);
}

TEST(C2GameStateData, CompletedQuestsHoldNoIdTwice)
{
    C2GameStateData state;
    // Adding does not reject the second 5, so the array holds three entries until the round trip
    // reduces it to 5, 6 with the order kept.
    state.completedQuests.Add(5);
    state.completedQuests.Add(5);
    state.completedQuests.Add(6);
    const C2GameStateData loaded = RoundTrip(state, gamedata::kVersionCurrent);
    ASSERT_EQ(loaded.completedQuests.GetCount(), 2);
    EXPECT_EQ(loaded.completedQuests[1], 6u);
}

// Each gate: a field that an archive one version older lacks (and reads as its
// default or replacement) and that the gate's version carries.
TEST(C2GameStateData, OlderArchivesLeaveTheirMissingFieldsAtDefault)
{
    using namespace gamedata;
    // The predicate has to be true for the full sample and false for what an older archive yields.
    // A new gate therefore needs a sample value that differs from the default, and any list
    // element it indexes must exist in both versions.
    struct Gate
    {
        uint32_t version;
        const char* what;
        std::function<bool(const C2GameStateData&)> carried;
    };
    // The tracked row is negated because the sample quest is untracked, while an older archive
    // gives true. A check for true would pass without the field ever being stored.
    const Gate gates[] = {
        {kVersionFinishedBossfights, "finishedBossfights", [](auto& s) { return s.finishedBossfights.GetCount() == 1; }},
        {kVersionMarkerTaskAndText, "marker task", [](auto& s) { return s.questMarkers[0].taskName.Equals(u"key"); }},
        {kVersionGlory, "glory", [](auto& s) { return s.glory == 77; }},
        {kVersionPlayTimeInState, "playTime", [](auto& s) { return s.playTime == 3600 && s.returnPoint && s.saveTime.wYear == 2026; }},
        {kVersionChapter, "chapter", [](auto& s) { return s.chapter == 2; }},
        {kVersionInkMonsterItems, "inkMonsterItems", [](auto& s) { return s.lair.inkMonsterItems.GetCount() == 2; }},
        {kVersionInkMonster, "inkMonster", [](auto& s) { return s.lair.inkMonster.inkCharge == 70; }},
        {kVersionKnownTraps, "knownTraps", [](auto& s) { return s.knownTraps.GetCount() == 1; }},
        {kVersionLairTraps, "lairTraps", [](auto& s) { return s.lairTrapCells.GetCount() == 1; }},
        {kVersionLairGenerators, "generators", [](auto& s) { return s.lair.generators.slots[4].built; }},
        {kVersionBuffValue, "buff value", [](auto& s) { return s.hero.activeBuffs[0].value == 9; }},
        {kVersionQuestTracked, "tracked", [](auto& s) { return !s.quests[0].tracked; }},
        {kVersionEnchantmentValues, "enchantment value", [](auto& s) { return s.questItems[0].enchantments[0].value == 17; }},
        {kVersionQuestStageList, "stageList", [](auto& s) { return s.quests[0].stageList.GetCount() == 1; }},
        {kVersionDataVersion, "dataVersion", [](auto& s) { return s.dataVersion == 721; }},
        {kVersionPlayedBanters, "playedBanters", [](auto& s) { return s.playedBanters.GetCount() == 1; }},
        {kVersionCloudSave, "cloudSave", [](auto& s) { return s.cloudSave; }},
        {kVersionCharacterOptions, "options", [](auto& s) { return s.autoPowerup; }},
        {kVersionPreviousBehaviour, "previousBehaviour", [](auto& s) { return s.companion.previousBehaviour == 1; }},
        {kVersionVisitedMaps, "visitedMaps", [](auto& s) { return s.visitedMaps.GetCount() == 1; }},
        {kVersionDeedProgress, "deed progress", [](auto& s) { return s.deedProgress[0].progress == 12; }},
        {kVersionLook, "look", [](auto& s) { return s.lookVariant == 5 && s.lookOption == 1; }},
        {kVersionLookValue, "lookValue", [](auto& s) { return s.lookValue == 200; }},
        {kVersionMultiplayerBackup, "multiplayerBackup", [](auto& s) { return s.multiplayerBackup; }},
    };
    for (const Gate& gate : gates)
    {
        C2GameStateData state = samples::MakeFullState();
        // Both trips start from the same state and differ by one version number, so a changed
        // result comes from the gate alone. A gate placed one version too early or too late fails
        // one of the two checks.
        const C2GameStateData before = RoundTrip(state, gate.version - 1);
        const C2GameStateData at = RoundTrip(state, gate.version);
        EXPECT_FALSE(gate.carried(before)) << gate.what << " at " << gate.version - 1;
        EXPECT_TRUE(gate.carried(at)) << gate.what << " at " << gate.version;
    }
}

TEST(C2GameStateData, ReplacementValuesOfOlderArchives)
{
    C2GameStateData state = samples::MakeFullState();
    state.difficulty = 0;
    // All three are switched off first, so the true values below can only come from loading.
    state.autoPowerup = state.autoPotionDrink = state.autoEquipChange = false;
    // Version 705 has no automatic options, so loading derives them from the difficulty: 0 turns
    // all three on, 1 leaves them off.
    const C2GameStateData casual = RoundTrip(state, 705);
    EXPECT_TRUE(casual.autoPowerup && casual.autoPotionDrink && casual.autoEquipChange);
    state.difficulty = 1;
    const C2GameStateData normal = RoundTrip(state, 705);
    EXPECT_FALSE(normal.autoPowerup || normal.autoPotionDrink || normal.autoEquipChange);

    // The sample holds 1. Version 707 does not carry the field and loads 3 in its place; 708 is
    // the first to bring the 1 back.
    EXPECT_EQ(RoundTrip(state, 707).companion.previousBehaviour, 3);
    EXPECT_EQ(RoundTrip(state, 708).companion.previousBehaviour, 1);

    // The buff's last four bytes are read and dropped: the stream stays aligned.
    const C2GameStateData old = RoundTrip(state, 682);
    EXPECT_EQ(old.hero.activeBuffs[0].value, 0);
    EXPECT_EQ(old.hero.activeBuffs[0].caster, 1);
    EXPECT_EQ(old.hero.healthPercent, 55);
    // The name is stored after the hero, so a buff read four bytes short or long would garble it.
    EXPECT_TRUE(old.characterName.Equals(u"Ilka"));
}

TEST(C2GameStateData, CompletedQuestsOfOlderArchivesComeFromTheQuests)
{
    C2GameStateData state;
    for (uint32_t id : {30u, 10u, 20u})
    {
        C2QuestData quest;
        quest.questId = id;
        // Quest 10 gets another state and sits between the two completed ones, so a loader that
        // took every quest would be caught.
        quest.state = id == 10 ? 1 : C2QuestData::kStateCompleted;
        state.quests.Add(quest);
    }
    // Id 99 belongs to no quest. It is gone after loading, which shows that the list is rebuilt
    // from the quests alone at version 700.
    state.completedQuests.Add(99);
    const C2GameStateData loaded = RoundTrip(state, 700);
    ASSERT_EQ(loaded.completedQuests.GetCount(), 2);
    // The ids follow the order of the quests, 30 before 20, and are not sorted.
    EXPECT_EQ(loaded.completedQuests[0], 30u);
    EXPECT_EQ(loaded.completedQuests[1], 20u);
}

TEST(C2GameStateData, DeedRewardsBeforeAndAfterTheListForm)
{
    C2GameStateData state;
    A2Array<int32_t> single;
    single.Add(12);
    // Version 650 is the last with one reward per deed. Loading turns that single value into a
    // list of one, so callers see the same type for either form.
    state.deedRewards[7] = single;
    const C2GameStateData v650 = RoundTrip(state, 650);
    ASSERT_EQ(v650.deedRewards.Get(7).GetCount(), 1);
    EXPECT_EQ(v650.deedRewards.Get(7)[0], 12);

    A2Array<int32_t> repeated;
    for (int32_t v : {5, 5, 6})
        repeated.Add(v);
    // From 651 on a deed holds a list, and repeated rewards collapse: 5, 5, 6 comes back as 5, 6.
    state.deedRewards[7] = repeated;
    const C2GameStateData v651 = RoundTrip(state, 651);
    ASSERT_EQ(v651.deedRewards.Get(7).GetCount(), 2);
    EXPECT_EQ(v651.deedRewards.Get(7)[0], 5);
    EXPECT_EQ(v651.deedRewards.Get(7)[1], 6);
}

// Archives 675-694 keep lair traps as world points. At version 680 the form
// ends with them, so the test writes that tail itself.
TEST(C2GameStateData, LairTrapPointsOfOlderArchivesBecomeCells)
{
    C2GameStateData state;
    Bytes bytes = StoreRecord(state, 680);
    ASSERT_GE(bytes.size(), 8u);
    // Each count is an int32, so eight bytes go. This holds only while both trap lists are empty
    // and last in the version 680 form; a field added after them would be cut instead.
    bytes.erase(bytes.end() - 8, bytes.end()); // the two empty counts
    AppendValue<int32_t>(bytes, 3);
    // Three x, y pairs: (66, 50), (66, 49.4) and (-20, 0). The 50 and 49.4 lie on either side of a
    // rounding border.
    for (float v : {66.0f, 50.0f, 66.0f, 49.4f, -20.0f, 0.0f})
        AppendValue(bytes, v);
    AppendValue<int32_t>(bytes, 1);
    AppendValue(bytes, 16.5f); // point, then id, before version 693
    AppendValue(bytes, 99.0f);
    AppendValue<uint32_t>(bytes, 0x44);

    C2GameStateData loaded;
    ASSERT_TRUE(LoadRecord(bytes, 680, loaded));
    ASSERT_EQ(loaded.lairTrapCells.GetCount(), 3);
    // The results fit cells 33 units apart, rounded to the nearest: 50 / 33 is about 1.52 and
    // gives 2, while 49.4 / 33 is about 1.497 and gives 1. The -20 comes out as 0, not -1.
    const STrapCell expected[] = {{2, 2}, {2, 1}, {0, 0}};
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(loaded.lairTrapCells[i].x, expected[i].x) << i;
        EXPECT_EQ(loaded.lairTrapCells[i].y, expected[i].y) << i;
    }
    // 16.5 / 33 is exactly one half and goes up to 1; 99 / 33 is 3.
    EXPECT_EQ(loaded.lairTrapsById.Get(0x44).x, 1);
    EXPECT_EQ(loaded.lairTrapsById.Get(0x44).y, 3);
}

TEST(C2GameStateData, ReturnPointIsDroppedWhenTheArchiveHasNone)
{
    C2GameStateData empty;
    const Bytes bytes = StoreRecord(empty);
    // The target starts with a return point of its own. Loading has to remove it, or a record
    // reused for another save would keep the old one.
    C2GameStateData target = samples::MakeFullState();
    ASSERT_TRUE(LoadRecord(bytes, gamedata::kVersionCurrent, target));
    EXPECT_FALSE(target.returnPoint);
}

// The character form with one skill bar: the second weapon set gets strike and shoot.
TEST(C2GameStateData, MissingSkillBarGetsTheDefaultBindings)
{
    C2CharacterData character;
    samples::FillCharacter(character, 1);
    // Each emptied list shrinks to its four-byte count, which is what makes the fixed offset below
    // valid.
    character.equipment.Clear();
    character.quickItems.Clear();
    character.skills.Clear();
    character.heroValueLists.Clear();
    const Bytes full = Store(gamedata::kVersionCurrent, [&](C2Archive& a) { character.Serialize(a); });
    // unitType, three empty counts, four points, position, direction, weapon
    // set, four spent, four slots, empty value lists, selected slot.
    const size_t barCountAt = 4 + 12 + 16 + 16 + 1 + 16 + 16 + 4 + 4;
    // One bar is 228 bytes: four actions of kind and id at 8 bytes each, a count, and sixteen
    // slots of three 32-bit values.
    const size_t barBytes = 4 * 8 + 4 + 16 * 12;
    Bytes one(full.begin(), full.begin() + barCountAt);
    AppendValue<int32_t>(one, 1);
    // The 4 skips the old bar count. With barCountAt at 89, the first bar is bytes 93 to 320.
    one.insert(one.end(), full.begin() + barCountAt + 4, full.begin() + barCountAt + 4 + barBytes);
    // Resumes at byte 549, past both bars, so everything after them follows the single bar
    // directly.
    one.insert(one.end(), full.begin() + barCountAt + 4 + 2 * barBytes, full.end());

    C2Archive archive;
    OpenLoad(archive, one, gamedata::kVersionCurrent);
    C2CharacterData loaded;
    loaded.Serialize(archive);
    ASSERT_FALSE(archive.HasOverrun());
    // Nothing may be left over: a loader that still read two bars would run into the later fields
    // or past the end.
    EXPECT_EQ(archive.GetRemaining(), 0u);
    EXPECT_EQ(loaded.weaponSetBars[0].actions[2].id, 2u);
    // The sample's second bar has 1152 here, so 152 shows that the bar which was kept is the
    // first.
    EXPECT_EQ(loaded.weaponSetBars[0].slots[15].values[2], 152);
    for (int32_t a = 0; a < 4; ++a)
    {
        EXPECT_EQ(loaded.weaponSetBars[1].actions[a].kind, 1);
        // Actions 0 and 1 become strike, 2 and 3 shoot. The slots of the added bar stay zero.
        EXPECT_EQ(loaded.weaponSetBars[1].actions[a].id, HashName(a < 2 ? u"strike" : u"shoot"));
    }
    EXPECT_EQ(loaded.weaponSetBars[1].slots[0].values[0], 0);
    EXPECT_EQ(loaded.activeBuffs[0].skillId, 0xB0Fu);
}

TEST(C2GameStateData, ShortFormOrder)
{
    C2GameStateData state = samples::MakeFullState();
    const Bytes shortForm = Store(gamedata::kVersionCurrent, [&](C2Archive& a) { state.SerializeShortForm(a); });
    // The two characters are written by their own methods, so only the order and the fields after
    // them are spelled out by hand.
    Bytes expected = Store(gamedata::kVersionCurrent, [&](C2Archive& a) {
        state.hero.Serialize(a);
        state.companion.SerializeCompanion(a);
    });
    auto appendString = [&](const char16_t* text) {
        const C2String s(text);
        AppendValue<int32_t>(expected, s.GetLength());
        // The length leaves out the terminator but the data includes it, at two bytes a character:
        // "Ilka" takes 4 + 5 * 2 = 14 bytes.
        Append(expected, s.GetBuffer(), static_cast<size_t>(s.GetLength() + 1) * 2);
    };
    appendString(u"Ilka");
    appendString(u"Village");
    AppendValue<int32_t>(expected, 2);
    AppendValue<uint8_t>(expected, 1);
    appendString(u"Lair01");
    AppendValue<int32_t>(expected, 1); // lookOption before lookVariant
    AppendValue<int32_t>(expected, 5);
    AppendValue<uint8_t>(expected, 200);
    EXPECT_EQ(FirstDifference(shortForm, expected), -1);

    // The same method reads when the archive is opened for loading, so one order serves both
    // directions. The look fields are both int32, and swapping them would raise no error, hence
    // the checks on 1 and 5.
    C2GameStateData received;
    C2Archive archive;
    OpenLoad(archive, shortForm, gamedata::kVersionCurrent);
    received.SerializeShortForm(archive);
    ASSERT_FALSE(archive.HasOverrun());
    EXPECT_EQ(received.lookOption, 1);
    EXPECT_EQ(received.lookVariant, 5);
    EXPECT_TRUE(received.lair.lairMapName.Equals(u"Lair01"));
    EXPECT_EQ(received.hero.level, 17);
}
