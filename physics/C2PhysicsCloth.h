#pragma once
// The stored description of a cloth of a physics object: its cooked cloth mesh,
// global pose, settings, the receive buffers the simulation writes the moving
// vertices into, and the link record that tells the renderer which part the
// cloth drives. Cooked when loaded or copied.
#include "foundation/C2String.h"
#include "physics/S2PhysicsActorLink.h"
#include "platform/PhysXTypes.h"

#include <cstdint>

class C2Archive;
class NxClothMesh;

class C2PhysicsCloth
{
public:
    static constexpr int32_t kSwitchCount = 7;

    // The next id of the cloth counter and the defaults.
    C2PhysicsCloth();
    // A cloth without an id of its own (none drawn), then CopyFrom.
    C2PhysicsCloth(const C2PhysicsCloth& other);
    C2PhysicsCloth& operator=(const C2PhysicsCloth& other);
    virtual ~C2PhysicsCloth();

    // Id, name, link, attachment, an own cooking of the source's mesh, receive
    // buffers like the source's (contents copied), pose, settings and switches.
    void CopyFrom(const C2PhysicsCloth& other);
    // The cloth record; loading keeps the stored id (the counter does not move),
    // cooks the mesh (welding 0.2) and makes receive buffers for its vertices.
    // False when the record could not be read whole (the archive then overran)
    // or when its mesh names a stride below 12 bytes or a vertex it lacks (the
    // record was read to its end).
    bool Serialize(C2Archive& archive);

    bool SetId(int32_t id);
    int32_t AssignNewId();
    int32_t GetId() const { return m_nId; }
    static void SetIdCounter(int32_t value);
    static int32_t GetIdCounter();

    void SetName(const C2String& name) { m_sName = name; }
    const C2String& GetName() const { return m_sName; }
    void SetLink(const S2PhysicsActorLink& link) { m_link = link; }
    const S2PhysicsActorLink& GetLink() const { return m_link; }
    void SetAttachedShapeId(int32_t id) { m_nAttachedShapeId = id; }
    int32_t GetAttachedShapeId() const { return m_nAttachedShapeId; }

    NxClothMesh* GetCookedMesh() const { return m_pCookedMesh; }
    NxMeshData* GetReceiveBuffers() const { return m_pReceiveBuffers; }
    // Store the pointer without releasing the one held.
    void SetCookedMesh(NxClothMesh* mesh) { m_pCookedMesh = mesh; }
    void SetReceiveBuffers(NxMeshData* buffers) { m_pReceiveBuffers = buffers; }

    const NxMat34& GetGlobalPose() const { return m_globalPose; }
    const NxVec3& GetGlobalPosition() const { return m_globalPose.t; }
    // Ignored unless all numbers are finite.
    void SetGlobalPose(const NxMat34& pose);
    void SetGlobalOrientation(const NxMat33& rotation);
    void SetGlobalPosition(const NxVec3& position) { m_globalPose.t = position; }
    // Pose = m after the pose.
    void TransformPose(const NxMat34& m);

    void SetThickness(float value) { m_fThickness = value; }
    void SetDensity(float value) { m_fDensity = value; }
    void SetBendingStiffness(float value) { m_fBendingStiffness = value; }
    void SetStretchingStiffness(float value) { m_fStretchingStiffness = value; }
    void SetDampingCoefficient(float value) { m_fDampingCoefficient = value; }
    void SetFriction(float value) { m_fFriction = value; }
    void SetPressure(float value) { m_fPressure = value; }
    void SetTearFactor(float value) { m_fTearFactor = value; }
    float GetThickness() const { return m_fThickness; }
    float GetDensity() const { return m_fDensity; }
    float GetBendingStiffness() const { return m_fBendingStiffness; }
    float GetStretchingStiffness() const { return m_fStretchingStiffness; }
    float GetDampingCoefficient() const { return m_fDampingCoefficient; }
    float GetFriction() const { return m_fFriction; }
    float GetPressure() const { return m_fPressure; }
    float GetTearFactor() const { return m_fTearFactor; }
    // The seven stored switches (not handed to the SDK), 0 to 6.
    void SetSwitch(int32_t index, bool value);
    bool GetSwitch(int32_t index) const;

    // Receive buffers for n vertices and m triangles (nothing stored for m = 0).
    static NxMeshData* CreateReceiveBuffers(uint32_t vertexCount, uint32_t triangleCount);
    static void ReleaseReceiveBuffers(NxMeshData* buffers);

    // Cloths compare by id.
    bool operator==(const C2PhysicsCloth& other) const { return m_nId == other.m_nId; }
    bool operator!=(const C2PhysicsCloth& other) const { return m_nId != other.m_nId; }

private:
    struct SNoId
    {
    };
    explicit C2PhysicsCloth(SNoId);
    void ReleaseMeshAndBuffers();
    bool LoadMesh(C2Archive& archive);
    void StoreMesh(C2Archive& archive) const;

    int32_t m_nId;
    C2String m_sName;
    S2PhysicsActorLink m_link;
    int32_t m_nAttachedShapeId = -1;
    NxClothMesh* m_pCookedMesh = nullptr;
    NxMeshData* m_pReceiveBuffers = nullptr;
    NxMat34 m_globalPose;
    float m_fThickness = 0.1f;
    float m_fDensity = 1000.0f;
    float m_fBendingStiffness = 1.0f;
    float m_fStretchingStiffness = 1.0f;
    float m_fDampingCoefficient = 0.5f;
    float m_fFriction = 0.5f;
    float m_fPressure = 1.0f;
    float m_fTearFactor = 1.5f;
    bool m_switches[kSwitchCount] = {true, false, true, false, false, false, false};
};
