#pragma once
// A parameter set applied to an emitter's particles, built by the effect from its
// description node. Only its ownership by the effect exists so far; its
// contents come with the emitter kinds that read it.
class CEffect;

class CParams
{
public:
    explicit CParams(CEffect* effect) : m_pEffect(effect) {}
    virtual ~CParams() = default;
    CParams(const CParams&) = delete;
    CParams& operator=(const CParams&) = delete;

    CEffect* GetEffect() const { return m_pEffect; }

private:
    CEffect* m_pEffect;
};
