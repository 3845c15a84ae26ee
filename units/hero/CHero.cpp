/*
 * Builds, copies, stores and revives the hero unit and answers a few questions about it. The
 * constructors, the copy and the archive load end in PointAtOwnProperties, because the inherited
 * property pointers must lead to the hero's own records and not to shared ones or another hero's.
 * Init prepares a level start: full health and mana, cleared bars and targets, and a caster filled
 * from the class's skill tree. OnDeath and Resurrect form a pair around the resurrect interaction.
 * Work that changes the world runs only where a local realm control exists, while a weapon switch
 * is merely requested by message.
 */
#include "units/hero/CHero.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/state/GameDataArchive.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "profile/CBadassManager.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CTutorialManager.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "skills/CSkillTreeMap.h"
#include "units/components/CComponent_Caster.h"
#include "units/registry/CEntityManager.h"
#include "world/interactions/CInteraction.h"

#include <cmath>
#include <utility>

namespace
{
// Opens the entries a hero keeps from its character record ("KEPT").
constexpr uint32_t kHeroKeptEntriesTag = 0x5450454Bu;
// The fewest bytes of a kept skill (id, level, powerup count) and of a kept
// cooldown entry (skill id, total, left).
constexpr uint32_t kHeroKeptSkillMinBytes = 12;
constexpr uint32_t kHeroKeptCooldownMinBytes = 12;
constexpr int32_t kHeroWeaponSwitchEvent = 2;
constexpr int32_t kHeroTutorialSwitchWeapons = 2;
constexpr int32_t kHeroTutorialCompanionDeath = 38;
constexpr int32_t kHeroDeedLocalHeroDied = 27;
constexpr E2Event kHeroDiedEvent = static_cast<E2Event>(15);
constexpr int32_t kHeroBattleMode = 1;

// Null while no battle core exists, so callers test the result before they show or complete a
// tutorial.
CTutorialManager* HeroTutorials()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetTutorialManager() : nullptr;
}

// Compares ids, not pointers; without a battle core no hero counts as local.
bool HeroIsLocal(const CHero& hero)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr && battle->GetLocalHeroId() == static_cast<int32_t>(hero.id);
}

// The entries a hero keeps from its character record (unknown items, consumed
// items, skills and their cooldowns) follow its fields, so that a round trip
// through this form hands them on to the next character save.
void HeroSerializeKept(C2Archive& archive, A2Map<int32_t, C2ArtifactData>& equipment,
                       A2Map<int32_t, C2ArtifactData>& consumedItems, A2Array<C2CharacterSkillData>& skills,
                       A2Map<uint32_t, SCooldown>& cooldowns)
{
    // The tag lets a load tell whether the entries are there at all. Storing writes it even when
    // the four containers are empty, so a form written here always carries it.
    if (archive.IsStoring())
        archive.WriteInt32(kHeroKeptEntriesTag);
    else
    {
        // A form stored before these entries existed goes on with what follows
        // the hero, which keeps nothing.
        const uint32_t start = archive.GetPosition();
        uint32_t tag = 0;
        // Checked before reading, so that a form ending right after the hero's fields returns with
        // nothing kept instead of running past the end.
        if (!archive.CanRead(1, 4))
            return;
        archive.ReadInt32(tag);
        if (tag != kHeroKeptEntriesTag)
        {
            // The four bytes just read belong to whatever follows the hero. Without going back to
            // start, the next reader would begin four bytes too late.
            archive.Seek(start);
            return;
        }
    }
    // The same four calls store and load, so their order is the layout: equipment, consumed items,
    // skills, cooldowns. The minimum size of a map entry is its 4-byte key plus the smallest item
    // record.
    gamedata::SerializeMap(archive, equipment, 4 + C2ArtifactData::kMinArchiveBytes, false);
    gamedata::SerializeMap(archive, consumedItems, 4 + C2ArtifactData::kMinArchiveBytes, false);
    gamedata::SerializeList(archive, skills, kHeroKeptSkillMinBytes);
    gamedata::SerializeMap(archive, cooldowns, kHeroKeptCooldownMinBytes, false);
}
} // namespace

CHero::CHero()
{
    // Init looks this component up to fill the spells and skips that whole step when it is absent.
    CreateComponent(COMPONENT_CASTER);
    PointAtOwnProperties();
}

