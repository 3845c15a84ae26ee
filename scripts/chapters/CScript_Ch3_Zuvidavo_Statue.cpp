/*
 * Turns a use of the pedestal into placed gems. OnEvent hands the use to PedestalUsed, which asks
 * for the user's bag; while the answer is pending, the unit waits in m_nPendingUser and Update
 * asks again. InsertGems then takes the gems, moves the count in the story data and sends a
 * message, from which the other machines run InsertGems themselves. The story data are the lasting
 * record: Update derives m_nPlaced and the visible gem objects from them whenever m_bRefresh is
 * set on the realm master.
 */
#include "scripts/chapters/CScript_Ch3_Zuvidavo_Statue.h"

#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/LocalRealm.h"
#include "gamelogic/GameEvents.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/ActingUserInventory.h"
#include "skills/EffectPlayback.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CInteractableObject.h"

#include <algorithm>

namespace
{
using namespace ch2_scenes;

constexpr const char16_t* kPedestalName = u"Talapzat_2";
constexpr const char16_t* kPedestalGem = u"StatueGem";
constexpr const char16_t* kPedestalGemInsertedKey = u"GemInserted";
// The gem objects and count story data are numbered from 4: the village
// pedestal has the first three.
constexpr int32_t kPedestalFirstGem = 4;

// Takes the number in the object's name, 4 to 6, and not the count of placed gems; callers add
// kPedestalFirstGem - 1 to get from one to the other.
CInteractableObject* PedestalGem(int32_t number)
{
    CGameObjectManager* objects = SceneObjects();
    return objects != nullptr ? objects->FindInteractableByName(C2String::FromFormat(u"Gemstone%d", number)) : nullptr;
}
} // namespace

CScript_Ch3_Zuvidavo_Statue::CScript_Ch3_Zuvidavo_Statue()
    : m_GemEffect(u"terepek\\szobor_ekkovek\\szobor_ekko_be.QZE"),
      m_ActivationEffect(u"terepek\\szobor_ekkovek\\szobor_ekko_activate.QZE")
{
    // The position in m_Slabs carries meaning: index 0 is "4slab_insert" and stands for one placed
    // gem, index 2 is "6slab_insert" and stands for three. Update relies on this order.
    for (int32_t gem = 0; gem < kMaxGems; ++gem)
        m_Slabs.Add(HashName(UnitsOf(C2String::FromFormat(u"%dslab_insert", gem + kPedestalFirstGem))));
    Register(this, static_cast<E2Event>(kInteractionUsedEvent));
    Register(this, E2EVENT_STORY_DATA_ADDED);
}

CScript_Ch3_Zuvidavo_Statue::~CScript_Ch3_Zuvidavo_Statue()
{
    // The same type id is the key under which CountItems asks, so questions still open under it
    // are dropped with the script. Inside a destructor the virtual GetTypeId resolves to this
    // class's own version.
    if (CActingUserInventory* bags = FindActingUserInventory())
        bags->Forget(GetTypeId());
}

void CScript_Ch3_Zuvidavo_Statue::CollectPreloads(A2Array<int32_t>& /*unitTypes*/, A2Array<C2String>& effectNames)
{
    effectNames.Add(m_GemEffect);
    effectNames.Add(m_ActivationEffect);
}

void CScript_Ch3_Zuvidavo_Statue::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (event == E2EVENT_STORY_DATA_ADDED)
    {
        // Only marks the work; the count and the gem objects are brought up to date in the next
        // Update.
        if (m_Slabs.Contains(static_cast<uint32_t>(parameter)))
            m_bRefresh = true;
        return;
    }
    if (event != static_cast<E2Event>(kInteractionUsedEvent))
        return;
    const CInteractableObject* used = UsedInteractable(pointer);
    if (used == nullptr || used->GetInstanceNameHash() != HashName(kPedestalName))
        return;
    // Only the realm master counts and takes, in the bag of the user whose
    // hero used the pedestal; the others learn of it by "GemInserted". One
    // use at a time: a use while another waits for its bag is lost.
    if (!IsRealmMaster() || m_nPendingUser != 0)
        return;
    const auto unit = static_cast<uint32_t>(parameter);
    if (!PedestalUsed(unit))
        m_nPendingUser = unit;
}

bool CScript_Ch3_Zuvidavo_Statue::PedestalUsed(uint32_t userUnit)
{
    CEntityManager* entities = Entities();
    CHero* hero = entities != nullptr ? entities->GetHero(userUnit) : nullptr;
    CActingUserInventory* bags = FindActingUserInventory();
    // True means that the use is over, whether or not gems were placed. A hero that has vanished
    // while its bag was asked ends the wait here, which frees the pedestal for the next user.
    if (hero == nullptr || bags == nullptr)
        return true;
    int32_t gems = 0;
    const EActingUserAnswer answer = bags->CountItems(GetTypeId(), *hero, HashName(kPedestalGem), gems);
    if (answer == EActingUserAnswer::Pending)
        return false;
    if (answer == EActingUserAnswer::Unavailable)
        return true;
    if (gems > 0)
        InsertGems(userUnit, gems);
    else
        PlayBanter(userUnit, u"BNT_pedestal00", false, true, false, 0.0f);
    return true;
}

