/*
 * Keeps an owner's property modifiers in a plain list, each tagged with the source it came from,
 * and carries out what follows from a change. Adding and removing edit the list first; then,
 * unless a suspension is running, they send realm messages, refit a soldier's health where
 * hitpoints moved and post the change event. Modifiers of live casts are also entered in the list
 * of active spells and taken out again with their source. One version counter, shared by the lists
 * of all owners, moves before a list is written, so that sums cached elsewhere can be recognised
 * as outdated.
 */
#include "units/components/CComponent_Modifier.h"

#include "app/main/CMainCore.h"
#include "foundation/A2Map.h"
#include "foundation/C2Archive.h"
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamedata/keywords/SkillKeywords.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/CBadassManager.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CActiveSpellsManager.h"
#include "skills/CMagicPool.h"
#include "skills/CTimedAction.h"
#include "skills/actions/ModifierActions.h"
#include "units/components/CComponent_Action.h"
#include "units/components/CComponentOwner.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <atomic>
#include <cstring>

namespace
{
// A count and not a flag, so that suspensions nest: after two suspends and one resume it is 1 and
// changes stay silent.
int32_t g_modifierSyncSuspendCount = 0;
// One counter serves all lists, so a change in one of them outdates the sums cached from the
// others as well. It starts at 1, which leaves 0 free for a reader that has cached nothing yet.
std::atomic<uint64_t> g_modifierListsVersion{1};

// Every write of a list goes through here first, the lists' only writers
// being the members below.
void BumpModifierListsVersion()
{
    // Relaxed order makes the increment atomic and no more: the counter tells that something
    // changed, but does not publish the list's contents to another thread.
    g_modifierListsVersion.fetch_add(1, std::memory_order_relaxed);
}

constexpr E2Event kEventModifiersChanged = static_cast<E2Event>(23);
constexpr int32_t kDeedCriticalHitModifier = 32;
constexpr int32_t kPropertyCriticalHit = 18;
constexpr int32_t kPropertyHitpointsPerLevel = 49;
// Users in any state: the modifier messages go to every user of the realm.
constexpr int32_t kAllUserStates = -1;

// Modifiers of live casts and deed rewards are sent: other machines cannot derive them.
bool IsSentSourceKind(int32_t kind)
{
    return kind == EID_MAGIC || kind == EID_REWARD;
}

CIDHolder* OwningObjectOf(const CComponentOwner* owner)
{
    return owner != nullptr ? owner->GetOwningObject() : nullptr;
}

CSoldier* SoldierOf(CIDHolder* object)
{
    // The kind is compared first, so the dynamic cast is paid for soldiers only. Null or another
    // kind gives null, which callers use as their test.
    return object != nullptr && object->kind == EID_SOLDIER ? dynamic_cast<CSoldier*>(object) : nullptr;
}

CMagicPool* MagicPool()
{
    // Null while the core does not exist, so callers must test the result.
    return CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetMagicPool() : nullptr;
}

CActiveSpellsManager* ActiveSpells()
{
    if (!CMainCore::HasInstance())
        return nullptr;
    CGLBattleCore* battle = CMainCore::GetInstance(true)->GetBattleCore();
    return battle != nullptr ? battle->GetActiveSpellsManager() : nullptr;
}

// A live cast's modifier on a unit is listed among its active spells, unless
// a timed action already lists the same modifier.
void AnnounceMagicModifier(const SIDHolder& source, const C2Modifier& added, CIDHolder* unit)
{
    // The source's id is the key in the magic pool. A cast that is no longer found there, or has
    // no skill, is not listed.
    CMagicPool* pool = MagicPool();
    C2Magic* magic = pool != nullptr ? pool->Find(source.id) : nullptr;
    if (magic == nullptr || magic->skill == nullptr)
        return;
    if (CSoldier* soldier = SoldierOf(unit))
    {
        // The static cast relies on the component stored under COMPONENT_ACTION being a
        // CComponent_Action.
        if (const auto* actions = static_cast<const CComponent_Action*>(soldier->GetComponent(COMPONENT_ACTION)))
        {
            for (const CTimedAction* timed : actions->GetActions())
            {
                const auto* action = timed != nullptr ? dynamic_cast<const CModifierAction*>(timed->action) : nullptr;
                // Two modifiers count as the same when group, property and value agree; their
                // sources are not compared.
                if (action != nullptr && action->actionType == ACTION_TYPE_MODIFIER &&
                    action->modifier.priorityGroup == added.priorityGroup &&
                    action->modifier.property == added.property && action->modifier.value == added.value)
                    return;
            }
        }
    }
    CActiveSpellsManager* spells = ActiveSpells();
    if (spells == nullptr)
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    C2Spell* spell = entities != nullptr ? entities->GetSpell(magic->spellId) : nullptr;
    // When the spell cannot be found the entry is still made, with level 0 and the skill's
    // duration at that level.
    const int32_t level = spell != nullptr ? spell->GetLevel(false) : 0;
    CActiveSpellsManager::SActiveSpell entry;
    entry.skillId = magic->skill->id;
    // Both times are kept in milliseconds: 2.5 seconds left are stored as 2500.
    entry.remainingTime = magic->GetRemainingSeconds() * 1000.0f;
    entry.totalTime = static_cast<float>(magic->skill->GetDuration(level)) * 1000.0f;
    entry.level = level;
    entry.source = magic->caster;
    entry.positive = magic->skill->positive;
    spells->AddSpell(source, unit, entry);
}

// The owner part of ADD_MODIFIER and REMOVE_MODIFIER: a learned spell is
// named by its caster and skill, anything else by its own id.
void WriteOwnerAndSource(C2Archive& archive, CIDHolder* object, const SIDHolder& source)
{
    // A soldier or player takes 6 bytes: kind 1, id 2, source kind 1, source id 2. A spell takes
    // 11, since caster kind 1, caster id 2 and skill id 4 replace the 2-byte id. The reader has to
    // branch on the first byte in the same way.
    archive.WriteInt8(static_cast<uint8_t>(object->kind));
    if (object->kind == EID_SPELL)
    {
        auto* spell = dynamic_cast<C2Spell*>(object);
        CIDHolder* caster = spell != nullptr ? spell->GetCaster() : nullptr;
        const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
        // A missing caster or skill is written as zeros and not left out, so that the fields after
        // it stay at their places.
        archive.WriteInt8(static_cast<uint8_t>(caster != nullptr ? caster->kind : 0));
        archive.WriteInt16(static_cast<uint16_t>(caster != nullptr ? caster->id : 0));
        archive.WriteInt32(skill != nullptr ? skill->id : 0u);
    }
    else
    {
        archive.WriteInt16(static_cast<uint16_t>(object->id));
    }
    archive.WriteInt8(static_cast<uint8_t>(source.kind));
    archive.WriteInt16(static_cast<uint16_t>(source.id));
}

// The parameter is the soldier's id, or 0 when the modifiers of a player have changed.
void PostModifiersChanged(uint64_t parameter)
{
    CEventHandler::PostEvent(kEventModifiersChanged, parameter);
}

// Any kind without a label gives an empty text, which leaves the part after the bar blank in
// DescribeModifiers.
const char16_t* SourceLabel(const SIDHolder& source)
{
    switch (source.kind)
    {
    case EID_ARTIFACT:
        return u"artifact";
    case EID_WORLD:
        return u"global";
    case EID_REWARD:
        return u"badass";
    case EID_MASTERY_FEAT:
        return u"masteryfeat";
    default:
        return u"";
    }
}
} // namespace

