#pragma once
// One loaded effect: its description as a list of data nodes under 32-bit
// node ids (node 1 is always the particle-system description), the runtime
// objects built from those nodes, and the running particle systems under
// 16-bit ids, each holding placed instances. Effects live in the effect
// manager; models and the level file own effects of their own owner kind.
// Graphics thread only.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Archive;
class CPSNode;
class CParticleSystem;
class CParticleSystemData;
class CParams;
class CGeneratorBase;
class CPSBillboard;
class CPSMesh;
class CPSSound;

class CEffect
{
public:
    // Owner kinds: whose effect it is.
    static constexpr int32_t kOwnerLevel = 0;
    static constexpr int32_t kOwnerModel = 1;
    static constexpr int32_t kOwnerByName = 2;
    // The particle-system description every effect has.
    static constexpr uint32_t kSystemNodeId = 1;
    // A node of the list takes at least its id, its kind and an empty base record.
    static constexpr uint32_t kLeastNodeBytes = 4 + 4 + 4 + 8;
    // A stored particle system takes at least its instance count.
    static constexpr uint32_t kLeastSystemBytes = 4;

    CEffect();
    ~CEffect();
    CEffect(const CEffect&) = delete;
    CEffect& operator=(const CEffect&) = delete;

    void SetFolder(const C2String& folder) { m_sFolder = folder; }
    const C2String& GetFolder() const { return m_sFolder; }

    // ---- description ----
    void ResetNodes(bool leaveEmpty);
    // The node list record, both directions. A load that meets an unknown
    // kind, a node that fails to load, a list without a particle-system
    // description as node 1, or a short archive returns false and leaves the
    // effect as it was.
    bool SerializeNodes(C2Archive& archive);
    // The node list, then the particle systems with their instances; the same
    // all-or-nothing rule on loading.
    bool Serialize(C2Archive& archive);
    void CreateRuntimeObjects();

    CPSNode* FindNode(uint32_t id) const { return m_nodes.FindValue(id); }
    const A2Map<uint32_t, CPSNode*>& GetNodes() const { return m_nodes; }
    // Node 1; never null while the effect lives.
    CParticleSystemData* GetSystemData() const;
    uint32_t GetNextNodeId() const { return m_nNextNodeId; }
    const C2String& GetEditorText() const { return m_sEditorText; }
    void SetEditorText(const C2String& text) { m_sEditorText = text; }

    uint32_t AddNode(int32_t kind);
    void RemoveNode(uint32_t id);
    void CopyNode(C2Archive& archive, uint32_t id);
    uint32_t PasteNode(C2Archive& archive);
    void UpdateRuntimeObject(uint32_t id);

    // ---- particle systems ----
    uint16_t AddParticleSystem(const D3DXMATRIX& placement, const D3DXMATRIX* target, bool followsPause);
    void RemoveParticleSystem(uint16_t id, float fadeTime);
    void RemoveAllInstances();
    void RemoveFinishedParticleSystems();
    CParticleSystem* FindParticleSystem(uint16_t id) const { return m_systems.FindValue(id); }
    int32_t GetParticleSystemCount() const { return m_systems.GetCount(); }
    uint16_t GetFirstParticleSystemId() const;
    bool IsParticleSystemFinished(uint16_t id) const;
    void RestartParticleSystems(bool all);
    void StartParticleSystem(uint16_t id);
    void StopParticleSystem(uint16_t id);
    void StopAllParticleSystems();
    void SetParticleSystemTransform(uint16_t id, const D3DXMATRIX* placement, const D3DXMATRIX* target, bool reset,
                                    bool force);
    void SetParticleSystemFade(uint16_t id, int32_t mode, float time);
    void SetParticleSystemPhase(uint16_t id, int32_t phase);
    void SetParticleSystemOwner(uint16_t id, int32_t objectId, int32_t objectKind);
    void SetParticleSystemTarget(uint16_t id, int32_t objectId, int32_t objectKind);
    void SetParticleSystemTrailPoints(uint16_t id, const A2Array<D3DXVECTOR3>& points);
    void SetParticleSystemActive(uint16_t id, bool active);
    void SetInstanceFlag(bool active);
    const A2Map<uint16_t, CParticleSystem*>& GetParticleSystems() const { return m_systems; }

