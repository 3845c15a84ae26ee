#pragma once
// The base of the soldiers' AI controllers. The controllers and their rules
// join with the AI; a soldier owns its controller.
#include "platform/D3DXMath.h"

class CSoldierAIBase
{
public:
    CSoldierAIBase() = default;
    CSoldierAIBase(const CSoldierAIBase&) = delete;
    CSoldierAIBase& operator=(const CSoldierAIBase&) = delete;
    virtual ~CSoldierAIBase() = default;

    // Told before the soldier's position changes.
    virtual void OnSoldierMoved(const D3DXVECTOR3& /*newPosition*/) {}
};
