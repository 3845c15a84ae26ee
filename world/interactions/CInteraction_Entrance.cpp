#include "world/interactions/CInteraction_Entrance.h"

#include "app/main/CMainCore.h"
#include "foundation/CEventHandler.h"
#include "foundation/GetText.h"
#include "gamecontrol/CClientGameControl.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "units/hero/CHero.h"
#include "world/actors/CActor.h"
#include "world/interactions/InteractionKeyCheck.h"
#include "world/interactions/InteractionKinds.h"
#include "world/interactions/LocalHeroUser.h"

#include <cfloat>

namespace
{
// The game event an entrance raises before it changes the map; its pointer
// argument is a bool a handler sets to keep the hero here.
constexpr int32_t kEntranceVetoEvent = 58;

// The answer of the point-of-no-return box. The box may outlive the
// interaction (the owner may be removed while it is shown), so the answer
// finds the owner again by its holder and goes on only when it still
// carries an entrance.
class CEntranceAnswer final : public C2FunctorMsgBox
{
public:
    explicit CEntranceAnswer(const SIDHolder& owner) : m_Owner(owner) {}
    void Invoke(uint64_t, bool answer) override
    {
        if (!answer)
            return;
        CActor* owner = CActor::FindActor(m_Owner);
        auto* entrance = owner != nullptr ? dynamic_cast<CInteraction_Entrance*>(owner->GetInteraction()) : nullptr;
        if (entrance != nullptr)
            entrance->Enter();
    }

private:
    SIDHolder m_Owner;
};
} // namespace

CInteraction_Entrance::CInteraction_Entrance(const C2String& target, int32_t keyItem, bool destroyKey, bool enabled,
                                             bool pointOfNoReturn)
    : CInteraction(INTERACTION_MAP_TRANSITION, GetInteractionKindRange(INTERACTION_MAP_TRANSITION)), m_Target(target),
      m_KeyItem(keyItem), m_DestroyKey(destroyKey), m_Enabled(enabled), m_PointOfNoReturn(pointOfNoReturn)
{
}

void CInteraction_Entrance::Interact(CSoldier* user)
{
    if (!m_Enabled || AsLocallyControlledHero(user) == nullptr)
        return;
    if (m_KeyItem != 0)
    {
        auto key = static_cast<uint32_t>(m_KeyItem);
        CheckInteractionKey(user, key, m_DestroyKey);
        m_KeyItem = static_cast<int32_t>(key);
        return;
    }
    if (m_PointOfNoReturn)
    {
        CMainCore* core = CMainCore::FindInstance();
        C2UI* ui = core != nullptr ? core->GetActiveUI() : nullptr;
        if (ui != nullptr && m_Owner != nullptr)
            ui->AskYesNo(GetText(u"battle.gui.pointofnoreturn"),
                         new CEntranceAnswer(SIDHolder(static_cast<EID_HOLDER_TYPE>(m_Owner->kind), m_Owner->id)), 0);
        return;
    }
    Enter();
}

void CInteraction_Entrance::Enter()
{
    if (m_Owner != nullptr)
    {
        bool veto = false;
        CEventHandler::RaiseEvent(static_cast<E2Event>(kEntranceVetoEvent), m_Owner->id, &veto);
        if (veto)
            return;
    }
    EnterInteractionTarget(m_Target);
}

void EnterInteractionTarget(const C2String& target)
{
    C2String map = target;
    C2String entry;
    const int32_t split = target.Find(u';');
    if (split >= 0)
    {
        map = target.Left(split);
        entry = target.Mid(split + 1);
    }
    if (CClientGameControl* control = CMainCore::FindGameControl())
        control->ChangeMap(map, entry, D3DXVECTOR2(FLT_MAX, FLT_MAX), 0.0f);
}
