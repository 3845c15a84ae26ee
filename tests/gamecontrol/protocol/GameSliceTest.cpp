// The game slice and realm slice records: their archive forms written out byte
// by byte from the layout, loads that refuse cut and hostile slices, and the
// realm slice's copies to and from a map description.
#include "gamecontrol/protocol/GameSlice.h"

#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Little-endian bytes as the layout tables give them.
class SliceBytes
{
public:
    SliceBytes& I32(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(value >> shift));
        return *this;
    }
    SliceBytes& U16(uint16_t value)
    {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
        return *this;
    }
    SliceBytes& B(bool value)
    {
        bytes.push_back(value ? 1 : 0);
        return *this;
    }
    SliceBytes& F(float value)
    {
        uint32_t raw = 0;
        std::memcpy(&raw, &value, 4);
        return I32(raw);
    }
    SliceBytes& F2(float x, float y) { return F(x).F(y); }
    SliceBytes& F3(float x, float y, float z) { return F(x).F(y).F(z); }
    // An item record with the given properties id and stack count, every other field at its default.
    SliceBytes& Item(uint32_t propertiesId, int32_t stack)
    {
        I32(propertiesId).I32(0).I32(0).I32(static_cast<uint32_t>(stack)); // strength, alchemy value, stack
        I32(0).I32(0).I32(0).I32(0).I32(0);                                  // conditions, quality, rarity, enchantments, inserted
        return B(true).B(true);                                              // identified, new
    }
    // An anchor with every switch on, its vectors unset except the position.
    SliceBytes& Anchor(int32_t kind, int32_t index, float x, float y, float z, uint32_t objectId, uint32_t objectKind)
    {
        I32(static_cast<uint32_t>(kind)).I32(static_cast<uint32_t>(index)).B(true).B(true).B(true);
        F3(x, y, z).F3(kGameSliceUnset, 0.0f, 0.0f).F3(kGameSliceUnset, 0.0f, 0.0f);
        return I32(objectId).I32(objectKind);
    }

    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> StoreBytes(const std::function<void(C2Archive&)>& store)
{
    C2Archive archive;
    store(archive);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    return std::vector<uint8_t>(data, data + size);
}

std::vector<uint8_t> StoreSlice(SGameSlice& slice)
{
    return StoreBytes([&](C2Archive& archive) { slice.Serialize(archive); });
}

// The first offset where two byte strings differ, for the failure message.
std::string FirstDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want)
{
    for (size_t i = 0; i < got.size() && i < want.size(); ++i)
        if (got[i] != want[i])
            return "first difference at byte " + std::to_string(i) + ": " + std::to_string(got[i]) + " instead of " +
                   std::to_string(want[i]);
    return "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size());
}

bool LoadBytes(const std::vector<uint8_t>& bytes, SGameSlice& out)
{
    C2Archive archive;
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
    return LoadGameSlice(archive, out);
}

