// The deed event entry: where an event is handled, and what each type feeds.
#include "profile/CBadassManager.h"
#include "profile/deeds/DeedUnits.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/ProfileMessageRecords.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "units/components/CComponent_Caster.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/traps/CTrap.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"

#include <algorithm>

namespace
{
using Key = CBadassManager::SBadassKey;

// The three quality values are compared with the fighter's quality in HandleKill: 5 counts under
// {2, 0}, while 3 and 4 share the counter {41, 0}.
constexpr int32_t kQualityChampion = 3;
constexpr int32_t kQualityElite = 4;
constexpr int32_t kQualityBoss = 5;
constexpr int32_t kArtifactPotion = 7;
constexpr int32_t kArtifactConsumable = 8;
// A potion subtype. Potions of any other subtype are counted under {20, 3}, so a new kind of
// potion would land there too.
constexpr int32_t kHealthPotion = 22;
constexpr int32_t kSoldierFlagCharge = 2;
constexpr int32_t kDifficultyCasual = 0;
constexpr int32_t kDifficultyHeroic = 3;
// Walked distance is gathered until it fills a whole step of this size; smaller rests are carried
// over in WalkedRemainder.
constexpr uint32_t kWalkStep = 1000;
constexpr int32_t kWalkNotice = 7;
constexpr int32_t kSkillCategoryAura = 4;
constexpr int32_t kSkillCategoryBuff = 5;

// The fixed names the table compares with, hashed once.
struct SFixedNames
{
    // Most of these hashes are compared with HashNameLower of a unit, skill or quest name, so
    // names used that way have to be written in lowercase here.
    uint32_t chicken = HashName(u"chicken");
    // The same five items have their own statistics under type 10. The array is walked to count
    // how many different ones have been found, so its order has no effect.
    uint32_t riddleItems[5] = {HashName(u"life_amulet"), HashName(u"ring_of_fire"), HashName(u"Fifth_element"),
                               HashName(u"Duskdale_Amulet"), HashName(u"galaxis_utikalauz")};
    uint32_t berserker = HashName(u"berserker");
    uint32_t wormBoss = HashName(u"worm_boss");
    uint32_t radid = HashName(u"radid");
    uint32_t automaton = HashName(u"the_doomsday_automaton");
    uint32_t bloodrabbit = HashName(u"bloodrabbit");
    // Compared with the id in the item's properties and not with a lowercased name, which is why
    // this one keeps its capitals.
    uint32_t bunnySlayer = HashName(u"BunnySlayer");
    uint32_t tankenstein = HashName(u"tankenstein");
    uint32_t battlefield = HashName(u"ch1_battlefield");
    // "ch1_battlefield" also stands alone above, because that quest feeds a second deed with a
    // condition of its own.
    uint32_t faluQuests[5] = {HashName(u"ch1_speakwiththegypsies"), HashName(u"ch1_inkinthewell"),
                              HashName(u"ch1_battlefield"), HashName(u"ch1_rusalkaambush"),
                              HashName(u"ch1_dreadknecht_camp")};
    uint32_t lairQuests[5] = {HashName(u"ch2_enemy_in_tunnels"), HashName(u"ch2_the_assistant"),
                              HashName(u"ch2_witch_ritual"), HashName(u"ch2_swamp_flowers"),
                              HashName(u"ch3_the_hunted_werewolf")};
    uint32_t weaponShipment = HashName(u"ch2_the_weapon_shipment");
    uint32_t orichalcumShipment = HashName(u"ch3_the_orichalcum_shipment");
    uint32_t lairGenerator = HashName(u"ch2_start_the_lair_generator");
    uint32_t falankKaja = HashName(u"falank_kaja");
    uint32_t rituals[3] = {HashName(u"videv_ritual_1"), HashName(u"videv_ritual_2"), HashName(u"videv_ritual_3")};
    uint32_t rireveziz = HashName(u"Rireveziz_notes");
    uint32_t lightning = HashName(u"lightning");
    uint32_t lightningStrike = HashName(u"lightningstrike");
    uint32_t fireball = HashName(u"fireball");
    uint32_t firering = HashName(u"firering");
    uint32_t iceshot = HashName(u"iceshot");
    uint32_t iceblast = HashName(u"iceblast");
};

const SFixedNames& Names()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. C++ makes the initialization of a local static happen once even if several threads
    // arrive together.
    static const SFixedNames names;
    return names;
}

template <size_t N> bool IsAmong(uint32_t hash, const uint32_t (&list)[N])
{
    return std::find(std::begin(list), std::end(list), hash) != std::end(list);
}

