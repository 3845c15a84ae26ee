#include "scripts/chapters/CScript_Ch2_Fishing.h"

#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/ActingUserInventory.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CLootObject.h"

namespace
{
using namespace ch2_scenes;

constexpr auto kCatSpecialAnimation = static_cast<E2AnimationType>(54);
// More than sqrt(10) between the cat's goal and the fish: a new goal.
constexpr float kCatRetargetSq = 10.0f;
constexpr const char16_t* kBait = u"Mutant_bait";

CMovingUnitActor* FindCritterCat(uint32_t& id, uint32_t typeHash)
{
    CEntityManager* entities = Entities();
    if (id != 0)
        return entities != nullptr ? entities->GetCritter(id) : nullptr;
    // Asked every frame until a cat comes: the search keeps its miss.
    static CScriptCritterSearch s_catSearch(HashName(u"cat"));
    auto* cat = dynamic_cast<CCritter*>(typeHash == s_catSearch.GetTypeHash() ? s_catSearch.Find()
                                                                               : FindCritterByTypeHash(typeHash));
    if (cat != nullptr)
        id = cat->id;
    return cat;
}

bool CritterCatAlive(CMovingUnitActor& cat)
{
    auto* critter = dynamic_cast<CCritter*>(&cat);
    return critter != nullptr && critter->IsAlive();
}

void CritterCatDies(CMovingUnitActor& cat)
{
    if (auto* critter = dynamic_cast<CCritter*>(&cat))
        critter->Die(0);
}

constexpr CScript_Ch2_Fishing::SCatAccess kCritterCat = {&FindCritterCat, &CritterCatAlive, &CritterCatDies};
const CScript_Ch2_Fishing::SCatAccess* g_catAccess = &kCritterCat;

void FishingDrop(int32_t kind, uint32_t value, const D3DXVECTOR3& position, const D3DXVECTOR2& direction)
{
    SLootItem entry;
    entry.kind = kind;
    entry.value = static_cast<int32_t>(value);
    entry.rarity = 0;
    ScriptSendAddLootToMap(entry, D3DXVECTOR2(position.x, position.y), direction);
}

// The artifact is of the item: its definition is the item, or its name hashes to it.
bool FishingIsItem(const CArtifact& item, uint32_t itemHash, uint32_t definitionId)
{
    return item.definitionId == itemHash || (definitionId != 0 && item.definitionId == definitionId);
}
} // namespace

void CScript_Ch2_Fishing::SetCatAccess(const SCatAccess* access) { g_catAccess = access != nullptr ? access : &kCritterCat; }

CScript_Ch2_Fishing::CScript_Ch2_Fishing()
    : m_nFishingPlace(HashName(u"Fishing_place")), m_nFishHash(HashName(u"Mutant_fish"))
{
    Register(this, static_cast<E2Event>(kInteractionUsedEvent));
}

CScript_Ch2_Fishing::~CScript_Ch2_Fishing()
{
    if (CActingUserInventory* bags = FindActingUserInventory())
        bags->Forget(GetTypeId());
}

void CScript_Ch2_Fishing::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (event != static_cast<E2Event>(kInteractionUsedEvent))
        return;
    const CInteractableObject* used = UsedInteractable(pointer);
    // One use at a time: a second use while the first waits for its bag is lost.
    if (used == nullptr || used->GetInstanceNameHash() != m_nFishingPlace || m_nPendingUser != 0)
        return;
    const auto unitId = static_cast<uint32_t>(parameter);
    if (!Fish(unitId))
        m_nPendingUser = unitId;
}

bool CScript_Ch2_Fishing::Fish(uint32_t unitId)
{
    CGameObjectManager* objects = SceneObjects();
    CInteractableObject* place = objects != nullptr ? objects->FindInteractable(m_nFishingPlace) : nullptr;
    CEntityManager* entities = Entities();
    CHero* hero = entities != nullptr ? entities->GetHero(unitId) : nullptr;
    if (!m_bFishGiven && hero != nullptr)
    {
        // The bait is looked for in the bag of the user who fishes, and taken from that user alone.
        int32_t baits = 0;
        CActingUserInventory* bags = FindActingUserInventory();
        const EActingUserAnswer answer = bags != nullptr ? bags->CountItems(GetTypeId(), *hero, HashName(kBait), baits)
                                                         : EActingUserAnswer::Unavailable;
        if (answer == EActingUserAnswer::Pending)
            return false;
        if (answer == EActingUserAnswer::Known && baits > 0)
        {
            m_bFishGiven = true;
            if (place != nullptr)
            {
                D3DXVECTOR2 direction;
                place->GetDirection2D(direction);
                FishingDrop(LOOT_ARTIFACT_NEW, m_nFishHash, place->GetPosition(), direction);
            }
            CActingUserInventory::TakeItems(*hero, CActingUserInventory::FindItemPropertiesId(HashName(kBait)), 1);
            return true;
        }
    }
    if (m_bJunkGiven)
    {
        CGLBattleCore* battle = Battle();
        if (hero != nullptr && battle != nullptr && battle->GetFloatingTexts() != nullptr)
            battle->GetFloatingTexts()->AddText(static_cast<int32_t>(hero->id), C2String(GetText(u"scripting.fishing")),
                                                0xFFFFFFFFu, 0, 1.0f, static_cast<int32_t>(hero->id), 0);
        return true;
    }
    if (place != nullptr)
    {
        D3DXVECTOR2 direction;
        place->GetDirection2D(direction);
        FishingDrop(LOOT_ARTIFACT_NEW, HashName(u"Junk_item"), place->GetPosition(), direction);
    }
    m_bJunkGiven = true;
    return true;
}