void ModifierSyncSuspend()
{
    // Raises the count before a group of silent changes; each call needs its own
    // ModifierSyncResume.
    ++g_modifierSyncSuspendCount;
}

void ModifierSyncResume()
{
    // Nothing is caught up when the count returns to 0: changes made in the meantime have been
    // neither sent nor posted, so the caller must have undone them or announce them itself.
    --g_modifierSyncSuspendCount;
}

int32_t GetModifierSyncSuspendCount()
{
    return g_modifierSyncSuspendCount;
}

uint64_t GetModifierListsVersion()
{
    // Compare the value for equality only; one operation may raise it several times.
    return g_modifierListsVersion.load(std::memory_order_relaxed);
}

// Empties the list silently: no message, no event and no refit of health, unlike the two removing
// methods.
void CComponent_Modifier::Clear()
{
    BumpModifierListsVersion();
    modifiers.Clear();
}

void CComponent_Modifier::OnOwnerChanged(CComponentOwner*, CComponentOwner* newOwner)
{
    // A list that moves to another owner changes what both owners read.
    BumpModifierListsVersion();
    // A component without an owner keeps no modifiers, so the next owner starts with an empty
    // list.
    if (newOwner == nullptr)
        modifiers.Clear();
}

void CComponent_Modifier::OnReturnedToPool()
{
    BumpModifierListsVersion();
    modifiers.Clear();
}

