#include "scripts/chapters/CScript_Ch2_TheDarkAlchemist.h"

#include "foundation/HashName.h"
#include "gamelogic/GameEvents.h"
#include "platform/Clock.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/ActingUserInventory.h"
#include "units/components/CComponent.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/actors/CActor.h"
#include "world/objects/CInteractableObject.h"

#include <algorithm>

namespace
{
using namespace ch2_scenes;

constexpr const char16_t* kOutflowStory = u"Outflow_destroyed";
constexpr const char16_t* kOutflowRemains = u"terepek\\viztisztito\\szennyvizcso_quest_maradek.qze";
constexpr const char16_t* kOutflowPool = u"terepek\\viztisztito\\szennyvizcso_quest_tavacska.qze";
constexpr const char16_t* kOutflowPoolGround = u"terepek\\viztisztito\\szennyvizcso_quest_tavacska_talaj.qze";
constexpr const char16_t* kOutflowBlast = u"terepek\\viztisztito\\csorobbanas.qze";
constexpr const char16_t* kOutflowSewage = u"terepek\\viztisztito\\szennyvizcso_quest.qze";
// The pool sinks 10 units a second, at most 200 ms of it a frame, and is gone below 110.
constexpr uint32_t kOutflowFrameCapMs = 200;
constexpr float kOutflowSinkPerMs = 10.0f * 0.001f;
constexpr float kOutflowPoolGone = 110.0f;
constexpr int32_t kOutflowLinkKind = 1;

int32_t OutflowAddEffect(CActor& actor, const char16_t* file)
{
    return actor.AddEffect(HashName(file), kOutflowLinkKind, 0, true, false, true, 0.0f, 0, 500, false);
}

CInteractableObject* OutflowObject(const char16_t* name)
{
    CGameObjectManager* objects = SceneObjects();
    return objects != nullptr ? objects->FindInteractableByName(C2String(name)) : nullptr;
}
} // namespace

CScript_Ch2_TheDarkAlchemist::CScript_Ch2_TheDarkAlchemist()
{
    Register(this, static_cast<E2Event>(kInteractionUsedEvent));
    Register(this, E2EVENT_STORY_DATA_ADDED);
}

CScript_Ch2_TheDarkAlchemist::~CScript_Ch2_TheDarkAlchemist() = default;

void CScript_Ch2_TheDarkAlchemist::CollectPreloads(A2Array<int32_t>& /*unitTypes*/, A2Array<C2String>& effectNames)
{
    for (const char16_t* file : {kOutflowRemains, kOutflowPool, kOutflowPoolGround, kOutflowBlast, kOutflowSewage})
        effectNames.Add(C2String(file));
}

void CScript_Ch2_TheDarkAlchemist::LoadState(const C2ScriptData& /*data*/) { m_bRefresh = true; }

bool CScript_Ch2_TheDarkAlchemist::SaveState(C2ScriptData& /*data*/) { return true; }

void CScript_Ch2_TheDarkAlchemist::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    static const uint32_t destroyed = HashName(kOutflowStory);
    if (event == E2EVENT_STORY_DATA_ADDED)
    {
        if (static_cast<uint32_t>(parameter) == destroyed)
            m_bRefresh = true;
        return;
    }
    // Only the realm master takes the bomb and tells the others, through the
    // story data, that the outflow is gone.
    if (event != static_cast<E2Event>(kInteractionUsedEvent) || !IsRealmMaster() || HasStoryHash(destroyed))
        return;
    const CInteractableObject* used = UsedInteractable(pointer);
    // The story data go through the server: a second use posted in the same
    // frame finds them not yet back, and the script's own flag instead.
    if (used == nullptr || !used->GetInstanceName().EqualsNoCase(u"outflow") || m_bOutflowUsed)
        return;
    m_bOutflowUsed = true;
    const auto unitId = static_cast<uint32_t>(parameter);
    AddStory(kOutflowStory);
    PlayBanter(unitId, u"Angry_monsters", false, true, false, 0.0f);
    m_bRefresh = true;
    // The bomb leaves the bag of the user whose hero used the outflow, and no other.
    CEntityManager* entities = Entities();
    if (CSoldier* hero = entities != nullptr ? entities->GetSoldier(unitId) : nullptr)
        CActingUserInventory::TakeItems(*hero, CActingUserInventory::FindItemPropertiesId(HashName(u"Rusty_bomb2")),
                                        1);
}

