// Experience, levels and the attribute and skill points: the host alone
// changes them and tells the other machines.
#include "units/hero/CHero.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/NamedColors.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2IntOps.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/CBadassManager.h"
#include "quests/CTutorialManager.h"
#include "units/battleworld/CWorld.h"
#include "units/hero/HeroMessages.h"
#include "units/registry/CEntityManager.h"

#include <limits>

namespace
{
// These event numbers are cast by hand because the code names them by value. Body, dexterity,
// willpower, luck and the ability point pool share number 9, while skill points have their own
// number 19, so a listener to one does not hear the other.
constexpr E2Event kHeroXpAttributesChanged = static_cast<E2Event>(9);
constexpr E2Event kHeroXpLevelUp = static_cast<E2Event>(17);
constexpr E2Event kHeroXpExperienceChanged = static_cast<E2Event>(18);
constexpr E2Event kHeroXpSkillPointsChanged = static_cast<E2Event>(19);
constexpr int32_t kHeroXpStatExperience = 3;
constexpr int32_t kHeroXpDeedLevelUp = 15;
constexpr int32_t kHeroXpLevelUpSound = 13;
constexpr int32_t kHeroXpTutorialHoldPosition = 7;
constexpr int32_t kHeroXpTutorialNewPoints = 8;
constexpr int32_t kHeroXpTutorialCompanionLevelUp = 13;
constexpr int32_t kHeroXpLevelUpEffect = 0;

// Total experience at which levels 1 to 30 are reached.
constexpr int32_t kHeroXpTable[CHero::kHeroLevelCap] = {
    0,      250,    900,    1900,   3500,   5750,   9000,   13500,  19500,  27000,
    37000,  49500,  64500,  82500,  104000, 129000, 158000, 190000, 225000, 265000,
    310000, 360000, 410000, 465000, 525000, 585000, 650000, 740000, 845000, 960000};

// Experience holds at the int32 limits instead of wrapping into its opposite.
int32_t HeroXpSaturatingAdd(int32_t a, int32_t b)
{
    // Casting one operand first makes the whole addition 64-bit, so the sum of two int32 values
    // cannot overflow before it is compared. For example, 2147483000 + 1000 gives 2147484000,
    // which is above the limit and comes back as 2147483647. A wrapped result would be negative
    // and fall below every level threshold.
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

// Gives null when no battle core exists, so the result has to be tested before use.
CTutorialManager* HeroXpTutorials()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetTutorialManager() : nullptr;
}
} // namespace

// Packs one changed value of a hero into a 24-byte record and sends it to the users of the realm.
// The value travels as a float whatever its kind, so large integers lose precision above 16777216.
// The hero is named by the low 16 bits of its id.
void SendHeroStatChanged(CRealmControl& realm, const CHero& hero, int32_t statKind, float value, uint8_t flag)
{
    CGameMessageRecord<24> record(EGCM_SOLDIER_STAT_CHANGED);
    record.Put<4>(static_cast<int32_t>(CClientGameControl::GetGameControlTime()));
    record.Put<8>(static_cast<uint16_t>(hero.id & 0xFFFF));
    record.Put<12>(statKind);
    record.Put<16>(value);
    record.Put<20>(flag);
    realm.SendToAllUsers(record.Data(), record.Size(), true, 0, false, 4, 0);
}

// A unit whose properties are not set counts as a hero and gets the higher table-sized cap.
int32_t CHero::GetLevelCap()
{
    return properties != nullptr && properties->iscompanion ? kCompanionLevelCap : kHeroLevelCap;
}

// Looks up the total experience for a level, not the difference from the level before. Zero or a
// negative level asks for the next level: a hero at level 4 gets the entry for level 5, which is
// 3500.
int32_t CHero::GetExperienceForLevel(int32_t level)
{
    // At the top level there is no next one, so the last table entry, 960000, is used and the
    // index stays inside the table.
    if (level <= 0)
        level = m_Level < kHeroLevelCap ? m_Level + 1 : kHeroLevelCap;
    // The limit here is the table's size, not GetLevelCap, so a companion can be asked about
    // levels beyond its own cap. CheckLevelUp therefore has to apply the cap itself.
    if (level > kHeroLevelCap)
        return std::numeric_limits<int32_t>::max();
    return kHeroXpTable[level - 1];
}

