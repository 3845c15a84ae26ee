/*
 * Starts a timed progress for reviving the owner and reports it to the game; the revival itself is
 * not carried out here. The progress window comes first and the EVENT message second, so without a
 * window nothing is sent.
 */
#include "world/interactions/CInteraction_Resurrect.h"

#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"
#include "world/interactions/InteractionKinds.h"
#include "world/interactions/ServiceWindows.h"

namespace
{
constexpr uint32_t kResurrectProgressWindow = 59;
constexpr int32_t kResurrectPlayerAction = 6;
constexpr uint32_t kResurrectDurationMs = 5000;
constexpr uint8_t kResurrectEventKind = 11;
} // namespace

CInteraction_Resurrect::CInteraction_Resurrect()
    : CInteraction(INTERACTION_RESURRECT, GetInteractionKindRange(INTERACTION_RESURRECT))
{
}

void CInteraction_Resurrect::Interact(CSoldier* user)
{
    if (AsSoldierUser(user) == nullptr || m_Owner == nullptr)
        return;
    auto* window = FindServiceWindowAs<IProgressWindow>(kResurrectProgressWindow);
    if (window == nullptr)
        return;
    window->Start(kResurrectPlayerAction, kResurrectDurationMs, static_cast<int32_t>(m_Owner->id), C2String());
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr)
        return;
    // The user id is cut to its low 16 bits, so 0x12345 goes out as 0x2345. The owner's id takes
    // the last four of the record's 12 bytes, 8 to 11.
    CGameMessageRecord<12> record(EGCM_EVENT);
    record.Put<2>(static_cast<uint16_t>(control->GetOwnUserId() & 0xFFFF));
    record.Put<4>(kResurrectEventKind);
    record.Put<8>(static_cast<uint32_t>(m_Owner->id));
    control->SendGameMessage(0, record.Data(), record.Size(), true, 0);
}