CEntityManager* Entities()
{
    // Can be null, so callers test the result before using it.
    return CMainCore::FindEntityManager();
}

bool IsCompanion(CSoldier& unit)
{
    const CUnitProperties* type = unit.GetUnitProperties();
    // A unit without properties counts as no companion, which puts it on the hero's side wherever
    // this test picks between two counters.
    return type != nullptr && type->iscompanion;
}

// A player character that fights from afar: a soldier with a shooting range,
// or a hero whose first weapon set is not the one in use.
bool IsRangedAttacker(CSoldier& unit)
{
    // The hero lookup goes first because for a hero the weapon set in use decides, not the
    // shooting range. The entity manager is tested beforehand, and without it the unit is judged
    // by range alone.
    if (CHero* hero = Entities() != nullptr ? Entities()->GetHero(unit.id) : nullptr)
        return hero->IsUsingSecondWeaponSet();
    return unit.GetShootingRange() > 0.0f;
}

const CComponent_Caster* CasterOf(CSoldier* unit)
{
    // Accepts null and passes on a missing component as null, so callers need one check for both.
    // The cast relies on COMPONENT_CASTER naming a component of exactly this class.
    return unit != nullptr ? static_cast<const CComponent_Caster*>(unit->GetComponent(COMPONENT_CASTER)) : nullptr;
}

// The level of the caster's spell of the named skill; -1 without one.
int32_t SpellLevel(const CComponent_Caster& caster, uint32_t skillHash)
{
    // Stops at the first spell whose skill matches. The learned flag isn't looked at, so the
    // caller gets the level of an unlearned spell as well.
    for (C2Spell* spell : caster.GetSpells())
    {
        const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
        if (skill != nullptr && HashNameLower(UnitsOf(skill->name)) == skillHash)
            return spell->GetLevel();
    }
    // Below any level the callers ask for, so a missing spell fails a test such as ">= 4" without
    // a separate check.
    return -1;
}

// Reduces a path to the bare file name: "maps\terep_falu.map" gives "terep_falu". A name without
// folder or extension comes back unchanged.
C2String MapBaseName(const C2String& path)
{
    std::u16string_view units = ViewOf(path);
    // Accepts both separators and takes the last one, so mixed paths work too.
    const size_t slash = units.find_last_of(u"\\/");
    if (slash != std::u16string_view::npos)
        units.remove_prefix(slash + 1);
    // Searched after the folders are cut off, so a dot in a folder name can't shorten the result.
    // Just the last extension goes: "a.b.map" becomes "a.b".
    const size_t dot = units.find_last_of(u'.');
    if (dot != std::u16string_view::npos)
        units = units.substr(0, dot);
    // A view into the path isn't null-terminated at the cut, so the part is copied into a string
    // that can supply a terminated pointer.
    return C2String(std::u16string(units).c_str());
}

// Marksman: a base dexterity of 50 and 30 mastery points in skill category 2,
// counted on the raw levels of the hero's skill tree.
void FeedMarksman(CBadassManager& deeds, CHero& hero)
{
    // Both HandleAttributes and HandleSkills call this, since either half of the condition may be
    // the last to be met.
    constexpr int32_t kMarksmanCategory = 2;
    if (hero.GetDexterity(true) >= 50 && hero.GetCategorySkillLevelSum(kMarksmanCategory, true) >= 30)
        deeds.AddProgress({30, 0}, 1);
}
} // namespace