void CScript_Ch2_TheDarkAlchemist::Refresh()
{
    const bool destroyed = HasStory(kOutflowStory);
    const bool master = IsRealmMaster();
    CInteractableObject* outflow = OutflowObject(u"outflow");
    if (outflow != nullptr && master)
        outflow->SetVisible(!destroyed);
    if (destroyed)
    {
        if (outflow != nullptr && master)
        {
            outflow->PlayEffect(HashName(kOutflowBlast), kOutflowLinkKind, 0, 1, 0, 0, 0);
            if (m_nOutflowEffect != 0)
                outflow->RemoveEffect(static_cast<uint32_t>(m_nOutflowEffect), 1000);
            if (m_nGroundEffect != 0)
                outflow->RemoveEffect(static_cast<uint32_t>(m_nGroundEffect), 1900);
        }
        m_nOutflowEffect = 0;
        m_nGroundEffect = 0;
        m_bSinking = true;
        m_bSinkClockStarted = false;
    }
    else if (outflow != nullptr)
    {
        if (m_PoolActor == nullptr)
        {
            m_PoolActor = std::make_unique<CActor>(EID_TIMED_MODIFIER);
            m_PoolActor->SetPosition(outflow->GetPosition());
            m_PoolActor->SetDirection(outflow->GetDirection());
            m_PoolActor->CreateComponent(COMPONENT_EFFECT);
        }
        // A second refresh of a whole outflow (a load into the running
        // script) keeps the effects it has instead of laying them twice.
        if (m_nPoolEffect == 0)
            m_nPoolEffect = OutflowAddEffect(*m_PoolActor, kOutflowPool);
        if (!master)
        {
            m_bRefresh = false;
            return;
        }
        if (m_nOutflowEffect == 0)
        {
            m_nOutflowEffect = OutflowAddEffect(*outflow, kOutflowSewage);
            OutflowAddEffect(*outflow, kOutflowRemains);
            m_nGroundEffect = OutflowAddEffect(*outflow, kOutflowPoolGround);
        }
    }
    if (master)
        if (CInteractableObject* wreck = OutflowObject(u"outflow2"))
            wreck->SetVisible(destroyed);
    m_bRefresh = false;
}

bool CScript_Ch2_TheDarkAlchemist::Sink(uint32_t elapsedMs)
{
    if (m_PoolActor == nullptr)
    {
        m_bSinking = false;
        return false;
    }
    D3DXVECTOR3 at = m_PoolActor->GetPosition();
    at.z -= static_cast<float>(std::min(elapsedMs, kOutflowFrameCapMs)) * kOutflowSinkPerMs;
    m_PoolActor->SetPosition(at);
    if (at.z < kOutflowPoolGone)
    {
        if (m_nPoolEffect != 0)
            m_PoolActor->RemoveEffect(static_cast<uint32_t>(m_nPoolEffect), -1);
        m_nPoolEffect = 0;
        m_bSinking = false;
    }
    return true;
}

bool CScript_Ch2_TheDarkAlchemist::Update()
{
    if (m_bRefresh)
        Refresh();
    if (!m_bSinking)
        return true;
    // Real time, read as unsigned: the difference stays right across the
    // clock's wrap. Nothing has passed yet on the first sinking frame.
    const uint32_t now = platform::TimeGetTime();
    const uint32_t elapsed = m_bSinkClockStarted ? now - m_nLastTime : 0;
    m_nLastTime = now;
    m_bSinkClockStarted = true;
    return Sink(elapsed);
}