// A hero of player 2 with a full hero block, an effect anchored to another
// unit, a modifier, raised flags, a path and a stop command; and a soldier of
// computer player 3 with its AI type and every list empty.
SGameSlice OneHeroOneSoldier()
{
    SGameSlice slice;
    slice.m_TimeStamp = 0x01020304;

    SGameSlicePlayers& human = slice.m_Players.AddInPlace();
    human.m_Id = 2;
    human.m_ComputerControlled = false;
    human.m_Enemies.Add(3);
    SGameSliceSoldiers& hero = human.m_Units.AddInPlace();
    hero.m_Id = 10;
    hero.m_UnitType = 0x55;
    hero.m_IsHero = true;
    hero.m_Activated = true;
    hero.m_BaseMaxHealth = 120;
    hero.m_Health = 99.5f;
    hero.m_Animation = 3;
    hero.m_AnimationFrame = 12;
    hero.m_PlayOnce = true;
    hero.m_Pending = true;
    hero.m_AnimationVariant = 2;
    hero.m_Position = D3DXVECTOR2(1.0f, 2.0f);
    hero.m_Direction = D3DXVECTOR2(0.0f, 1.0f);
    hero.m_FacePoint = D3DXVECTOR2(0.0f, 1.0f);
    hero.m_Destination = D3DXVECTOR2(1.0f, 2.0f);
    hero.m_HasInteraction = true;
    hero.m_PvPTeam = 1;
    hero.m_SecondWeaponSet = true;
    hero.m_Equipment.GetOrAdd(4).propertiesId = 0x77;
    C2ArtifactData& potion = hero.m_QuickUse.AddInPlace();
    potion.propertiesId = 0x88;
    potion.stackCount = 3;
    C2Modifier& modifier = hero.m_Modifiers.AddInPlace();
    modifier.priorityGroup = MODIFIER_PRIORITY_BONUS_PERCENT;
    modifier.property = static_cast<EProperty>(5);
    modifier.value = 2.5f;
    modifier.source = SIDHolder(EID_SOLDIER, 10);
    SGameSliceEffect& effect = hero.m_Effects.AddInPlace();
    effect.m_Id = 40;
    effect.m_Effect = 0x1234;
    effect.m_First.m_Kind = 3;
    effect.m_First.m_Index = 7;
    effect.m_First.m_Position = D3DXVECTOR3(0.0f, 0.0f, 5.0f);
    effect.m_First.m_Object = SIDHolder(EID_SOLDIER, 11);
    effect.m_FollowsAnchor = true;
    effect.m_StartDelay = 100.0f;
    effect.m_Duration = 2000.0f;
    effect.m_FadeOutTime = 300;
    effect.m_PlayFlag2 = true;
    effect.m_RemoveOnClear = true;
    hero.m_RaisedFlags.Add(9);
    hero.m_RaisedFlags.Add(14);
    hero.m_Path.Add(D3DXVECTOR2(3.0f, 4.0f));
    hero.m_Command.Kind = SBattleCommand::KIND_STOP;
    hero.m_Command.UnitId = 10;

    SGameSlicePlayers& computer = slice.m_Players.AddInPlace();
    computer.m_Id = 3;
    SGameSliceSoldiers& soldier = computer.m_Units.AddInPlace();
    soldier.m_Id = 11;
    soldier.m_UnitType = 0x66;
    soldier.m_Activated = true;
    soldier.m_BaseMaxHealth = 20;
    soldier.m_Health = 20.0f;
    soldier.m_Position = D3DXVECTOR2(5.0f, 6.0f);
    soldier.m_AIType = 3;
    return slice;
}

std::vector<uint8_t> OneHeroOneSoldierBytes()
{
    SliceBytes b;
    b.I32(2); // players
    // Player 2: one unit.
    b.I32(1);
    b.I32(10).I32(0x55).B(true).B(true).I32(120).F(99.5f);    // id, unit type, hero, activated, base health, health
    b.I32(3).I32(12).B(true).B(false).B(true).I32(2);         // animation, frame, play-once, action, pending, variant
    b.F2(1, 2).F2(0, 1).F2(0, 1).F2(1, 2);                    // position, direction, face point, destination
    b.B(false).B(true).I32(0);                                // detour, interaction, followed unit
    b.I32(1).B(true).I32(0).I32(0).I32(0).I32(0).I32(0);      // team, second set, five companion values
    b.I32(1).I32(4).Item(0x77, 1);                            // equipment: slot 4
    b.I32(1).Item(0x88, 3);                                   // quick-use
    b.I32(1).I32(1).I32(5).F(2.5f).I32(10).I32(3).I32(0).I32(0); // one modifier, no conditions
    b.I32(1).I32(40).I32(0x1234);                             // one effect
    b.Anchor(3, 7, 0.0f, 0.0f, 5.0f, 11, 3);
    b.Anchor(0, -1, kGameSliceUnset, 0.0f, 0.0f, 0, 0);
    b.B(true).F(100.0f).F(2000.0f).I32(300).B(false).B(true).B(true).B(false);
    b.I32(2).I32(9).I32(14);                                  // raised flags
    b.I32(1).F2(3, 4);                                        // path
    b.I32(SBattleCommand::KIND_STOP).U16(10).F(0.0f);         // command
    b.I32(1).I32(3).I32(2);                                   // enemies, id
    b.B(false);                                               // computer-controlled
    // Player 3: one soldier.
    b.I32(1);
    b.I32(11).I32(0x66).B(false).B(true).I32(20).F(20.0f);
    b.I32(77).I32(0).B(false).B(false).B(false).I32(static_cast<uint32_t>(-1));
    b.F2(5, 6).F2(0, 0).F2(0, 0).F2(kGameSliceUnset, kGameSliceUnset);
    b.B(false).B(false).I32(0);
    b.I32(3);                                                 // AI type in place of the hero block
    b.I32(0).I32(0).I32(0).I32(0);                            // modifiers, effects, flags, path
    b.I32(SBattleCommand::KIND_LAST).U16(0).F(0.0f);
    b.I32(0).I32(3).B(true);
    for (int i = 0; i < 10; ++i)                              // chests .. NPCs
        b.I32(0);
    b.I32(0x01020304);
    return b.bytes;
}

