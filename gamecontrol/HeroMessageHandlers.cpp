#include "gamecontrol/HeroMessageHandlers.h"

#include "ai/CAI_Companion.h"
#include "ai/SoldierAIFactory.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/LoopbackGuard.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/EffectPlayback.h"
#include "units/battleworld/CWorld.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"

#include <cmath>

namespace
{
// The sender's hero, null when the sender has no record or its hero is gone.
CHero* HeroMessageSenderHero(CRealmControl& realm, uint32_t sender)
{
    CClientGameControl* owner = realm.GetOwner();
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (owner == nullptr || entities == nullptr || !owner->GetUsers().Contains(sender))
        return nullptr;
    const int32_t heroId = owner->GetUsers().Get(sender).m_HeroId;
    return heroId != 0 ? entities->GetHero(static_cast<uint32_t>(heroId)) : nullptr;
}

// A peer may cast only what its hero has learned, at the rate the spell
// allows: the cast itself checks neither. Switching a skill off needs only
// the spell.
void OnHeroCast(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    SBattleCommand cast;
    if (!cast.Serialize(archive) || archive.HasOverrun() || cast.Kind != SBattleCommand::KIND_CAST)
    {
        LogGameControlRefusal(u"HERO_CAST from user %d dropped: not a cast", static_cast<int32_t>(sender));
        return;
    }
    CHero* hero = HeroMessageSenderHero(realm, sender);
    C2Spell* spell = hero != nullptr && cast.SkillId != 0 ? hero->FindSpell(cast.SkillId) : nullptr;
    const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
    if (skill == nullptr)
    {
        LogGameControlRefusal(u"HERO_CAST from user %d dropped: no such spell", static_cast<int32_t>(sender));
        return;
    }
    const bool switchingOff = skill->activationType == ACTIVATION_ON_OFF && cast.CastFlag == 0;
    if (!switchingOff && (!spell->learned || !spell->CanCast()))
    {
        LogGameControlRefusal(u"HERO_CAST from user %d dropped: the spell cannot be cast", static_cast<int32_t>(sender));
        return;
    }
    // The command's unit is the sender's hero, whatever it names.
    cast.UnitId = static_cast<int32_t>(hero->id);
    hero->UseCommandSkill(cast);
}

// SOLDIER_EVENT (587), 20 bytes: +4 the sub-event, +8 the unit's low 16 id
// bits, +10 a 16-bit value, +12 and +16 two int32 values.
constexpr uint32_t kHeroSoldierEventSize = 20;
constexpr int32_t kHeroEventWeaponSet = 2;
constexpr int32_t kHeroEventDrinkPotion = 4;
constexpr int32_t kHeroEventSkillChange = 19;
// A companion sent on its errand, back from it, and a hero that vanishes for a while.
constexpr int32_t kHeroEventErrand = 12;
constexpr int32_t kHeroEventErrandReturn = 13;
constexpr int32_t kHeroEventVanish = 18;
// The world's preloaded effect of a unit that vanishes.
constexpr int32_t kVanishEffect = 25;

// The companion window's settings: sub-events 6-11.
constexpr int32_t kCompanionEventFirst = 6;
constexpr int32_t kCompanionEventLast = 11;
constexpr int32_t kCompanionEventForm = 5;

// A companion setting from a user: only the sender's own companion takes it.
void OnCompanionSettingEvent(CRealmControl& realm, uint32_t sender, int32_t subEvent, const uint8_t* block)
{
    const uint16_t unitId = GetGameMessageField<kHeroSoldierEventSize, 8, uint16_t>(block);
    CEntityManager* entities = CMainCore::FindEntityManager();
    CHero* hero = entities != nullptr ? entities->GetHero(unitId) : nullptr;
    auto* companion = dynamic_cast<CCompanion*>(hero);
    if (companion == nullptr || !realm.IsUserUnit(sender, companion->id))
    {
        LogGameControlRefusal(u"SOLDIER_EVENT from user %d dropped: not its companion", static_cast<int32_t>(sender));
        return;
    }
    const uint16_t value = GetGameMessageField<kHeroSoldierEventSize, 10, uint16_t>(block);
    const int32_t second = GetGameMessageField<kHeroSoldierEventSize, 12, int32_t>(block);
    switch (subEvent)
    {
    case 6: companion->SetBehaviour(value, false); break;
    case 7: companion->SetSwitchOption(value); break;
    case 8:
        // The whole new mask: clear what it lacks, set what it has.
        companion->SetLootTypes(~static_cast<int32_t>(value), false);
        companion->SetLootTypes(value, true);
        break;
    case 9: companion->SetLootValueLimit(second); break;
    case 10: companion->SetPotionThreshold(static_cast<float>(second) * 0.001f); break;
    case 11: companion->SetLootTarget(value); break;
    default: break;
    }
}

// The sub-events of the hero a user asks the realm for, on its own units only.
void OnHeroSoldierEvent(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t length)
{
    const int32_t subEvent = GetGameMessageField<kHeroSoldierEventSize, 4, int32_t>(block);
    if (subEvent >= kCompanionEventFirst && subEvent <= kCompanionEventLast)
    {
        OnCompanionSettingEvent(realm, sender, subEvent, block);
        return;
    }
    if (subEvent == kHeroEventErrand)
    {
        // The sender's own companion goes on its errand here, where the realm is mastered.
        const uint16_t companionId = GetGameMessageField<kHeroSoldierEventSize, 8, uint16_t>(block);
        CEntityManager* units = CMainCore::FindEntityManager();
        auto* companion = units != nullptr ? dynamic_cast<CCompanion*>(units->GetHero(companionId)) : nullptr;
        if (companion == nullptr || !realm.IsUserUnit(sender, companion->id))
        {
            LogGameControlRefusal(u"SOLDIER_EVENT from user %d dropped: not its companion", static_cast<int32_t>(sender));
            return;
        }
        companion->StartErrand();
        return;
    }
    const uint16_t unitId = GetGameMessageField<kHeroSoldierEventSize, 8, uint16_t>(block);
    CEntityManager* entities = CMainCore::FindEntityManager();
    CHero* hero = entities != nullptr ? entities->GetHero(unitId) : nullptr;
    if (!realm.IsUserUnit(sender, hero != nullptr ? hero->id : unitId))
    {
        LogGameControlRefusal(u"SOLDIER_EVENT from user %d dropped: not its unit", static_cast<int32_t>(sender));
        return;
    }
    if (subEvent == kHeroEventErrandReturn)
    {
        realm.SendToAllUsers(block, length, true, sender, true, -1, 0);
        return;
    }
    if (subEvent == kHeroEventVanish)
    {
        // The sender's hero alone, not its companion or further units.
        CClientGameControl* owner = realm.GetOwner();
        const SUser* record = owner != nullptr ? owner->FindUser(sender) : nullptr;
        if (hero == nullptr || record == nullptr || static_cast<uint32_t>(record->m_HeroId) != hero->id)
        {
            LogGameControlRefusal(u"SOLDIER_EVENT from user %d dropped: not its hero", static_cast<int32_t>(sender));
            return;
        }
        const float seconds = static_cast<float>(GetGameMessageField<kHeroSoldierEventSize, 12, int32_t>(block)) * 1e-6f;
        hero->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, seconds, false);
        hero->SetSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE, true, seconds, false);
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        if (CWorld* world = battle != nullptr ? battle->GetWorld() : nullptr)
        {
            const D3DXVECTOR3& at = hero->GetPosition();
            D3DXMATRIX transform;
            D3DXMatrixTranslation(&transform, at.x, at.y, at.z);
            PlayEffectAtTransform(world->GetPreloadedEffect(kVanishEffect), transform, false);
        }
    }
    else if (subEvent == kHeroEventDrinkPotion)
    {
        if (hero != nullptr)
        {
            hero->DrinkPotion(GetGameMessageField<kHeroSoldierEventSize, 10, uint16_t>(block));
            return;
        }
    }
    else if (subEvent == kHeroEventSkillChange && hero != nullptr)
    {
        const int32_t skillId = GetGameMessageField<kHeroSoldierEventSize, 16, int32_t>(block);
        if (GetGameMessageField<kHeroSoldierEventSize, 12, int32_t>(block) > 0)
            hero->LearnSkill(skillId, true);
        else
            hero->ForgetSkill(skillId, true);
    }
    realm.SendToAllUsers(block, length, true, 0, true, -1, 0);
}

