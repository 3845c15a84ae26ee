#pragma once
// The one record per game frame that carries to the graphics core everything
// the game side produced for drawing it. Filled on the game thread, handed
// over once through the graphics core's single pending slot, then read and
// emptied on the graphics thread only. It owns everything it holds.
#include "app/core/C2AuxModelInstanceBuffer.h"
#include "app/core/C2PrimitiveRenderData.h"
#include "app/core/CCoreThreadInterchangeData.h"
#include "app/core/S2GUIRenderData.h"
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2Rect.h"
#include "foundation/C2String.h"
#include "physics/I2PhysicsFrameData.h"
#include "physics/S2PhysicsActorLink.h"
#include "render/models/E2AuxModelType.h"

#include <cstdint>

struct S2CameraParams;
struct S2ModelInstance;
struct SCameraShaker;

class CGameToGraphicsInterchangeData : public CCoreThreadInterchangeData, public I2PhysicsFrameData
{
public:
    static constexpr int32_t kTypeId = 10;
    // HERO_WARN_BELOW_HP_PERCENT
    static constexpr int32_t kConstHeroWarnBelowHpPercent = 3193;

    CGameToGraphicsInterchangeData();
    ~CGameToGraphicsInterchangeData() override;

    // A number of its own, given at construction and never given again in the
    // run (never 0). The render core recognises the record it applied last by
    // it: a freed record's address can come back for a newer record.
    uint64_t GetSequenceNumber() const { return m_nSequenceNumber; }

    void SetGameLogicFPS(int32_t fps) { m_nGameLogicFPS = fps; }
    int32_t GetGameLogicFPS() const { return m_nGameLogicFPS; }
    void SetGameFrameValue(int32_t value) { m_nGameFrameValue = value; }
    int32_t GetGameFrameValue() const { return m_nGameFrameValue; }

    // Deletes a record already held and takes this one.
    void SetCameraParams(S2CameraParams* params);
    S2CameraParams* TakeCameraParams();

    // Releases the held instances (blocks, bone-texture slots) and takes these.
    void SetRecordArray(S2ModelInstance* instances, int32_t count);
    void TakeRecordArray(S2ModelInstance*& instances, int32_t& count);
    int32_t GetRecordCount() const { return m_nModelInstanceCount; }
    // Grows the record array by count default records (the traps' records
    // follow the units'); the first of them, null for a count below 1.
    S2ModelInstance* AddTrapRecords(int32_t count);

    int32_t AddPhysicsActorLink(const S2PhysicsActorLink& link) override { return m_physicsLinks.Add(link); }
    int32_t AddPhysicsUpdate(const S2PhysicsActorLink& link) override { return m_physicsUpdates.Add(link); }
    // Frees the vertex arrays of the cloth records still holding them and empties the links.
    void ClearPhysicsActorLinks();
    A2Array<S2PhysicsActorLink>& GetPhysicsActorLinks() { return m_physicsLinks; }
    A2Array<S2PhysicsActorLink>& GetPhysicsUpdates() { return m_physicsUpdates; }

    void AddPrimitive(C2PrimitiveRenderData* primitive) override;
    // The first primitive (the caller owns it), or null when none is left.
    void PopPrimitive(C2PrimitiveRenderData** primitive);
    int32_t GetPrimitiveCount() const { return m_primitives.GetCount(); }

    // Returns whether the array was empty before.
    bool AddGUIRenderData(S2GUIRenderData* item);
    A2Array<S2GUIRenderData*>& GetGUIRenderData() { return m_guiItems; }

    // Takes a non-null shaker and clears the caller's pointer.
    void AddCameraShaker(SCameraShaker*& shaker);
    A2Array<SCameraShaker*>& GetCameraShakers() { return m_cameraShakers; }

    C2AuxModelInstanceBuffer* GetAuxModelBuffer(E2AuxModelType type);
    // Empties the target (without deleting), moves every buffer over, empties this map.
    void MoveAuxModelBuffers(A2Map<E2AuxModelType, C2AuxModelInstanceBuffer*>& target);

    void SetEffectTimeScale(float scale) { m_fEffectTimeScale = scale; }
    float GetEffectTimeScale() const { return m_fEffectTimeScale; }
    void SetOverlayText(const C2String& text, const C2Rect& rect)
    {
        m_sOverlayText = text;
        m_rcOverlay = rect;
    }
    const C2String& GetOverlayText() const { return m_sOverlayText; }
    const C2Rect& GetOverlayRect() const { return m_rcOverlay; }
    void SetCursorWorldPoint(const D3DXVECTOR3& point) { m_vCursorWorldPoint = point; }
    const D3DXVECTOR3& GetCursorWorldPoint() const { return m_vCursorWorldPoint; }
    // 0 while the level is paused.
    void SetGameSpeed(float speed) { m_fGameSpeed = speed; }
    float GetGameSpeed() const { return m_fGameSpeed; }
    void SetLowHealthFactor(float factor) { m_fLowHealthFactor = factor; }
    float GetLowHealthFactor() const { return m_fLowHealthFactor; }

    // 1 - min(1, percent / threshold) with percent = health / maximum x 100; 0 without a hero.
    static float ComputeLowHealthFactor(bool heroExists, float health, float maximumHealth, float thresholdPercent);

private:
    void ReleaseRecordArray();

    const uint64_t m_nSequenceNumber;
    int32_t m_nGameLogicFPS = 0;
    int32_t m_nGameFrameValue = 0;
    S2CameraParams* m_pCameraParams = nullptr;
    S2ModelInstance* m_pModelInstances = nullptr;
    int32_t m_nModelInstanceCount = 0;
    A2Array<S2PhysicsActorLink> m_physicsLinks;
    A2Array<S2PhysicsActorLink> m_physicsUpdates;
    A2Array<C2PrimitiveRenderData*> m_primitives;
    A2Array<S2GUIRenderData*> m_guiItems;
    A2Map<E2AuxModelType, C2AuxModelInstanceBuffer*> m_auxBuffers;
    float m_fEffectTimeScale = 1.0f;
    C2String m_sOverlayText;
    C2Rect m_rcOverlay;
    A2Array<SCameraShaker*> m_cameraShakers;
    D3DXVECTOR3 m_vCursorWorldPoint{0.0f, 0.0f, -100000.0f};
    float m_fLowHealthFactor = 0.0f;
    float m_fGameSpeed = 1.0f;
};
