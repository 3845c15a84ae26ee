// The soldier's statistics read through its modifiers, its health and
// resistance bookkeeping, and its texts.
#include "units/soldier/CSoldier.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/GetText.h"
#include "gamecontrol/LocalRealm.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "ai/CSoldierAIBase.h"
#include "ai/SoldierAIFactory.h"
#include "skills/C2Modifier.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "units/components/CComponent_Caster.h"
#include "units/components/CComponent_Modifier.h"
#include "units/battleworld/CWorld.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/SoldierModifierTable.h"

#include <algorithm>
#include <cstring>

namespace
{
// Types without a property of their own give 0, which GetResistance takes as a sign to apply no
// modifiers. Arcane, for one, ends there, so not even PROPERTY_FULL_RESISTANCE reaches it.
EProperty ResistanceProperty(EDamageType type)
{
    switch (type)
    {
    case DAMAGE_TYPE_PHYSICAL: return PROPERTY_PHYSICAL_RESISTANCE;
    case DAMAGE_TYPE_FIRE: return PROPERTY_FIRE_RESISTANCE;
    case DAMAGE_TYPE_ICE: return PROPERTY_ICE_RESISTANCE;
    case DAMAGE_TYPE_LIGHTNING: return PROPERTY_LIGHTNING_RESISTANCE;
    case DAMAGE_TYPE_POISON: return PROPERTY_POISON_RESISTANCE;
    default: return static_cast<EProperty>(0);
    }
}

// The pattern has to hold exactly one %s, since word is the only argument passed to Format.
C2String FormatKey(const char* pattern, const C2String& word)
{
    C2String out;
    const C2String format(pattern);
    out.Format(format.GetBuffer(), word);
    return out;
}
} // namespace

int32_t CSoldier::GetSpellPower()
{
    int32_t value = soldierProperties != nullptr ? soldierProperties->spellpower : 0;
    ApplyModifiers(PROPERTY_SPELLPOWER, value);
    return value;
}

// Adds up one kind of modifier for a property: the soldier's own list first, then the player's
// total. A raised CSoldierModifierTable answers first where it can; both ways have to give the
// same result, so a change to one needs the same change in the other.
float CSoldier::GetModifierValue(int32_t modifierKind, EProperty property, CIDHolder* other)
{
    float sum = 0.0f;
    // FindValue leaves sum untouched when it answers false, so the walk below still starts from 0.
    if (CSoldierModifierTable::FindValue(this, player, modifierKind, property, sum))
        return sum;
    if (const auto* modifiers = static_cast<const CComponent_Modifier*>(GetComponent(COMPONENT_MODIFIER)))
        sum = SumModifierValues(modifiers->GetModifiers(), modifierKind, property, other);
    if (player != nullptr)
        sum += player->GetModifierValue(modifierKind, property, other);
    return sum;
}

// Does the work of GetModifierValue for kinds 0 to 2 at once. sums is overwritten, not added to,
// so the caller need not clear it.
void CSoldier::GetModifierSums(EProperty property, CIDHolder* other, float sums[3])
{
    if (CSoldierModifierTable::FindSums(this, player, property, sums))
        return;
    sums[0] = sums[1] = sums[2] = 0.0f;
    if (const auto* modifiers = static_cast<const CComponent_Modifier*>(GetComponent(COMPONENT_MODIFIER)))
        SumModifierGroups(modifiers->GetModifiers(), property, other, sums);
    if (player != nullptr)
    {
        // shared goes in unset, so the player's call has to fill all three slots, just as this
        // method does for its own caller.
        float shared[3];
        player->GetModifierSums(property, other, shared);
        for (int32_t kind = 0; kind < 3; ++kind)
            sums[kind] += shared[kind];
    }
}

namespace
{
// Tables are raised on the stack of the thread that reads through them.
thread_local CSoldierModifierTable* t_soldierModifierTable = nullptr;

CWorld* SoldierTableWorld()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetWorld() : nullptr;
}

// Gives a pointer into the component's own list, not a copy; null when there is no owner or it
// carries no modifier component.
const A2Array<C2Modifier>* SoldierTableList(const CComponentOwner* owner)
{
    const auto* modifiers =
        owner != nullptr ? static_cast<const CComponent_Modifier*>(owner->GetComponent(COMPONENT_MODIFIER)) : nullptr;
    return modifiers != nullptr ? &modifiers->GetModifiers() : nullptr;
}
} // namespace