// Adds experience on the host, passes it on to the companion, raises the level if a threshold is
// reached and then reports the new total. With raw set, the hero's own experience modifiers are
// left out.
void CHero::AddExperience(int32_t amount, bool raw)
{
    // Without a local realm this machine is not the host, and the call leaves everything
    // unchanged.
    CRealmControl* realm = GetLocalRealmControl();
    if (realm == nullptr)
        return;
    if (!raw)
        ApplyModifiers(PROPERTY_XP_GAINED, amount);
    // The amount has been modified by now, and the same modified amount is what the companion
    // receives below.
    m_Experience = HeroXpSaturatingAdd(m_Experience, amount);
    CHero* companion = GetCompanion();
    // The companion runs the same method with raw off, so its own modifiers act on top of the
    // hero's. The comparison with this stops endless recursion if GetCompanion returns the unit
    // itself. A dead companion gains nothing.
    if (companion != nullptr && companion != this && companion->IsAlive())
        companion->AddExperience(amount, false);
    CEventHandler::PostEvent(kHeroXpExperienceChanged, id);
    // The cap is tested first, so a unit at its cap goes on collecting experience without entering
    // the level check.
    if (m_Level < GetLevelCap() && m_Experience >= GetExperienceForLevel(m_Level + 1))
        CheckLevelUp();
    // The total is sent, not the gain, and it goes out after any level-up message that
    // CheckLevelUp caused.
    SendHeroStatChanged(*realm, *this, kHeroXpStatExperience, static_cast<float>(m_Experience), 0);
}

// Finds the highest level the experience pays for and grants all the gained levels in one LevelUp
// call. At level 3 with 6000 experience, levels 4, 5 and 6 (1900, 3500, 5750) are passed and level
// 7 (9000) is not, so the gain is 7 - 3 - 1 = 3.
void CHero::CheckLevelUp()
{
    const int32_t cap = GetLevelCap();
    for (int32_t level = m_Level + 1; level <= cap + 1; ++level)
    {
        // The step beyond the cap always ends at the cap: with the experience
        // held at the int32 limit no threshold lies above it.
        if (level == cap + 1 || m_Experience < GetExperienceForLevel(level))
        {
            // The loop stops at the first level not reached, hence the extra minus one. A unit
            // already at its cap stops on the first step with a gain of 0, and LevelUp is not
            // called.
            const int32_t gained = level - m_Level - 1;
            if (gained > 0)
                LevelUp(gained);
            return;
        }
    }
}

// Applies a gain of one or more levels. The level, points, tutorials, sound, event and deed are
// handled on whichever machine calls it; the refills, the floating text, the effect and the
// message to other users need the local realm.
void CHero::LevelUp(int32_t levels)
{
    m_Level = c2int::Add(m_Level, levels);
    CTutorialManager* tutorials = HeroXpTutorials();
    const bool companion = properties != nullptr && properties->iscompanion;
    // Companions and heroes have separate constants for both kinds of points. They are amounts per
    // level, so they are multiplied by the levels gained: three levels at once give three times
    // the constant.
    const int32_t abilityPoints = C2ConstArray::GetInt(companion ? ConstId::COMPANION_ABILITYPOINTS_PER_LEVELUP
                                                                 : ConstId::HERO_ABILITYPOINTS_PER_LEVELUP);
    const int32_t skillPoints = C2ConstArray::GetInt(companion ? ConstId::COMPANION_SKILLPOINTS_PER_LEVELUP
                                                               : ConstId::HERO_SKILLPOINTS_PER_LEVELUP);
    AddAbilityPoints(c2int::Mul(levels, abilityPoints));
    AddSkillPoints(c2int::Mul(levels, skillPoints));
    if (tutorials != nullptr)
    {
        // A companion's level-up has its own hint. For a hero, the hold-position hint is completed
        // before the one about new points is shown.
        if (companion)
            tutorials->Show(kHeroXpTutorialCompanionLevelUp);
        else
        {
            tutorials->Complete(kHeroXpTutorialHoldPosition);
            tutorials->Show(kHeroXpTutorialNewPoints);
        }
    }
    // The sound plays only for the hero this machine controls. The battle pointer is kept because
    // the text and the effect below use it too.
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle != nullptr && battle->GetLocalHeroId() == static_cast<int32_t>(id))
        if (CAudioManager* audio = CAudioManager::GetCurrent())
            audio->PlayPreloadedSound(kHeroXpLevelUpSound);
    CEventHandler::RaiseEvent(kHeroXpLevelUp, id);
    if (CBadassManager* deeds = FindBadassManager())
        deeds->OnBadassEvent(id, kHeroXpDeedLevelUp, static_cast<int32_t>(id), 1);

    // From here on only the host continues.
    CRealmControl* realm = GetLocalRealmControl();
    if (realm == nullptr)
        return;
    // The maxima are read after m_Level was raised, so the refill goes up to whatever they are at
    // the new level.
    SetRage(GetMaxRage());
    // Mana is filled by adding the missing part: with 30 of 100, the call adds 70.
    AddMana(static_cast<float>(GetMaxMana()) - m_Mana);
    // Health is set only on a living unit, so gaining a level does not give health to a dead one.
    if (IsAlive())
        SetHealth(static_cast<float>(GetMaxHealth(false)));
    if (CFloatingTextManager* texts = battle != nullptr ? battle->GetFloatingTexts() : nullptr)
        texts->AddEventText(static_cast<int32_t>(id), CFloatingTextManager::EVENT_LEVEL_UP, 0, GetNamedColor(128), 0,
                            2.0f, static_cast<int32_t>(id));
    // An effect number of 0 means that nothing was preloaded, and no effect is played.
    if (CWorld* world = battle != nullptr ? battle->GetWorld() : nullptr)
        if (const uint32_t effect = world->GetPreloadedEffect(kHeroXpLevelUpEffect); effect != 0)
            PlayEffect(effect, 3, 2, 0, 0, 1, 0);
    // With a single user in the realm there is no other machine to tell. The record carries the
    // number of levels gained, not the level reached.
    if (realm->GetUsers().GetCount() > 1)
    {
        CGameMessageRecord<8> record(EGCM_HERO_LEVEL_UP);
        record.Put<2>(static_cast<uint16_t>(id & 0xFFFF));
        record.Put<4>(levels);
        realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, 4, 0);
    }
}