// Decides first whose event it is, then updates the counters. What parameter means depends on the
// type: a unit or item id, a hash, a set of bits or a kind of damage. count is an amount for some
// types and a new highest value for others.
void CBadassManager::OnBadassEvent(uint32_t unitId, int32_t type, int32_t parameter, int32_t count)
{
    CClientGameControl* control = CMainCore::FindGameControl();
    CRealmControl* realm = control != nullptr ? control->GetLocalRealm() : nullptr;
    const bool forwarded = IsForwardedEventType(type);
    if (unitId != 0)
    {
        // An event about another player's unit belongs to that player's machine.
        const uint32_t user = control != nullptr ? control->FindUserIdByHero(unitId) : 0;
        // A result of 0 means that no user owns the unit as a hero, for example a monster. Such
        // events are handled here, as are those about the player's own hero.
        if (user != 0 && user != control->GetOwnUserId())
        {
            // An event of a type that isn't forwarded is dropped for a foreign unit; the return
            // below applies in both cases, so it doesn't count for the local player.
            if (forwarded && realm != nullptr)
            {
                // The type is squeezed into one byte for the message, so event types have to stay
                // below 256.
                const auto record = SGCM_BadassEvent{static_cast<uint8_t>(type), parameter, count}.ToRecord();
                realm->SendToUser(user, record.Data(), record.Size(), true, false, 0);
            }
            return;
        }
    }
    else if (forwarded && realm != nullptr)
    {
        // Unit 0 means the event concerns everybody. It is sent to the other users and, unlike the
        // case above, goes on to be counted on this machine as well.
        const auto record = SGCM_BadassEvent{static_cast<uint8_t>(type), parameter, count}.ToRecord();
        realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, 4, 0);
    }

    const SFixedNames& names = Names();
    CCharacterProfile* profile = CMainCore::FindProfile();
    CEntityManager* entities = Entities();
    // Keeps the bits of parameter and reads them as unsigned, the form in which ids, hashes and
    // key indices are used below.
    const uint32_t index = static_cast<uint32_t>(parameter);
    switch (type)
    {
    case 0:
        HandleKill(parameter, count);
        break;
    case 1:
    {
        CCritter* critter = entities != nullptr ? entities->GetCritter(index) : nullptr;
        const CUnitProperties* critterType = critter != nullptr ? critter->GetUnitProperties() : nullptr;
        if (critterType == nullptr || HashNameLower(UnitsOf(critterType->name)) != names.chicken)
            break;
        CSoldier* killer = entities->GetSoldier(critter->GetKillerId());
        // {52, 0} asks for a hero killer who isn't using the second weapon set, while the counters
        // below take chickens from any killer as long as the map fits.
        if (killer != nullptr && killer->IsHero() && !IsRangedAttacker(*killer))
            AddProgress({52, 0}, 1);
        if (profile != nullptr && MapBaseName(profile->GetCurrentMapPath()).EqualsNoCase(u"terep_falu"))
        {
            AddProgress({53, 0}, 1);
            // Copies the running statistic into the deed of the same type. With 6 chickens counted
            // before, this kill makes {53, 0} 7 and lifts {53, 1} to its threshold of 7.
            RaiseProgressTo({53, 1}, GetProgress({53, 0}));
        }
        break;
    }
    case 2:
    {
        CArtifact* artifact = entities != nullptr ? entities->GetArtifact(index) : nullptr;
        CHero* owner = artifact != nullptr ? artifact->GetOwnerHero() : nullptr;
        if (owner == nullptr)
            break;
        if (artifact->GetType() == kArtifactPotion && !IsCompanion(*owner))
        {
            // One potion feeds three counters. A health potion with count 1 adds 1 to {20, 0},
            // {20, 1} and {20, 2}; the perk "drinker" reads {20, 1}, and the statistics read the
            // split by subtype.
            AddProgress({20, 0}, count);
            AddProgress({20, 1}, count);
            AddProgress({20, artifact->GetSubType() == kHealthPotion ? 2u : 3u}, count);
        }
        else if (artifact->GetType() == kArtifactConsumable)
        {
            // Counted anew from the items in effect at this moment, so eggs whose effect has ended
            // don't add up over time. The match is on part of the name and respects case.
            int32_t eggs = 0;
            for (const CArtifact* item : owner->GetConsumedItems())
            {
                const SArtifactProperties* properties = item != nullptr ? item->GetProperties() : nullptr;
                if (properties != nullptr && ViewOf(properties->name).find(u"Superegg") != std::u16string_view::npos)
                    ++eggs;
            }
            if (FindDeed({48, 0}) != nullptr)
                RaiseProgressTo({48, 0}, eggs);
        }
        else
        {
            // The slots walked are the wearer's: a companion's items name its owner hero.
            HandleFullEquipment(*artifact, artifact->wearer != nullptr ? *artifact->wearer : *owner);
        }
        break;
    }
    case 3:
        AddProgress({18, 0}, count);
        if (count < 0)
            AddProgress({40, 0}, count);
        break;
    case 4:
        AddProgress({11, 0}, count);
        break;
    case 5:
    {
        CArtifact* artifact = entities != nullptr ? entities->GetArtifact(index) : nullptr;
        if (artifact == nullptr)
            break;
        const SArtifactProperties* properties = artifact->GetProperties();
        // Items are counted by the id of their properties. An artifact without properties goes
        // under index 0.
        AddProgress({10, properties != nullptr ? properties->id : 0u}, 1);
        int32_t found = 0;
        // Counts different items, not pieces: two rings of fire and one life amulet make 2. It
        // runs after the new item was added above, so the current find is included.
        for (uint32_t item : names.riddleItems)
            found += GetProgress({10, item}) > 0 ? 1 : 0;
        RaiseProgressTo({78, 0}, found);
        break;
    }
    case 6:
        AddProgress({14, 0}, count);
        break;
    case 7:
        AddProgress({19, 0}, 1);
        break;
    case 8:
        AddProgress({49, index}, 1);
        break;
    case 9:
        // Type 15 keeps a sum per index while {46, 1} keeps the largest single value. Hits of 30,
        // 80 and 50 with one index leave a sum of 160 and a maximum of 80.
        AddProgress({15, index}, count);
        RaiseProgressTo({46, 1}, count);
        break;
    case 10:
        AddProgress({16, index}, count);
        RaiseProgressTo({46, 1}, count);
        break;
    case 13:
        AddProgress({12, 0}, count);
        AddProgress({13, 0}, count);
        // The parameter is a set of bits, and each bit has its own pair of counters beside the
        // total. A value of 3 with count 1 adds 1 to all six.
        if ((parameter & 1) != 0)
        {
            AddProgress({12, 1}, count);
            AddProgress({13, 1}, count);
        }
        if ((parameter & 2) != 0)
        {
            AddProgress({12, 2}, count);
            AddProgress({13, 2}, count);
        }
        break;
    case 14:
        HandleWalking(parameter, count);
        break;
    case 15:
    {
        CHero* hero = entities != nullptr ? entities->GetHero(index) : nullptr;
        if (hero == nullptr)
            break;
        const bool companion = IsCompanion(*hero);
        // Index 0 follows the hero and 1 the companion, so the two levels don't mix.
        const Key levelKey{23, companion ? 1u : 0u};
        // Adds just the levels not yet counted: at level 15 with progress 12 the gain is 3. The
        // subtraction runs in 64 bits so that it can't overflow, and a level at or below the
        // recorded one changes nothing.
        const int64_t gained = static_cast<int64_t>(hero->GetLevel()) - GetProgress(levelKey);
        if (gained > 0)
            AddProgress(levelKey, static_cast<int32_t>(std::min<int64_t>(gained, INT32_MAX)));
        if (companion)
            break;
        const bool berserker = profile != nullptr && !profile->GetDeedRewardList(names.berserker).IsEmpty();
        // {36, 0} is set at level 10 or higher while the profile holds rewards of "berserker". The
        // inner test keeps a later level from adding a second point.
        if (hero->GetLevel() >= 10 && berserker)
        {
            if (GetProgress({36, 0}) < 1)
                AddProgress({36, 0}, 1);
        }
        else
        {
            // Below level 10, or without that perk, the progress is put back to 0, so it must be
            // earned again.
            SetProgress({36, 0}, 0);
        }
        break;
    }
    case 16:
        HandleAttributes();
        break;
    case 17:
        HandleSkills();
        break;
    case 19:
        RaiseProgressTo({25, 0}, count);
        break;
    case 20:
        AddProgress({24, 0}, 1);
        break;
    case 21:
        AddProgress({45, 0}, 1);
        AddProgress({21, 0}, count);
        break;
    case 22:
        AddProgress({26, 0}, count);
        break;
    case 23:
        AddProgress({27, 0}, count);
        break;
    case 24:
    {
        const CComponent_Caster* caster = CasterOf(DeedLocalHero());
        if (caster == nullptr)
            break;
        int32_t buffs = 0;
        for (C2Spell* spell : caster->GetSpells())
        {
            // An unlearned spell is treated like a missing skill and gets category -1, which
            // matches neither of the two categories.
            const C2Skill* skill = spell != nullptr && spell->learned ? spell->GetSkill() : nullptr;
            const int32_t category = skill != nullptr ? static_cast<int32_t>(skill->category) : -1;
            buffs += category == kSkillCategoryAura || category == kSkillCategoryBuff ? 1 : 0;
        }
        RaiseProgressTo({28, 0}, buffs);
        break;
    }
    case 25:
        AddProgress({29, 0}, count);
        break;
    case 26:
        // Negative amounts are ignored, so spending reported through this type doesn't lower the
        // total.
        if (count > 0)
            AddProgress({40, 0}, count);
        break;
    case 27:
    {
        CHero* hero = entities != nullptr ? entities->GetHero(index) : nullptr;
        if (hero != nullptr)
            AddProgress({42, IsCompanion(*hero) ? 1u : 0u}, count);
        break;
    }
    case 28:
        HandleQuest(parameter);
        break;
    case 29:
    case 30:
        RaiseProgressTo({46, 0}, count);
        break;
    case 31:
        AddProgress({44, 0}, count);
        break;
    case 32:
    {
        CSoldier* soldier = entities != nullptr ? entities->GetSoldier(index) : nullptr;
        CHero* hero = soldier != nullptr ? entities->GetHero(soldier->id) : nullptr;
        if (soldier == nullptr)
            break;
        // A soldier that is no hero has no critical hit chance of its own.
        RaiseProgressTo({50, IsCompanion(*soldier) ? 1u : 0u}, hero != nullptr ? hero->GetCritChance() : 0);
        break;
    }
    case 33:
        RaiseProgressTo({54, 0}, count);
        break;
    case 34:
    {
        CSoldier* target = entities != nullptr ? entities->GetSoldier(index) : nullptr;
        if (target == nullptr || !target->HasSoldierFlag(static_cast<ESOLDIERFLAG>(kSoldierFlagCharge)))
            break;
        CHero* killer = entities->GetHero(static_cast<uint32_t>(target->GetLastAttackerId()));
        // A hero using the second weapon set feeds {55, 1} and any other hero feeds {55, 0}. These
        // are two separate deeds, and one kill counts for just one of them.
        if (killer != nullptr)
            AddProgress({55, IsRangedAttacker(*killer) ? 1u : 0u}, 1);
        break;
    }
    case 35:
        AddProgress({56, 0}, 1);
        break;
    case 36:
        AddProgress({61, 0}, 1);
        break;
    case 37:
        // One event feeds both records, {79, 0} and {86, 0}, each with its own skill rewards.
        AddProgress({79, 0}, 1);
        AddProgress({86, 0}, 1);
        break;
    case 38:
    {
        const C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
        if (state == nullptr)
            break;
        const A2Array<C2String>& maps = state->visitedMaps;
        // The list length is used as progress, so calling this again for a map already in the list
        // has no effect.
        RaiseProgressTo({63, 0}, maps.GetCount());
        int32_t inkMaps = 0;
        // The path is lowercased before the lookup, so the entries of InkMaps have to be in
        // lowercase to match.
        for (const C2String& map : maps)
            inkMaps += InkMaps.Contains(map.ToLower()) ? 1 : 0;
        RaiseProgressTo({63, 1}, inkMaps);
        // Asks for exactly two maps, so a longer list no longer feeds {68, 0}.
        if (maps.GetCount() == 2)
            AddProgress({68, 0}, 1);
        break;
    }
    case 39:
        AddProgress({62, 0}, 1);
        break;
    case 40:
    {
        if (entities == nullptr)
            break;
        // Works on a copy of the map and reads both figures from it, so they describe the same
        // moment.
        const A2Map<uint32_t, CTrap*> traps = entities->GetTraps();
        A2Array<uint32_t> kinds;
        for (const auto& entry : traps)
        {
            const uint32_t kind = entry.second != nullptr ? entry.second->GetTrapTypeId() : 0;
            // Collects each kind once. Three traps of kinds 5, 5 and 9 raise {74, 0} to 3 and {75,
            // 0} to 2.
            if (!kinds.Contains(kind))
                kinds.Add(kind);
        }
        RaiseProgressTo({74, 0}, traps.GetCount());
        RaiseProgressTo({75, 0}, kinds.GetCount());
        break;
    }
    case 41:
        AddProgress({58, 0}, 1);
        break;
    case 42:
        HandleStoryData(parameter);
        break;
    case 43:
        // {84, 0} moves by count while the upgrade itself rises by one level. The index is the row
        // in kDefUpgrades: parameter 3 raises "upgrade_fire_damage".
        AddProgress({84, 0}, count);
        AddProgress({85, index}, 1);
        break;
    // Types 11, 12 and 18 have no case and change no counter here, though the forwarding above
    // doesn't depend on this switch.
    default:
        break;
    }
}