// Raising a table only puts it on top of this thread's stack. The lists are read on demand, when
// Answering finds the table out of date.
CSoldierModifierTable::CSoldierModifierTable(CSoldier& owner) : soldier(&owner), outer(t_soldierModifierTable)
{
    t_soldierModifierTable = this;
}

// Puts the previous table back on top. This holds only if tables go in the reverse order of their
// making and on the same thread, which local variables ensure.
CSoldierModifierTable::~CSoldierModifierTable()
{
    t_soldierModifierTable = outer;
}

// The sums hold as long as no modifier list has changed and the player is the same. The world is
// compared only when there is a player, because Read stores a null world without one.
bool CSoldierModifierTable::IsCurrent(CPlayer* currentPlayer) const
{
    return version == GetModifierListsVersion() && player == currentPlayer &&
           (currentPlayer == nullptr || world == SoldierTableWorld());
}

// Rebuilds the table from the lists of the soldier, the player and the world. Each property ends
// as kNone (no modifier), kHeld (sums are valid) or kConditional (the table cannot answer).
void CSoldierModifierTable::Read(CPlayer* currentPlayer)
{
    version = GetModifierListsVersion();
    player = currentPlayer;
    // The world's list counts only through a player, as the walks read it.
    world = currentPlayer != nullptr ? SoldierTableWorld() : nullptr;
    // Only the states are cleared, which relies on kNone being 0. The entries keep old numbers
    // until a property's first modifier clears its entry below, so an entry may be read only while
    // its state is kHeld.
    std::memset(states, 0, sizeof(states));
    // The order is fixed: Combine reads index 0 as the soldier's share, 1 as the player's and 2 as
    // the world's.
    const A2Array<C2Modifier>* lists[3] = {SoldierTableList(soldier), SoldierTableList(player),
                                           SoldierTableList(world)};
    for (int32_t list = 0; list < 3; ++list)
    {
        if (lists[list] == nullptr)
            continue;
        for (const C2Modifier& modifier : *lists[list])
        {
            // The casts to unsigned turn negative values into very large ones, so the single upper
            // check below also keeps them from indexing the arrays.
            const auto property = static_cast<uint32_t>(modifier.property);
            const auto group = static_cast<uint32_t>(modifier.priorityGroup);
            // Neither is ever asked for through the table: the walks skip them.
            if (property >= static_cast<uint32_t>(PROPERTY_COUNT) || group > 2u)
                continue;
            uint8_t& state = states[property];
            // Once conditional, a property stays so for the rest of the read, whichever list the
            // next modifier comes from.
            if (state == kConditional)
                continue;
            // Whether a condition holds can depend on the other party, which the table is never
            // told. One such modifier therefore sends the whole property back to the walks,
            // including what was already summed for it.
            if (!modifier.conditions.IsEmpty())
            {
                state = kConditional;
                continue;
            }
            if (state == kNone)
            {
                std::memset(&entries[property], 0, sizeof(SEntry));
                state = kHeld;
            }
            // Lists are summed apart. Values 5 and 3 in the soldier's list and 2 in the player's,
            // all of group 1, give sums[0][1] = 8 and sums[1][1] = 2, which Combine turns into 10
            // for kind 1.
            entries[property].sums[list][group] += modifier.value;
        }
    }
}

// Adds the player's and the world's shares together before adding them to the soldier's, as the
// walk does with the player's total. Float addition depends on its grouping, so another order
// could differ from the walk in the last digits.
float CSoldierModifierTable::Combine(const SEntry& entry, int32_t kind) const
{
    float sum = entry.sums[0][kind];
    if (player != nullptr)
    {
        float shared = entry.sums[1][kind];
        if (world != nullptr)
            shared += entry.sums[2][kind];
        sum += shared;
    }
    return sum;
}

