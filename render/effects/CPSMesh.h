#pragma once
// The models of mesh particles, built by the effect from its
// description node. Only its ownership by the effect exists so far; its
// contents come with the emitter kinds that read it.
class CEffect;

class CPSMesh
{
public:
    explicit CPSMesh(CEffect* effect) : m_pEffect(effect) {}
    virtual ~CPSMesh() = default;
    CPSMesh(const CPSMesh&) = delete;
    CPSMesh& operator=(const CPSMesh&) = delete;

    CEffect* GetEffect() const { return m_pEffect; }

private:
    CEffect* m_pEffect;
};