TEST(GameSlice, AnEmptySliceIsElevenZeroCountsAndTheStamp)
{
    SGameSlice slice;
    slice.m_TimeStamp = 0xA1B2C3D4;
    const std::vector<uint8_t> bytes = StoreSlice(slice);
    std::vector<uint8_t> want(44, 0);
    for (uint8_t b : {0xD4, 0xC3, 0xB2, 0xA1})
        want.push_back(b);
    EXPECT_EQ(bytes, want);
    EXPECT_EQ(bytes.size(), SGameSlice::kMinArchiveBytes);

    SGameSlice read;
    ASSERT_TRUE(LoadBytes(bytes, read));
    EXPECT_EQ(read.m_TimeStamp, 0xA1B2C3D4u);
}

TEST(GameSlice, OneHeroAndOneSoldierByTheLayout)
{
    SGameSlice slice = OneHeroOneSoldier();
    const std::vector<uint8_t> want = OneHeroOneSoldierBytes();
    const std::vector<uint8_t> bytes = StoreSlice(slice);
    ASSERT_EQ(bytes, want) << FirstDifference(bytes, want);

    SGameSlice read;
    ASSERT_TRUE(LoadBytes(bytes, read));
    EXPECT_EQ(StoreSlice(read), want) << "a loaded slice stores the same bytes again";
    ASSERT_EQ(read.m_Players.GetCount(), 2);
    const SGameSliceSoldiers& hero = read.m_Players[0].m_Units[0];
    EXPECT_TRUE(hero.m_IsHero);
    EXPECT_EQ(hero.m_Equipment.GetCount(), 1);
    EXPECT_EQ(hero.m_QuickUse[0].stackCount, 3);
    EXPECT_EQ(hero.m_Effects[0].m_First.m_Object, SIDHolder(EID_SOLDIER, 11));
    EXPECT_EQ(hero.m_Command.Kind, SBattleCommand::KIND_STOP);
    EXPECT_EQ(read.m_Players[1].m_Units[0].m_AIType, 3);
}