void CComponent_Modifier::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(modifiers.GetCount());
        for (C2Modifier& modifier : modifiers)
            modifier.Serialize(archive);
        return;
    }
    BumpModifierListsVersion();
    // The old list goes before anything is read, so a failed load leaves the list empty and not as
    // it was.
    modifiers.Clear();
    int32_t count = 0;
    archive.ReadInt32(count);
    // The smallest stored modifier is 28 bytes.
    if (archive.HasOverrun() || count < 0 || !archive.CanRead(count, 28))
    {
        // Marks the archive as failed, so that a refused count can be told from an empty list. A
        // count of 10 needs 280 bytes; with 200 left it is refused before the first modifier is
        // read.
        archive.SetOverrun();
        return;
    }
    // Modifiers are gathered apart and taken over only when all have been read, so data that ends
    // early never leaves half a list.
    A2Array<C2Modifier> loaded;
    for (int32_t i = 0; i < count; ++i)
    {
        C2Modifier modifier;
        modifier.Serialize(archive);
        if (archive.HasOverrun())
            return;
        loaded.Add(modifier);
    }
    // The list changes a second time here, from empty to loaded. Without this bump, sums read in
    // between would still pass as current.
    BumpModifierListsVersion();
    modifiers = loaded;
}

bool CComponent_Modifier::AddModifier(const SIDHolder& source, const C2Modifier& modifier)
{
    CIDHolder* unit = OwningObjectOf(owner);
    // Within this class the preconditions are tested only at this point; a stored modifier stays
    // until it is removed, even if they fail later.
    if (unit == nullptr || !EvaluateConditions(modifier.preconditions, unit))
        return false;
    // Works on a copy, so the caller's modifier keeps its own source. The source set here is the
    // one RemoveModifiersOfSource compares, whatever the modifier carried before.
    C2Modifier added(modifier);
    added.source = source;
    BumpModifierListsVersion();
    modifiers.Add(added);

    // The message holds the owner, the source and the whole modifier, so a receiver needs no
    // knowledge of the cast or reward behind it.
    if (g_modifierSyncSuspendCount == 0 && IsSentSourceKind(source.kind))
    {
        if (CRealmControl* realm = GetLocalRealmControl())
        {
            C2Archive archive;
            WriteOwnerAndSource(archive, unit, source);
            added.Serialize(archive);
            realm->SendArchiveToAllUsers(EGCM_ADD_MODIFIER, archive, true, 0, false, kAllUserStates, 0);
        }
    }
    if (source.kind == EID_MAGIC)
        AnnounceMagicModifier(source, added, unit);
    if (owner != nullptr && g_modifierSyncSuspendCount == 0)
    {
        if (CSoldier* soldier = SoldierOf(unit))
        {
            // Only a hero's gain counts for the deed; a value of 0 or below is stored like any
            // other but reports nothing.
            if (added.property == kPropertyCriticalHit && added.value > 0.0f && dynamic_cast<CHero*>(soldier) != nullptr)
            {
                if (CBadassManager* deeds = FindBadassManager())
                    deeds->OnBadassEvent(soldier->id, kDeedCriticalHitModifier, static_cast<int32_t>(soldier->id),
                                         1);
            }
            // Health is refitted before the event is posted, so that a listener reads the new
            // values.
            if (added.property == PROPERTY_HITPOINTS || added.property == kPropertyHitpointsPerLevel)
                soldier->RescaleHealthToMax();
            PostModifiersChanged(soldier->id);
        }
        else if (unit->kind == EID_PLAYER)
        {
            PostModifiersChanged(0);
        }
    }
    return true;
}

void CComponent_Modifier::RemoveModifiersOfSource(const SIDHolder& source)
{
    bool removedHitpoints = false;
    bool removedHitpointsPerLevel = false;
    bool removed = false;
    // Runs backwards because RemoveAt moves the later entries down. With matches at 1 and 2, a
    // forward walk would remove 1 and then step over the other, which has just moved there.
    for (int32_t i = modifiers.GetCount() - 1; i >= 0; --i)
    {
        if (modifiers[i].source != source)
            continue;
        // The property must be noted before RemoveAt, after which the index names another entry or
        // none.
        removedHitpoints |= modifiers[i].property == PROPERTY_HITPOINTS;
        removedHitpointsPerLevel |= modifiers[i].property == kPropertyHitpointsPerLevel;
        BumpModifierListsVersion();
        modifiers.RemoveAt(i);
        removed = true;
    }
    CIDHolder* object = OwningObjectOf(owner);
    // When nothing matched there is nothing to tell, so a source may be removed twice without a
    // second message or event.
    if (!removed || object == nullptr || g_modifierSyncSuspendCount > 0)
        return;
    if (IsSentSourceKind(source.kind))
    {
        if (CRealmControl* realm = GetSharedRealmControl())
        {
            C2Archive archive;
            WriteOwnerAndSource(archive, object, source);
            realm->SendArchiveToAllUsers(EGCM_REMOVE_MODIFIER, archive, true, 0, false, kAllUserStates, 0);
        }
    }
    if (CActiveSpellsManager* spells = ActiveSpells())
        spells->RemoveSpell(source, object, true);
    if (CSoldier* soldier = SoldierOf(object))
    {
        if (removedHitpoints || removedHitpointsPerLevel)
            soldier->RescaleHealthToMax();
        PostModifiersChanged(soldier->id);
    }
    else if (object->kind == EID_PLAYER)
    {
        PostModifiersChanged(0);
    }
    else if (object->kind == EID_SPELL && GetLocalRealmControl() != nullptr)
    {
        // A passive runs with the values it started with: restart it.
        auto* spell = dynamic_cast<C2Spell*>(object);
        const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
        if (skill != nullptr && skill->activationType == ACTIVATION_PASSIVE)
        {
            spell->StopMagics(false);
            spell->ActivatePassive();
        }
    }
}

