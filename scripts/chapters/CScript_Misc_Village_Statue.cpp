/*
 * Turns gems carried to a pedestal into up to three visible slabs. A use arrives in OnEvent,
 * PedestalUsed asks for the number of gems in the user's bag, and InsertGems raises the count,
 * plays the scene and records the sum as story data. The bag's answer may take a while, so OnEvent
 * keeps the hero in m_nPendingUser and Update asks again. Update also rebuilds the slab count from
 * the story data and sets which slabs are seen, so on the realm master the story data and not
 * m_nSlabCount is the lasting record. Other machines run InsertGems from a message.
 */
#include "scripts/chapters/CScript_Misc_Village_Statue.h"

#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/LocalRealm.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamelogic/GameEvents.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/ActingUserInventory.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "skills/EffectPlayback.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/objects/CInteractableObject.h"

#include <algorithm>

namespace
{
using namespace ch2_scenes;

constexpr const char16_t* kVillagePedestal = u"zuvidavo_alap";
constexpr const char16_t* kVillageGem = u"StatueGem";
constexpr const char16_t* kVillageGemInsertedKey = u"GemInserted";

// The slabs are found as "zuvidavo1" to "zuvidavo3". The result is null without an object manager,
// so callers test it before use.
CInteractableObject* VillageSlab(int32_t number)
{
    CGameObjectManager* objects = SceneObjects();
    return objects != nullptr ? objects->FindInteractableByName(C2String::FromFormat(u"zuvidavo%d", number)) : nullptr;
}
} // namespace

CScript_Misc_Village_Statue::CScript_Misc_Village_Statue()
    : m_SlabEffect(u"terepek\\szobor_ekkovek\\szobor_ekko_be.QZE"),
      m_ActivationEffect(u"terepek\\szobor_ekkovek\\szobor_ekko_activate.QZE")
{
    // The order matters: the hash at index i stands for a count of i + 1, and Update turns the
    // index back into the count that way.
    for (int32_t slab = 1; slab <= kMaxSlabs; ++slab)
        m_SlabStoryHashes.Add(HashName(UnitsOf(C2String::FromFormat(u"%dslab_insert", slab))));
    Register(this, static_cast<E2Event>(kInteractionUsedEvent));
    Register(this, E2EVENT_STORY_DATA_ADDED);
}

CScript_Misc_Village_Statue::~CScript_Misc_Village_Statue()
{
    // The same type id goes with each CountItems question, so Forget is called with it when the
    // script goes away.
    if (CActingUserInventory* bags = FindActingUserInventory())
        bags->Forget(GetTypeId());
}

void CScript_Misc_Village_Statue::CollectPreloads(A2Array<int32_t>& /*unitTypes*/, A2Array<C2String>& effectNames)
{
    effectNames.Add(m_SlabEffect);
    effectNames.Add(m_ActivationEffect);
}

void CScript_Misc_Village_Statue::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (event == E2EVENT_STORY_DATA_ADDED)
    {
        // The low 32 bits of the parameter are compared as the hash of the story key. Other keys
        // pass without a refresh, and the slabs are set later in Update, not inside the event.
        if (m_SlabStoryHashes.Contains(static_cast<uint32_t>(parameter)))
            m_bRefreshPending = true;
        return;
    }
    // The parameter is narrowed to a 32-bit hero id below, so a larger value is refused rather
    // than cut down to the id of some other hero.
    if (event != static_cast<E2Event>(kInteractionUsedEvent) || parameter > UINT32_MAX)
        return;
    const CInteractableObject* used = UsedInteractable(pointer);
    if (used == nullptr || used->GetInstanceNameHash() != HashName(kVillagePedestal))
        return;
    // Only the realm master counts and takes, in the bag of the user whose
    // hero used the pedestal; the others learn of it by "GemInserted". One
    // use at a time: a use while another waits for its bag is lost.
    if (!IsRealmMaster() || m_nPendingUser != 0)
        return;
    const auto hero = static_cast<uint32_t>(parameter);
    // False means that the bag has not answered yet. The hero is then remembered and Update
    // repeats the call until it returns true.
    if (!PedestalUsed(hero))
        m_nPendingUser = hero;
}

// True means the use is finished, not that it succeeded. A missing hero or bag service also gives
// true, because m_nPendingUser would otherwise stay set and OnEvent would turn down every later
// use.
bool CScript_Misc_Village_Statue::PedestalUsed(uint32_t heroId)
{
    CEntityManager* entities = Entities();
    CHero* hero = entities != nullptr ? entities->GetHero(heroId) : nullptr;
    CActingUserInventory* bags = FindActingUserInventory();
    if (hero == nullptr || bags == nullptr)
        return true;
    int32_t gems = 0;
    const EActingUserAnswer answer = bags->CountItems(GetTypeId(), *hero, HashName(kVillageGem), gems);
    if (answer == EActingUserAnswer::Pending)
        return false;
    // An unanswered question counts as no gems.
    if (answer == EActingUserAnswer::Known && gems > 0)
        InsertGems(heroId, gems);
    else
        PlayBanter(heroId, u"BNT_pedestal00", false, true, false, 0.0f);
    return true;
}