// Finds the table that may answer for this soldier, rereading it first if it is out of date. Only
// the top table of the thread is looked at: while another soldier's table lies above, the answer
// is null and the caller walks the lists.
CSoldierModifierTable* CSoldierModifierTable::Answering(const CSoldier* owner, CPlayer* currentPlayer,
                                                        EProperty property)
{
    CSoldierModifierTable* table = t_soldierModifierTable;
    if (table == nullptr || table->soldier != owner || static_cast<uint32_t>(property) >= PROPERTY_COUNT)
        return nullptr;
    if (!table->IsCurrent(currentPlayer))
        table->Read(currentPlayer);
    return table->states[property] != kConditional ? table : nullptr;
}

// On false, sums is left as it was and the caller has to walk the lists itself.
bool CSoldierModifierTable::FindSums(const CSoldier* owner, CPlayer* currentPlayer, EProperty property, float sums[3])
{
    CSoldierModifierTable* table = Answering(owner, currentPlayer, property);
    if (table == nullptr)
        return false;
    // With kNone the entry may still hold numbers from an earlier read, so zeros are written
    // without looking at it.
    if (table->states[property] == kNone)
    {
        sums[0] = sums[1] = sums[2] = 0.0f;
        return true;
    }
    for (int32_t kind = 0; kind < 3; ++kind)
        sums[kind] = table->Combine(table->entries[property], kind);
    return true;
}

// The single-kind form of FindSums. Kinds outside 0 to 2 have no slot in an entry, so they are
// left to the walk.
bool CSoldierModifierTable::FindValue(const CSoldier* owner, CPlayer* currentPlayer, int32_t kind,
                                      EProperty property, float& value)
{
    if (kind < 0 || kind > 2)
        return false;
    CSoldierModifierTable* table = Answering(owner, currentPlayer, property);
    if (table == nullptr)
        return false;
    value = table->states[property] == kNone ? 0.0f : table->Combine(table->entries[property], kind);
    return true;
}

// Starts from 0, so the result is what the modifiers alone make of the property. It suits
// properties that have no base value in the soldier's data.
int32_t CSoldier::GetProperty(EProperty property, CIDHolder* context)
{
    int32_t value = 0;
    ApplyModifiers(property, value, context);
    return value;
}

// With raw the answer is the base value drawn in Init; otherwise the hitpoint modifiers are
// applied to a copy and baseMaxHealth stays as it is.
int32_t CSoldier::GetMaxHealth(bool raw)
{
    int32_t value = baseMaxHealth;
    if (!raw)
        ApplyModifiers(PROPERTY_HITPOINTS, value);
    return value;
}

// The upper bound is applied before the lower one, so the minimum wins should the two constants
// ever cross. A soldier without properties starts at 0 and so ends at the minimum, unless
// modifiers raise it.
float CSoldier::GetAttackRate()
{
    float rate = soldierProperties != nullptr ? soldierProperties->attackrate : 0.0f;
    ApplyModifiers(PROPERTY_ATTACK_RATE, rate);
    rate = std::min(rate, C2ConstArray::GetFloat(ConstId::SOLDIER_MAX_ATTACK_RATE));
    return std::max(rate, C2ConstArray::GetFloat(ConstId::SOLDIER_MIN_ATTACK_RATE));
}

// Unlike the attack rate, this takes no modifiers, and it falls back to 1 rather than 0 when there
// are no properties.
float CSoldier::GetCastRate()
{
    float rate = soldierProperties != nullptr ? soldierProperties->castrate : 1.0f;
    rate = std::min(rate, C2ConstArray::GetFloat(ConstId::SOLDIER_MAX_CAST_RATE));
    return std::max(rate, C2ConstArray::GetFloat(ConstId::SOLDIER_MIN_CAST_RATE));
}

bool CSoldier::IsRanged() { return GetShootingRange() > 0.0f; }

float CSoldier::GetShootingRange() { return soldierProperties != nullptr ? soldierProperties->shootingrange : 0.0f; }

float CSoldier::GetMeleeRange() { return soldierProperties != nullptr ? soldierProperties->meleerange : 0.0f; }

// Read from a field of its own and not squared here, so meleerange and meleerangesq have to be
// kept in step where they are set.
float CSoldier::GetMeleeRangeSq() { return soldierProperties != nullptr ? soldierProperties->meleerangesq : 0.0f; }

