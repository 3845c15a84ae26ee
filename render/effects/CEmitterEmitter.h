#pragma once
// The emitter of emitters: every particle is a group of up to four child
// emitters built from other emitter descriptions of the effect, born
// together at a point of the parent's generator and sharing one lifetime.
// The parent places, moves and tints its children every frame; they emit and
// draw on their own. Graphics thread only.
#include "render/effects/CEmitterBase.h"
#include "render/effects/SEmitterParticleList.h"

#include <cstdint>
#include <vector>

class CEmitterEmitterData;
class CPSNode;

class CEmitterEmitter : public CEmitterBase
{
public:
    static constexpr int32_t kChildIdCount = 4;
    // A root and all its descendants hold at most this many child emitters:
    // descriptions may nest, and effect files are untrusted.
    static constexpr int32_t kMaxTreeChildren = 4096;

    explicit CEmitterEmitter(CParticleSystem* system);
    ~CEmitterEmitter() override;

    // The factory names the description, which starts the nesting path.
    void InitFromData(const CEmitterEmitterData& data);

    void SavePreviousTransforms() override;
    bool IsFinished() const override;
    bool HasParticles() const override { return !m_children.IsEmpty(); }
    void OnInstanceAdded(SPSInstance& instance) override;
    void OnInstanceRemoved(SPSInstance& instance) override;
    void PrepareRender(SPSInstance& instance) override;
    void Render(SPSInstance& instance, int32_t pass) override;
    void DebugDraw(SPSInstance& instance) override;
    void Update(CParticleSystem* system, const D3DXMATRIX& target) override;

    void ApplyParams();

    const SEmitterParticleList<CEmitterBase>& GetChildren() const { return m_children; }
    // The children of the whole tree this emitter belongs to.
    int32_t GetTreeChildCount() const { return *m_pTreeCount; }
    const std::vector<const CPSNode*>& GetNestingPath() const { return m_path; }

    int32_t m_ChildIds[kChildIdCount] = {0, 0, 0, 0};

private:
    void Spawn(const D3DXMATRIX& target);
    // The factory's emitter for a description, joined to this tree when it nests further.
    CEmitterBase* MakeChild(const CPSNode* description);
    void AddChild(CEmitterBase* child);
    void RemoveChild(uint32_t index);

    SEmitterParticleList<CEmitterBase> m_children;
    // The descriptions from the root down to this one; a description on it is
    // not built again below it.
    std::vector<const CPSNode*> m_path;
    int32_t m_nOwnTreeCount = 0;
    int32_t* m_pTreeCount = &m_nOwnTreeCount;
};