void CScript_Misc_Village_Statue::InsertGems(uint32_t heroId, int32_t gemCount)
{
    // A count from a message is not trusted: below one it would lower the
    // slabs, and the sum saturates at the three slabs.
    if (gemCount < 1)
        return;
    const bool master = IsRealmMaster();
    // The clamp keeps old within 0 to 3, so the room left, kMaxSlabs - old, is within 0 to 3 as
    // well.
    const int32_t old = std::clamp(m_nSlabCount, 0, kMaxSlabs);
    // The gem count is compared with the room left before anything is added, so a huge count
    // cannot overflow. With one slab in place, five gems meet a room of two and give 3, while one
    // gem gives 1 + 1 = 2.
    m_nSlabCount = gemCount >= kMaxSlabs - old ? kMaxSlabs : old + gemCount;
    if (master)
    {
        // Every gem the hero carries, from that user's bag alone.
        CEntityManager* entities = Entities();
        if (CHero* hero = entities != nullptr ? entities->GetHero(heroId) : nullptr)
            CActingUserInventory::TakeItems(*hero, CActingUserInventory::FindItemPropertiesId(HashName(kVillageGem)),
                                            gemCount);
        // All three keys go before the new one is added below. Update takes the lowest key it
        // finds, so a "1slab_insert" left beside "2slab_insert" would set the count back to one.
        if (CCharacterProfile* profile = Profile())
            for (uint32_t slab : m_SlabStoryHashes)
                profile->DeleteStoryDataByHash(slab, false);
    }
    // The number is the new sum, so the lines run from "BNT_pedestal01" to "BNT_pedestal03".
    // "BNT_pedestal00" belongs to a use without gems.
    const C2String banter = C2String::FromFormat(u"BNT_pedestal0%d", m_nSlabCount);
    PlayBanter(heroId, banter.GetBuffer(), false, true, false, 0.0f);
    m_bRefreshPending = true;
    if (master)
    {
        AddStory(C2String::FromFormat(u"%dslab_insert", m_nSlabCount).GetBuffer());
        // The effect plays at the newly filled slabs alone: going from one to three covers slabs 2
        // and 3. The slabs themselves become visible in Update.
        for (int32_t slab = old + 1; slab <= m_nSlabCount; ++slab)
            if (CInteractableObject* object = VillageSlab(slab))
            {
                D3DXMATRIX at;
                D3DXMatrixTranslation(&at, object->GetPosition().x, object->GetPosition().y, object->GetPosition().z);
                PlayEffectAtTransform(HashName(UnitsOf(m_SlabEffect)), at, false);
            }
        CGameObjectManager* objects = SceneObjects();
        CInteractableObject* pedestal =
            objects != nullptr ? objects->FindInteractable(HashName(kVillagePedestal)) : nullptr;
        // The key drops with the third slab, not again on a full pedestal.
        if (m_nSlabCount == kMaxSlabs && old < kMaxSlabs && pedestal != nullptr)
        {
            SLootItem key;
            key.kind = LOOT_ARTIFACT_NEW;
            key.value = static_cast<int32_t>(HashName(u"StatueKey"));
            D3DXVECTOR2 facing;
            pedestal->GetDirection2D(facing);
            ScriptSendAddLootToMap(key, GroundPoint(pedestal->GetPosition()), facing);
            AddStory(u"StatueKey");
            pedestal->PlayEffect(HashName(UnitsOf(m_ActivationEffect)), 1, 0, 1, 0, 0, 0);
        }
        if (GetSharedRealmControl() != nullptr)
        {
            // The message carries the hero id and then the gems added, not the new sum.
            // OnScriptMessage has to read them in this order, and the receiver adds the gems to
            // its own count.
            C2Archive archive;
            BeginScriptMessage(archive, kVillageGemInsertedKey);
            archive.WriteInt32(static_cast<int32_t>(heroId));
            archive.WriteInt32(gemCount);
            SendScriptMessage(archive);
        }
    }
}

void CScript_Misc_Village_Statue::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    C2String key;
    // Messages under another key are left alone. The key is compared without regard to case.
    if (!OpenScriptMessage(block, length, archive, key) || !key.EqualsNoCase(kVillageGemInsertedKey))
        return;
    uint32_t heroId = 0;
    int32_t gemCount = 0;
    archive.ReadInt32(heroId);
    archive.ReadInt32(gemCount);
    // The realm master decides the gems itself; a user's machine follows it.
    if (archive.HasOverrun() || IsRealmMaster())
        return;
    InsertGems(heroId, gemCount);
}

bool CScript_Misc_Village_Statue::Update()
{
    // Nothing to do is the common frame: the realm test comes after.
    if ((m_nPendingUser == 0 && !m_bRefreshPending) || !IsRealmMaster())
        return true;
    // The waiting use comes before the refresh: when it inserts gems it sets m_bRefreshPending,
    // and the new slabs show in this same update.
    if (m_nPendingUser != 0 && PedestalUsed(m_nPendingUser))
        m_nPendingUser = 0;
    if (!m_bRefreshPending)
        return true;
    m_bRefreshPending = false;
    // The count is rebuilt from the story data, with zero when no key is found. As the flag starts
    // out true, the realm master's first update restores the slabs of an earlier visit.
    m_nSlabCount = 0;
    for (int32_t i = 0; i < m_SlabStoryHashes.GetCount(); ++i)
        if (HasStoryHash(m_SlabStoryHashes[i]))
        {
            m_nSlabCount = i + 1;
            break;
        }
    // Slabs above the count are hidden as well as the others shown: a count of 2 shows slabs 1 and
    // 2 and hides slab 3.
    for (int32_t slab = 1; slab <= kMaxSlabs; ++slab)
        if (CInteractableObject* object = VillageSlab(slab))
            object->SetVisible(slab <= m_nSlabCount);
    return true;
}
