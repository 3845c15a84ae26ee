/*
 * The opening story datum, or a load, asks for a refresh; Update then reads from the profile
 * whether the bridge is open, poses its two objects and switches the obstacles to match. The pose
 * last shown is remembered, so an animation is not started again for a state already on screen.
 */
#include "scripts/chapters/CScript_Ch3_Tetok_Bridge.h"

#include "foundation/HashName.h"
#include "gamelogic/GameEvents.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "profile/character/CCharacterProfile.h"
#include "render/models/E2AnimationType.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CTerrainGameObject.h"

#include <cstdint>
#include <limits>

CScript_Ch3_Tetok_Bridge::CScript_Ch3_Tetok_Bridge() : m_nOpenHash(HashName(u"tetok_hid_open"))
{
    m_Objects.Add(HashName(u"Tetok_hid"));
    m_Objects.Add(HashName(u"BridgeAnim"));
    Register(this, E2EVENT_STORY_DATA_ADDED);
}

CScript_Ch3_Tetok_Bridge::~CScript_Ch3_Tetok_Bridge() = default;

void CScript_Ch3_Tetok_Bridge::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    if (event == E2EVENT_STORY_DATA_ADDED && static_cast<uint32_t>(parameter) == m_nOpenHash)
        m_bRefreshPending = true;
}

void CScript_Ch3_Tetok_Bridge::ShowObjectPose(uint32_t objectHash, int32_t pose, bool first)
{
    CGameObjectManager* objects = ch2_scenes::SceneObjects();
    CTerrainGameObject* object = objects != nullptr ? objects->FindTerrainObject(objectHash) : nullptr;
    if (object == nullptr)
        return;
    // The closed pose holds frame 0, as both start and end are 0. Opening during play starts at
    // frame 0 and runs on.
    if (pose == 0)
        object->PlayAnimationFrames(ANIM_IDLE, 0, 0, 0);
    else
        // A map loaded with the bridge open shows the end pose at once.
        object->PlayAnimationFrames(ANIM_IDLE, first ? std::numeric_limits<int32_t>::max() : 0, -1, 0);
}

bool CScript_Ch3_Tetok_Bridge::Update()
{
    if (!m_bRefreshPending)
    {
        // Only the opening story event or a load moves the bridge.
        SleepUntilWoken();
        return true;
    }
    CCharacterProfile* profile = ch2_scenes::Profile();
    // Without a profile the bridge counts as closed.
    const bool open = profile != nullptr && profile->HasStoryDataByHash(m_nOpenHash);
    const int32_t wanted = open ? 1 : 0;
    if (wanted != m_nShownState)
    {
        // The value -1 means that no pose was shown yet, so it must be tested before the new state
        // is stored below.
        for (uint32_t hash : m_Objects)
            ShowObjectPose(hash, wanted, m_nShownState == -1);
        m_nShownState = wanted;
    }
    // Stands outside the pose check, so each refresh sets the obstacles again: active while the
    // bridge is closed, inactive once it is open.
    if (C2LevelPropertyContainer* level = ch2_scenes::Level())
        level->SetObstaclesActive(static_cast<int32_t>(HashName(u"Bridge")), !open);
    m_bRefreshPending = false;
    return true;
}
