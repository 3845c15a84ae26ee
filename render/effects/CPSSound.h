#pragma once
// The sound files of an effect's sound emitters, built by the effect from its
// description node. Only its ownership by the effect exists so far; its
// contents come with the emitter kinds that read it.
class CEffect;

class CPSSound
{
public:
    explicit CPSSound(CEffect* effect) : m_pEffect(effect) {}
    virtual ~CPSSound() = default;
    CPSSound(const CPSSound&) = delete;
    CPSSound& operator=(const CPSSound&) = delete;

    CEffect* GetEffect() const { return m_pEffect; }

private:
    CEffect* m_pEffect;
};