    // ---- instances of one particle system ----
    uint16_t SpawnInstance(uint16_t systemId, const D3DXMATRIX& matrix, float fadeInTime);
    void StopInstance(uint16_t systemId, uint16_t instanceId, float fadeTime);
    void SetInstanceFade(uint16_t systemId, uint16_t instanceId, int32_t mode, float time);
    void SetInstanceTransform(uint16_t systemId, uint16_t instanceId, const D3DXMATRIX& matrix);
    void SetInstanceActive(uint16_t systemId, uint16_t instanceId, bool active);
    int32_t GetInstanceCount(uint16_t systemId) const;
    uint16_t GetFirstInstanceId(uint16_t systemId) const;
    void GetInstanceTransform(uint16_t systemId, uint16_t instanceId, D3DXMATRIX& out) const;
    void RemoveParticleSystemInstances(uint16_t systemId);
    // The description's visibility bit (0 to 31) that models test in an entity's mask.
    int32_t GetInstanceMaskBit() const;

    // ---- per frame ----
    // realDt below -1e-7 means "not given": the graphics frame time is taken.
    void Update(float dt, float realDt);
    void ClearMeshModelInstances();
    void PrepareRender();
    void UpdateMeshModels(float dt);
    void Render(int32_t pass);
    void RenderMeshModels();

    // ---- settings ----
    int32_t m_nEffectGroup = 0;
    int32_t m_nOwnerKind = kOwnerByName;
    uint32_t m_nGroupHash = 0xFFFFFFFFu;
    bool m_bUseRealTime = false;
    int32_t m_nInstancingMode = 0;
    int32_t m_nFollowBone = -1;
    bool m_bBoneOverride = true;
    bool m_bAutostart = true;
    bool m_bHighEffectsOnly = false;

    const A2Map<uint32_t, CParams*>& GetParameterSets() const { return m_params; }
    const A2Map<uint32_t, CGeneratorBase*>& GetGenerators() const { return m_generators; }
    const A2Map<uint32_t, CPSBillboard*>& GetBillboards() const { return m_billboards; }
    const A2Map<uint32_t, CPSMesh*>& GetMeshes() const { return m_meshes; }
    const A2Map<uint32_t, CPSSound*>& GetSounds() const { return m_sounds; }

private:
    struct SNodeList;

    // Reads a node list into the given one and, when it is whole, swaps it
    // in, so that the given list then holds the nodes the effect had.
    bool LoadNodes(C2Archive& archive, SNodeList& list);
    bool ReadNodes(C2Archive& archive, SNodeList& out);
    void StoreNodes(C2Archive& archive);
    void SwapNodes(SNodeList& other);
    void DeleteRuntimeObjects();
    void CreateRuntimeObject(uint32_t id, CPSNode* node);
    void DeleteRuntimeObject(uint32_t id);
    void ReadSystemSettings();
    void RebuildParticleSystems();
    void DeleteParticleSystem(uint16_t id);
    uint16_t TakeParticleSystemId();
    void AdvanceSystemFades(float dt);

    uint32_t m_nNextNodeId = 2;
    A2Map<uint32_t, CPSNode*> m_nodes;
    C2String m_sEditorText;
    A2Map<uint32_t, CParams*> m_params;
    A2Map<uint32_t, CGeneratorBase*> m_generators;
    A2Map<uint32_t, CPSBillboard*> m_billboards;
    A2Map<uint32_t, CPSMesh*> m_meshes;
    A2Map<uint32_t, CPSSound*> m_sounds;
    A2Map<uint16_t, CParticleSystem*> m_systems;
    uint16_t m_nNextSystemId = 1;
    C2String m_sFolder;
};
