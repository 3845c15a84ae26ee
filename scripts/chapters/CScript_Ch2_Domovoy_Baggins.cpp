/*
 * Finds the domovoi by name once, then follows it by id and starts one banter at a time from a
 * list shuffled in the constructor. Each Update first settles whether the domovoi still exists,
 * then whether the running banter has ended, and only then looks for a hero in range. The end time
 * and the running hash together hold back the next banter.
 */
#include "scripts/chapters/CScript_Ch2_Domovoy_Baggins.h"

#include "foundation/HashName.h"
#include "foundation/RandomShuffle.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "quests/CSimplifiedConversationManager.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

namespace
{
using namespace ch2_scenes;
} // namespace

CScript_Ch2_Domovoy_Baggins::CScript_Ch2_Domovoy_Baggins()
{
    const char16_t* const names[] = {u"Domovoi_Baggins_1", u"Domovoi_Baggins_2", u"Domovoi_Baggins_3"};
    // The order is the shuffle of the three indices, drawn from the program's
    // one random sequence.
    A2Array<int32_t> order;
    for (int32_t i = 0; i < 3; ++i)
        order.Add(i);
    RandomShuffle(order);
    for (int32_t index : order)
        m_Banters.Add(C2String(names[index]));
}

CScript_Ch2_Domovoy_Baggins::~CScript_Ch2_Domovoy_Baggins() = default;

// Nothing is saved, so the next Update searches by name again, and the order is the one this
// object's constructor drew.
void CScript_Ch2_Domovoy_Baggins::LoadState(const C2ScriptData& /*data*/) { m_Domovoi.SetId(0); }

bool CScript_Ch2_Domovoy_Baggins::SaveState(C2ScriptData& /*data*/) { return true; }

bool CScript_Ch2_Domovoy_Baggins::Update()
{
    CSoldier* domovoi = nullptr;
    if (m_Domovoi.GetId() != 0)
    {
        // With an id known the name is not searched again: a lookup that fails ends the script.
        domovoi = m_Domovoi.Get();
        if (domovoi == nullptr)
            return false;
    }
    else
    {
        domovoi = FindPlayerSoldierByName(C2String(u"Domovoi_Baggins"));
        if (domovoi == nullptr || !domovoi->IsAlive())
            return false;
        m_Domovoi.SetId(domovoi->id);
    }
    CSimplifiedConversationManager* banters = SceneBanters();
    // The pause counts from the frame that notices the end. This stands before the fear test, so a
    // banter that ends during fear is still recorded.
    if (m_nRunningBanter != 0 && (banters == nullptr || !banters->IsBanterRunning(m_nRunningBanter)))
    {
        m_nRunningBanter = 0;
        m_nLastBanterEnd = Now();
    }
    if (domovoi->GetCommand().Kind == SBattleCommand::KIND_FEAR)
        return true;
    // The cheap conditions first: the heroes are looked at only when a banter may start.
    if (m_nRunningBanter != 0 || !(m_nLastBanterEnd + static_cast<uint32_t>(m_nPause) < Now()) || m_Banters.IsEmpty())
        return true;
    const D3DXVECTOR2 at(domovoi->GetPosition().x, domovoi->GetPosition().y);
    float distanceSq = 0.0f;
    CHero* hero = NearestHero(SceneUserHeroes(), at, m_fFarDistance * m_fFarDistance, distanceSq);
    if (hero != nullptr && distanceSq >= m_fNearDistance * m_fNearDistance)
    {
        const C2String& name = m_Banters[m_nNextBanter];
        // The index wraps, 0, 1, 2, 0, so the shuffled order repeats unchanged.
        m_nNextBanter = (m_nNextBanter + 1) % m_Banters.GetCount();
        m_nRunningBanter = HashName(UnitsOf(name));
        PlayBanter(hero->id, UnitsOf(name), false, false, false, 0.0f);
    }
    return true;
}
