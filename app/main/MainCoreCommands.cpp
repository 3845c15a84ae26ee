#include "app/main/MainCoreCommands.h"

#include "ui/C2UIEventFunctors.h"
#include "ui/windows/menu/C2Console.h"

#include <cstring>
#include <utility>

void CCTID_MC_CallGUIEventHandler::Execute()
{
    if (m_pReceiver)
        m_pReceiver->OnEvent(m_nElementId, m_nMessageType, m_fValue, m_sText, m_nExtra);
}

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

