// The map's random encounters, chosen and placed by the realm master while
// a level loads. The units reach the other users through the replication.
#include "gamecontrol/CRealmControl.h"

#include "ai/CAISquad.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/registries/CRandomEncounterMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "units/components/CComponent_Caster.h"
#include "units/components/CComponent_Loot.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"

#include <cmath>

namespace
{
// As a map's maximum it means all listed encounters; as its minimum it means no draw, just the
// maximum.
constexpr int32_t kEncounterCountNotGiven = -1;
// Units of one encounter stand in rows of this many, this far apart.
constexpr int32_t kEncounterRowLength = 3;
constexpr float kEncounterSpacing = 20.0f;

int32_t QualityOf(CEntityManager& entities, uint32_t unitType)
{
    // A type without properties, or without a soldier part, gives -1.
    CUnitSoldierHeroProperties* set = entities.GetUnitProperties(unitType);
    return set != nullptr && set->soldier != nullptr ? static_cast<int32_t>(set->soldier->quality) : -1;
}

// Takes out one occurrence only, and does nothing when the value is absent.
void RemoveFirst(A2Array<uint32_t>& list, uint32_t value)
{
    const int32_t at = list.Find(value);
    if (at >= 0)
        list.RemoveAt(at);
}

// How many abilities the encounter draws (the last unit entry of a rank
// that has them decides) and whether an elite leads it.
int32_t AbilityCount(CEntityManager& entities, const CRandomEncounter& encounter, bool bonus, bool& led)
{
    // The count is overwritten, not summed, and entries of other qualities leave it alone. With an
    // elite base of 2 and a bonus of 1, a last matching minion entry gives 3 with the bonus and 2
    // without. The led flag, once set, stays set.
    int32_t count = 0;
    led = false;
    for (const CRandomEncounter::SSoldier& entry : encounter.soldiers)
    {
        const int32_t quality = QualityOf(entities, entry.unitType);
        if (quality == SOLDIER_QUALITY_MINION || quality == SOLDIER_QUALITY_ELITE)
            count = C2ConstArray::GetInt(ConstId::SOLDIER_RANDOM_ABILITY_COUNT_ELITE_BASE) +
                    (bonus ? C2ConstArray::GetInt(ConstId::SOLDIER_RANDOM_ABILITY_COUNT_ELITE_BONUS) : 0);
        else if (quality == SOLDIER_QUALITY_CHAMPION)
            count = C2ConstArray::GetInt(ConstId::SOLDIER_RANDOM_ABILITY_COUNT_CHAMPION_BASE) +
                    (bonus ? C2ConstArray::GetInt(ConstId::SOLDIER_RANDOM_ABILITY_COUNT_CHAMPION_BONUS) : 0);
        if (quality == SOLDIER_QUALITY_ELITE)
            led = true;
    }
    return count;
}

// The unit's extra spells, its AI and its loot, as a map unit has them.
void EquipEncounterUnit(CSoldier& unit, int32_t quality, const A2Array<uint32_t>& abilities, uint32_t extraMinions)
{
    if (auto* caster = static_cast<CComponent_Caster*>(unit.GetComponent(COMPONENT_CASTER)))
    {
        const int32_t limit = C2ConstArray::GetInt(ConstId::MAX_SKILL_COUNT_FOR_RANDOM_GROUP);
        const int32_t known = caster->GetSpells().GetCount();
        // The bound counts abilities tried, not added: with a limit of 5 and 3 known spells, the
        // first two are looked at, and one that a minion skips still uses its turn.
        for (int32_t tried = 0; tried < abilities.GetCount() && known + tried < limit; ++tried)
        {
            // A minion never brings more minions.
            if (quality == SOLDIER_QUALITY_MINION && abilities[tried] == extraMinions)
                continue;
            caster->AddSpell(abilities[tried]);
        }
        caster->UpdateSpells();
    }
    // Must stay ahead of the return below, which is only about loot; units without a caster
    // component get here too.
    unit.ResetAI();
    const CSoldierProperties* type = unit.GetSoldierProperties();
    if (type == nullptr || type->loot.IsEmpty())
        return;
    // Each loot list becomes one entry holding the hash of its name; no loot is drawn here.
    A2Array<SLootItem> loot;
    for (const C2String& listName : type->loot)
        loot.Add(SLootItem{LOOT_RANDOM_LIST, static_cast<int32_t>(HashName(listName.GetBuffer())), 0, 0, 0});
    auto* component = static_cast<CComponent_Loot*>(unit.GetComponent(COMPONENT_LOOT));
    // The component is created only for a type that has loot lists.
    if (component == nullptr)
        component = static_cast<CComponent_Loot*>(unit.CreateComponent(COMPONENT_LOOT));
    if (component != nullptr)
        component->SetItems(loot);
}
} // namespace

