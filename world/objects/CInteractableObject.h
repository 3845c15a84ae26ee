#pragma once
// The general usable object of a map (a lever, a well, a statue): it offers a
// menu of interactions and either has a model of its own or borrows the
// picture, place and animation of the level prop that carries its instance
// name.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "world/actors/CAnimActor.h"

#include <cstdint>

class C2InteractableObjectData;

class CInteractableObject : public CAnimActor
{
public:
    explicit CInteractableObject(const C2InteractableObjectData& record);
    CInteractableObject(const CInteractableObject&) = delete;
    CInteractableObject& operator=(const CInteractableObject&) = delete;
    ~CInteractableObject() override;

    // The manager's frame step for a visible object, frame time in ms.
    void Update(float dt);
    // After the navigation net changed: an object with a model stands on it.
    void PlaceOnQuadNet();
    // Shows or hides the object and tells the other users.
    void SetVisible(bool visible);
    void StoreToData(C2InteractableObjectData& record);

    bool IsBlocking() override { return m_Obstacle; }
    void GetDisplayName(C2String& out) override;
    bool GetBoneWorldMatrix(int32_t bone, D3DXMATRIX& out) override;

    uint32_t GetInstanceNameHash() const { return m_InstanceNameHash; }
    const C2String& GetInstanceName() const { return m_InstanceName; }
    const C2String& GetModelPath() const { return m_ModelPath; }
    // HashName of the model path; 0 without a model of its own.
    uint32_t GetObjectModelId() const { return m_ObjectModelId; }
    const C2String& GetModelName() const { return m_ModelName; }
    uint32_t GetModelNameHash() const { return m_ModelNameHash; }
    const A2Array<D3DXVECTOR2>& GetInteractPositions() const { return m_InteractPositions; }
    float GetBBScale() const { return m_BBScale; }
    void SetBBScale(float scale) { m_BBScale = scale; }
    bool IsObstacle() const { return m_Obstacle; }
    bool IsVisible() const { return m_Visible; }
    const D3DXMATRIX& GetObjectWorldMatrix() const { return m_WorldMatrix; }

private:
    void RefreshSize();

    uint32_t m_InstanceNameHash = 0;
    C2String m_InstanceName;
    C2String m_ModelPath;
    uint32_t m_ObjectModelId = 0;
    C2String m_ModelName;
    uint32_t m_ModelNameHash = 0;
    A2Array<D3DXVECTOR2> m_InteractPositions;
    float m_BBScale = 1.0f;
    bool m_Obstacle = true;
    bool m_Visible = true;
    D3DXMATRIX m_WorldMatrix;
};