// One record of every other kind, each field away from its default.
SGameSlice OneOfEachObject()
{
    SGameSlice slice;
    slice.m_TimeStamp = 9000;
    slice.m_Chests.AddInPlace() = {1, true};
    slice.m_Doors.AddInPlace() = {2, true};
    SGameSliceLoots& loot = slice.m_Loots.AddInPlace();
    loot.m_Id = 3;
    loot.m_Position = D3DXVECTOR2(7.0f, 8.0f);
    loot.m_Loot.kind = LOOT_ARTIFACT;
    loot.m_Loot.value = 12;
    loot.m_Item.propertiesId = 0x99;
    loot.m_Item.enchantments.AddInPlace().enchantmentId = 4;
    SGameSliceMagicDummies& dummy = slice.m_MagicDummies.AddInPlace();
    dummy.m_Id = 4;
    dummy.m_Position = D3DXVECTOR3(1.0f, 2.0f, 3.0f);
    dummy.m_Effects.AddInPlace().m_Effect = 0x4444;
    SGameSliceObstacle& obstacle = slice.m_Obstacles.AddInPlace();
    obstacle.m_Id = 5;
    obstacle.m_Name = C2String(u"Rock");
    obstacle.m_Model = C2String(u"rock.mdl");
    obstacle.m_Type = 2;
    obstacle.m_HitPoints = 40.0f;
    for (const char16_t* name : {u"hit", u"", u"break", u""})
        obstacle.m_EffectNames.Add(C2String(name));
    SGameSliceSquad& squad = slice.m_Squads.AddInPlace();
    squad.m_Id = 6;
    squad.m_Name = C2String(u"Guards");
    squad.m_Members.Add(11);
    squad.m_Members.Add(12);
    SGameSliceCritter& critter = slice.m_Critters.AddInPlace();
    critter.m_Id = 7;
    critter.m_Scale = D3DXVECTOR3(2.0f, 2.0f, 2.0f);
    critter.m_EventFlag = true;
    critter.m_Effects.AddInPlace().m_Id = 70;
    slice.m_Shrines.AddInPlace() = {8, false, 1500};
    SGameSliceInteractable& lever = slice.m_Interactables.AddInPlace();
    lever.m_Id = 9;
    lever.m_HasInteraction = true;
    lever.m_Visible = false;
    lever.m_ObjectEffect = -1;
    lever.m_Values.Set(HashName(u"IsDown"), 1);
    SGameSliceNPC& npc = slice.m_NPCs.AddInPlace();
    npc.m_Id = 10;
    npc.m_Effects.AddInPlace().m_Id = 100;
    return slice;
}

TEST(GameSlice, EveryObjectKindComesBackAsStored)
{
    SGameSlice slice = OneOfEachObject();
    const std::vector<uint8_t> bytes = StoreSlice(slice);
    SGameSlice read;
    ASSERT_TRUE(LoadBytes(bytes, read));
    EXPECT_EQ(StoreSlice(read), bytes);
    EXPECT_TRUE(read.m_Chests[0].m_State);
    EXPECT_EQ(read.m_Loots[0].m_Item.enchantments[0].enchantmentId, 4u);
    EXPECT_EQ(read.m_Obstacles[0].m_EffectNames[2], C2String(u"break"));
    EXPECT_EQ(read.m_Squads[0].m_Members[1], 12u);
    EXPECT_EQ(read.m_Critters[0].m_Effects[0].m_Id, 70u);
    EXPECT_FALSE(read.m_Shrines[0].m_Usable);
    EXPECT_EQ(read.m_Shrines[0].m_UseTime, 1500);
    EXPECT_EQ(read.m_Interactables[0].m_Values.Get(HashName(u"IsDown")), 1u);
    EXPECT_EQ(read.m_NPCs[0].m_Id, 10u);
    EXPECT_EQ(read.m_TimeStamp, 9000u);
}

// Where the golden slice's first unit keeps its effect count, and where that unit ends.
constexpr size_t kHeroStart = 4 + 4;
constexpr size_t kHeroEffects = kHeroStart + 71 + (25 + 46 + 42) + (4 + 28); // fixed part, hero block, modifiers
constexpr size_t kHeroEnd = kHeroEffects + (4 + 135) + (4 + 8) + (4 + 8) + 10; // effects, flags, path, command

