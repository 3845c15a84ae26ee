#pragma once
// A way to another map or entry point, used through its entrance interaction.
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "world/actors/CActor.h"

#include <cstdint>

class C2EntranceData;
class CInteraction_Entrance;

class CEntranceObject : public CActor
{
public:
    explicit CEntranceObject(const C2EntranceData& record);

    void StoreToData(C2EntranceData& record);
    // Played where the entrance stands when it is switched on.
    void PlayEnableSound();

    uint32_t GetNameHash() const { return m_NameHash; }
    const C2String& GetName() const { return m_Name; }
    const D3DXVECTOR2& GetInteractPosition() const { return m_InteractPosition; }
    const C2String& GetEnableSoundName() const { return m_EnableSoundName; }
    uint32_t GetEnableSound() const { return m_EnableSound; }
    CInteraction_Entrance* GetEntranceInteraction() const;

private:
    uint32_t m_NameHash = 0;
    C2String m_Name;
    D3DXVECTOR2 m_InteractPosition{0.0f, 0.0f};
    C2String m_EnableSoundName;
    uint32_t m_EnableSound = 0; // 0: none
};