int32_t CSoldier::GetAttack()
{
    int32_t value = soldierProperties != nullptr ? soldierProperties->attack : 0;
    ApplyModifiers(PROPERTY_ATTACK, value);
    return value;
}

int32_t CSoldier::GetDefense()
{
    int32_t value = soldierProperties != nullptr ? soldierProperties->defense : 0;
    ApplyModifiers(PROPERTY_DEFENSE, value);
    return value;
}

// The fraction is dropped before the division, which drops the remainder too: 87.9 becomes 87 and
// then 8.
int32_t CSoldier::GetHealthTenths() { return static_cast<int32_t>(health) / 10; }

// Also moves rescaleReference to the new maximum. Otherwise the next RescaleHealthToMax would
// scale the full health again by a change it already includes.
void CSoldier::ResetHealthToMax()
{
    const int32_t maximum = GetMaxHealth(false);
    health = static_cast<float>(maximum);
    textRemainder = 0.0f;
    rescaleReference = maximum;
}

void CSoldier::Refill() { ResetHealthToMax(); }

// With raw the plain base speed is returned, free of catch-up, modifiers and the lower bound.
float CSoldier::GetMovementSpeed(bool raw)
{
    float base = 0.0f;
    // A charging soldier whose runspeed is 0 keeps the normal movement speed instead of standing
    // still.
    if (soldierProperties != nullptr)
        base = HasSoldierFlag(SOLDIERFLAG_CHARGE) && soldierProperties->runspeed != 0.0f ? soldierProperties->runspeed
                                                                                         : soldierProperties->movementspeed;
    if (raw)
        return base;
    // catchUpSpeed is a fraction on top of the base: 0.2 turns 50 into 60 before the modifiers
    // apply.
    float value = base * (1.0f + catchUpSpeed);
    ApplyModifiers(PROPERTY_SPEED, value);
    const float percent = C2ConstArray::GetFloat(IsHero() ? ConstId::HERO_MIN_MOVEMENT_SPEED_PERCENT
                                                           : ConstId::SOLDIER_MIN_MOVEMENT_SPEED_PERCENT);
    // The bound is a share of the base, not of the sped-up value. With a base of 50 and a percent
    // of 40, slowing modifiers cannot bring the soldier below 20.
    const float floor = base * percent / 100.0f;
    return value < floor ? floor : value;
}

// Takes the base resistance, 0 if the type has no entry, then the type's own modifiers, then those
// for full resistance. The result is capped at 100 but has no lower bound, since negative values
// stand for vulnerability.
int32_t CSoldier::GetResistance(EDamageType type)
{
    int32_t value = baseResistances.Contains(type) ? baseResistances.Get(type) : 0;
    const EProperty property = ResistanceProperty(type);
    if (property != 0)
    {
        ApplyModifiers(property, value);
        ApplyModifiers(PROPERTY_FULL_RESISTANCE, value);
    }
    // Comes after the modifiers so that it cancels their gains as well. Only positive values go:
    // 40 becomes 0, while -20 stays -20.
    if (HasSoldierFlag(SOLDIERFLAG_NORESISTANCE) && value > 0)
        value = 0;
    return std::min(value, 100);
}

// The second argument plays no part in the result.
int32_t CSoldier::GetResistanceAgainst(EDamageType type, int32_t) { return GetResistance(type); }

int32_t CSoldier::GetFrontResistance() { return std::min(GetProperty(PROPERTY_FRONT_FULL_RESISTANCE, nullptr), 100); }

int32_t CSoldier::GetVulnerability() { return std::min(GetProperty(PROPERTY_VULNERABILITY, nullptr), 100); }

// attack is a copy, so the caller's number does not change; without a target it comes back as
// given.
int32_t CSoldier::GetAttackAgainst(int32_t attack, CIDHolder* target)
{
    if (target != nullptr)
        ApplyModifiers(PROPERTY_ATTACK_AGAINST, attack, target);
    return attack;
}

