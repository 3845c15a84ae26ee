#include "scripts/chapters/CScript_Ch2_TheOrichalcumShipment.h"

#include "foundation/HashName.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/GameEvents.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/ScriptCutsceneWindow.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

namespace
{
using namespace ch2_scenes;

constexpr int32_t kShipmentLastState = 4;
constexpr int32_t kShipmentBanterState = 2;
constexpr float kShipmentFadeMs = 1000.0f;
} // namespace

CScript_Ch2_TheOrichalcumShipment::CScript_Ch2_TheOrichalcumShipment() : m_nTrigger(HashName(u"Orichalcum_cutscene"))
{
    Register(this, E2EVENT_TRIGGER_ENTERED);
}

CScript_Ch2_TheOrichalcumShipment::~CScript_Ch2_TheOrichalcumShipment() { ReleaseScriptCutsceneWindow(this); }

bool CScript_Ch2_TheOrichalcumShipment::SaveState(C2ScriptData& /*data*/) { return true; }

void CScript_Ch2_TheOrichalcumShipment::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (event != E2EVENT_TRIGGER_ENTERED || !IsRealmMaster() || m_nState != 0 ||
        static_cast<uint32_t>(parameter) != m_nTrigger)
        return;
    m_nHeroId = TriggerUnit(pointer);
    SetState(1);
}

bool CScript_Ch2_TheOrichalcumShipment::SkipCutscene()
{
    if (!IsRealmMaster() || m_nState != kShipmentBanterState)
        return false;
    FinishAllBanters();
    return true;
}

void CScript_Ch2_TheOrichalcumShipment::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    C2String key;
    int32_t value = 0;
    bool hasValue = false;
    if (ReadMessage(block, length, key, value, hasValue) && hasValue && key.EqualsNoCase(kScriptStateKey) &&
        value >= 0 && value <= kShipmentLastState)
        SetState(value);
}

void CScript_Ch2_TheOrichalcumShipment::SetState(int32_t state)
{
    m_nState = state;
    AnnounceState(state);
    const bool master = IsRealmMaster();
    switch (state)
    {
    case 1:
    {
        ShowCutscene(this);
        Fade(kFadeToBlack, kShipmentFadeMs);
        if (!master)
            break;
        const C2DummyData* heroSpot = Dummy(u"Kelmoth_Orichalcum_position");
        const C2DummyData* companionSpot = Dummy(u"Viraveze_Orichalcum_position");
        const C2DummyData* rebelSpot = Dummy(u"Rebel_Orichalcum_position");
        CEntityManager* entities = Entities();
        CHero* hero = entities != nullptr && m_nHeroId != 0 ? entities->GetHero(m_nHeroId) : nullptr;
        CSoldier* companion = hero != nullptr ? hero->GetCompanion() : nullptr;
        CSoldier* rebel = FindPlayerSoldierByName(C2String(u"Rebel_1"));
        // All or nobody: the scene runs on without the walk.
        if (heroSpot == nullptr || companionSpot == nullptr || rebelSpot == nullptr || companion == nullptr ||
            rebel == nullptr)
            break;
        MoveToDummy(hero, heroSpot);
        MoveToDummy(companion, companionSpot);
        MoveToDummy(rebel, rebelSpot);
        break;
    }
    case kShipmentBanterState:
        Fade(kFadeFromBlack, kShipmentFadeMs);
        if (PlayScriptCameraPath(C2String(u"viztisztito3_rebel"), false) && master)
            PlayBanter(m_nHeroId, u"Orichalcum_shipment", false, true, false, 0.0f);
        break;
    case 3:
        Fade(kFadeToBlack, kShipmentFadeMs);
        break;
    case kShipmentLastState:
        PlayScriptCameraPath(C2String(), false);
        HideCutscene();
        if (master)
            AddStory(u"Orichalcum_shipment_begin");
        break;
    default:
        break;
    }
}

bool CScript_Ch2_TheOrichalcumShipment::Update()
{
    if (m_nState == kShipmentLastState)
        return false;
    if (!IsRealmMaster())
        return true;
    switch (m_nState)
    {
    case 1:
    case 3:
        if (CutsceneIdle())
            SetState(m_nState + 1);
        break;
    case kShipmentBanterState:
        if (!BantersRunning())
            SetState(3);
        break;
    default:
        break;
    }
    return true;
}