CHero::CHero(const CHeroProperties& heroProperties, const CSoldierProperties& soldierProperties)
    : CHeroProperties(heroProperties), m_SoldierProperties(soldierProperties)
{
    CreateComponent(COMPONENT_CASTER);
    // The unit record is copied through the caller's pointer, and only afterwards does
    // PointAtOwnProperties redirect m_SoldierProperties.unit, which until then still refers to the
    // caller's record. A null unit leaves m_UnitProperties at its defaults.
    if (soldierProperties.unit != nullptr)
        m_UnitProperties = *soldierProperties.unit;
    PointAtOwnProperties();
}

CHero::CHero(const CHero& other)
    : CSoldier(other), CHeroProperties(other), IArtifactWearer(other), m_SkillPoints(other.m_SkillPoints),
      m_AbilityPoints(other.m_AbilityPoints), m_Experience(other.m_Experience), m_Level(other.m_Level),
      m_LeaveBattleTimer(other.m_LeaveBattleTimer), m_HpRegenTimer(other.m_HpRegenTimer),
      m_ManaRegenTimer(other.m_ManaRegenTimer), m_RageDecayTimer(other.m_RageDecayTimer),
      m_ConsumedItems(other.m_ConsumedItems), m_FirstWeaponSet(other.m_FirstWeaponSet), m_Mana(other.m_Mana),
      m_Rage(other.m_Rage), m_SkillBarPage(other.m_SkillBarPage), m_SpecialSlot(other.m_SpecialSlot),
      m_PendingAction(other.m_PendingAction), m_AttackTarget(other.m_AttackTarget),
      m_InteractTarget(other.m_InteractTarget), m_TargetLostTime(other.m_TargetLostTime),
      m_SkillActionLevels(other.m_SkillActionLevels), m_LastMaxMana(other.m_LastMaxMana),
      m_InteractionObject(other.m_InteractionObject), m_LastClickPoint(other.m_LastClickPoint),
      m_LastMovePoint(other.m_LastMovePoint), m_LastTerrainType(other.m_LastTerrainType),
      m_TerrainEffect(other.m_TerrainEffect), m_TerrainEffectTimer(other.m_TerrainEffectTimer),
      m_StoredFlag(other.m_StoredFlag), m_HeldSlot(other.m_HeldSlot), m_PreciseHitVictims(other.m_PreciseHitVictims),
      m_Team(other.m_Team), m_CustomColor(other.m_CustomColor), m_CustomColorFlag(other.m_CustomColorFlag),
      m_UnitProperties(other.m_UnitProperties), m_SoldierProperties(other.m_SoldierProperties),
      m_KeptEquipment(other.m_KeptEquipment), m_KeptConsumedItems(other.m_KeptConsumedItems),
      m_KeptSkills(other.m_KeptSkills), m_KeptCooldowns(other.m_KeptCooldowns)
{
    // Built-in arrays cannot be copied from another array in the initializer list, so they are
    // assigned element by element here. A new array member needs its own loop, and any other new
    // member its own initializer above, or the copy silently starts with the default.
    for (int32_t i = 0; i < kEquipmentSlotCount; ++i)
        m_Equipment[i] = other.m_Equipment[i];
    for (int32_t i = 0; i < kSkillBarPageCount; ++i)
        m_SkillBarPages[i] = other.m_SkillBarPages[i];
    for (int32_t i = 0; i < kExtraSkillSlotCount; ++i)
        m_ExtraSkillSlots[i] = other.m_ExtraSkillSlots[i];
    for (int32_t i = 0; i < 2; ++i)
    {
        m_SlotActions[i] = other.m_SlotActions[i];
        m_PotionCooldown[i] = other.m_PotionCooldown[i];
    }
    // The copied m_SoldierProperties still holds the other hero's unit pointer. Without this call
    // the copy would read and change the other's record, and be left with a dangling pointer once
    // that hero is deleted.
    PointAtOwnProperties();
}

// Items and spells are not the hero's to delete.
CHero::~CHero() = default;

// Sets three pointers: the unit pointer inside the soldier record and the two inherited from the
// soldier. Must run again after anything that overwrites one of them, such as a copy or a soldier
// load.
void CHero::PointAtOwnProperties()
{
    m_SoldierProperties.unit = &m_UnitProperties;
    properties = &m_UnitProperties;
    soldierProperties = &m_SoldierProperties;
}

// Compares the hash of the name with each item's definition id. Both weapon slots count, including
// the one of the inactive set; consumed items do not.
bool CHero::IsWearingItem(const C2String& itemName) const
{
    const uint32_t id = HashName(itemName.GetBuffer());
    for (const CArtifact* item : m_Equipment)
        if (item != nullptr && item->definitionId == id)
            return true;
    return false;
}


