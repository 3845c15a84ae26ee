/*
 * Answers one piece of story data with an exchange: the handler deletes the data, sends two reward
 * records and plays an effect at the idol. The constructor hashes the data's name once and
 * registers for the event, so nothing is polled. The records go out before the idol is looked up,
 * so on a map without it the offering is still taken and only the effect is left out.
 */
#include "scripts/chapters/CScript_Ch1_StoneIdol.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "foundation/TransformMath.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/D3DXMath.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/EffectPlayback.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CInteractableObject.h"

CScript_Ch1_StoneIdol::CScript_Ch1_StoneIdol()
    : m_ActivationEffect(u"terepek\\kobalvany_mocsar\\nagyerdo_kobalvany_aktivalas.QZE"),
      m_nOfferingHash(HashName(u"falank_kaja"))
{
    Register(this, E2EVENT_STORY_DATA_ADDED);
}

void CScript_Ch1_StoneIdol::CollectPreloads(A2Array<int32_t>& /*unitTypes*/, A2Array<C2String>& effectNames)
{
    effectNames.Add(m_ActivationEffect);
}

void CScript_Ch1_StoneIdol::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    if (event != E2EVENT_STORY_DATA_ADDED || static_cast<uint32_t>(parameter) != m_nOfferingHash)
        return;
    // A missing profile skips only this deletion; the records below are still sent.
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->DeleteStoryDataByHash(m_nOfferingHash, false);

    // The server takes the relic from the offering hero's bag and passes the
    // experience on to the realm master.
    if (CClientGameControl* control = CMainCore::FindGameControl())
    {
        SGCM_GiveReward relic;
        relic.m_Kind = SGCM_GiveReward::kItemRemoval;
        relic.m_Amount = 1;
        relic.m_LootValue = HashName(u"Bone_Relic");
        SGCM_GiveReward experience;
        experience.m_Kind = SGCM_GiveReward::kExperience;
        experience.m_Amount = kExperience;
        for (const SGCM_GiveReward& reward : {relic, experience})
        {
            const auto record = reward.ToRecord();
            control->SendGameMessage(1, record.Data(), record.Size(), true, 0);
        }
    }

    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    CInteractableObject* idol = objects != nullptr ? objects->FindInteractable(HashName(u"StoneIdol")) : nullptr;
    if (idol == nullptr)
        return;
    D3DXVECTOR2 facing(0.0f, 1.0f);
    idol->GetDirection2D(facing);
    const D3DXVECTOR2 up(0.0f, 1.0f);
    // The angle is measured from (0, 1), so an idol facing that way gets an angle of 0 and its
    // effect is only moved, not turned.
    const float angle = AngleBetween(&up, &facing);
    const D3DXVECTOR3& position = idol->GetPosition();
    D3DXMATRIX rotation;
    D3DXMATRIX translation;
    D3DXMATRIX transform;
    D3DXMatrixRotationZ(&rotation, angle);
    D3DXMatrixTranslation(&translation, position.x, position.y, position.z);
    // Turn first, then move. In the other order the rotation would also swing the idol's position
    // around the world's origin, and the effect would play somewhere else.
    D3DXMatrixMultiply(&transform, &rotation, &translation);
    PlayEffectAtTransform(HashName(UnitsOf(m_ActivationEffect)), transform, false);
}