// Changes the attribute and posts the event, like the three methods after it. None of them draws
// on m_AbilityPoints, so spending a point takes a separate AddAbilityPoints call with a negative
// amount.
void CHero::AddBody(int32_t amount)
{
    body = c2int::Add(body, amount);
    CEventHandler::PostEvent(kHeroXpAttributesChanged, id);
}

void CHero::AddDexterity(int32_t amount)
{
    dexterity = c2int::Add(dexterity, amount);
    CEventHandler::PostEvent(kHeroXpAttributesChanged, id);
}

void CHero::AddWillpower(int32_t amount)
{
    willpower = c2int::Add(willpower, amount);
    CEventHandler::PostEvent(kHeroXpAttributesChanged, id);
}

void CHero::AddLuck(int32_t amount)
{
    luck = c2int::Add(luck, amount);
    CEventHandler::PostEvent(kHeroXpAttributesChanged, id);
}

// Posts the attribute event rather than the skill point event, since the pool and the attributes
// share one notification.
void CHero::AddAbilityPoints(int32_t amount)
{
    m_AbilityPoints = c2int::Add(m_AbilityPoints, amount);
    CEventHandler::PostEvent(kHeroXpAttributesChanged, id);
}

void CHero::AddSkillPoints(int32_t amount)
{
    m_SkillPoints = c2int::Add(m_SkillPoints, amount);
    CEventHandler::PostEvent(kHeroXpSkillPointsChanged, id);
}

// Puts the four attributes back to the base values of the unit's property set and returns the
// difference to the ability point pool. If the set or its hero part cannot be found, attributes
// and pool stay as they are.
void CHero::ResetAbilities()
{
    // The open character sheet's unconfirmed changes join with the windows.
    CEntityManager* entities = CMainCore::FindEntityManager();
    CUnitSoldierHeroProperties* set =
        entities != nullptr && properties != nullptr ? entities->GetUnitProperties(properties->namehash) : nullptr;
    if (set != nullptr && set->hero != nullptr)
    {
        // The sum has to be taken before the attributes are overwritten, and in 64 bits because
        // four int32 values can exceed the int32 range.
        const int64_t before = static_cast<int64_t>(body) + dexterity + willpower + luck;
        body = set->hero->body;
        dexterity = set->hero->dexterity;
        willpower = set->hero->willpower;
        luck = set->hero->luck;
        const int64_t after = static_cast<int64_t>(body) + dexterity + willpower + luck;
        // Current attributes of 9, 7, 5 and 5 add up to 26; with base values of 5 each the new sum
        // is 20, so 6 points return. If the base sum is higher, the difference is negative and
        // lowers the pool. The clamp keeps the narrowing to int32 exact at the limits.
        m_AbilityPoints = HeroXpSaturatingAdd(m_AbilityPoints, static_cast<int32_t>(std::clamp<int64_t>(
                                                                   before - after, std::numeric_limits<int32_t>::min(),
                                                                   std::numeric_limits<int32_t>::max())));
    }
    CEventHandler::PostEvent(kHeroXpAttributesChanged, id);
    CEventHandler::PostEvent(kHeroXpAttributesChanged, id);
}
