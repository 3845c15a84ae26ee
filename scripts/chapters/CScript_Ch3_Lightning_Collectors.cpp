/*
 * Use events and loads change the list of collectors that are off and raise a refresh flag; Update
 * then makes the objects match that list and goes back to sleep. Story data are added directly in
 * the event, while effects are touched only in Update. The saved list is enough to rebuild the
 * look of the map.
 */
#include "scripts/chapters/CScript_Ch3_Lightning_Collectors.h"

#include "foundation/HashName.h"
#include "gamedata/state/C2ScriptData.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CInteractableObject.h"

namespace
{
constexpr E2Event kCollectorUsedEvent = static_cast<E2Event>(ch2_scenes::kInteractionUsedEvent);
} // namespace

CScript_Ch3_Lightning_Collectors::CScript_Ch3_Lightning_Collectors()
    : m_CollectorEffect(u"terepek\\villamharitok\\villamharitok.QZE")
{
    // The order matters: a collector's place in this list gives its story number.
    // Lightning_collector_3 is found at index 2 and sets Collector3_turnoff.
    for (const char16_t* name :
         {u"Lightning_collector_1", u"Lightning_collector_2", u"Lightning_collector_3", u"Lightning_collector_4"})
        m_Collectors.Add(HashName(name));
    Register(this, kCollectorUsedEvent);
}

CScript_Ch3_Lightning_Collectors::~CScript_Ch3_Lightning_Collectors() = default;

void CScript_Ch3_Lightning_Collectors::CollectPreloads(A2Array<int32_t>& /*unitTypes*/, A2Array<C2String>& effectNames)
{
    effectNames.Add(m_CollectorEffect);
}

void CScript_Ch3_Lightning_Collectors::OnEvent(E2Event event, uint64_t /*parameter*/, void* pointer)
{
    if (event != kCollectorUsedEvent)
        return;
    const CInteractableObject* used = ch2_scenes::UsedInteractable(pointer);
    if (used == nullptr)
        return;
    const uint32_t hash = used->GetInstanceNameHash();
    const int32_t index = m_Collectors.Find(hash);
    // Other interactable objects raise the same event and are dropped here.
    if (index < 0)
        return;
    // A second use does not list the collector again, which the count comparison below depends on.
    if (m_TurnedOff.Find(hash) < 0)
        m_TurnedOff.Add(hash);
    ScriptAddStoryData(C2String::FromFormat(u"Collector%d_turnoff", index + 1));
    // The list holds only distinct collectors, so equal counts mean that all of them are off.
    if (m_TurnedOff.GetCount() == m_Collectors.GetCount())
        ScriptAddStoryData(C2String(u"All_collektor_turnoff"));
    m_bRefreshPending = true;
}

void CScript_Ch3_Lightning_Collectors::LoadState(const C2ScriptData& data)
{
    m_bRefreshPending = true;
    // Emptied first, so entries from before the load do not mix with the saved ones.
    m_TurnedOff.Clear();
    // A saved count sizes nothing: only the collectors' hashes are kept,
    // each once, so a list never outgrows the four.
    const int32_t count = data.GetInt(u"TurnedOffCount", 0);
    // A saved count of 9 still reads only four entries, and a negative one reads none.
    for (int32_t i = 0; i < count && i < kMaxSavedTurnedOff; ++i)
    {
        const auto hash = static_cast<uint32_t>(data.GetInt(C2String::FromFormat(u"TurnedOff_%d", i).GetBuffer(), 0));
        if (m_Collectors.Find(hash) >= 0 && m_TurnedOff.Find(hash) < 0)
            m_TurnedOff.Add(hash);
    }
}

bool CScript_Ch3_Lightning_Collectors::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(u"TurnedOffCount"), m_TurnedOff.GetCount());
    // Written in the order of use, with the hashes cast to signed; the cast in LoadState gives the
    // same bits back.
    for (int32_t i = 0; i < m_TurnedOff.GetCount(); ++i)
        data.ints.Set(C2String::FromFormat(u"TurnedOff_%d", i), static_cast<int32_t>(m_TurnedOff[i]));
    return true;
}

bool CScript_Ch3_Lightning_Collectors::Update()
{
    if (!m_bRefreshPending)
    {
        // Only a use (an event) or a load turns a collector off.
        SleepUntilWoken();
        return true;
    }
    const uint32_t effectId = HashName(UnitsOf(m_CollectorEffect));
    if (CGameObjectManager* objects = ch2_scenes::SceneObjects())
        for (uint32_t hash : m_Collectors)
        {
            CInteractableObject* collector = objects->FindInteractable(hash);
            // A collector missing from the scene is passed over, and the others are still updated.
            if (collector == nullptr)
                continue;
            // The HasEffect test lets a refresh run again without stacking a second lightning on a
            // collector that is still on.
            if (m_TurnedOff.Find(hash) >= 0)
                collector->ClearObjectEffects();
            else if (!collector->HasEffect())
                collector->AddEffect(effectId, 1, 0, true, false, false, 0.0f, 0, 500, false);
        }
    // With the flag down, the next update puts the script to sleep.
    m_bRefreshPending = false;
    return true;
}