// Types without a case here, physical among them, return the value unchanged.
float CSoldier::ApplyElementDamageProperty(EDamageType type, float value)
{
    switch (type)
    {
    case DAMAGE_TYPE_FIRE: ApplyModifiers(PROPERTY_FIRE_DAMAGE, value); break;
    case DAMAGE_TYPE_ICE: ApplyModifiers(PROPERTY_ICE_DAMAGE, value); break;
    case DAMAGE_TYPE_LIGHTNING: ApplyModifiers(PROPERTY_LIGHTNING_DAMAGE, value); break;
    case DAMAGE_TYPE_POISON: ApplyModifiers(PROPERTY_POISON_DAMAGE, value); break;
    case DAMAGE_TYPE_ARCANE: ApplyModifiers(PROPERTY_ARCANE_DAMAGE, value); break;
    default: break;
    }
    return value;
}

// Follows the same pattern with the separate INCREASE properties, so a new element needs a case in
// both methods.
float CSoldier::ApplyElementIncreaseProperty(EDamageType type, float value)
{
    switch (type)
    {
    case DAMAGE_TYPE_FIRE: ApplyModifiers(PROPERTY_INCREASE_FIRE_DAMAGE, value); break;
    case DAMAGE_TYPE_ICE: ApplyModifiers(PROPERTY_INCREASE_ICE_DAMAGE, value); break;
    case DAMAGE_TYPE_LIGHTNING: ApplyModifiers(PROPERTY_INCREASE_LIGHTNING_DAMAGE, value); break;
    case DAMAGE_TYPE_POISON: ApplyModifiers(PROPERTY_INCREASE_POISON_DAMAGE, value); break;
    case DAMAGE_TYPE_ARCANE: ApplyModifiers(PROPERTY_INCREASE_ARCANE_DAMAGE, value); break;
    default: break;
    }
    return value;
}

float CSoldier::GetCrowdControlResistance() { return soldierProperties != nullptr ? soldierProperties->ccresist : 0.0f; }

// The base is 0, so a soldier has a shield only through modifiers. The soldier passes itself as
// the other party for their conditions.
float CSoldier::GetShieldMaxHealth()
{
    float value = 0.0f;
    ApplyModifiers(PROPERTY_SHIELD_MAXHP, value, this);
    return value;
}

// Any override from 0 up counts, material 0 included; a negative one means none is set.
int32_t CSoldier::GetMaterial()
{
    if (materialOverride >= 0)
        return materialOverride;
    return properties != nullptr ? properties->GlobalMaterial : 0;
}

// Lifts the position by half the scaled height, treating it as the foot of the body: a height of
// 1.8 at scale 2 adds 1.8 to z.
D3DXVECTOR3 CSoldier::GetCenterPosition()
{
    D3DXVECTOR3 at = GetPosition();
    const float scale = properties != nullptr ? properties->scale.z : 1.0f;
    at.z += 0.5f * scale * GetSize().z;
    return at;
}

C2String CSoldier::GetNameKey()
{
    // The C2String() branch makes the whole expression a temporary copy, which the const reference
    // keeps alive until the method returns.
    const C2String& name = properties == nullptr ? C2String() : (!(properties->nameid.GetLength() == 0) ? properties->nameid : properties->name);
    return FormatKey("Soldiers.%s.Name", name);
}

// An override is used as it stands, without a quality word. Otherwise the word follows the name
// after a space, and common soldiers get none.
void CSoldier::GetDisplayName(C2String& out)
{
    if (!(displayNameOverride.GetLength() == 0))
    {
        out = displayNameOverride;
        return;
    }
    // The maps ask every unit's name each frame: the key is built in one
    // reused buffer and the text copied into the block out already has.
    thread_local C2String key;
    // The plain assignment drops the key left by the previous call on this thread; appending here
    // would join the two.
    key = u"Soldiers.";
    if (properties != nullptr)
        key += properties->nameid.GetLength() != 0 ? properties->nameid : properties->name;
    key += u".Name";
    out = GetText(key.GetBuffer());
    const char16_t* word = nullptr;
    switch (soldierProperties != nullptr ? soldierProperties->quality : SOLDIER_QUALITY_COMMON)
    {
    case 1: word = u"Soldiers.SoldierQualities.Veteran"; break;
    case 2: word = u"Soldiers.SoldierQualities.Minion"; break;
    case 3: word = u"Soldiers.SoldierQualities.Champion"; break;
    default: break;
    }
    if (word != nullptr)
    {
        out += u" ";
        out += GetText(word);
    }
}

