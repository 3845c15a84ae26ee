#pragma once
// An effect placed in the level file (a portal glow, a gate of light). The
// graphics core draws it; the game switches its state and picks it.
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "world/actors/CActor.h"

#include <cstdint>

class CEffectGameObject : public CActor
{
public:
    static constexpr int32_t kModeGame = 3; // the mode in which the game sets the state

    CEffectGameObject(uint32_t effectId, int32_t instance, int32_t entityValue, const D3DXMATRIX& placement,
                      bool sphere);

    void SetMode(int32_t mode);
    void SetState(int32_t state);
    void SetSound(const C2String& name);
    void PlayOnce();
    // A pick against the unit sphere or cube of the placement. Without a point
    // the sphere takes the whole line through origin and origin + direction;
    // otherwise the ray from the origin is met, and the point is its nearest
    // hit in world space. A placement without volume is never hit.
    bool IntersectRay(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, D3DXVECTOR3* point);

    uint32_t GetEffectId() const { return m_EffectId; }
    int32_t GetInstance() const { return m_Instance; }
    int32_t GetEntityValue() const { return m_EntityValue; }
    const D3DXMATRIX& GetPlacementMatrix() const { return m_PlacementMatrix; }
    bool IsSphere() const { return m_Sphere != 0; }
    int32_t GetState() const { return m_State; }
    int32_t GetMode() const { return m_Mode; }
    const C2String& GetSoundName() const { return m_SoundName; }
    uint32_t GetSoundHandle() const { return m_Sound; }
    // The hover state the frame update gives it.
    int32_t GetHighlight() const { return m_Highlight; }
    void SetHighlight(int32_t highlight) { m_Highlight = highlight; }

private:
    int32_t m_EntityValue;
    uint32_t m_EffectId;
    int32_t m_Instance;
    D3DXMATRIX m_PlacementMatrix;
    uint8_t m_Sphere;
    int32_t m_State = 0;
    int32_t m_Mode = kModeGame;
    C2String m_SoundName;
    uint32_t m_Sound = 0; // playing handle, 0: none
    int32_t m_Highlight = 0;
};
