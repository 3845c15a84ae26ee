// The game events the client control turns into messages, the answers of the
// boxes it raises, the clock answer of the realm master, and going on alone
// after the connection to the host is lost.
#include "gamecontrol/CClientGameControl.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamedata/state/C2ArtifactData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "net/INetworkBase.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Modifier.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

namespace
{
// The game events the control listens to.
constexpr int32_t kEventEquipmentChanged = 5;
constexpr int32_t kEventAttributesChanged = 9;
constexpr int32_t kEventSkillBarChanged = 16;
constexpr int32_t kEventSkillPointsChanged = 19;
constexpr int32_t kEventTrophySlotChanged = 27;
constexpr int32_t kEquipmentSlots = 12;

// One item of an equipment list: whether the slot holds one, then the item.
void WriteListedItem(C2Archive& archive, const CArtifact* item)
{
    archive.WriteBool(item != nullptr);
    if (item == nullptr)
        return;
    C2ArtifactData data;
    data.propertiesId = item->definitionId;
    item->StoreToData(data);
    data.Serialize(archive);
}

bool IsOwnUnit(const SUser& own, uint32_t unitId)
{
    return unitId != 0 &&
           (static_cast<uint32_t>(own.m_HeroId) == unitId || static_cast<uint32_t>(own.m_CompanionId) == unitId);
}
} // namespace

void CClientGameControl::OnEvent(E2Event event, uint64_t parameter, void*)
{
    const int32_t kind = static_cast<int32_t>(event);
    if (kind == kEventTrophySlotChanged)
    {
        // The server adds the trophies' modifiers to the world buffs.
        const CCharacterProfile* profile = CMainCore::FindProfile();
        if (profile == nullptr)
            return;
        A2Array<CArtifact::SCollectedModifier> modifiers;
        for (const CArtifact* trophy : profile->TrophySlots)
        {
            if (trophy == nullptr)
                continue;
            for (const CArtifact::SCollectedModifier& entry : trophy->CollectModifiers(true))
                modifiers.Add(entry);
        }
        C2Archive archive;
        archive.WriteInt32(modifiers.GetCount());
        for (CArtifact::SCollectedModifier& entry : modifiers)
        {
            entry.first.Serialize(archive);
            archive.WriteInt32(static_cast<int32_t>(entry.second));
        }
        SendArchiveMessage(1, EGCM_LAIR_TROPHY, archive, true, 0);
        return;
    }
    if (kind != kEventEquipmentChanged && kind != kEventAttributesChanged && kind != kEventSkillBarChanged &&
        kind != kEventSkillPointsChanged)
        return;
    SUser* own = FindUser(m_OwnUserId);
    const uint32_t unitId = static_cast<uint32_t>(parameter);
    // Only the own user's units travel from here; unit ids travel in 16 bits.
    if (own == nullptr || !IsOwnUnit(*own, unitId) || unitId > 0xFFFF || m_OwnUserId > 0xFFFF)
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    CHero* hero = entities != nullptr ? entities->GetHero(unitId) : nullptr;
    if (hero == nullptr)
        return;
    C2Archive archive;
    if (kind == kEventEquipmentChanged)
    {
        archive.WriteInt16(static_cast<uint16_t>(unitId));
        for (int32_t slot = 0; slot < kEquipmentSlots; ++slot)
            WriteListedItem(archive, hero->GetEquippedItem(slot, false));
        const A2Array<CArtifact*>& quickUse = hero->GetConsumedItems();
        archive.WriteInt32(quickUse.GetCount());
        for (const CArtifact* item : quickUse)
            WriteListedItem(archive, item);
        SendArchiveMessage(0, EGCM_CHANGE_EQUIPMENT, archive, true, 0);
        return;
    }
    archive.WriteInt16(static_cast<uint16_t>(m_OwnUserId));
    archive.WriteInt16(static_cast<uint16_t>(unitId));
    if (static_cast<uint32_t>(own->m_HeroId) == unitId)
    {
        hero->SaveCharacterData(own->m_GameState.hero);
        own->m_GameState.hero.Serialize(archive);
    }
    else
    {
        auto* companion = dynamic_cast<CCompanion*>(hero);
        if (companion == nullptr)
            return;
        companion->SaveCharacterData(own->m_GameState.companion);
        own->m_GameState.companion.SerializeCompanion(archive);
    }
    SendArchiveMessage(0, EGCM_CHARACTER_STAT_CHANGE, archive, true, 0);
}

void CClientGameControl::OnQuestionAnswer(uint64_t value, bool answer)
{
    if (value == 0)
        return;
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    const int32_t heroId = battle != nullptr ? battle->GetLocalHeroId() : 0;
    CGameMessageRecord<12> record(EGCM_EVENT);
    record.Put<2>(static_cast<uint16_t>(heroId & 0xFFFF));
    record.Put<4>(static_cast<uint8_t>(value & 0xFF));
    record.Put<8>(static_cast<uint32_t>(answer ? 1 : 0));
    SendGameMessage(1, record.Data(), record.Size(), true, 0);
}

// The answer to this machine's last REQUEST_TIME: the host's clock and the
// request's send time echoed. The clock values wrap at 2^32, so an older
// echo is told by the sign of the difference, and the base is taken modulo
// 2^32.
void CClientGameControl::OnTimeStamp(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t)
{
    // The realm's own machine keeps its clock.
    if (self.m_LocalRealm != nullptr)
        return;
    const uint32_t hostClock = GetGameMessageField<12, 4, uint32_t>(block);
    const uint32_t echoed = GetGameMessageField<12, 8, uint32_t>(block);
    if (static_cast<int32_t>(echoed - self.m_TimeRequestSendTime) < 0)
        return;
    const uint32_t now = platform::TimeGetTime();
    self.m_ClockBase = 2u * now - hostClock - self.m_TimeRequestSendTime;
}

void CClientGameControl::ContinueAsHost()
{
    INetworkBase* network = GetNetwork();
    if (network == nullptr)
        return;
    network->Disconnect(1);

    CCharacterProfile* profile = CMainCore::FindProfile();
    SUser own;
    if (const SUser* known = FindUser(m_OwnUserId))
    {
        own = *known;
    }
    else
    {
        if (profile != nullptr && profile->GetGameState() != nullptr)
        {
            own.m_Name = profile->GetGameState()->characterName;
            own.m_GameState = *profile->GetGameState();
        }
        const CGLBattleCore* battle = CMainCore::FindBattleCore();
        if (CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr)
        {
            own.m_HeroId = static_cast<int32_t>(hero->id);
            const CHero* companion = hero->GetCompanion();
            own.m_CompanionId = companion != nullptr ? static_cast<int32_t>(companion->id) : 0;
            own.m_UserState = SUser::kStatePlaying;
        }
    }
    m_OwnUserId = GetServerUserId();
    own.m_UserId = m_OwnUserId;
    m_Users.Clear();
    m_Users.Set(m_OwnUserId, own);

    if (profile != nullptr)
        profile->CaptureMapState();
    // The new server holds only this user, in the realm of the current map.
    CreateServerControl()->ResetForLocalGame();
    if (m_LocalRealm == nullptr)
    {
        m_LocalRealm = new CRealmControl(this, profile != nullptr ? profile->GetCurrentMapPath() : C2String());
        m_LocalRealm->GetUsers().Add(m_OwnUserId);
    }
    m_RealmMasterId = m_OwnUserId;
    m_State = kStateInGame;
}