// Feeds the general counters first and then the deeds tied to single units. Those later checks
// read counters from earlier events to see whether the player did without some help, so the kill
// must be handled after those events.
void CBadassManager::HandleKill(int32_t soldierId, int32_t count)
{
    CEntityManager* entities = Entities();
    CSoldier* soldier = entities != nullptr ? entities->GetSoldier(static_cast<uint32_t>(soldierId)) : nullptr;
    const CUnitProperties* unit = soldier != nullptr ? soldier->GetUnitProperties() : nullptr;
    const CSoldierProperties* fighter = soldier != nullptr ? soldier->GetSoldierProperties() : nullptr;
    // Both property sets are needed below. If either is missing the kill isn't counted at all,
    // which avoids counters that are half updated.
    if (unit == nullptr || fighter == nullptr)
        return;
    const SFixedNames& names = Names();
    const uint32_t typeHash = HashNameLower(UnitsOf(unit->name));
    AddProgress({1, 0}, count);
    AddProgress({1, 1}, count);
    AddProgress({3, typeHash}, count);
    // The value is used whole as the index, while the deeds of type 4 ask for 1, 2, 4 and so on up
    // to 64. A unit with 3 would count under {4, 3}, not under 1 and 2.
    AddProgress({4, static_cast<uint32_t>(fighter->szarmazas)}, count);

    const int32_t quality = static_cast<int32_t>(fighter->quality);
    const uint32_t killerId = static_cast<uint32_t>(soldier->GetLastAttackerId());
    if (quality == kQualityBoss)
    {
        AddProgress({2, 0}, count);
        CHero* hero = DeedLocalHero();
        CHero* companion = hero != nullptr ? hero->GetCompanion() : nullptr;
        // Compares the last attacker with the local hero's companion, so a boss killed by another
        // player's companion doesn't feed {72, 0} here.
        if (companion != nullptr && companion->id == killerId)
            AddProgress({72, 0}, 1);
    }
    else if (quality == kQualityElite || quality == kQualityChampion)
    {
        AddProgress({41, 0}, count);
    }
    // These points are the progress of "scenario_level", whose first level starts at 2001 and
    // whose rewards are upgrade points.
    AddProgress({83, 0}, fighter->scenarioxp);

    // {47, 0} holds the hash of a unit type instead of a count, which is why it is written with
    // SetProgress. The cast restores the unsigned hash from the stored number, and 0 means that no
    // unit has been recorded.
    const uint32_t strongest = static_cast<uint32_t>(GetProgress({47, 0}));
    const CSoldierPropertiesMap* types = entities->GetSoldierProperties();
    const CUnitSoldierHeroProperties* known = types != nullptr && strongest != 0 ? types->Find(strongest) : nullptr;
    // The new unit takes the place when nothing is recorded, when the recorded type can't be
    // found, or when it was worth less experience. With equal experience the earlier unit stays.
    if (strongest == 0 || known == nullptr || known->soldier == nullptr || known->soldier->xpvalue < fighter->xpvalue)
        SetProgress({47, 0}, static_cast<int32_t>(typeHash));

    if (typeHash == names.wormBoss)
    {
        // {61, 0} counts event type 36. A single such event before the kill is enough to withhold
        // this deed.
        if (GetProgress({61, 0}) < 1)
            AddProgress({64, 0}, 1);
    }
    else if (typeHash == names.radid)
    {
        if (GetProgress({62, 0}) < 1)
            AddProgress({65, 0}, 1);
    }
    else if (typeHash == names.automaton)
    {
        const CCharacterProfile* profile = CMainCore::FindProfile();
        const C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
        if (state != nullptr && state->hardcore)
        {
            // The three endings build on each other: a hardcore win on difficulty 3 feeds all of
            // them, one on difficulty 0 feeds just this first.
            AddProgress({67, 0}, 1);
            if (state->difficulty != kDifficultyCasual)
                AddProgress({67, 1}, 1);
            if (state->difficulty == kDifficultyHeroic)
                AddProgress({67, 2}, 1);
        }
        // {4, 128} is filled by this same method when units of origin 128 die, so the deed
        // requires that none of them was killed before.
        if (GetProgress({4, 128}) < 1)
            AddProgress({66, 0}, 1);
        if (GetProgress({76, 0}) < 1)
            AddProgress({77, 0}, 1);
    }
    else if (typeHash == names.bloodrabbit)
    {
        CHero* killer = entities->GetHero(killerId);
        // Looks at the weapon held now, in slot 0, as the kill itself doesn't say which weapon was
        // used.
        const CArtifact* weapon = killer != nullptr ? killer->GetEquippedItem(0, false) : nullptr;
        const SArtifactProperties* properties = weapon != nullptr ? weapon->GetProperties() : nullptr;
        if (properties != nullptr && properties->id == names.bunnySlayer && killer->IsHero() &&
            !IsRangedAttacker(*killer))
            AddProgress({73, 0}, 1);
    }
    // Stands outside the chain above because it goes by the model hash and not by the unit's type.
    // It also runs after the automaton check, which reads {76, 0} as it was before this kill.
    if (unit->forcemodeltypehash == names.tankenstein)
        AddProgress({76, 0}, 1);
}

