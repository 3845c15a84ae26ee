#pragma once
// The commands that reach the game core (type ids 99 to 134), almost all of
// them answers of the graphics core, and the two loading-screen commands (97,
// 98). An owned object is deleted by the command unless a take accessor
// handed it out; the ones that carry their own action execute on the game thread.
#include "app/core/C2Mouse.h"
#include "app/core/CCoreThreadInterchangeData.h"
#include "app/core/S2CameraParams.h"
#include "render/device/MainCoreReplies.h"
#include "foundation/A2Array.h"
#include "foundation/C2Rect.h"
#include "foundation/C2String.h"
#include "physics/S2PhysicsActorLink.h"
#include "platform/D3DXMath.h"
#include "platform/LocalTime.h"
#include "render/models/C2AnimHelper.h"

#include <cstdint>
#include <utility>

class C2QuadNet;
class C2LevelPropertyContainer;
class C2UIEventFunctor;
class C2MsgWindowCallback;
class C2FontHelper;
class C2Model;

using CCTID_DisableLoadingScreen = CCommandNoPayload<MainCommandType::kDisableLoadingScreen>;
using CCTID_MC_Exit = CCommandNoPayload<MainCommandType::kExit>;
using CCTID_MC_Finished_Load = CCommandNoPayload<MainCommandType::kFinishedLoad>;

class CCTID_EnableLoadingScreen : public CCoreThreadInterchangeData
{
public:
    CCTID_EnableLoadingScreen(const C2String& first, bool flag, const C2String& second, const C2Rect& rect)
        : CCoreThreadInterchangeData(MainCommandType::kEnableLoadingScreen), m_sFirst(first), m_bFlag(flag),
          m_sSecond(second), m_rect(rect)
    {
    }
    void GetData(C2String& first, bool& flag, C2String& second, C2Rect& rect) const
    {
        first = m_sFirst;
        flag = m_bFlag;
        second = m_sSecond;
        rect = m_rect;
    }

private:
    C2String m_sFirst;
    bool m_bFlag;
    C2String m_sSecond;
    C2Rect m_rect;
};

// Calls the receiver, which it does not own.
class CCTID_MC_CallGUIEventHandler : public CCoreThreadInterchangeData
{
public:
    CCTID_MC_CallGUIEventHandler(C2UIEventFunctor* receiver, uint32_t elementId, int32_t messageType, float value,
                                 const C2String& text, int32_t extra)
        : CCoreThreadInterchangeData(MainCommandType::kCallGUIEventHandler), m_pReceiver(receiver),
          m_nElementId(elementId), m_nMessageType(messageType), m_fValue(value), m_sText(text), m_nExtra(extra)
    {
    }
    void Execute() override;

private:
    C2UIEventFunctor* m_pReceiver;
    uint32_t m_nElementId;
    int32_t m_nMessageType;
    float m_fValue;
    C2String m_sText;
    int32_t m_nExtra;
};

// An interface message to a window (element index -1) or a property of an element.
class CCTID_MC_HandleUIMessage : public CCoreThreadInterchangeData
{
public:
    CCTID_MC_HandleUIMessage(int32_t windowId, int32_t elementIndex, int32_t messageType, float value,
                             const C2String& text, int32_t extra);
    CCTID_MC_HandleUIMessage(int32_t windowId, int32_t elementIndex, int32_t propertyId, int32_t value,
                             const C2String& text, int32_t extra);

    int32_t GetWindowId() const { return m_nWindowId; }
    int32_t GetElementIndex() const { return m_nElementIndex; }
    int32_t GetMessageType() const { return m_nMessageType; }
    float GetFloatValue() const;
    int32_t GetIntValue() const;
    const C2String& GetText() const { return m_sText; }
    int32_t GetExtra() const { return m_nExtra; }
    // On the game thread: the message or property reaches the active manager.
    void Execute() override;

private:
    int32_t m_nWindowId;
    int32_t m_nElementIndex;
    int32_t m_nMessageType;
    uint32_t m_nValueBits;
    C2String m_sText;
    int32_t m_nExtra;
};

// Owns its callback: execute calls it once and deletes it.
class CCTID_MC_CallMsgWindowFunc : public CCoreThreadInterchangeData
{
public:
    CCTID_MC_CallMsgWindowFunc(C2MsgWindowCallback* callback, int32_t first, int32_t second)
        : CCoreThreadInterchangeData(MainCommandType::kCallMsgWindowFunc), m_pCallback(callback), m_nFirst(first),
          m_nSecond(second)
    {
    }
    ~CCTID_MC_CallMsgWindowFunc() override;
    void Execute() override;

private:
    C2MsgWindowCallback* m_pCallback;
    int32_t m_nFirst;
    int32_t m_nSecond;
};

// Carries the local time of its construction; execute appends the line to the console.
class CCTID_MC_ConsoleMsg : public CCoreThreadInterchangeData
{
public:
    CCTID_MC_ConsoleMsg(int32_t kind, const C2String& text)
        : CCoreThreadInterchangeData(MainCommandType::kConsoleMsg), m_nKind(kind), m_sText(text),
          m_time(platform::GetLocalTime())
    {
    }
    void Execute() override;
    const platform::LocalTime& GetTime() const { return m_time; }

private:
    int32_t m_nKind;
    C2String m_sText;
    platform::LocalTime m_time;
};

// Pointers the command hands out but never deletes.
class CCTID_MC_GUISenseMap_Loaded : public CCoreThreadInterchangeData
{
public:
    explicit CCTID_MC_GUISenseMap_Loaded(void* senseMap)
        : CCoreThreadInterchangeData(MainCommandType::kGUISenseMapLoaded), m_pSenseMap(senseMap)
    {
    }
    void* TakeSenseMap()
    {
        return std::exchange(m_pSenseMap, nullptr);
    }

private:
    void* m_pSenseMap;
};

class CCTID_MC_GUIFont_Loaded : public CCoreThreadInterchangeData
{
public:
    explicit CCTID_MC_GUIFont_Loaded(C2FontHelper* font)
        : CCoreThreadInterchangeData(MainCommandType::kGUIFontLoaded), m_pFont(font)
    {
    }
    C2FontHelper* TakeFont()
    {
        return std::exchange(m_pFont, nullptr);
    }

private:
    C2FontHelper* m_pFont;
};

// The particle-sound commands: the two 16-bit ids key the sound the audio manager remembers.