// ---- archive form and level start ----

void CHero::Serialize(C2Archive& archive)
{
    CSoldier::Serialize(archive);
    if (archive.IsStoring())
    {
        // The load below reads in exactly this order: hero properties, level, mana, rage, skill
        // points, ability points, kept entries. A change on one side needs the same change on the
        // other.
        CHeroProperties::Serialize(archive);
        archive.WriteInt32(m_Level);
        archive.WriteFloat(m_Mana);
        archive.WriteInt32(m_Rage);
        archive.WriteInt32(m_SkillPoints);
        archive.WriteInt32(m_AbilityPoints);
        HeroSerializeKept(archive, m_KeptEquipment, m_KeptConsumedItems, m_KeptSkills, m_KeptCooldowns);
        return;
    }
    if (archive.HasOverrun())
        return;
    // The soldier's load may point the unit at the registry's shared records;
    // the hero keeps its own copies of them.
    if (properties != nullptr && properties != &m_UnitProperties)
        m_UnitProperties = *properties;
    // The comparison with the own record skips a pointless self-copy when the soldier's load left
    // the pointer alone.
    if (soldierProperties != nullptr && soldierProperties != &m_SoldierProperties)
        m_SoldierProperties = *soldierProperties;
    PointAtOwnProperties();

    // Everything from here on is read into locals and taken over only after the checks, so a
    // broken form leaves these hero fields as they were. The soldier part and the two property
    // records have already changed by then.
    CHeroProperties loaded;
    loaded.Serialize(archive);
    int32_t level = 0;
    float mana = 0.0f;
    int32_t rageValue = 0;
    int32_t skillPoints = 0;
    int32_t abilityPoints = 0;
    archive.ReadInt32(level);
    archive.ReadFloat(mana);
    archive.ReadInt32(rageValue);
    archive.ReadInt32(skillPoints);
    archive.ReadInt32(abilityPoints);
    A2Map<int32_t, C2ArtifactData> keptEquipment;
    A2Map<int32_t, C2ArtifactData> keptConsumedItems;
    A2Array<C2CharacterSkillData> keptSkills;
    A2Map<uint32_t, SCooldown> keptCooldowns;
    if (!archive.HasOverrun())
        HeroSerializeKept(archive, keptEquipment, keptConsumedItems, keptSkills, keptCooldowns);
    // No formula holds for a level outside the table or a mana that is no number.
    if (archive.HasOverrun() || level < 1 || level > GetLevelCap() || !std::isfinite(mana))
    {
        // Marks the archive as failed, so that a bad level or mana reaches the caller the same way
        // as a form that is too short. Level 0, for example, is refused here although its bytes
        // could be read.
        archive.SetOverrun();
        return;
    }
    // The cast limits the assignment to the CHeroProperties base; the soldier part loaded above is
    // not touched.
    static_cast<CHeroProperties&>(*this) = loaded;
    m_Level = level;
    m_Mana = mana;
    m_Rage = rageValue;
    m_SkillPoints = skillPoints;
    m_AbilityPoints = abilityPoints;
    m_KeptEquipment = std::move(keptEquipment);
    m_KeptConsumedItems = std::move(keptConsumedItems);
    m_KeptSkills = std::move(keptSkills);
    m_KeptCooldowns = std::move(keptCooldowns);
}

