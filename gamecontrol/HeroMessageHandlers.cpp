#include "gamecontrol/HeroMessageHandlers.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/LoopbackGuard.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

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
        LogGameControl(u"HERO_CAST from user %d dropped: not a cast", static_cast<int32_t>(sender));
        return;
    }
    CHero* hero = HeroMessageSenderHero(realm, sender);
    C2Spell* spell = hero != nullptr && cast.SkillId != 0 ? hero->FindSpell(cast.SkillId) : nullptr;
    const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
    if (skill == nullptr)
    {
        LogGameControl(u"HERO_CAST from user %d dropped: no such spell", static_cast<int32_t>(sender));
        return;
    }
    const bool switchingOff = skill->activationType == ACTIVATION_ON_OFF && cast.CastFlag == 0;
    if (!switchingOff && (!spell->learned || !spell->CanCast()))
    {
        LogGameControl(u"HERO_CAST from user %d dropped: the spell cannot be cast", static_cast<int32_t>(sender));
        return;
    }
    // The command's unit is the sender's hero, whatever it names.
    cast.UnitId = static_cast<int32_t>(hero->id);
    hero->UseCommandSkill(cast);
}
} // namespace

void RegisterHeroMessageRows(CGameMessageTable<CRealmControl>& table)
{
    table.Set(EGCM_HERO_CAST, CGameMessageTable<CRealmControl>::kArchivePayload, CRealmControl::kFromRealmUser,
              &OnHeroCast);
}
