#pragma once
// A generator that places new particles, built by the effect from its
// description node. Only its ownership by the effect exists so far; its
// contents come with the emitter kinds that read it.
class CEffect;

class CGeneratorBase
{
public:
    explicit CGeneratorBase(CEffect* effect) : m_pEffect(effect) {}
    virtual ~CGeneratorBase() = default;
    CGeneratorBase(const CGeneratorBase&) = delete;
    CGeneratorBase& operator=(const CGeneratorBase&) = delete;

    CEffect* GetEffect() const { return m_pEffect; }

private:
    CEffect* m_pEffect;
};
