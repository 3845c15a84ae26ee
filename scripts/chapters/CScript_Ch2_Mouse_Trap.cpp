/*
 * Waits for the chest named Trap_Treasure to be used, then spawns groups of rats and sends them at
 * the opener. Update finds the chest and remembers its id, and until then OnEvent ignores every
 * use. Removing the chest's interaction is the link between the two: OnEvent takes it away, and
 * Update reads its absence as the sign to play the opening. The ids of the spawned rats are kept
 * so that Update can tell when the last one is dead and play the banter once.
 */
#include "scripts/chapters/CScript_Ch2_Mouse_Trap.h"

#include "ai/CAISquad.h"
#include "ai/CSoldierAIBase.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapObjectData.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/actors/CActor.h"
#include "world/objects/CInteractableObject.h"

namespace
{
using namespace ch2_scenes;

constexpr auto kChestAnimation = static_cast<E2AnimationType>(54);
constexpr int32_t kRatsPerDummy = 10;
constexpr const char16_t* kRatType = u"rat_03_gyarnegyed";

CInteractableObject* TrapChest(uint32_t id)
{
    // Looked up by id on each update and not held as a pointer, so a chest that is gone gives null
    // and its animation step is skipped.
    return dynamic_cast<CInteractableObject*>(CActor::FindActor(SIDHolder(EID_INTERACTABLE, id)));
}
} // namespace

CScript_Ch2_Mouse_Trap::CScript_Ch2_Mouse_Trap() { Register(this, static_cast<E2Event>(kInteractionUsedEvent)); }

CScript_Ch2_Mouse_Trap::~CScript_Ch2_Mouse_Trap() = default;

void CScript_Ch2_Mouse_Trap::CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& /*effectNames*/)
{
    unitTypes.Add(static_cast<int32_t>(HashName(kRatType)));
}

void CScript_Ch2_Mouse_Trap::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (event != static_cast<E2Event>(kInteractionUsedEvent) || m_nChestId == 0)
        return;
    CInteractableObject* chest = UsedInteractable(pointer);
    // Opened once: a second use posted before the interaction went finds the opener set.
    if (chest == nullptr || chest->id != m_nChestId || m_nOpenerId != 0)
        return;
    // Besides preventing further use, this makes Update switch the chest from look 0 to look 1.
    chest->SetInteraction(nullptr);
    m_nOpenerId = static_cast<uint32_t>(parameter);
    CEntityManager* entities = Entities();
    // The opener may not be found as a hero; the rats then spawn all the same but get no attack
    // order.
    CHero* opener = entities != nullptr ? entities->GetHero(m_nOpenerId) : nullptr;
    A2Array<const C2DummyData*> dummies;
    if (CGameObjectManager* objects = SceneObjects())
        objects->FindDummies(C2String(u"Rat_spawn"), dummies);
    CPlayer* hostile = FindOrCreateScriptPlayer(true);
    for (const C2DummyData* dummy : dummies)
    {
        // Each dummy has a squad of its own with ten rats, so three dummies give three squads and
        // 30 rats.
        CAISquad* squad = entities != nullptr ? entities->CreateSquad() : nullptr;
        const int32_t squadId = squad != nullptr ? static_cast<int32_t>(squad->id) : 0;
        for (int32_t i = 0; i < kRatsPerDummy; ++i)
        {
            CSoldier* rat = SpawnScriptSoldier(HashName(kRatType), C2String(), dummy->position, dummy->orient, hostile,
                                               true, squadId, true);
            if (rat == nullptr)
                continue;
            // Recorded before the AI is looked at, so a rat without a controller must die too
            // before the banter comes. Failed spawns are not recorded.
            m_RatIds.Add(rat->id);
            if (rat->GetAIController() != nullptr && opener != nullptr)
                rat->GetAIController()->AttackTarget(opener);
        }
    }
}

bool CScript_Ch2_Mouse_Trap::Update()
{
    static const uint32_t chestHash = HashName(u"Trap_Treasure");
    if (m_nChestId == 0)
        if (CGameObjectManager* objects = SceneObjects())
            for (CInteractableObject* object : objects->GetInteractables())
                if (object != nullptr && object->GetInstanceNameHash() == chestHash)
                {
                    m_nChestId = object->id;
                    break;
                }
    if (CInteractableObject* chest = m_nChestId != 0 ? TrapChest(m_nChestId) : nullptr)
    {
        // Looks are 0 closed, 1 opening and 2 open, with -1 before the first update. Look 2 is
        // final. Look 1 passes to 2 when the animation stands at its last frame.
        int32_t look = 2;
        if (m_nChestLook != 2)
        {
            look = chest->GetInteraction() != nullptr ? 0 : 1;
            if (m_nChestLook == 1 && chest->IsAtLastFrame())
                look = 2;
        }
        // An animation is started only on a change of look; starting it on every update would keep
        // it from reaching the last frame.
        if (look != m_nChestLook)
        {
            if (look == 0)
                chest->PlayAnimation(kChestAnimation, 1,
                                     chest->FindAnimation(kChestAnimation, C2String(u"bang_treasure_chest_idle")), true);
            else if (look == 1)
                chest->PlayActionAnimation(kChestAnimation, 1, true, 0.0f, false,
                                           chest->FindAnimation(kChestAnimation, C2String(u"bang_treasure_chest_open")));
            else
                chest->PlayAnimation(kChestAnimation, 1,
                                     chest->FindAnimation(kChestAnimation, C2String(u"bang_treasure_chest_open_idle")),
                                     false);
            m_nChestLook = look;
        }
    }
    // An empty list means that no rat has been spawned yet. Without this test the loop below would
    // find nobody alive and the banter would play at once.
    if (m_bBanterPlayed || m_RatIds.IsEmpty())
        return true;
    CEntityManager* entities = Entities();
    for (uint32_t ratId : m_RatIds)
    {
        CSoldier* rat = entities != nullptr ? entities->GetSoldier(ratId) : nullptr;
        // One living rat is enough to wait on. A rat that can no longer be found by its id counts
        // as dead.
        if (rat != nullptr && rat->IsAlive())
            return true;
    }
    PlayBanter(m_nOpenerId, u"Mouse_trap", false, true, false, 2000.0f);
    m_bBanterPlayed = true;
    return true;
}