// The text is built on the first request. BuildDescription never leaves it empty, so an empty one
// means it has not been built yet.
const C2String& CSoldier::GetDescription()
{
    if ((description.GetLength() == 0))
        BuildDescription();
    return description;
}

// Takes a snapshot: resistances, speed and attack rate are read with the modifiers of this moment,
// and later changes show only after another call.
void CSoldier::BuildDescription()
{
    C2String text;
    // Every entry brings its separator in front, and a key for which GetText gives null adds
    // nothing, not even the comma.
    auto add = [&text](const C2String& key) {
        if (const char16_t* found = GetText(key.GetBuffer(), true))
        {
            text += u", ";
            text += found;
        }
    };
    if (properties != nullptr && !(properties->descid.GetLength() == 0))
        if (const char16_t* found = GetText(FormatKey("Soldiers.%s.Desc", properties->descid).GetBuffer(), true))
            text += found;
    if (soldierProperties != nullptr)
    {
        const int32_t origin = soldierProperties->szarmazas;
        if (origin != 0 && origin != 512)
            add(C2String(u"common.szarmazas.") + ESZARMAZASToString(soldierProperties->szarmazas));
        // A damage type is worth naming only if the soldier can deal damage, so either the melee
        // or the ranged pair needs both of its ends above 0.
        const bool meleeSet = soldierProperties->meleedmg > 0 && soldierProperties->meleedmgmax > 0;
        const bool rangedSet = soldierProperties->rangeddmg > 0 && soldierProperties->rangeddmgmax > 0;
        if (soldierProperties->damagetype != DAMAGE_TYPE_PHYSICAL && (meleeSet || rangedSet))
            add(FormatKey("Soldiers.specialabilities.DamageType.%s", EDamageTypeToString(soldierProperties->damagetype)));
    }
    // Walks the damage types as single bits, 1, 2, 4 and so on up to 256. A resistance of 100
    // reads as immunity, 30 as resistance and -10 as vulnerability; 0 is not mentioned.
    for (int32_t bit = 1; bit <= 256; bit <<= 1)
    {
        const auto type = static_cast<EDamageType>(bit);
        const int32_t r = GetResistance(type);
        const C2String word = EDamageTypeToString(type);
        if (r >= 100)
            add(FormatKey("Soldiers.specialabilities.immunity.%s", word));
        else if (r > 0)
            add(FormatKey("Soldiers.specialabilities.resistance.%s", word));
        else if (r < 0)
            add(FormatKey("Soldiers.specialabilities.vulnerability.%s", word));
    }
    if (const auto* caster = static_cast<const CComponent_Caster*>(GetComponent(COMPONENT_CASTER)))
        for (C2Spell* spell : caster->GetSpells())
            if (spell != nullptr && spell->GetSkill() != nullptr)
                add(FormatKey("Soldiers.specialabilities.%s", spell->GetSkill()->name));
    if (GetMovementSpeed(false) > 75.0f)
        add(C2String(u"Soldiers.specialabilities.extrafast"));
    if (GetAttackRate() >= 1.5f)
        add(C2String(u"Soldiers.specialabilities.fastattack"));
    // Without an opening description the text starts with the separator of its first entry, which
    // is cut off here.
    if (text.GetLength() >= 2 && text.GetAt(0) == u',' && text.GetAt(1) == u' ')
        text.KeepRight(text.GetLength() - 2);
    // A single space marks the text as built; left empty, it would be built again on every
    // GetDescription call.
    if ((text.GetLength() == 0))
        text = C2String(u" ");
    description = text;
}

C2Spell* CSoldier::FindSpell(int32_t skillId)
{
    const auto* caster = static_cast<const CComponent_Caster*>(GetComponent(COMPONENT_CASTER));
    return caster != nullptr ? caster->FindSpell(static_cast<uint32_t>(skillId)) : nullptr;
}

// Gives -1 both for a spell the soldier does not have and for one not yet learned, which keeps 0
// free as a real level.
int32_t CSoldier::GetSkillLevel(int32_t skillId, bool raw)
{
    C2Spell* spell = FindSpell(skillId);
    return spell != nullptr && spell->learned ? spell->GetLevel(raw) : -1;
}