void CComponent_Modifier::RemoveModifiersOfSourceKind(int32_t kind)
{
    // Remembers each source once, so a cast with three modifiers leads to one RemoveSpell call and
    // not three. It also tells afterwards whether anything was removed.
    A2Array<SIDHolder> sources;
    for (int32_t i = modifiers.GetCount() - 1; i >= 0; --i)
    {
        if (kind != EID_ANY && modifiers[i].source.kind != kind)
            continue;
        if (!sources.Contains(modifiers[i].source))
            sources.Add(modifiers[i].source);
        BumpModifierListsVersion();
        modifiers.RemoveAt(i);
    }
    CIDHolder* object = OwningObjectOf(owner);
    if (sources.IsEmpty() || object == nullptr || g_modifierSyncSuspendCount != 0)
        return;
    if (CSoldier* soldier = SoldierOf(object))
    {
        // One message covers the whole removal, however many sources were involved; the receiver
        // gets the kind and not the single sources.
        if (CRealmControl* realm = GetLocalRealmControl())
        {
            // 629: id, two bytes left zero, the soldier's id, the kind removed.
            uint8_t block[12] = {};
            const uint16_t id = EGCM_REMOVE_MODIFIER_BY_SOURCE;
            const uint32_t soldierId = soldier->id;
            std::memcpy(block, &id, 2);
            std::memcpy(block + 4, &soldierId, 4);
            std::memcpy(block + 8, &kind, 4);
            realm->SendToAllUsers(block, sizeof(block), true, 0, false, kAllUserStates, 0);
        }
        if (CActiveSpellsManager* spells = ActiveSpells())
            for (const SIDHolder& source : sources)
                spells->RemoveSpell(source, soldier, true);
        PostModifiersChanged(soldier->id);
    }
    else if (object->kind == EID_PLAYER)
    {
        PostModifiersChanged(0);
    }
}

A2Array<C2Modifier> CComponent_Modifier::GetModifiersBySourceKind(int32_t kind) const
{
    A2Array<C2Modifier> result;
    for (const C2Modifier& modifier : modifiers)
        if (kind == EID_ANY || modifier.source.kind == kind)
            result.Add(modifier);
    return result;
}

bool CComponent_Modifier::HasModifier(const C2Modifier& modifier) const
{
    for (const C2Modifier& stored : modifiers)
        if (stored.Equals(modifier))
            return true;
    return false;
}

// Two modifiers of one property, a base value of 10 from an artifact and 5 percent from the world,
// read as the property's name followed by (10.0 b | artifact),  (5.0% | global).
void CComponent_Modifier::DescribeModifiers(C2String& out) const
{
    // Pieces are collected per property first, because modifiers of one property may lie apart in
    // the list. Within a property they keep the list's order; the properties come in the map's
    // order.
    A2Map<int32_t, A2Array<C2String>> pieces;
    for (const C2Modifier& modifier : modifiers)
    {
        C2String piece(u" (");
        C2String number;
        number.Format(u"%3.1f", static_cast<double>(modifier.value));
        piece += number;
        if (modifier.priorityGroup == MODIFIER_PRIORITY_BASE_FIX)
            piece += u" b";
        else if (modifier.priorityGroup == MODIFIER_PRIORITY_BONUS_PERCENT)
            piece += u"%";
        piece += u" | ";
        if (modifier.source.kind == EID_MAGIC)
        {
            // The skill's name of a live cast joins with the live casts.
            if (CMagicPool* pool = MagicPool())
                pool->Find(modifier.source.id);
        }
        else
        {
            piece += SourceLabel(modifier.source);
        }
        piece += u")";
        pieces[static_cast<int32_t>(modifier.property)].Add(piece);
    }
    out = C2String();
    for (const auto& entry : pieces)
    {
        if (out.GetLength() > 0)
            out += u"; ";
        out += EPropertyToString(entry.first);
        for (int32_t i = 0; i < entry.second.GetCount(); ++i)
        {
            if (i > 0)
                out += u", ";
            out += entry.second[i];
        }
    }
}