void CHero::Init()
{
    CSoldier::Init();
    // Comes after the soldier's Init, so the hero's own maximum has the last word on the starting
    // health.
    health = static_cast<float>(GetMaxHealth(false));
    m_SkillBarPage = 0;
    m_Mana = static_cast<float>(GetMaxMana());
    for (SSkillBarPage& page : m_SkillBarPages)
        page = SSkillBarPage();
    for (int32_t& skill : m_ExtraSkillSlots)
        skill = 0;
    m_PendingAction = 0;

    if (auto* caster = static_cast<CComponent_Caster*>(GetComponent(COMPONENT_CASTER)))
    {
        for (C2Spell* spell : caster->GetSpells())
        {
            if (spell == nullptr)
                continue;
            // Spells the caster already has at this point become learned with their powerups set.
            // Those added from the tree and the masteries below come after this loop and do not
            // pass through it.
            spell->learned = true;
            if (const C2Skill* skill = spell->GetSkill())
                for (int32_t action = 0; action < 3; ++action)
                    if (const EPowerupType type = skill->GetPowerupType(action); type != 0)
                        spell->SetPowerup(type, true);
        }
        CMainCore* core = CMainCore::FindInstance();
        const CSkillTreeMap* trees = core != nullptr ? core->GetSkillTreeMap() : nullptr;
        // Adds the class's tree skills that are not there yet; the FindSpell test keeps the spells
        // handled above from being added twice. A caste without a tree adds nothing.
        if (const S2SkillTree* tree = trees != nullptr ? trees->GetTree(herocaste) : nullptr)
            for (const S2SkillTreeItem& item : tree->items)
                if (caster->FindSpell(item.skill) == nullptr)
                    caster->AddSpell(item.skill);
        // Has to follow the tree step: a mastery is taken only if the caster already has the skill
        // it belongs to, and that skill may have just come from the tree.
        if (C2SkillMap* skills = core != nullptr ? core->GetSkillMap() : nullptr)
        {
            // Collected first: adding spells must not disturb the walk of the map.
            A2Array<uint32_t> masteries;
            for (const auto& entry : skills->objects)
            {
                const C2Skill* skill = entry.second;
                if (skill != nullptr && skill->masteryOfId != 0 && caster->FindSpell(skill->masteryOfId) != nullptr &&
                    caster->FindSpell(skill->id) == nullptr)
                    masteries.Add(skill->id);
            }
            // Asked again because the list was gathered before any of these spells was added, and
            // an earlier round may have brought the skill in.
            for (uint32_t skill : masteries)
                if (caster->FindSpell(skill) == nullptr)
                    caster->AddSpell(skill);
        }
    }

    m_AttackTarget = SIDHolder();
    m_InteractTarget = SIDHolder();
    // 3.4028235e38 is the largest finite float, far outside any map. The two click and move points
    // start with the same value in the class.
    destination = D3DXVECTOR3(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
    m_InteractionObject = nullptr;
    m_LastClickPoint = D3DXVECTOR2(3.4028235e38f, 3.4028235e38f);
    m_LastMovePoint = D3DXVECTOR2(3.4028235e38f, 3.4028235e38f);
    m_SpecialSlot = SHeroAction{ACTION_SLOT_ATTACK, 0};
}

void CHero::GetDisplayName(C2String& out)
{
    CSoldier::GetDisplayName(out);
    // Appended to the name the soldier wrote into out. A unit without properties is treated as a
    // hero, not as a companion.
    if (properties == nullptr || !properties->iscompanion)
        out += u" Zad Kelmoth";
}

bool CHero::IsEnemy(CSoldier* other)
{
    // The soldier's verdict comes first and can only be widened: the team rule below makes enemies
    // of two heroes, never friends. Heroes of team 0 and team 1 are enemies by it, while two
    // heroes left at the default 0 are not.
    if (CSoldier::IsEnemy(other))
        return true;
    if (other == nullptr || other == this || !other->IsHero())
        return false;
    auto* hero = dynamic_cast<CHero*>(other);
    return hero != nullptr && hero->m_Team != m_Team;
}

void CHero::AfterLoad()
{
    CSoldier::AfterLoad();
    ReapplyItemModifiers();
}

// ---- death and resurrection ----

void CHero::OnDeath(CSoldier* killer)
{
    CSoldier::OnDeath(killer);
    const bool companion = properties != nullptr && properties->iscompanion;
    const bool local = HeroIsLocal(*this);
    CCharacterProfile* profile = CMainCore::FindProfile();
    C2GameStateData* localState = profile != nullptr ? profile->GetGameState() : nullptr;
    if (local)
    {
        if (CBadassManager* deeds = FindBadassManager())
            deeds->OnBadassEvent(id, kHeroDeedLocalHeroDied, static_cast<int32_t>(id), 1);
        // A non-null localState implies a non-null profile, so the AutoSave call needs no test of
        // its own.
        if (localState != nullptr && localState->hardcore)
        {
            // Set before the save, so that the death is already part of the state when AutoSave
            // runs.
            localState->hardcoreDead = true;
            profile->AutoSave(0.0f, true);
        }
    }
    if (companion)
        if (CTutorialManager* tutorials = HeroTutorials())
            tutorials->Show(kHeroTutorialCompanionDeath);
    if (GetLocalRealmControl() != nullptr)
    {
        // With set 1 active, slot 1 is left out; with set 2 active, slot 0. The item in hand and
        // those in the ten other slots run their death actions.
        const int32_t inactiveWeapon = m_FirstWeaponSet ? EQUIP_SLOT_WEAPON2 : EQUIP_SLOT_WEAPON1;
        for (int32_t slot = 0; slot < kEquipmentSlotCount; ++slot)
            if (CArtifact* item = m_Equipment[slot]; item != nullptr && slot != inactiveWeapon)
                item->RunEnchantmentActions(ENCHANTMENT_ACTIVATE_DIE, killer);
    }
    if (!companion)
    {
        // The local hero's mode comes from the profile, a remote hero's from its user's game
        // state. If no user is found, the hero counts as not hardcore and gets the resurrect
        // interaction.
        bool hardcore = false;
        if (local)
            hardcore = localState != nullptr && localState->hardcore;
        else if (CClientGameControl* control = CMainCore::FindGameControl())
            if (const SUser* user = control->FindUser(control->FindUserIdByHero(id)))
                hardcore = user->m_GameState.hardcore;
        // Outside hardcore another player can bring the fallen hero back; its
        // companion's fall back to form 0 joins with the companion's issue.
        if (!hardcore)
            SetInteraction(CreateInteraction(INTERACTION_RESURRECT));
    }
    if (CMainCore::GetCoreMode() == kHeroBattleMode)
        CEventHandler::PostDelayedEvent(kHeroDiedEvent, 2000.0f, id);
    // Zero counts as out of battle, so a fallen hero does not stay in battle until the timer runs
    // down.
    m_LeaveBattleTimer = 0.0f;
}

void CHero::Resurrect()
{
    CSoldier::Resurrect();
    // Switches the skills of extra slots 0 and 1 back on. An empty slot (0) or a skill the hero no
    // longer has is passed over.
    if (GetLocalRealmControl() != nullptr)
        for (int32_t i = 0; i < 2; ++i)
            if (C2Spell* spell = m_ExtraSkillSlots[i] != 0 ? FindSpell(m_ExtraSkillSlots[i]) : nullptr)
                spell->SetOn(true);
    // Takes away the resurrect interaction OnDeath put on the hero, which would otherwise still be
    // offered on a living one.
    SetInteraction(nullptr);
}

// ---- the hero's own questions ----

bool CHero::IsPropertyApplicable(EProperty property, const A2Array<SCondition>& conditions)
{
    // Only the spell level property depends on the hero's skills. Each skill condition must then
    // name a spell the hero has; other condition types are ignored, and an empty list applies.
    if (property != PROPERTY_SPELL_LEVEL)
        return true;
    for (const SCondition& condition : conditions)
        if (condition.type == CONDITION_TYPE_SKILL && FindSpell(condition.value) == nullptr)
            return false;
    return true;
}

void CHero::RequestWeaponSwitch()
{
    // Leaves m_FirstWeaponSet as it is: the set changes when the realm's answer reaches
    // SetWeaponSet. The message carries only the low 16 bits of the id, so 0x12345 would travel as
    // 0x2345.
    if (CClientGameControl* control = CMainCore::FindGameControl())
    {
        // The second value names the set asked for: 1 asks for set 1, 0 for set 2.
        const CGameMessageRecord<20> record =
            PackSoldierEventInt(kHeroWeaponSwitchEvent, static_cast<uint16_t>(id & 0xFFFF), 0, m_FirstWeaponSet ? 0 : 1, 0);
        control->SendGameMessage(0, record.Data(), record.Size(), true, 0);
    }
    // Completed by the request itself, without waiting for the realm's answer.
    if (CTutorialManager* tutorials = HeroTutorials())
        tutorials->Complete(kHeroTutorialSwitchWeapons);
}

bool CHero::HasPreciseHitVictim(uint32_t unitId)
{
    return m_PreciseHitVictims.Contains(unitId);
}

// Goes from the hero's id to its user, from there to the user's companion id, and then to the unit
// in the entity manager. Null is a normal result at every step, so callers must test for it.
CHero* CHero::GetCompanion()
{
    if (properties != nullptr && properties->iscompanion)
        return nullptr;
    CClientGameControl* control = CMainCore::FindGameControl();
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (control == nullptr || entities == nullptr)
        return nullptr;
    const SUser* user = control->FindUser(control->FindUserIdByHero(id));
    // A companion id of 0 means the user has none.
    if (user == nullptr || user->m_CompanionId == 0)
        return nullptr;
    CSoldier* soldier = entities->GetSoldier(static_cast<uint32_t>(user->m_CompanionId));
    // The id may name a unit that is gone or is no hero; the test against this keeps a hero from
    // being its own companion.
    if (soldier == nullptr || soldier == this || !soldier->IsHero())
        return nullptr;
    return dynamic_cast<CHero*>(soldier);
}
