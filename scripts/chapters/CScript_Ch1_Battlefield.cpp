#include "scripts/chapters/CScript_Ch1_Battlefield.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/D3DXMath.h"
#include "profile/CBadassManager.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "scripts/framework/ActingUserInventory.h"
#include "skills/EffectPlayback.h"
#include "skills/SActionContext.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction.h"
#include "world/objects/CInteractableObject.h"

#include <string>

namespace
{
// An event interaction was used: parameter the user's unit id, pointer the
// interaction's owner.
constexpr E2Event kBombsBombUsedEvent = static_cast<E2Event>(43);
constexpr int32_t kBombsRewardLootKindItem = 4;

CGameObjectManager* BombsBattlefieldObjects()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetGameObjectManager() : nullptr;
}

uint32_t BombsNumberedNameHash(const char16_t* prefix, int32_t number)
{
    std::u16string name(prefix);
    for (char c : std::to_string(number))
        name.push_back(static_cast<char16_t>(c));
    return HashName(name.c_str());
}

void BombsPlayEffectAt(const C2String& file, const D3DXVECTOR3& position)
{
    D3DXMATRIX at;
    D3DXMatrixTranslation(&at, position.x, position.y, position.z);
    PlayEffectAtTransform(HashName(UnitsOf(file)), at, false);
}
} // namespace

CScript_Ch1_Battlefield::CScript_Ch1_Battlefield()
    : m_FuseEffect(u"terepek\\rusty_bomb\\rusty_bomb_tictac.QZE"), m_ExplosionEffect(u"terepek\\rusty_bomb\\rusty_bomb.QZE")
{
    for (int32_t i = 1; i <= 10; ++i)
        m_Explosives.Add(BombsNumberedNameHash(u"Rusty_bomb_explosive_", i));
    for (int32_t i = 1; i <= 5; ++i)
        m_Bombs.Add(BombsNumberedNameHash(u"Rusty_bomb_", i));
    Register(this, kBombsBombUsedEvent);
}

void CScript_Ch1_Battlefield::CollectPreloads(A2Array<int32_t>& /*unitTypes*/, A2Array<C2String>& effectNames)
{
    effectNames.Add(m_FuseEffect);
    effectNames.Add(m_ExplosionEffect);
}

void CScript_Ch1_Battlefield::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (event != kBombsBombUsedEvent || pointer == nullptr)
        return;
    // The event is posted: the owner pointer is only compared with the live
    // objects, never followed.
    CGameObjectManager* objects = BombsBattlefieldObjects();
    if (objects == nullptr)
        return;
    CInteractableObject* object = nullptr;
    for (CInteractableObject* candidate : objects->GetInteractables())
        if (candidate != nullptr && static_cast<void*>(static_cast<CActor*>(candidate)) == pointer)
            object = candidate;
    if (object == nullptr)
        return;
    const uint32_t hash = object->GetInstanceNameHash();
    if (m_Explosives.Find(hash) >= 0)
    {
        m_Fuses.Set(hash, ScriptGameTimeMs() + kFuseMs);
        BombsPlayEffectAt(m_FuseEffect, object->GetPosition());
        if (CBadassManager* deeds = FindBadassManager())
            deeds->OnBadassEvent(0, kFuseDeed, 0, 1);
        return;
    }
    // A bomb is given once: hiding it stops later uses, not a second use
    // posted in the same frame.
    if (m_Bombs.Find(hash) < 0 || m_Given.Find(hash) >= 0)
        return;
    // The bomb goes to the user whose hero picked it up, and to nobody else.
    CEntityManager* entities = CMainCore::FindEntityManager();
    const uint32_t userUnit = parameter <= UINT32_MAX ? static_cast<uint32_t>(parameter) : 0;
    CSoldier* hero = entities != nullptr ? entities->GetSoldier(userUnit) : nullptr;
    if (hero == nullptr)
        return;
    SGCM_GiveReward reward;
    reward.m_Kind = SGCM_GiveReward::kItem;
    reward.m_Amount = 0;
    reward.m_LootKind = kBombsRewardLootKindItem;
    reward.m_LootValue = HashName(u"Rusty_bomb");
    // A bomb that reached nobody stays where it lies.
    if (CActingUserInventory::GiveToUser(*hero, reward))
    {
        m_Given.Add(hash);
        object->SetVisible(false);
    }
}

bool CScript_Ch1_Battlefield::Update()
{
    // Most frames nothing is set up or burning, and only a use (an event)
    // lights a fuse.
    if (!m_bSetupPending && m_Fuses.IsEmpty())
    {
        SleepUntilWoken();
        return true;
    }
    CGameObjectManager* objects = BombsBattlefieldObjects();
    if (m_bSetupPending && objects != nullptr)
    {
        // Picking up and setting off need the hero right beside the bomb.
        for (const A2Array<uint32_t>* list : {&m_Bombs, &m_Explosives})
            for (uint32_t hash : *list)
                if (CInteractableObject* bomb = objects->FindInteractable(hash))
                    if (CInteraction* interaction = bomb->GetInteraction())
                        interaction->SetRange(1.0f);
        m_bSetupPending = false;
    }
    if (m_Fuses.IsEmpty())
        return true;
    const uint32_t now = ScriptGameTimeMs();
    A2Array<uint32_t> due;
    for (const auto& [hash, time] : m_Fuses)
        if (static_cast<int32_t>(now - time) >= 0)
            due.Add(hash);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    for (uint32_t hash : due)
    {
        m_Fuses.Erase(hash);
        CInteractableObject* bomb = objects != nullptr ? objects->FindInteractable(hash) : nullptr;
        if (bomb == nullptr || battle == nullptr)
            continue;
        bomb->SetVisible(false);
        const D3DXVECTOR3 position = bomb->GetPosition();
        BombsPlayEffectAt(m_ExplosionEffect, position);
        A2Array<CSoldier*> near;
        battle->GetSoldiersInRadius(position, kBlastRadius, 0, near, true);
        A2Array<uint32_t> ids;
        for (CSoldier* soldier : near)
            if (soldier != nullptr)
                ids.Add(soldier->id);
        // Looked up again by id: a death can remove soldiers the list holds.
        for (uint32_t id : ids)
        {
            CEntityManager* entities = CMainCore::FindEntityManager();
            CSoldier* soldier = entities != nullptr ? entities->GetSoldier(id) : nullptr;
            if (soldier == nullptr || !soldier->IsAlive())
                continue;
            A2Array<SDamage> damage;
            damage.Add(SDamage{DAMAGE_TYPE_FIRE, kBlastFireDamage});
            soldier->ApplyDamage(damage, nullptr, false, true, 2, nullptr, 0, 0.0f);
        }
    }
    return true;
}