void CRealmControl::SpawnRandomEncounters()
{
    CMainCore* core = CMainCore::FindInstance();
    CGLBattleCore* battle = core != nullptr ? core->GetBattleCore() : nullptr;
    CEntityManager* entities = core != nullptr ? core->GetEntityManager() : nullptr;
    const C2MapData* map = battle != nullptr ? battle->GetMapDescription() : nullptr;
    CRandomEncounterMap* registry = core != nullptr ? core->GetRandomEncounterMap() : nullptr;
    C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
    CPlayer* local = battle != nullptr ? battle->GetLocalPlayer() : nullptr;
    // The units will belong to the local player's first enemy; without one, nothing is placed.
    CPlayer* owner = local != nullptr && local->GetEnemyCount() > 0 ? local->GetEnemy(0) : nullptr;
    // A non-null map implies that battle and core exist, so the code below uses both without
    // testing them again.
    if (map == nullptr || map->randomencounters.IsEmpty() || registry == nullptr || random == nullptr ||
        entities == nullptr || owner == nullptr)
        return;

    const int32_t listed = map->randomencounters.GetCount();
    // With six listed, a maximum of 4 and a minimum of 2, two or three are placed. Without a
    // maximum and minimum it is all six, and equal bounds are taken as they are, since the range
    // between them would be empty.
    const int32_t most = map->randomencountercountmax == kEncounterCountNotGiven ? listed : map->randomencountercountmax;
    const int32_t least = map->randomencountercountmin;
    // The upper bound is never drawn.
    const int32_t placed = least == kEncounterCountNotGiven || least == most
                               ? most
                               : random->RandIntRange(RG_CAMPAIGN, least, most);

    // A copy, because drawing removes entries and the map's own list must stay whole.
    A2Array<uint32_t> candidates = map->randomencounters;
    // Without an object manager this stays empty, and the loop below never runs.
    A2Array<const C2DummyData*> points;
    if (CGameObjectManager* objects = battle->GetGameObjectManager())
        objects->FindDummies(C2String(u"randomencounter"), points);
    const uint32_t extraMinions = HashName(CRandomEncounterMap::kExtraMinionsAbility);
    const CCharacterProfile* profile = core->GetProfile();
    const C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
    const bool bonus =
        state != nullptr && (state->difficulty == DIFFICULTY_HARD || state->difficulty == DIFFICULTY_HEROIC);

    // The number is an upper limit: four encounters on a map with two points end after two.
    for (int32_t n = 0; n < placed && !candidates.IsEmpty() && !points.IsEmpty(); ++n)
    {
        const int32_t drawn = random->RandInt(RG_CAMPAIGN, candidates.GetCount());
        const uint32_t encounterId = candidates[drawn];
        candidates.RemoveAt(drawn);
        const CRandomEncounter* encounter = registry->FindValue(encounterId);
        // An unknown encounter uses up its turn and its candidate, but no point, since the point
        // is drawn later.
        if (encounter == nullptr)
            continue;
        const int32_t pointAt = random->RandInt(RG_CAMPAIGN, points.GetCount());
        const C2DummyData& point = *points[pointAt];
        // Removing the point keeps two encounters from sharing it. The reference stays valid
        // because it names the dummy itself, not the array's element.
        points.RemoveAt(pointAt);
        CAISquad* squad = entities->CreateSquad();

        bool led = false;
        const int32_t abilityCount = AbilityCount(*entities, *encounter, bonus, led);
        A2Array<uint32_t> pool;
        registry->GetSkillPool(encounterId, pool);
        // Extra minions need an elite to carry the modifier, so an encounter without one cannot
        // draw them.
        if (!led)
            RemoveFirst(pool, extraMinions);
        A2Array<uint32_t> chosen;
        // Draws without putting back, so fewer abilities come out when the pool is smaller than
        // the count: a pool of two yields two even for a count of three.
        for (int32_t i = 0; i < abilityCount && !pool.IsEmpty(); ++i)
        {
            const uint32_t ability = pool[random->RandInt(RG_CAMPAIGN, pool.GetCount())];
            RemoveFirst(pool, ability);
            chosen.Add(ability);
        }
        const bool extra = chosen.Find(extraMinions) >= 0;

        // Runs on across all entries, so units of different types do not stand on the same spot.
        int32_t slot = 0;
        CSoldier* leader = nullptr;
        for (const CRandomEncounter::SSoldier& entry : encounter->soldiers)
        {
            int32_t count = entry.count;
            // A minCount of -1 means a fixed number. Otherwise the upper bound is left out: 2 and
            // 5 give 2, 3 or 4.
            if (entry.minCount != -1)
                count = random->RandIntRange(RG_CAMPAIGN, entry.minCount, entry.count);
            const int32_t quality = QualityOf(*entities, entry.unitType);
            // The leader is set as units are made, so only minion entries listed after the elite
            // are raised.
            if (extra && quality == SOLDIER_QUALITY_MINION && leader != nullptr)
            {
                float raised = static_cast<float>(count);
                // The modifiers change the value in place. A count of 3 raised to 4.5 is rounded
                // to 5.
                leader->ApplyModifiers(PROPERTY_EXTRA_MINIONS, raised);
                count = static_cast<int32_t>(std::lround(raised));
            }
            for (int32_t i = 0; i < count; ++i)
            {
                CSoldier* unit = entities->CreateUnitFromProperties(entry.unitType);
                // A failed creation takes no slot, so the rows keep no gap.
                if (unit == nullptr)
                    continue;
                owner->AddHero(unit);
                // Slot 2 stands 40 along x in the first row; slot 4 is column 1 of row 1, so 20
                // along both axes.
                const D3DXVECTOR3 at(point.position.x + static_cast<float>(slot % kEncounterRowLength) * kEncounterSpacing,
                                     point.position.y + static_cast<float>(slot / kEncounterRowLength) * kEncounterSpacing,
                                     0.0f);
                ++slot;
                unit->PlaceAt(at, D3DXVECTOR3(point.orient.x, point.orient.y, 0.0f));
                // The destination is the unit's own place, so it has nowhere to walk to.
                unit->SetDestination(at);
                // All units of the encounter share the one drawn set of abilities.
                EquipEncounterUnit(*unit, quality, chosen, extraMinions);
                // The squad is optional: without one the unit is still placed and equipped.
                if (squad != nullptr)
                    squad->AddSoldier(unit->id);
                // With several elites, the last one made leads and is asked for the extra minions.
                if (quality == SOLDIER_QUALITY_ELITE)
                    leader = unit;
            }
        }
    }
}