// Checks whether the wearer's whole equipment is of one rarity. The artifact that set off the
// event isn't needed, since all slots are read anew.
void CBadassManager::HandleFullEquipment(CArtifact&, CHero& wearer)
{
    static constexpr int32_t kCompanionSlots[] = {0, 1, 3, 4, 10, 11};
    static constexpr int32_t kHeroSlots[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const bool companion = IsCompanion(wearer);
    const int32_t* slots = companion ? kCompanionSlots : kHeroSlots;
    // Has to match the lengths of the two arrays above; a larger number would read past the end.
    const int32_t slotCount = companion ? 6 : 12;
    // Whether every item so far is magic, rare, epic, set.
    bool all[4] = {true, true, true, true};
    for (int32_t i = 0; i < slotCount; ++i)
    {
        const CArtifact* item = wearer.GetEquippedItem(slots[i], false);
        // An empty slot means the set isn't complete, so nothing is counted.
        if (item == nullptr)
            return;
        // Each item clears the flags of the rarities it doesn't have. For 2, 2, 3 the first item
        // leaves just all[1], and the third clears that too, so the method ends there. Rarity 0
        // clears all four at once.
        for (int32_t r = 0; r < 4; ++r)
            all[r] = all[r] && item->GetRarity() == r + 1;
        if (!all[0] && !all[1] && !all[2] && !all[3])
            return;
    }
    // A companion in rarity 2, 3 or 4 feeds the perk "connoisseur" and stops here. One in rarity 1
    // goes on to the loop below and counts under {9, 1}.
    if (companion && (all[1] || all[2] || all[3]))
    {
        AddProgress({37, 0}, 1);
        return;
    }
    // An item has one rarity, so after at least one item no more than one flag can still be set,
    // and the order of this search doesn't matter.
    for (uint32_t r = 0; r < 4; ++r)
    {
        if (all[r])
        {
            AddProgress({9, r + 1}, 1);
            return;
        }
    }
}

void CBadassManager::HandleWalking(int32_t heroId, int32_t count)
{
    // Adds the new distance to what was left last time. A remainder of 400 and a count of 1700
    // make 2100: two steps are counted and 100 is kept. The sum is unsigned, so count must not be
    // negative.
    const uint32_t total = WalkedRemainder + static_cast<uint32_t>(count);
    WalkedRemainder = total % kWalkStep;
    const int32_t steps = static_cast<int32_t>(total / kWalkStep);
    // The remainder is already stored by now, so leaving early on a short walk loses no distance.
    if (steps <= 0)
        return;
    AddProgress({8, 0}, steps);
    CEntityManager* entities = Entities();
    // The items are told about whole steps, not about each small movement. The progress above is
    // counted even when the hero can't be found.
    if (CHero* hero = entities != nullptr ? entities->GetHero(static_cast<uint32_t>(heroId)) : nullptr)
        hero->UpdateEquippedItems(kWalkNotice, steps);
}

void CBadassManager::HandleAttributes()
{
    CHero* hero = DeedLocalHero();
    if (hero == nullptr)
        return;
    const int32_t body = hero->GetBody(true);
    const int32_t dexterity = hero->GetDexterity(true);
    const int32_t willpower = hero->GetWillpower(true);
    const int32_t luck = hero->GetLuck(true);
    // The index is a set of bits: 1 body, 2 dexterity, 4 willpower, 8 luck. A pair uses both bits
    // and the lower value, so body 60 and dexterity 45 give 45 for {22, 3}, past its first
    // threshold of 25 but short of 50.
    const std::pair<uint32_t, int32_t> attributes[] = {
        {1, body},
        {2, dexterity},
        {4, willpower},
        {8, luck},
        {3, std::min(body, dexterity)},
        {5, std::min(body, willpower)},
        {6, std::min(dexterity, willpower)},
    };
    for (const auto& [index, value] : attributes)
    {
        // Adding the difference makes the progress equal to the current value. The difference may
        // be negative, so progress also follows an attribute that went down.
        const int64_t gained = static_cast<int64_t>(value) - GetProgress({22, index});
        AddProgress({22, index}, static_cast<int32_t>(std::clamp<int64_t>(gained, INT32_MIN, INT32_MAX)));
    }
    FeedMarksman(*this, *hero);
}

void CBadassManager::HandleSkills()
{
    CHero* hero = DeedLocalHero();
    const CComponent_Caster* caster = CasterOf(hero);
    if (caster == nullptr)
        return;
    if (caster->GetSpells().IsEmpty())
    {
        AddProgress({51, 0}, 1);
    }
    else
    {
        // Counted over learned spells. A spell of level 7 raises both numbers, so four of them
        // satisfy the checks for {31, 0} and {32, 0} together.
        int32_t atFour = 0;
        int32_t atSeven = 0;
        bool allLearned = true;
        for (C2Spell* spell : caster->GetSpells())
        {
            if (spell == nullptr)
                continue;
            if (spell->learned)
            {
                const int32_t level = spell->GetLevel();
                atFour += level >= 4 ? 1 : 0;
                atSeven += level >= 7 ? 1 : 0;
            }
            else
            {
                const C2Skill* skill = spell->GetSkill();
                // An unlearned spell spoils the full set unless its skill has masteryOf filled in;
                // such skills are not required.
                if (skill == nullptr || skill->masteryOf.GetLength() == 0)
                    allLearned = false;
            }
        }
        if (atFour >= 4)
            AddProgress({31, 0}, 1);
        if (atSeven >= 4)
            AddProgress({32, 0}, 1);
        if (allLearned)
            AddProgress({51, 0}, 1);
    }
    const SFixedNames& names = Names();
    // Both spells of a pair must reach the level. The lightning pair needs 6, the fire and ice
    // pairs below need 4.
    if (SpellLevel(*caster, names.lightning) >= 6 && SpellLevel(*caster, names.lightningStrike) >= 6)
        AddProgress({33, 0}, 1);
    if (SpellLevel(*caster, names.fireball) >= 4 && SpellLevel(*caster, names.firering) >= 4)
        AddProgress({34, 0}, 1);
    if (SpellLevel(*caster, names.iceshot) >= 4 && SpellLevel(*caster, names.iceblast) >= 4)
        AddProgress({35, 0}, 1);
    FeedMarksman(*this, *hero);
}

void CBadassManager::HandleQuest(int32_t questHash)
{
    const CCharacterProfile* profile = CMainCore::FindProfile();
    const CQuest* quest = profile != nullptr && profile->QuestManager != nullptr
                              ? profile->QuestManager->FindQuest(static_cast<uint32_t>(questHash))
                              : nullptr;
    if (quest == nullptr)
        return;
    // The quest's state is the index, so each state has a counter of its own;
    // "stat_quests_completed" reads the one for state 2.
    AddProgress({43, static_cast<uint32_t>(quest->GetState())}, 1);
    const SFixedNames& names = Names();
    const uint32_t hash = HashNameLower(UnitsOf(quest->GetId()));
    // {56, 0} counts event type 35, and one such event before this point is enough to withhold
    // {57, 0}. The same quest is also in faluQuests and counts there regardless.
    if (hash == names.battlefield && GetProgress({56, 0}) < 1)
        AddProgress({57, 0}, 1);
    if (IsAmong(hash, names.faluQuests))
    {
        AddProgress({59, 0}, 1);
        // Keeps the deed level with the statistic just increased, so the fifth counted quest
        // brings {59, 1} to its threshold of 5.
        RaiseProgressTo({59, 1}, GetProgress({59, 0}));
    }
    if (IsAmong(hash, names.lairQuests))
    {
        AddProgress({60, 0}, 1);
        RaiseProgressTo({60, 1}, GetProgress({60, 0}));
    }
    if (hash == names.weaponShipment)
        AddProgress({69, 0}, 1);
    else if (hash == names.orichalcumShipment)
        AddProgress({70, 0}, 1);
    else if (hash == names.lairGenerator)
        AddProgress({71, 0}, 1);
}

void CBadassManager::HandleStoryData(int32_t nameHash)
{
    const SFixedNames& names = Names();
    const uint32_t hash = static_cast<uint32_t>(nameHash);
    if (hash == names.falankKaja)
    {
        // No check for an earlier entry here: each one adds a point, and the record has seven
        // levels to fill.
        AddProgress({80, 0}, 1);
        return;
    }
    for (uint32_t ritual = 0; ritual < 3; ++ritual)
    {
        if (hash != names.rituals[ritual])
            continue;
        // Only the first of the three rituals counts.
        if (GetProgress({81, 0}) >= 1)
            return;
        AddProgress({81, 0}, 1);
        // Index 0 is taken by the shared record, so the rituals are shifted by one:
        // "videv_ritual_2" is entry 1 in the array and feeds {81, 2}, which gives 40 hitpoints and
        // takes 15 mana.
        AddProgress({81, ritual + 1}, 1);
        return;
    }
    if (hash == names.rireveziz)
        AddProgress({82, 0}, 1);
}
