/*
 * Announces a loot object that exists on the realm master to the users who should see it. Gold
 * travels as a fixed 48-byte record, an artifact as an archive holding the item's full data from
 * the local profile, and loot of another kind is not sent. Owner 0 means everybody's loot;
 * otherwise only the user behind the owning hero is told.
 */
#include "gamecontrol/CRealmControl.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamedata/state/C2ArtifactData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "world/objects/CLootObject.h"

void CRealmControl::SendAddLoot(CLootObject* loot)
{
    if (loot == nullptr)
        return;
    const uint32_t owner = loot->GetOwner();
    // Without a battle core there is no local hero to compare with, so the loot is still sent.
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // The realm master's own loot stays here.
    if (battle != nullptr && owner != 0 && static_cast<int32_t>(owner) == battle->GetLocalHeroId())
        return;
    uint32_t ownerUser = 0;
    if (owner != 0)
    {
        ownerUser = m_Owner != nullptr ? m_Owner->FindUserIdByHero(owner) : 0;
        // A hero that no user has ends the call here, so ownerUser is nonzero in every owned send
        // below.
        if (ownerUser == 0)
            return;
    }
    D3DXVECTOR2 direction(0.0f, 0.0f);
    loot->GetDirection2D(direction);
    const D3DXVECTOR3& position = loot->GetPosition();
    const SLootItem& entry = loot->GetEntry();

    if (entry.kind == LOOT_GOLD)
    {
        CGameMessageRecord<48> record(EGCM_ADD_LOOT_SIMPLE);
        // Only the low 16 bits of the id fit this field: 70000 would go out as 4464. The artifact
        // archive carries 32 bits.
        record.Put<2>(static_cast<uint16_t>(loot->id & 0xFFFF));
        record.Put<4>(entry.kind);
        record.Put<8>(entry.value);
        record.Put<12>(entry.rarity);
        record.Put<16>(entry.category);
        record.Put<20>(entry.typeWord);
        record.Put<24>(static_cast<uint16_t>(owner & 0xFFFF));
        record.Put<28>(position.x);
        record.Put<32>(position.y);
        record.Put<36>(direction.x);
        record.Put<40>(direction.y);
        record.Put<44>(static_cast<uint8_t>(1));
        if (owner != 0)
            SendToUser(ownerUser, record.Data(), record.Size(), true, false, 0);
        else
            SendToAllUsers(record.Data(), record.Size(), true, 0, false, 4, 0);
        return;
    }
    if (entry.kind != LOOT_ARTIFACT)
        return;
    CCharacterProfile* profile = CMainCore::FindProfile();
    // For an artifact, entry.value is the key into the profile, not an amount.
    const CArtifact* item = profile != nullptr ? profile->FindArtifact(static_cast<uint32_t>(entry.value)) : nullptr;
    if (item == nullptr)
        return;
    C2ArtifactData data;
    item->StoreToData(data);
    // Set after StoreToData, so this is the value that gets serialized.
    data.propertiesId = item->GetProperties() != nullptr ? item->GetProperties()->id : 0;
    C2Archive archive;
    // OnAddLootComplex writes the same message in this field order; change both together.
    archive.WriteInt32(static_cast<int32_t>(loot->id));
    archive.WriteFloat(position.x);
    archive.WriteFloat(position.y);
    archive.WriteFloat(direction.x);
    archive.WriteFloat(direction.y);
    archive.WriteInt32(static_cast<int32_t>(owner));
    data.Serialize(archive);
    if (owner != 0)
        SendArchiveToUser(ownerUser, EGCM_ADD_LOOT_COMPLEX, archive, true, false, 0);
    else
        SendArchiveToAllUsers(EGCM_ADD_LOOT_COMPLEX, archive, true, 0, false, 4, 0);
}