// Every cut, and slices whose counts promise more than the bytes hold, are
// refused whole: the record the caller holds stays as it was.
TEST(GameSlice, CutAndHostileSlicesAreRefused)
{
    const std::vector<uint8_t> whole = OneHeroOneSoldierBytes();
    SGameSlice held;
    held.m_TimeStamp = 77;
    held.m_Shrines.AddInPlace().m_Id = 5;

    for (size_t length = 0; length < whole.size(); ++length)
    {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        ASSERT_FALSE(LoadBytes(cut, held)) << "cut to " << length << " bytes";
    }

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        SliceBytes b;
        b.I32(0x7FFFFFFF);
        b.bytes.resize(60, 0);
        cases.push_back({"a players count of 0x7FFFFFFF in 60 bytes", b.bytes});
    }
    {
        SliceBytes b;
        b.I32(static_cast<uint32_t>(-1));
        b.bytes.resize(48, 0);
        cases.push_back({"a negative players count", b.bytes});
    }
    {
        // A player with one unit whose effect count the rest cannot hold.
        std::vector<uint8_t> bytes = whole;
        ASSERT_EQ(bytes[kHeroEffects], 1);
        bytes[kHeroEffects] = 0xFF;
        bytes[kHeroEffects + 1] = 0xFF;
        cases.push_back({"an effect count past the end", bytes});
    }
    {
        // The squad's name says a million units.
        SliceBytes b;
        for (int i = 0; i < 6; ++i)
            b.I32(0);
        b.I32(1).I32(9).I32(1000000);
        b.bytes.resize(b.bytes.size() + 40, 0);
        cases.push_back({"a squad name longer than the slice", b.bytes});
    }
    {
        std::vector<uint8_t> bytes = whole;
        bytes.push_back(0);
        cases.push_back({"a byte after the stamp", bytes});
    }
    {
        // Cut right after the first soldier: its player's enemies and id are missing.
        ASSERT_EQ(whole[kHeroEnd], 1) << "the hero's player lists one enemy";
        std::vector<uint8_t> bytes(whole.begin(), whole.begin() + kHeroEnd);
        cases.push_back({"a slice cut after its first soldier", bytes});
    }
    for (const Case& test : cases)
    {
        EXPECT_FALSE(LoadBytes(test.bytes, held)) << test.what;
        EXPECT_EQ(held.m_TimeStamp, 77u) << test.what;
        EXPECT_EQ(held.m_Shrines.GetCount(), 1) << test.what;
    }
}

// The least sizes the loads check counts against never exceed what the
// smallest record of the kind takes, or valid slices would be refused.
TEST(GameSlice, LeastSizesAreNoMoreThanTheSmallestForm)
{
    struct Case
    {
        const char* what;
        uint32_t least;
        std::vector<uint8_t> smallest;
    };
    auto of = [](auto record) { return StoreBytes([&](C2Archive& archive) { record.Serialize(archive); }); };
    const Case cases[] = {
        {"anchor", SGameSliceEffectAnchor::kMinArchiveBytes, of(SGameSliceEffectAnchor())},
        {"effect", SGameSliceEffect::kMinArchiveBytes, of(SGameSliceEffect())},
        {"soldier", SGameSliceSoldiers::kMinArchiveBytes, of(SGameSliceSoldiers())},
        {"player", SGameSlicePlayers::kMinArchiveBytes, of(SGameSlicePlayers())},
        {"chest", SGameSliceTreasureChests::kMinArchiveBytes, of(SGameSliceTreasureChests())},
        {"door", SGameSliceDoors::kMinArchiveBytes, of(SGameSliceDoors())},
        {"loot", SGameSliceLoots::kMinArchiveBytes, of(SGameSliceLoots())},
        {"magic dummy", SGameSliceMagicDummies::kMinArchiveBytes, of(SGameSliceMagicDummies())},
        {"obstacle", SGameSliceObstacle::kMinArchiveBytes, of(SGameSliceObstacle())},
        {"squad", SGameSliceSquad::kMinArchiveBytes, of(SGameSliceSquad())},
        {"critter", SGameSliceCritter::kMinArchiveBytes, of(SGameSliceCritter())},
        {"shrine", SGameSliceShrine::kMinArchiveBytes, of(SGameSliceShrine())},
        {"interactable", SGameSliceInteractable::kMinArchiveBytes, of(SGameSliceInteractable())},
        {"NPC", SGameSliceNPC::kMinArchiveBytes, of(SGameSliceNPC())},
        {"slice", SGameSlice::kMinArchiveBytes, of(SGameSlice())},
        {"realm slice", SRealmSlice::kMinArchiveBytes, of(SRealmSlice())},
    };
    for (const Case& test : cases)
        EXPECT_LE(test.least, test.smallest.size()) << test.what;
    // The fixed records take exactly their least size.
    EXPECT_EQ(cases[0].smallest.size(), 55u);
    EXPECT_EQ(cases[1].smallest.size(), 135u);
    EXPECT_EQ(cases[2].smallest.size(), SGameSliceSoldiers::kMinArchiveBytes);
}

