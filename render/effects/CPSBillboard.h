#pragma once
// The textures and draw settings of billboard particles, built by the effect from its
// description node. Only its ownership by the effect exists so far; its
// contents come with the emitter kinds that read it.
class CEffect;

class CPSBillboard
{
public:
    explicit CPSBillboard(CEffect* effect) : m_pEffect(effect) {}
    virtual ~CPSBillboard() = default;
    CPSBillboard(const CPSBillboard&) = delete;
    CPSBillboard& operator=(const CPSBillboard&) = delete;

    CEffect* GetEffect() const { return m_pEffect; }

private:
    CEffect* m_pEffect;
};