bool CSoldier::IsSkillLearned(int32_t skillId)
{
    C2Spell* spell = FindSpell(skillId);
    return spell != nullptr && spell->learned;
}

// A soldier without a controller is never busy.
bool CSoldier::IsAIBusy() { return aiController != nullptr && aiController->AuxiliaryQuery() > 0; }

bool CSoldier::IsActivatedAndCalm() { return activated && !HasSoldierFlag(SOLDIERFLAG_AGGRESSIVE); }

// A living soldier cannot be set to exactly 0: it gets 0.1 instead, so health and the alive flag
// do not disagree. The maximum is not consulted here.
void CSoldier::SetHealth(float value)
{
    health = value;
    textRemainder = 0.0f;
    if (alive && health == 0.0f)
        health = 0.1f;
}

// Keeps the share of health when the maximum changes: 50 of 100 becomes 75 when the maximum rises
// to 150. A reference of -1 switches this off, and an unchanged maximum returns early so that
// repeated calls do not wear the value by rounding.
void CSoldier::RescaleHealthToMax()
{
    if (!alive || rescaleReference == -1)
        return;
    const int32_t maximum = GetMaxHealth(false);
    if (rescaleReference == maximum)
        return;
    // A reference of 0 or less cannot be divided by: it only becomes the maximum.
    if (rescaleReference > 0)
    {
        health = health / static_cast<float>(rescaleReference) * static_cast<float>(maximum);
        textRemainder = 0.0f;
        // The same lower limit as in SetHealth: scaling must not leave a living soldier at 0.
        if (health == 0.0f)
            health = 0.1f;
    }
    rescaleReference = maximum;
}

// Fills the shield up to its current maximum: 40 plus 20 against a maximum of 50 gives 50. Without
// a positive maximum nothing changes.
void CSoldier::AddShieldHealth(float amount)
{
    const float maximum = GetShieldMaxHealth();
    if (maximum > 0.0f)
        shieldHealth = std::min(shieldHealth + amount, maximum);
}

// The mask may name several types at once: 6 reaches the types with bits 2 and 4. The base value
// is changed, so modifiers still come on top in GetResistance.
void CSoldier::AddResistance(int32_t damageTypeMask, int32_t amount)
{
    for (int32_t bit = 1; bit <= 256; bit <<= 1)
    {
        if ((damageTypeMask & bit) == 0)
            continue;
        const auto type = static_cast<EDamageType>(bit);
        baseResistances.GetOrAdd(type) += amount;
    }
}

// Replaces the base values that AddResistance would add to; types outside the mask keep theirs.
void CSoldier::SetResistance(int32_t damageTypeMask, int32_t value)
{
    for (int32_t bit = 1; bit <= 256; bit <<= 1)
        if ((damageTypeMask & bit) != 0)
            baseResistances.Set(static_cast<EDamageType>(bit), value);
}

void CSoldier::RegisterAttacker(CSoldier* attacker)
{
    // Keyed by id and not by pointer, so an entry cannot dangle once the attacker is gone. Another
    // call for the same attacker writes the full 3.0 again.
    if (attacker != nullptr)
        recentAttackers.Set(attacker->id, 3.0f);
}

// There is one label at a time and the soldier owns it, so the old one is deleted before its
// pointer is overwritten.
void CSoldier::SetTimedLabel(const C2String& text, float milliseconds)
{
    delete timedLabel;
    timedLabel = new STimedLabel{text, milliseconds};
}

void CSoldier::Init()
{
    // Components come first, because GetMaxHealth at the end reads the modifier component.
    CComponentOwner::InitComponents();
    if (properties != nullptr)
    {
        SetSize(properties->size);
        SetSizeXSquared(properties->size.x * properties->size.x);
    }
    if (soldierProperties != nullptr)
    {
        const int32_t low = soldierProperties->HP;
        const int32_t high = soldierProperties->HPMax;
        C2RandomGenerator* random = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetRandomGenerator() : nullptr;
        // The maximum is drawn once and kept, so soldiers of one type can differ. Without a real
        // span or a generator it is the lower value.
        baseMaxHealth = high > low && random != nullptr ? random->RandIntRange(RG_BATTLE_SYSTEM, low, high) : low;
        baseResistances.Set(DAMAGE_TYPE_PHYSICAL, soldierProperties->physicalresist);
        baseResistances.Set(DAMAGE_TYPE_FIRE, soldierProperties->fireresist);
        baseResistances.Set(DAMAGE_TYPE_ICE, soldierProperties->iceresist);
        baseResistances.Set(DAMAGE_TYPE_LIGHTNING, soldierProperties->lightningresist);
        baseResistances.Set(DAMAGE_TYPE_POISON, soldierProperties->poisonresist);
    }
    shieldHealth = 0.0f;
    textRemainder = 0.0f;
    // Has to follow the draw above, since GetMaxHealth starts from baseMaxHealth.
    health = static_cast<float>(GetMaxHealth(false));
    // The type's spells are learned through the caster component, which holds them once spells can be made.
}