// The sub-events of SOLDIER_EVENT that every other machine repeats after the
// realm master, by the unit's low 16 id bits at +8.
constexpr int32_t kSoldierEventDeath = 0;
constexpr int32_t kSoldierEventHit = 1;
constexpr int32_t kSoldierEventPowerupsUsed = 3;
constexpr int32_t kSoldierEventErrand = 13;
constexpr int32_t kSoldierEventCompanionRecovered = 14;
constexpr int32_t kSoldierEventPlayer = 15;
constexpr int32_t kSoldierEventAIType = 16;
constexpr int32_t kSoldierEventAIOwner = 17;
// The AI type that stands for the unit type's own behaviour.
constexpr uint16_t kDefaultAIType = 24;

// Death: every time of the unit but its flag time moves to the death, so that
// an update sent before it is dropped afterwards; the flags go on changing.
void ApplySoldierDeath(CClientGameControl& self, CSoldier& soldier, const uint8_t* block)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    const uint16_t killerId = GetGameMessageField<kHeroSoldierEventSize, 10, uint16_t>(block);
    CSoldier* killer = entities != nullptr && killerId != 0 ? entities->GetSoldier(killerId) : nullptr;
    soldier.Die(killer, GetGameMessageField<kHeroSoldierEventSize, 12, int32_t>(block));
    const uint32_t time = GetGameMessageField<kHeroSoldierEventSize, 16, uint32_t>(block);
    SSoldierTimeStamps& stamps = self.GetSoldierTimeStamps(SIDHolder(EID_SOLDIER, soldier.id));
    stamps.m_MessageStamp = time;
    stamps.m_OwnerStamp = time;
    stamps.m_PositionStamp = time;
    stamps.m_HealthStamp = time;
    stamps.m_CommandStamp = time;
    stamps.m_ResurrectionTime = time;
}

