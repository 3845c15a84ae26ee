#pragma once
// The sound files of an effect, built by the effect from its description
// node: one id per file name, the hash of the file's full path, under which
// the audio manager registers the file when the load command reaches it.
#include "foundation/A2Array.h"

#include <cstdint>

class CEffect;
class CPSSoundData;

class CPSSound
{
public:
    explicit CPSSound(CEffect* effect) : m_pEffect(effect) {}
    virtual ~CPSSound() = default;
    CPSSound(const CPSSound&) = delete;
    CPSSound& operator=(const CPSSound&) = delete;

    // One id and one load command per file name, in order. A name that would
    // leave the game's folders keeps its place with id 0 and loads nothing.
    void Load(const CPSSoundData& data);
    void ClearSoundIds() { m_SoundIds.Clear(); }

    CEffect* GetEffect() const { return m_pEffect; }
    const A2Array<uint32_t>& GetSoundIds() const { return m_SoundIds; }

private:
    CEffect* m_pEffect;
    A2Array<uint32_t> m_SoundIds;
};