SRealmSlice SampleRealmSlice()
{
    SRealmSlice slice;
    slice.m_TimeStamp = 500;
    slice.m_Map = HashName(u"millbrook");
    slice.m_Triggers.Set(HashName(u"gate"), true);
    C2ScriptData& script = slice.m_Scripts.AddInPlace();
    script.scriptName = C2String(u"Ab");
    script.hasState = true;
    script.ints.Set(C2String(u"n"), 7);
    return slice;
}

TEST(RealmSlice, ArchiveFormByTheLayout)
{
    SRealmSlice slice = SampleRealmSlice();
    SliceBytes b;
    b.I32(500).I32(HashName(u"millbrook"));
    b.I32(1).I32(HashName(u"gate")).B(true);
    b.I32(1).I32(2).U16(u'A').U16(u'b').U16(0).B(true); // one script, its name in the wide form
    b.I32(1).I32(1).U16(u'n').U16(0).I32(7).I32(0).I32(0);
    const std::vector<uint8_t> bytes = StoreBytes([&](C2Archive& archive) { slice.Serialize(archive); });
    ASSERT_EQ(bytes, b.bytes) << FirstDifference(bytes, b.bytes);

    SRealmSlice read;
    C2Archive archive;
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
    ASSERT_TRUE(LoadRealmSlice(archive, read));
    EXPECT_EQ(read.m_Scripts[0].ints.Get(C2String(u"n")), 7);

    // A triggers count the bytes cannot hold leaves the held slice as it was.
    std::vector<uint8_t> hostile = bytes;
    hostile[8] = 0xFF;
    hostile[9] = 0xFF;
    hostile[10] = 0xFF;
    hostile[11] = 0x7F;
    C2Archive bad;
    bad.SetData(hostile.data(), static_cast<uint32_t>(hostile.size()));
    bad.RewindForLoad();
    EXPECT_FALSE(LoadRealmSlice(bad, read));
    EXPECT_EQ(read.m_TimeStamp, 500u);
    EXPECT_EQ(read.m_Triggers.GetCount(), 1);
}

C2TriggerData Trigger(const char16_t* name, bool active)
{
    C2TriggerData trigger;
    trigger.name = C2String(name);
    trigger.active = active;
    return trigger;
}

TEST(RealmSlice, TriggersOfOneLowerCasedNameShareOneEntry)
{
    C2MapData map;
    map.trigger.Add(Trigger(u"Gate", true));
    map.trigger.Add(Trigger(u"GATE", false));
    map.trigger.Add(Trigger(u"Bridge", true));
    map.scriptdata.AddInPlace().scriptName = C2String(u"Intro");

    SRealmSlice slice;
    slice.CopyFromMapData(map);
    ASSERT_EQ(slice.m_Triggers.GetCount(), 2);
    EXPECT_FALSE(slice.m_Triggers.Get(HashName(u"gate"))) << "the later trigger's flag";
    EXPECT_TRUE(slice.m_Triggers.Get(HashName(u"bridge")));
    ASSERT_EQ(slice.m_Scripts.GetCount(), 1);

    // Written back: both triggers of the name take the entry, a trigger the
    // slice does not name keeps its flag, the scripts become the slice's.
    C2MapData target;
    target.trigger.Add(Trigger(u"gate", true));
    target.trigger.Add(Trigger(u"Gate", true));
    target.trigger.Add(Trigger(u"Tower", true));
    target.scriptdata.AddInPlace().scriptName = C2String(u"Old");
    target.scriptdata.AddInPlace();
    slice.CopyToMapData(target);
    EXPECT_FALSE(target.trigger[0].active);
    EXPECT_FALSE(target.trigger[1].active);
    EXPECT_TRUE(target.trigger[2].active);
    ASSERT_EQ(target.scriptdata.GetCount(), 1);
    EXPECT_EQ(target.scriptdata[0].scriptName, C2String(u"Intro"));
}
} // namespace
