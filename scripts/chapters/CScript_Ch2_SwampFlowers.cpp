#include "scripts/chapters/CScript_Ch2_SwampFlowers.h"

#include "foundation/HashName.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/ActingUserInventory.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"
#include "world/objects/CInteractableObject.h"

#include <iterator>

namespace
{
using namespace ch2_scenes;

constexpr const char16_t* kSwampFlowerItem = u"Swamp_flower";
// GIVE_REWARD's loot kind of an item given by its name hash.
constexpr int32_t kSwampLootKindItem = 4;

struct SSwampBanter
{
    bool whenBegun;
    const char16_t* name;
};
// By the flowers carried before the new one.
constexpr SSwampBanter kSwampBanters[] = {
    {false, u"Lair_witch_3"},        {true, u"second_swamp_flower"}, {false, u"third_swamp_flower"},
    {true, u"fourth_swamp_flower"},  {false, u"fifth_swamp_flower"}, {false, u"sixth_swamp_flower"},
    {true, u"seventh_swamp_flower"}, {false, u"Lair_witch_4"},
};
} // namespace

CScript_Ch2_SwampFlowers::CScript_Ch2_SwampFlowers() : m_nFlowerType(HashName(u"swampflower"))
{
    Register(this, static_cast<E2Event>(kInteractionUsedEvent));
}

CScript_Ch2_SwampFlowers::~CScript_Ch2_SwampFlowers()
{
    if (CActingUserInventory* bags = FindActingUserInventory())
        bags->Forget(GetTypeId());
}

bool CScript_Ch2_SwampFlowers::SaveState(C2ScriptData& /*data*/) { return true; }

const char16_t* CScript_Ch2_SwampFlowers::BanterFor(int32_t carried, bool begun)
{
    if (carried < 0 || carried >= static_cast<int32_t>(std::size(kSwampBanters)))
        return nullptr;
    const SSwampBanter& banter = kSwampBanters[carried];
    return banter.whenBegun == begun ? banter.name : nullptr;
}

void CScript_Ch2_SwampFlowers::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (event != static_cast<E2Event>(kInteractionUsedEvent))
        return;
    CInteractableObject* flower = UsedInteractable(pointer);
    if (flower == nullptr || flower->GetModelNameHash() != m_nFlowerType)
        return;
    SPick pick;
    pick.unitId = static_cast<uint32_t>(parameter);
    pick.flower = SIDHolder(flower->kind, flower->id);
    // A flower already waiting for its picker's count, or already given, is
    // not picked twice: hiding it stops later uses, not one posted already.
    for (const SPick& waiting : m_Pending)
        if (waiting.flower == pick.flower)
            return;
    for (const SIDHolder& given : m_Given)
        if (given == pick.flower)
            return;
    if (!Pick(pick))
        m_Pending.Add(pick);
}

bool CScript_Ch2_SwampFlowers::Pick(const SPick& pick)
{
    auto* flower = dynamic_cast<CInteractableObject*>(CActor::FindActor(pick.flower));
    CEntityManager* entities = Entities();
    CSoldier* hero = entities != nullptr ? entities->GetSoldier(pick.unitId) : nullptr;
    CActingUserInventory* bags = FindActingUserInventory();
    if (flower == nullptr || hero == nullptr || bags == nullptr)
        return true;
    int32_t carried = 0;
    const EActingUserAnswer answer = bags->CountItems(GetTypeId(), *hero, HashName(kSwampFlowerItem), carried);
    if (answer == EActingUserAnswer::Pending)
        return false;
    // Nobody can say what the picker carries: the flower stays for a later try.
    if (answer == EActingUserAnswer::Unavailable)
        return true;
    const CCharacterProfile* profile = Profile();
    const bool begun = profile != nullptr && profile->HasStoryData(C2String(u"Swamp_flowers_quest_begin"));
    if (const char16_t* banter = BanterFor(carried, begun))
        PlayBanter(pick.unitId, banter, true, true, false, 0.0f);
    SGCM_GiveReward reward;
    reward.m_Kind = SGCM_GiveReward::kItem;
    reward.m_Amount = 0;
    reward.m_LootKind = kSwampLootKindItem;
    reward.m_LootValue = HashName(kSwampFlowerItem);
    // The flower goes to the picker's user alone; one that reached nobody stays.
    if (CActingUserInventory::GiveToUser(*hero, reward))
    {
        m_Given.Add(pick.flower);
        flower->SetVisible(false);
    }
    return true;
}

bool CScript_Ch2_SwampFlowers::Update()
{
    for (int32_t i = 0; i < m_Pending.GetCount();)
    {
        // A copy: a banter played for the pick may reach OnEvent, which adds picks.
        const SPick pick = m_Pending[i];
        if (Pick(pick))
            m_Pending.RemoveAt(i);
        else
            ++i;
    }
    return true;
}