// The spells are refreshed before the description is built, because the description lists them.
void CSoldier::InitEffects()
{
    if (GetLocalRealmControl() != nullptr)
        if (auto* caster = static_cast<CComponent_Caster*>(GetComponent(COMPONENT_CASTER)))
            caster->RefreshSpells();
    BuildDescription();
    AddPropertyEffects();
}

bool CSoldier::IsAttackable() { return IsTargetable(); }

// Heroes and companions never use the variants, whatever their soldier data says; a soldier
// without such data does.
bool CSoldier::UsesRandomIdleVariants()
{
    if (properties != nullptr && (properties->ishero || properties->iscompanion))
        return false;
    return soldierProperties == nullptr || soldierProperties->randomidleanim;
}

void CSoldier::PlaceAt(const D3DXVECTOR3& position, const D3DXVECTOR3& direction)
{
    // Named with its class, this runs only the base initialisation. CSoldier::Init would draw a
    // new maximum health and refill the soldier at every placing.
    CMovingUnitActor::Init();
    CUnitActor::PlaceAt(position, direction);
    // Done after the placing, so that the destination is the new position and the soldier does not
    // set off towards an earlier one.
    SetDestination(GetPosition());
    // The dead are moved too, but the placement checker is not told of them.
    if (!alive)
        return;
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        if (CPlacementChecker* checker = battle->GetPlacementChecker())
            checker->UpdateUnit(this);
}

// The base class can refuse outright; only then is the controller asked, and without one the turn
// is allowed.
bool CSoldier::CanPlayTurnAnimation(const D3DXVECTOR2& direction)
{
    if (!CMovingUnitActor::CanPlayTurnAnimation(direction))
        return false;
    return aiController == nullptr || aiController->NeedsTurn(direction);
}

bool CSoldier::UsesProPathfinder() { return HasSoldierFlag(SOLDIERFLAG_PATHFINDERPROUSER); }

// Any one of these is enough: a direct move order, a charge, not having appeared yet, or the
// noclip flag.
bool CSoldier::MovesStraight()
{
    return command.Kind == SBattleCommand::KIND_DIRECT_MOVE || HasSoldierFlag(SOLDIERFLAG_CHARGE) ||
           !HasSoldierFlag(SOLDIERFLAG_HASAPPEARED) || HasSoldierFlag(SOLDIERFLAG_NOCLIP);
}

void CSoldier::ReloadModelAndSkills()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CEntityManager* entities = CMainCore::FindEntityManager();
    // The properties are looked up again by namehash, so the models load from the manager's
    // current entry and not from the pointer held here. The spell assets below are preloaded even
    // when there is no battle.
    if (battle != nullptr && entities != nullptr && properties != nullptr)
        battle->LoadSoldierModels(entities->GetUnitProperties(properties->namehash));
    if (auto* caster = static_cast<CComponent_Caster*>(GetComponent(COMPONENT_CASTER)))
        caster->PreloadSpellAssets();
}

// Only makes the controller. It takes effect once handed to SetAIController, as ResetAI does.
CSoldierAIBase* CSoldier::CreateAI()
{
    return CreateSoldierAI(this, soldierProperties != nullptr ? soldierProperties->behaviourtype
                                                              : SOLDIER_BEHAVIOUR_BASE);
}

void CSoldier::ResetAI()
{
    // The old controller goes first, so that the new one never meets it.
    SetAIController(nullptr);
    SetAIController(CreateAI());
}
