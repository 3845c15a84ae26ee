/*
 * Carries out the commands that bring their own action to the game thread: interface events,
 * window messages, element properties, message window callbacks and console lines. Each command
 * stores its arguments when it is built and uses them in Execute, so a target that has gone by
 * then has to be handled there. Interface values travel as 32 raw bits, which serve for a float or
 * an integer.
 */
#include "app/main/MainCoreCommands.h"

#include "app/main/CMainCore.h"
#include "ui/C2UI.h"
#include "ui/C2UIEventFunctors.h"
#include "ui/windows/menu/C2Console.h"

#include <cstring>
#include <utility>

void CCTID_MC_CallGUIEventHandler::Execute()
{
    if (m_pReceiver)
        m_pReceiver->OnEvent(m_nElementId, m_nMessageType, m_fValue, m_sText, m_nExtra);
}

// The type of the value argument picks the constructor: 1.0f is stored as the bits 0x3F800000, an
// integer 1 as 0x00000001. Nothing records which one was used, so the reader must know from the
// message or property.
CCTID_MC_HandleUIMessage::CCTID_MC_HandleUIMessage(int32_t windowId, int32_t elementIndex, int32_t messageType,
                                                   float value, const C2String& text, int32_t extra)
    : CCoreThreadInterchangeData(MainCommandType::kHandleUIMessage), m_nWindowId(windowId),
      m_nElementIndex(elementIndex), m_nMessageType(messageType), m_nValueBits(0), m_sText(text), m_nExtra(extra)
{
    std::memcpy(&m_nValueBits, &value, sizeof value);
}

CCTID_MC_HandleUIMessage::CCTID_MC_HandleUIMessage(int32_t windowId, int32_t elementIndex, int32_t propertyId,
                                                   int32_t value, const C2String& text, int32_t extra)
    : CCoreThreadInterchangeData(MainCommandType::kHandleUIMessage), m_nWindowId(windowId),
      m_nElementIndex(elementIndex), m_nMessageType(propertyId), m_nValueBits(static_cast<uint32_t>(value)),
      m_sText(text), m_nExtra(extra)
{
}

float CCTID_MC_HandleUIMessage::GetFloatValue() const
{
    float value;
    std::memcpy(&value, &m_nValueBits, sizeof value);
    return value;
}

int32_t CCTID_MC_HandleUIMessage::GetIntValue() const
{
    return static_cast<int32_t>(m_nValueBits);
}

CCTID_MC_CallMsgWindowFunc::~CCTID_MC_CallMsgWindowFunc()
{
    // Covers a command that is dropped without being executed; after Execute the pointer is null
    // and nothing is deleted here.
    delete m_pCallback;
}

void CCTID_MC_CallMsgWindowFunc::Execute()
{
    if (!m_pCallback)
        return;
    m_pCallback->Call(m_nFirst, m_nSecond);
    delete m_pCallback;
    m_pCallback = nullptr;
}

void CCTID_MC_ConsoleMsg::Execute()
{
    C2Console::GetInstance()->AddMessage(m_nKind, m_sText, m_time);
}

namespace
{
// Properties and window messages whose value is an address: one from another
// thread would be an address in nobody's memory, so they are refused.
bool CarriesPointer(int32_t propertyId)
{
    switch (propertyId)
    {
    case 18:
    case 20:
    case 35:
    case 36:
    case 71:
    case 72:
    case 73:
    case 74:
    case 200:
        return true;
    default:
        return false;
    }
}
constexpr int32_t kWindowMessageIndex = -1;
constexpr int32_t kMoveWindowMessage = 18;
} // namespace

void CCTID_MC_HandleUIMessage::Execute()
{
    // Without a game core or an active interface the message is dropped, not kept for later.
    C2UI* ui = CMainCore::HasInstance() ? CMainCore::GetInstance()->GetActiveUI() : nullptr;
    if (ui == nullptr)
        return;
    const C2String& text = m_sText;
    const char16_t* units = text.GetBuffer() != nullptr ? text.GetBuffer() : u"";
    const auto windowId = static_cast<uint32_t>(m_nWindowId);
    // Widened through the unsigned type, so an extra of -1 arrives as 0x00000000FFFFFFFF, without
    // sign extension.
    const uint64_t value = static_cast<uint32_t>(m_nExtra);
    if (m_nElementIndex == kWindowMessageIndex)
    {
        if (m_nMessageType == kMoveWindowMessage)
            return;
        // The value is passed on as a float even when it was stored as an integer; its bits are
        // what counts.
        ui->SendWindowMessage(windowId, static_cast<EUIMsgType>(m_nMessageType), GetFloatValue(), units, value);
        return;
    }
    // Negative ids are refused too, as the cast below would turn them into huge unsigned property
    // ids.
    if (CarriesPointer(m_nMessageType) || m_nMessageType < 0)
        return;
    const uint32_t key = MakeControlKey(windowId & 0xFFFF, static_cast<uint32_t>(m_nElementIndex) & 0xFFFF);
    ui->SetElementPropertyByKey(windowId, key, static_cast<uint32_t>(m_nMessageType), GetFloatValue(), units, value);
}
