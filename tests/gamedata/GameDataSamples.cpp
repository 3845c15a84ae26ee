/*
 * Builds filled-in sample records: items, characters, a whole game state and a whole map, each
 * returned by value or written into the caller's object. The larger builders are made of the
 * smaller ones: MakeFullMap can embed the result of MakeFullState, which fills two characters, and
 * these carry items from MakeItem. Nothing is random, so equal arguments give equal contents on
 * each call. Neighbouring numbers mostly differ, so that a field stored or loaded in another's
 * place shows up in a comparison. Changing a value here changes what the callers compare against.
 */
#include "tests/gamedata/GameDataSamples.h"

namespace samples
{
// The seed shifts the properties id, the strength and the enchantment id; the other plain fields
// are the same for every item. Seed 50 gives propertiesId 0x1032 and strength 90.
C2ArtifactData MakeItem(uint32_t seed, int32_t insertedDepth)
{
    C2ArtifactData item;
    item.propertiesId = 0x1000 + seed;
    item.quality = 1;
    item.rarity = 3;
    item.strength = 40 + static_cast<int32_t>(seed);
    item.alchemyValue = 7;
    item.stackCount = 2;
    item.identified = false;
    item.isNew = false;
    item.conditionCounters[ARTIFACT_MODIFIER_CONDITION_KILL_SOLDIER] = 11;
    item.conditionCounters[ARTIFACT_MODIFIER_CONDITION_CRITICAL_HIT] = 3;
    C2ArtifactEnchantmentData enchantment;
    enchantment.enchantmentId = 0xE0 + seed;
    enchantment.levelIndex = 2;
    enchantment.rolledFraction = 0.25f;
    enchantment.kind = 4;
    enchantment.value = 17;
    enchantment.extra1 = 5;
    enchantment.extra2 = 6;
    item.enchantments.Add(enchantment);
    // Each level holds one inserted item with a seed 100 higher, and the depth falls by one until
    // it reaches 0. MakeItem(50, 1) so holds one item of seed 150, with propertiesId 0x1096, which
    // holds none. A depth of 0 or below adds nothing.
    if (insertedDepth > 0)
        item.inserted.Add(MakeItem(seed + 100, insertedDepth - 1));
    return item;
}

// Only the unit type and the items depend on the seed. The lists are appended to and not cleared
// first, so c should be a fresh record; a second call on it would double the quick items, skills
// and buffs.
void FillCharacter(C2CharacterData& c, uint32_t seed)
{
    c.unitType = 0xC0DE + seed;
    c.position = D3DXVECTOR2(12.5f, -3.0f);
    c.direction = D3DXVECTOR2(0.0f, 1.0f);
    // Two slots that are not neighbours are filled and the rest left alone, so an item that lands
    // in the wrong slot is noticed.
    c.equipment[0] = MakeItem(seed + 1);
    c.equipment[7] = MakeItem(seed + 2);
    c.quickItems.Add(MakeItem(seed + 3, 0));
    C2CharacterSkillData skill;
    skill.skillId = 0x5111;
    skill.level = 4;
    skill.powerups.Add(0);
    skill.powerups.Add(2);
    c.skills.Add(skill);
    c.reservedFlag = true;
    c.weaponSet = false;
    c.skillPoints = 3;
    c.abilityPoints = 4;
    c.experience = 12345;
    c.level = 17;
    c.spentBody = 1;
    c.spentDexterity = 2;
    c.spentWillpower = 3;
    c.spentLuck = 4;
    c.selectedActionSlot = 2;
    for (int32_t bar = 0; bar < 2; ++bar)
    {
        // The second number tells bar and action apart: action 3 of bar 1 gets 103.
        for (int32_t a = 0; a < C2SkillBarData::kActionCount; ++a)
            c.weaponSetBars[bar].actions[a] = SSkillBarAction{2, static_cast<uint32_t>(100 * bar + a)};
        for (int32_t s = 0; s < C2SkillBarData::kSlotCount; ++s)
            for (int32_t v = 0; v < 3; ++v)
                c.weaponSetBars[bar].slots[s].values[v] = bar * 1000 + s * 10 + v;
    }
    A2Array<int32_t> three;
    three.Add(1);
    three.Add(2);
    three.Add(3);
    // Only the list at 9 is filled, so its index has to survive along with its three values.
    c.heroValueLists[9] = three;
    c.extraSkillSlots[0] = 11;
    c.extraSkillSlots[3] = 44;
    c.healthPercent = 55;
    c.manaPercent = 66;
    c.rage = 20;
    c.cooldowns[0x77] = SCooldown{20000.0f, 1500.0f};
    C2CharacterActiveBuffs buff;
    buff.skillId = 0xB0F;
    buff.duration = 60000.0f;
    buff.elapsed = 1000.0f;
    buff.value = 9;
    buff.caster = 1;
    c.activeBuffs.Add(buff);
}

// Sets nearly every group of fields to something recognisable. Some entries refer to each other or
// to MakeFullMap by name, such as the map "Village", so rename them together.
C2GameStateData MakeFullState()
{
    C2GameStateData s;
    s.dataVersion = 721;
    s.characterName = u"Ilka";
    FillCharacter(s.hero, 1);
    // The same filler with another seed: the unit types become 0xC0DF for the hero and 0xC0E0 for
    // the companion. Their item seeds overlap, 2 to 4 against 3 to 5, so an item alone does not
    // tell whose it is.
    FillCharacter(s.companion, 2);
    // These fields are set for the companion alone; FillCharacter leaves them untouched, so the
    // hero keeps its starting values.
    s.companion.behaviour = 2;
    s.companion.previousBehaviour = 1;
    s.companion.switchOption = 1;
    s.companion.lootTypes = 0x0F;
    s.companion.lootValueLimit = 500;
    s.companion.healthPotionThreshold = 0.5f;
    s.lair.lairMapName = u"Lair01";
    s.lair.trophySlots.Add(new C2ArtifactData(MakeItem(50)));
    // A null entry after a filled one: whatever walks the trophy slots has to keep the empty place
    // and must not dereference it.
    s.lair.trophySlots.Add(nullptr);
    s.lair.inkMonster.inkWorkTimeLeft = 3.0f;
    s.lair.inkMonster.inkWorkDuration = 9.0f;
    s.lair.inkMonster.inkWorking = true;
    s.lair.inkMonster.inkCharge = 70;
    s.lair.inkMonster.inkChargeInUse = 10;
    s.lair.inkMonster.inkEffectEndTime = 999;
    s.lair.inkMonsterItems.Add(0x11);
    // A zero entry counts as an element too, so the list has two entries and not one.
    s.lair.inkMonsterItems.Add(0);
    s.lair.generators.slots[0].built = true;
    // Slots 0 and 4 are marked and those between them left alone, which shows up a shifted index.
    s.lair.generators.slots[4].built = true;
    // The keys differ in both parts, {0, 3} and {1, 0}, so swapping the parts of a cell would not
    // go unnoticed.
    s.heroInventory[SInventoryCell{0, 3}] = MakeItem(60);
    s.heroInventory[SInventoryCell{1, 0}] = MakeItem(61);
    s.companionInventory[SInventoryCell{0, 1}] = MakeItem(62);
    s.storage[SInventoryCell{2, 5}] = MakeItem(63);
    s.entityArtifactIds.Add(0xA1);
    s.entityArtifactIds.Add(0xA2);
    s.extraInventoryPages = 1;
    s.gold = 4321;
    s.glory = 77;
    s.perkPoints = 2;
    A2Array<int32_t> rewards;
    rewards.Add(3);
    rewards.Add(8);
    s.deedRewards[0xDEED] = rewards;
    // Adds 10, 20 and so on up to 60, six values in all.
    for (uint32_t v = 1; v <= 6; ++v)
        s.profileValues.Add(v * 10);
    s.skillUseCounts[0x5111] = 40;
    s.currentMap = u"Village";
    s.lookVariant = 5;
    s.lookOption = 1;
    s.lookValue = 200;
    s.difficulty = 2;
    s.hardcore = true;
    s.hardcoreDead = true;
    s.cloudSave = true;
    s.autoPowerup = true;
    s.autoPotionDrink = true;
    s.autoEquipChange = true;
    C2BadassData deed;
    deed.key = SBadassKeyData{3, 4};
    deed.progress = 12;
    s.deedProgress.Add(deed);
    C2ScriptData script;
    script.scriptName = u"ChapterOneIntro";
    script.hasState = true;
    script.ints[C2String(u"ScriptState")] = 3;
    script.floats[C2String(u"Timer")] = 1.5f;
    // Two control characters, 1 and 2, and not readable text: script strings may carry raw data,
    // so it must pass through unchanged.
    script.strings[C2String(u"FogOfWarData")] = u"\x0001\x0002";
    s.scripts.Add(script);
    s.waypoints.Add(C2String(u"Village;Well"));
    s.shownTutorials.Add(31);
    s.finishedBossfights.Add(0xB055);
    s.visitedMaps.Add(C2String(u"Village"));
    s.playedBanters.Add(0xBA);
    s.chatInput = u"hello";
    s.chatLog.Add(C2String(u"line one"));
    s.advanceLevel = 3;
    s.saveTime.wYear = 2026;
    s.saveTime.wMonth = 12;
    s.saveTime.wDay = 14;
    s.saveTime.wHour = 9;
    s.saveTime.wMinute = 30;
    s.saveTime.wSecond = 15;
    s.playTime = 3600;
    s.multiplayerBackup = true;
    // The return point is held by pointer, so it has to be allocated before the two fields below
    // are written.
    s.returnPoint.reset(new C2ReturnPoint());
    s.returnPoint->mapName = u"Forest";
    s.returnPoint->position = D3DXVECTOR2(100.0f, 200.0f);
    s.lairTrapCells.Add(STrapCell{2, 3});
    s.lairTrapsById[0x7A] = STrapCell{4, 5};
    s.chapter = 2;
    C2QuestData quest;
    quest.questId = 0x9E57;
    quest.state = 2;
    quest.variables[C2String(u"kills")] = 5;
    quest.tasks.Add(C2QuestTaskData{0x7A5C, 3});
    // The history holds the stages before the current one: 1 and 2 here, with the quest now at 3.
    quest.stageHistory.Add(1);
    quest.stageHistory.Add(2);
    quest.stage = 3;
    quest.tracked = false;
    quest.stageList.Add(10);
    quest.savedStage = 3;
    s.quests.Add(quest);
    C2QuestMarkerData marker;
    marker.questName = u"FindTheKey";
    marker.taskName = u"key";
    marker.textKey = u"quest.key";
    marker.mapName = u"Village";
    marker.targetKind = 4;
    marker.targetName = u"Smith";
    marker.position = D3DXVECTOR2(5.0f, 6.0f);
    marker.markKind = 3;
    s.questMarkers.Add(marker);
    s.questItems.Add(MakeItem(70, 0));
    s.storyData.Add(C2String(u"MetTheSmith"));
    // The same id as the quest added above, so this quest is in both the running and the completed
    // list.
    s.completedQuests.Add(0x9E57);
    s.knownTraps.Add(0x7AA);
    return s;
}

// Each call allocates its own conversation state, so the soldier, the NPC and the interactable
// object in MakeFullMap do not share one.
C2InteractionData MakeInteraction()
{
    C2InteractionData interaction;
    interaction.type = 6;
    interaction.param = u"talk_smith";
    interaction.storydata = u"MetTheSmith";
    interaction.active = false;
    interaction.conversationstate.reset(new C2ConversationStateData());
    interaction.conversationstate->conversation = u"SmithTalk";
    interaction.conversationstate->values.Add(4);
    interaction.autoselect = false;
    return interaction;
}

// Puts at least one entry into each list it touches. withState decides only whether a game state
// is embedded; everything else is the same either way.
C2MapData MakeFullMap(bool withState)
{
    C2MapData m;
    m.name = u"Village";
    m.terrainpath = u"Terrains\\Village.QZR";
    m.specialparameter = u"rain";
    m.minimapname = u"village_map.tga";
    m.music.Add(C2String(u"village_day"));
    m.weathertype = u"storm";
    m.townportaldisabled = true;
    // The only player added below has id 5, so 0 matches its place in the list and not its id.
    m.localplayer = 0;

    C2PlayerData player;
    player.id = 5;
    player.name = u"Bandits";
    C2SoldierData soldier;
    soldier.id = 77;
    soldier.name = u"Boss";
    soldier.type = 0x50;
    soldier.position = D3DXVECTOR2(1.0f, 2.0f);
    soldier.orient = D3DXVECTOR2(0.0f, 1.0f);
    soldier.skills.Add(0x51);
    // Likewise a place in the list: the player's single gang sits at index 0 but has id 3.
    soldier.aigangindex = 0;
    soldier.fixgold = 100;
    soldier.artifactloot.Add(0x52);
    soldier.loot.Add(0x53);
    soldier.appear = true;
    soldier.appearanimname = u"rise";
    soldier.flags.Add(16);
    soldier.interaction.Add(MakeInteraction());
    player.soldier.Add(soldier);
    player.enemy.Add(1);
    // A negative entry, which is lost if the list is ever stored as unsigned or narrowed without
    // its sign.
    player.ally.Add(-1);
    C2AIGangData gang;
    gang.id = 3;
    gang.name = u"camp";
    player.aigang.Add(gang);
    m.player.Add(player);

    C2NPCData npc;
    npc.id = 8;
    npc.type = 0x60;
    npc.position = D3DXVECTOR2(3.0f, 4.0f);
    npc.orient = D3DXVECTOR2(1.0f, 0.0f);
    npc.issoldier = true;
    npc.interaction.Add(MakeInteraction());
    m.npc.Add(npc);

    C2CritterData critter;
    critter.id = 9;
    critter.type = 0x61;
    critter.position = D3DXVECTOR2(5.0f, 6.0f);
    critter.orient = D3DXVECTOR2(0.0f, -1.0f);
    critter.waypointposition.Add(D3DXVECTOR2(7.0f, 8.0f));
    // One orientation for the one waypoint position above; keep the two lists equally long when
    // adding more.
    critter.waypointorient.Add(D3DXVECTOR2(1.0f, 1.0f));
    critter.idleanim.Add(C2String(u"peck"));
    m.critter.Add(critter);

    m.scripts.Add(C2String(u"VillageScript"));
    C2ObjectData object;
    object.id = 10;
    object.model = u"Objects\\Chest01";
    object.position = D3DXVECTOR2(9.0f, 9.5f);
    // Not of unit length, so a load that normalised directions would change this value and be
    // noticed.
    object.orient = D3DXVECTOR2(0.5f, 0.5f);
    object.specificartifact.Add(0x62);
    object.loot.Add(0x63);
    object.gold = 50;
    object.level = 4;
    m.object.Add(object);

    C2TriggerData trigger;
    // Three corners of a triangle, (0, 0), (10, 0) and (10, 10), the fewest points that enclose an
    // area.
    trigger.points.Add(D3DXVECTOR2(0.0f, 0.0f));
    trigger.points.Add(D3DXVECTOR2(10.0f, 0.0f));
    trigger.points.Add(D3DXVECTOR2(10.0f, 10.0f));
    trigger.name = u"gate";
    trigger.onenterscriptid = u"OnGate";
    trigger.onenterscriptparam = u"in";
    trigger.onleavescriptid = u"OffGate";
    trigger.onleavescriptparam = u"out";
    trigger.active = false;
    m.trigger.Add(trigger);

    C2EntranceData entrance;
    entrance.instanceid = u"cave_door";
    entrance.target = u"Cave;start";
    entrance.requireditem = 0x64;
    entrance.destroyitem = true;
    entrance.enabled = false;
    entrance.pointofnoreturn = true;
    entrance.interactposition = D3DXVECTOR2(11.0f, 12.0f);
    entrance.opensound = u"door_creak";
    m.entrance.Add(entrance);

    C2DoorData door;
    door.instanceid = u"house_door";
    door.requireditem = 0x65;
    door.destroyitem = true;
    door.isopen = true;
    m.door.Add(door);

    C2DummyData dummy;
    dummy.name = u"start";
    dummy.param = u"checkpoint";
    dummy.position = D3DXVECTOR2(13.0f, 14.0f);
    dummy.orient = D3DXVECTOR2(0.0f, 1.0f);
    m.dummy.Add(dummy);

    // The second value, 0xA7, is also the key under which the item is put into m.artifacts at the
    // end; change both together.
    m.lootobjects.Add(C2LootData{3, 0xA7, D3DXVECTOR2(15.0f, 16.0f), D3DXVECTOR2(0.0f, 1.0f)});
    C2ScriptData script;
    script.scriptName = u"VillageScript";
    script.hasState = true;
    script.ints[C2String(u"State")] = 2;
    m.scriptdata.Add(script);

    C2ShrineData shrine;
    shrine.type = 0x66;
    shrine.instanceid = u"shrine1";
    shrine.effecttype = 2;
    shrine.lastusetime = 12000;
    m.shrine.Add(shrine);

    C2AltarData altar;
    altar.type = 0x67;
    altar.position = D3DXVECTOR2(17.0f, 18.0f);
    altar.orient = D3DXVECTOR2(0.0f, 1.0f);
    m.altar.Add(altar);

    C2InteractableObjectData io;
    io.model = u"Objects\\Lever";
    io.instanceid = u"lever1";
    io.position = D3DXVECTOR2(19.0f, 20.0f);
    io.orient = D3DXVECTOR2(1.0f, 0.0f);
    io.interactposition.Add(D3DXVECTOR2(21.0f, 22.0f));
    io.interaction.Add(MakeInteraction());
    io.visible = false;
    io.BBScale = 2.0f;
    io.Obstacle_eVagy = false;
    m.interactableobject.Add(io);

    C2AreaEffectData effect;
    effect.name = u"poison";
    effect.position = D3DXVECTOR2(23.0f, 24.0f);
    effect.radius = 80;
    effect.skilllevel = 2;
    effect.skill = 0x68;
    effect.active = false;
    m.areaeffect.Add(effect);

    C2WaypointData waypoint;
    waypoint.instanceid = u"well";
    waypoint.enabled = false;
    m.waypoint.Add(waypoint);

    C2PoiMapData poi;
    poi.position = D3DXVECTOR2(25.0f, 26.0f);
    poi.label = u"poi.smith";
    poi.picture = u"icon_smith";
    m.POI.Add(poi);

    C2CheckpointData checkpoint;
    // The same place as the "start" dummy above.
    checkpoint.position = D3DXVECTOR2(13.0f, 14.0f);
    checkpoint.reached = true;
    m.checkpoint.Add(checkpoint);

    m.traps.Add(C2TrapData{21, 3, D3DXVECTOR2(27.0f, 28.0f), 4, 5});
    C2BuiltTrapData built;
    built.type = 0x69;
    built.slot = SMapCell{2, 3};
    built.dir = 8;
    m.BuiltTrap.Add(built);
    m.randomencounters.Add(0x6A);
    m.randomencountercountmin = 1;
    m.randomencountercountmax = 3;
    m.AABB.Add(SPathfindingBox{SMapCell{1, 2}, SMapCell{30, 40}});
    m.PathfindingPoint.Add(SMapCell{5, 6});
    m.trapnetTopLeft = D3DXVECTOR2(-100.0f, -50.0f);
    m.trapnetSegmentWidth = 33.0f;
    C2TrapSlotData slot;
    slot.position = SMapCell{1, 1};
    // Sets the four lowest bits, 1 + 2 + 4 + 8; the built trap's dir of 8 is one of them.
    slot.directions = 0x0F;
    // Key 5 is filled before key 2, so the order of insertion differs from the order of the keys.
    m.trapslots[5].Add(slot);
    m.trapslots[2].Add(slot);
    m.ModelToHideType[TRAP_POSITION_COLUMN].Add(0x6B);
    A2Array<D3DXVECTOR2> way;
    way.Add(D3DXVECTOR2(0.0f, 1.0f));
    way.Add(D3DXVECTOR2(2.0f, 3.0f));
    m.SiegeWay.Add(way);
    CWaveGroupData group;
    group.AddSoldierType(C2String(u"Goblin"), 4);
    // Index 0 is the one way added to SiegeWay above, so removing that way would leave the group
    // pointing at nothing.
    group.WayIndex = 0;
    group.TimeBetweenSpawnSec = 1.5f;
    // This time is in milliseconds while the one above is in seconds: 2000 here is 2 s, against
    // 1.5 s there.
    group.SpawnTimeAfterWaveMSec = 2000;
    A2Array<CWaveGroupData> wave;
    wave.Add(group);
    // Nested twice: SiegeWave is a list of waves, and each wave is a list of groups. Here it is
    // one wave of one group.
    m.SiegeWave.Add(wave);
    if (withState)
        m.gamestate.reset(new C2GameStateData(MakeFullState()));
    m.exploredcells.Add(17);
    m.exploredcells.Add(18);
    // The item behind the loot entry with 0xA7, built from seed 80, so its propertiesId is 0x1050.
    m.artifacts[0xA7] = MakeItem(80);
    return m;
}
} // namespace samples
