#include "gamecontrol/PasswordExchange.h"

#include "app/main/CMainCore.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamelogic/GameWindows.h"
#include "ui/C2UI.h"
#include "ui/C2Window.h"
#include "ui/WindowIds.h"

namespace
{
constexpr int32_t kPasswordTargetServer = 1;
} // namespace

CGameMessageRecord<8> MakePasswordMessage(const char16_t* text)
{
    // The record zeroes the padding: nothing of this machine's memory leaves with it.
    CGameMessageRecord<8> record(EGCM_PASSWORD);
    record.Put<4>(HashName(text));
    return record;
}

void SendPasswordMessage(CClientGameControl& control, const char16_t* text)
{
    const CGameMessageRecord<8> record = MakePasswordMessage(text);
    control.SendGameMessage(kPasswordTargetServer, record.Data(), record.Size(), true, 0);
}

void OnPasswordRequested()
{
    CMainCore* core = CMainCore::FindInstance();
    C2UI* ui = core != nullptr ? core->GetActiveUI() : nullptr;
    if (ui == nullptr)
        return;
    auto* input = dynamic_cast<C2Window*>(ui->GetHandler(WindowId::MenuInput));
    auto* text = dynamic_cast<IInputWindow*>(input);
    if (text == nullptr)
        return;
    if (input->IsVisible())
    {
        // Opened with the join, before the host asked: this is its question,
        // and what was typed meanwhile is the answer.
        if (text->OnRequested())
            return;
        // The answer already sent was refused: say so and let the player type again.
        ui->ShowMessage(GetText(u"menu.wrongpassword"));
        text->Clear();
        return;
    }
    input->Show(true);
    text->OnRequested();
}
