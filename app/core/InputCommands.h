#pragma once
// The input commands the base core makes of window messages and pad keys
// (types 18 to 32). Positions are in the logical rendering size.
#include "app/core/CCoreThreadInterchangeData.h"
#include "app/core/CoreCommandTypes.h"

#include <cstdint>

// 18: the mouse state at translation time.
class CCTID_MouseStateParams : public CCoreThreadInterchangeData
{
public:
    CCTID_MouseStateParams() : CCoreThreadInterchangeData(CoreCommandType::kMouseState) {}

    float x = 0.0f;
    float y = 0.0f;
    bool bLeft = false;
    bool bMiddle = false;
    bool bRight = false;
    bool bShift = false;
    bool bCtrl = false;
    bool bAlt = false;
};

// One int32; 19 carries wheel steps. The sender sets the type.
class CCTIDInt : public CCoreThreadInterchangeData
{
public:
    CCTIDInt(int32_t type, int32_t value) : CCoreThreadInterchangeData(type), nValue(value) {}

    int32_t nValue = 0;
};

// 20: button 0 left, 1 middle, 2 right.
class CCTID_MouseDblClick : public CCoreThreadInterchangeData
{
public:
    explicit CCTID_MouseDblClick(int32_t button)
        : CCoreThreadInterchangeData(CoreCommandType::kMouseDoubleClick), nButton(button)
    {
    }

    int32_t nButton = 0;
};

// 21 to 25: a key, character or pad key message as it came.
class CCTIDWLParams : public CCoreThreadInterchangeData
{
public:
    CCTIDWLParams(int32_t type, uint64_t wParam, int64_t lParam)
        : CCoreThreadInterchangeData(type), wParam(wParam), lParam(lParam)
    {
    }

    uint64_t wParam = 0;
    int64_t lParam = 0;
};

// 26 and 27: a button change at the message's own position.
class CCTID_WM_BUTTONDOWN : public CCoreThreadInterchangeData
{
public:
    CCTID_WM_BUTTONDOWN() : CCoreThreadInterchangeData(CoreCommandType::kButtonDown) {}

    float x = 0.0f;
    float y = 0.0f;
    int32_t nButton = 0;
    bool bShift = false;
    bool bCtrl = false;
    bool bAlt = false;
};

class CCTID_WM_BUTTONUP : public CCoreThreadInterchangeData
{
public:
    CCTID_WM_BUTTONUP() : CCoreThreadInterchangeData(CoreCommandType::kButtonUp) {}

    float x = 0.0f;
    float y = 0.0f;
    int32_t nButton = 0;
    bool bShift = false;
    bool bCtrl = false;
    bool bAlt = false;
};

// 28: a move at the message's own position.
class CCTID_WM_MOUSEMOVE : public CCoreThreadInterchangeData
{
public:
    CCTID_WM_MOUSEMOVE() : CCoreThreadInterchangeData(CoreCommandType::kMouseMove) {}

    float x = 0.0f;
    float y = 0.0f;
    bool bShift = false;
    bool bCtrl = false;
    bool bAlt = false;
};

// 29 and 31: a key code or pad key code pressed; 30 and 32: released.
class CCTID_WM_KEYDOWN : public CCoreThreadInterchangeData
{
public:
    CCTID_WM_KEYDOWN(int32_t type, int32_t keyCode) : CCoreThreadInterchangeData(type), nKeyCode(keyCode) {}

    int32_t nKeyCode = 0;
};

class CCTID_WM_KEYUP : public CCoreThreadInterchangeData
{
public:
    CCTID_WM_KEYUP(int32_t type, int32_t keyCode) : CCoreThreadInterchangeData(type), nKeyCode(keyCode) {}

    int32_t nKeyCode = 0;
};
