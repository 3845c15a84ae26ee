/*
 * Trigger entries arrive as events and are matched by name hash against a street list built once
 * in the constructor. A new match is appended to the found list, whose length numbers the banter
 * and shows when all are found. Saving writes that list in order and loading rebuilds it, so the
 * numbering goes on where it stopped.
 */
#include "scripts/chapters/CScript_Ch3_Fulmigatis_Headquarter.h"

#include "foundation/HashName.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "scripts/chapters/ChapterTwoScenes.h"

namespace
{
constexpr const char16_t* kStreetsCheckedCountKey = u"CheckedCount";
} // namespace

CScript_Ch3_Fulmigatis_Headquarter::CScript_Ch3_Fulmigatis_Headquarter()
{
    for (int32_t street = 1; street <= 4; ++street)
        m_Streets.Add(HashName(UnitsOf(C2String::FromFormat(u"Street_banter_%d", street))));
    Register(this, E2EVENT_TRIGGER_ENTERED);
}

void CScript_Ch3_Fulmigatis_Headquarter::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (event != E2EVENT_TRIGGER_ENTERED)
        return;
    const auto hash = static_cast<uint32_t>(parameter);
    if (m_Found.Contains(hash) || !m_Streets.Contains(hash))
        return;
    // The number is taken before the street is added: with two streets found, the third plays
    // Closed_street_3.
    const C2String banter = C2String::FromFormat(u"Closed_street_%d", m_Found.GetCount() + 1);
    ch2_scenes::PlayBanter(ch2_scenes::TriggerUnit(pointer), banter.GetBuffer(), true, false, false, 0.0f);
    m_Found.Add(hash);
    // Equal counts mean all found, because both lists hold distinct hashes and the found one holds
    // streets only.
    if (m_Found.GetCount() == m_Streets.GetCount())
        ch2_scenes::AddStory(u"Street_banters_done");
}

void CScript_Ch3_Fulmigatis_Headquarter::LoadState(const C2ScriptData& data)
{
    m_Found.Clear();
    // Never more than the streets: a damaged count does not size the list.
    const int32_t count = data.GetInt(kStreetsCheckedCountKey, 0);
    for (int32_t i = 0; i < count && i < m_Streets.GetCount(); ++i)
    {
        const C2String key = C2String::FromFormat(u"Checked_%d", i);
        const auto hash = static_cast<uint32_t>(data.GetInt(key.GetBuffer(), 0));
        // Only streets, each once, so that the banter numbers stay 1 to 4.
        if (m_Streets.Contains(hash) && !m_Found.Contains(hash))
            m_Found.Add(hash);
    }
}

bool CScript_Ch3_Fulmigatis_Headquarter::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kStreetsCheckedCountKey), m_Found.GetCount());
    // The hash is stored as a signed int; the cast back in LoadState restores the same 32 bits.
    for (int32_t i = 0; i < m_Found.GetCount(); ++i)
        data.ints.Set(C2String::FromFormat(u"Checked_%d", i), static_cast<int32_t>(m_Found[i]));
    return true;
}
