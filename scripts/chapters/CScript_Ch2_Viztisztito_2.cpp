/*
 * Counts which beggars have had their alms and lowers a bridge when enough have. Events and
 * loading only raise flags: m_bRecount asks Update to count again, m_bApplyBridge asks it to put
 * the bridge state on the object and the obstacles. Update handles them in that order, so a count
 * that reaches the goal starts the animation in the same frame. The state only climbs during play,
 * from up through coming down to down.
 */
#include "scripts/chapters/CScript_Ch2_Viztisztito_2.h"

#include "foundation/HashName.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CTerrainGameObject.h"

#include <climits>

namespace
{
using namespace ch2_scenes;

constexpr int32_t kPurifierBeggarCount = 10;
constexpr const char16_t* kPurifierBridgeStateKey = u"LastBridgeState";

CTerrainGameObject* PurifierBridge()
{
    CGameObjectManager* objects = SceneObjects();
    return objects != nullptr ? objects->FindTerrainObject(HashName(u"Last_bridge")) : nullptr;
}
} // namespace

CScript_Ch2_Viztisztito_2::CScript_Ch2_Viztisztito_2()
{
    // Builds the hashes of "Beggar_1_alms" to "Beggar_10_alms", the form in which the event
    // delivers a story entry.
    for (int32_t beggar = 1; beggar <= kPurifierBeggarCount; ++beggar)
        m_Alms.Add(HashName(UnitsOf(C2String::FromFormat(u"Beggar_%d_alms", beggar))));
    // OnEvent looks hashes up with BinarySearch, so the list is put in order once here and is not
    // changed afterwards.
    m_Alms.Sort();
    Register(this, E2EVENT_STORY_DATA_ADDED);
}

int32_t CScript_Ch2_Viztisztito_2::CountAlms() const
{
    CCharacterProfile* profile = Profile();
    if (profile == nullptr)
        return 0;
    // Counts entries present in the profile, not events, so alms given twice to the same beggar
    // still count as one.
    int32_t given = 0;
    for (uint32_t alms : m_Alms)
        if (profile->HasStoryDataByHash(alms))
            ++given;
    return given;
}

void CScript_Ch2_Viztisztito_2::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    if (event != E2EVENT_STORY_DATA_ADDED)
        return;
    const auto hash = static_cast<uint32_t>(parameter);
    // Bisected while the list is sorted, searched in order otherwise.
    if (m_Alms.BinarySearch(hash) < 0)
        return;
    // The bridge is left to Update; only the merchant's story entry is added from within the
    // event.
    m_bRecount = true;
    // Every further alms adds it again, which changes nothing.
    if (CountAlms() >= kAlmsNeeded)
        AddStory(u"Spawn_Merchant_Lair");
}

void CScript_Ch2_Viztisztito_2::LoadState(const C2ScriptData& data)
{
    m_bRecount = true;
    // Object and obstacles must be set from the loaded state even when the count changes nothing.
    m_bApplyBridge = true;
    // A value no state has (a damaged record) is taken as up: the alms decide again.
    const int32_t saved = data.GetInt(kPurifierBridgeStateKey, kBridgeUp);
    m_nBridgeState = saved >= kBridgeUp && saved <= kBridgeDown ? saved : kBridgeUp;
}

bool CScript_Ch2_Viztisztito_2::SaveState(C2ScriptData& data)
{
    // A bridge coming down is saved as down: a load shows its end at once.
    data.ints.Set(C2String(kPurifierBridgeStateKey), m_nBridgeState != kBridgeUp ? kBridgeDown : kBridgeUp);
    return true;
}

void CScript_Ch2_Viztisztito_2::ApplyBridge()
{
    if (CTerrainGameObject* bridge = PurifierBridge())
    {
        // Up holds frame 0, coming down plays from frame 0 to the end, and down starts from the
        // largest possible frame so that the bridge is shown at its end without playing the
        // descent.
        const auto type = static_cast<E2AnimationType>(0);
        if (m_nBridgeState == kBridgeUp)
            bridge->PlayAnimationFrames(type, 0, 0, 0);
        else if (m_nBridgeState == kBridgeComingDown)
            bridge->PlayAnimationFrames(type, 0, -1, 0);
        else
            bridge->PlayAnimationFrames(type, INT32_MAX, -1, 0);
    }
    if (C2LevelPropertyContainer* level = Level())
        level->SetObstaclesActive(static_cast<int32_t>(HashName(u"Last_Bridge")), m_nBridgeState != kBridgeDown);
}

bool CScript_Ch2_Viztisztito_2::Update()
{
    if (m_bRecount)
    {
        m_bRecount = false;
        // Only a raised bridge reacts, so an eighth alms cannot start the descent again.
        if (m_nBridgeState == kBridgeUp && CountAlms() >= kAlmsNeeded)
        {
            m_nBridgeState = kBridgeComingDown;
            m_bApplyBridge = true;
        }
    }
    if (m_bApplyBridge)
    {
        m_bApplyBridge = false;
        ApplyBridge();
    }
    if (m_nBridgeState == kBridgeComingDown)
        if (CTerrainGameObject* bridge = PurifierBridge())
            if (static_cast<int64_t>(bridge->GetFrame()) >= static_cast<int64_t>(bridge->GetEndFrame()) - 1)
            {
                m_nBridgeState = kBridgeDown;
                // The flag was handled earlier in this call, so the obstacles are lifted in the
                // next Update.
                m_bApplyBridge = true;
            }
    return true;
}