// The realm master's events of a unit of its realm: +10 a unit, form, AI type
// or player id by sub-event, +12 a 32-bit value, +16 a time.
void OnHeroSoldierEventClient(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t)
{
    const uint16_t unitId = GetGameMessageField<kHeroSoldierEventSize, 8, uint16_t>(block);
    if (!self.IsRealmUnit(sender, unitId))
    {
        LogGameControlRefusal(u"SOLDIER_EVENT from user %d dropped: not a unit of its realm", static_cast<int32_t>(sender));
        return;
    }
    CEntityManager* entities = CMainCore::FindEntityManager();
    CSoldier* soldier = entities != nullptr ? entities->GetSoldier(unitId) : nullptr;
    if (soldier == nullptr)
        return;
    SSoldierTimeStamps& stamps = self.GetSoldierTimeStamps(SIDHolder(EID_SOLDIER, soldier->id));
    const int32_t subEvent = GetGameMessageField<kHeroSoldierEventSize, 4, int32_t>(block);
    const uint16_t parameter = GetGameMessageField<kHeroSoldierEventSize, 10, uint16_t>(block);
    auto* hero = soldier->IsHero() ? dynamic_cast<CHero*>(soldier) : nullptr;
    auto* companion = dynamic_cast<CCompanion*>(soldier);
    switch (subEvent)
    {
    case kSoldierEventDeath:
        ApplySoldierDeath(self, *soldier, block);
        break;
    case kSoldierEventHit:
    {
        const float damage = GetGameMessageField<kHeroSoldierEventSize, 12, float>(block);
        if (std::isfinite(damage))
            soldier->OnDealtHit(parameter != 0 ? entities->GetSoldier(parameter) : nullptr, damage);
        break;
    }
    case kHeroEventWeaponSet:
        // The realm's answer to a weapon switch: value 1 at +12 asks for weapon set 1.
        if (hero == nullptr)
            break;
        hero->SetWeaponSet(GetGameMessageField<kHeroSoldierEventSize, 12, int32_t>(block) == 1);
        stamps.m_ResurrectionTime = GetGameMessageField<kHeroSoldierEventSize, 16, uint32_t>(block);
        break;
    case kSoldierEventPowerupsUsed:
        if (hero != nullptr)
            hero->OnPowerupsUsed(GetGameMessageField<kHeroSoldierEventSize, 12, int32_t>(block));
        break;
    case kCompanionEventForm:
        if (companion != nullptr)
            companion->SetForm(parameter);
        break;
    case kSoldierEventErrand:
        // Only a running errand can end.
        if (companion != nullptr && companion->IsOnErrand())
            companion->RecallFromErrand(parameter != 0, true);
        break;
    case kSoldierEventCompanionRecovered:
        if (companion != nullptr)
            if (auto* ai = dynamic_cast<CAI_Companion*>(companion->GetAIController()))
                ai->Restart();
        break;
    case kSoldierEventPlayer:
        if (CPlayer* player = entities->GetPlayer(parameter))
        {
            player->AddHero(soldier);
            self.StampWorldChange();
        }
        break;
    case kSoldierEventAIType:
        if (parameter == kDefaultAIType)
            soldier->ResetAI();
        else
            soldier->SetAIController(CreateSoldierAI(soldier, parameter));
        stamps.m_ResurrectionTime = self.GetTime();
        break;
    case kSoldierEventAIOwner:
        if (CSoldierAIBase* ai = soldier->GetAIController())
            ai->SetFollowId(parameter);
        stamps.m_ResurrectionTime = self.GetTime();
        break;
    default:
        break;
    }
}
} // namespace

void RegisterHeroMessageRows(CGameMessageTable<CRealmControl>& table)
{
    table.Set(EGCM_HERO_CAST, CGameMessageTable<CRealmControl>::kArchivePayload, CRealmControl::kFromRealmUser,
              &OnHeroCast);
    table.Set(EGCM_SOLDIER_EVENT, kHeroSoldierEventSize, CRealmControl::kFromRealmUser, &OnHeroSoldierEvent);
}

void RegisterHeroClientMessageRows(CGameMessageTable<CClientGameControl>& table)
{
    table.Set(EGCM_SOLDIER_EVENT, kHeroSoldierEventSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER, &OnHeroSoldierEventClient);
}