void CScript_Ch2_Fishing::LoadState(const C2ScriptData& data)
{
    m_bFishGiven = data.GetInt(u"ItemDone", 0) == 1;
    m_bJunkGiven = data.GetInt(u"NoItemDone", 0) == 1;
}

bool CScript_Ch2_Fishing::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(u"ItemDone"), m_bFishGiven ? 1 : 0);
    data.ints.Set(C2String(u"NoItemDone"), m_bJunkGiven ? 1 : 0);
    return true;
}

struct CScript_Ch2_Fishing::SLootScan
{
    CMovingUnitActor& cat;
    CCharacterProfile& profile;
    const D3DXVECTOR3& at;
    float lureSq;
    float eatSq;
    // The definition of the fish's name is looked for once a scan needs it.
    bool fishDefinitionKnown;
    uint32_t fishDefinition;
};

void CScript_Ch2_Fishing::ScanLoot(CMovingUnitActor& cat)
{
    CGameObjectManager* objects = SceneObjects();
    CCharacterProfile* profile = Profile();
    if (objects == nullptr || profile == nullptr)
        return;
    const float lureSq = m_fLureDistance * m_fLureDistance;
    const float eatSq = m_fEatDistance * m_fEatDistance;
    SLootScan scan{cat, *profile, cat.GetPosition(), lureSq, eatSq, false, 0};
    const A2Array<CLootObject*>& lootList = objects->GetLoot();
    const int32_t count = lootList.GetCount();
    if (m_SeenLoot.size() != static_cast<size_t>(count))
        m_SeenLoot.resize(static_cast<size_t>(count));
    // Most loot is settled at a glance; the loop holds only that glance and
    // reads the list and the learnt words through plain pointers (nothing it
    // calls changes either).
    CLootObject* const* list = count > 0 ? &lootList[0] : nullptr;
    uint64_t* seenAt = m_SeenLoot.data();
    for (int32_t i = 0; i < count; ++i)
    {
        CLootObject* loot = list[i];
        if (loot == nullptr)
            continue;
        // A profile item keeps its id and its definition: the answer for the
        // item at this place of the list holds while the same id lies there,
        // so the profile is asked once per item, and only fish are measured.
        const SLootItem& entry = loot->GetEntry();
        // One test for the common answer: not an item, or an item known to be no fish.
        if ((entry.kind != LOOT_ARTIFACT) | (seenAt[i] == SeenLootWord(entry.value, false)))
            continue;
        LookAtLoot(scan, *loot, seenAt[i]);
    }
}

void CScript_Ch2_Fishing::LookAtLoot(SLootScan& scan, CLootObject& loot, uint64_t& seen)
{
    const auto itemId = static_cast<uint32_t>(loot.GetEntry().value);
    if (seen != SeenLootWord(loot.GetEntry().value, true))
    {
        const CArtifact* item = scan.profile.FindArtifact(itemId);
        if (item == nullptr)
            return;
        if (!scan.fishDefinitionKnown)
        {
            scan.fishDefinition = CActingUserInventory::FindItemPropertiesId(m_nFishHash);
            scan.fishDefinitionKnown = true;
        }
        const bool fish = FishingIsItem(*item, m_nFishHash, scan.fishDefinition);
        seen = SeenLootWord(loot.GetEntry().value, fish);
        if (!fish)
            return;
    }
    const D3DXVECTOR3& fish = loot.GetPosition();
    const float dx = fish.x - scan.at.x;
    const float dy = fish.y - scan.at.y;
    const float distanceSq = dx * dx + dy * dy;
    if (distanceSq >= scan.lureSq)
        return;
    CMovingUnitActor& cat = scan.cat;
    if (distanceSq >= scan.eatSq)
    {
        const D3DXVECTOR3& goal = cat.GetDestination();
        const float gx = goal.x - fish.x;
        const float gy = goal.y - fish.y;
        if (gx * gx + gy * gy > kCatRetargetSq)
            cat.SetDestination(fish);
        return;
    }
    cat.PlayActionAnimation(kCatSpecialAnimation, 1, true, 0.0f, false,
                            cat.FindAnimation(kCatSpecialAnimation, C2String(u"eat_dead")));
    // Eaten: the fish can no longer be picked up.
    loot.SetInteraction(nullptr);
}

void CScript_Ch2_Fishing::UpdateCat()
{
    static const uint32_t catType = HashName(u"cat");
    CMovingUnitActor* cat = g_catAccess->find(m_nCatId, catType);
    if (cat == nullptr || !g_catAccess->isAlive(*cat))
        return;
    if (cat->GetCurrentType() != kCatSpecialAnimation)
    {
        ScanLoot(*cat);
        return;
    }
    if (!cat->IsAtLastFrame())
        return;
    g_catAccess->die(*cat);
    D3DXVECTOR2 direction;
    cat->GetDirection2D(direction);
    FishingDrop(LOOT_RANDOM_LIST, HashName(u"Macskaloot"), cat->GetPosition(), direction);
}

bool CScript_Ch2_Fishing::Update()
{
    if (m_nPendingUser != 0 && Fish(m_nPendingUser))
        m_nPendingUser = 0;
    UpdateCat();
    return true;
}