void CScript_Ch3_Zuvidavo_Statue::InsertGems(uint32_t userUnit, int32_t count)
{
    const bool master = IsRealmMaster();
    const int32_t before = std::clamp(m_nPlaced, 0, kMaxGems);
    // A count from a message is not trusted to be positive.
    m_nPlaced = std::clamp(before + std::clamp(count, 0, kMaxGems), 0, kMaxGems);
    CEntityManager* entities = Entities();
    CHero* hero = entities != nullptr ? entities->GetHero(userUnit) : nullptr;
    if (master)
    {
        // Only the gems that fit, from that user's bag alone.
        if (hero != nullptr && m_nPlaced > before)
            CActingUserInventory::TakeItems(*hero, CActingUserInventory::FindItemPropertiesId(HashName(kPedestalGem)),
                                            m_nPlaced - before);
        if (CCharacterProfile* profile = Profile())
            for (uint32_t slab : m_Slabs)
                profile->DeleteStoryDataByHash(slab, false);
    }
    const C2String banter = C2String::FromFormat(u"BNT_pedestal0%d", m_nPlaced + kPedestalFirstGem - 1);
    PlayBanter(userUnit, banter.GetBuffer(), false, true, false, 0.0f);
    m_bRefresh = true;
    if (!master)
        return;
    if (m_nPlaced > 0)
        AddStory(C2String::FromFormat(u"%dslab_insert", m_nPlaced + kPedestalFirstGem - 1).GetBuffer());
    // Plays the effect only for newly placed gems: going from 1 to 3 runs gem 2 and 3, which are
    // "Gemstone5" and "Gemstone6".
    for (int32_t gem = before + 1; gem <= m_nPlaced; ++gem)
        if (CInteractableObject* object = PedestalGem(gem + kPedestalFirstGem - 1))
        {
            D3DXMATRIX at;
            D3DXMatrixTranslation(&at, object->GetPosition().x, object->GetPosition().y, object->GetPosition().z);
            PlayEffectAtTransform(HashName(UnitsOf(m_GemEffect)), at, false);
        }
    if (m_nPlaced == kMaxGems)
    {
        CGameObjectManager* objects = SceneObjects();
        if (CInteractableObject* pedestal = objects != nullptr ? objects->FindInteractable(HashName(kPedestalName)) : nullptr)
        {
            pedestal->PlayEffect(HashName(UnitsOf(m_ActivationEffect)), 1, 0, 1, 0, 0, 0);
            AddStory(u"Zuvidavo_gate_opened");
        }
    }
    if (GetSharedRealmControl() != nullptr)
    {
        C2Archive archive;
        BeginScriptMessage(archive, kPedestalGemInsertedKey);
        archive.WriteInt32(static_cast<int32_t>(userUnit));
        // Sends the count as it was found in the bag, not the number that fitted; the receiver
        // clamps it against its own m_nPlaced. OnScriptMessage reads the two values in this same
        // order.
        archive.WriteInt32(count);
        SendScriptMessage(archive);
    }
}

void CScript_Ch3_Zuvidavo_Statue::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    C2String key;
    if (!OpenScriptMessage(block, length, archive, key) || !key.EqualsNoCase(kPedestalGemInsertedKey))
        return;
    uint32_t userUnit = 0;
    int32_t count = 0;
    archive.ReadInt32(userUnit);
    archive.ReadInt32(count);
    // The realm master decides the gems itself; a user's machine follows it.
    if (archive.HasOverrun() || IsRealmMaster())
        return;
    InsertGems(userUnit, count);
}

bool CScript_Ch3_Zuvidavo_Statue::Update()
{
    // Nothing to do is the common frame: the realm test comes after.
    if ((m_nPendingUser == 0 && !m_bRefresh) || !IsRealmMaster())
        return true;
    // Comes before the refresh, because a use that succeeds now sets m_bRefresh and is then shown
    // in this same turn.
    if (m_nPendingUser != 0 && PedestalUsed(m_nPendingUser))
        m_nPendingUser = 0;
    if (!m_bRefresh)
        return true;
    m_bRefresh = false;
    m_nPlaced = 0;
    for (int32_t i = 0; i < m_Slabs.GetCount(); ++i)
        if (HasStoryHash(m_Slabs[i]))
        {
            // The index gives the count: "5slab_insert" at index 1 means two gems. With none of
            // the data set, the count stays 0.
            m_nPlaced = i + 1;
            break;
        }
    // Each object is set either way, so a lower count hides gems again: with two placed,
    // "Gemstone4" and "Gemstone5" show and "Gemstone6" does not.
    for (int32_t gem = 1; gem <= kMaxGems; ++gem)
        if (CInteractableObject* object = PedestalGem(gem + kPedestalFirstGem - 1))
            object->SetVisible(gem <= m_nPlaced);
    return true;
}
