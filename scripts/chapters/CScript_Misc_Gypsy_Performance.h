#pragma once
// The village's two gypsy musicians, "Marko" and "Mihai", play the ambient
// tracks "gypsy_music*.ogg" at their midpoint while the local hero is near:
// the first after a random wait, the next after a pause of 10 to 20 seconds,
// in a shuffled order whose new round never starts with the track that ended
// the last. Every machine, for its own hero; ends when neither musician exists.
#include "foundation/A2Array.h"
#include "platform/D3DXMath.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Misc_Gypsy_Performance : public CScriptBase
{
public:
    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_MISC_GYPSY_PERFORMANCE; }
    int32_t GetSide() override { return 0; }
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    bool SaveState(C2ScriptData& /*data*/) override { return true; }

    const A2Array<uint32_t>& GetTrackList() const { return m_TrackList; }
    int32_t GetTrackIndex() const { return m_nTrackIndex; }
    uint32_t GetNextTime() const { return m_nNextTime; }
    uint32_t GetSoundHandle() const { return m_nSoundHandle; }
    const D3DXVECTOR3& GetCentre() const { return m_Centre; }

    // The round is over: the track that ended it (the last) goes back
    // anywhere but first, the others shuffled.
    static void ReshuffleTracks(A2Array<uint32_t>& tracks);
    // The tracks preloading found, in their order (tests and tools that
    // preload otherwise).
    void SetTrackList(const A2Array<uint32_t>& tracks) { m_TrackList = tracks; }

private:

    uint32_t m_nNextTime = 0;
    A2Array<uint32_t> m_MusicianIds;
    D3DXVECTOR3 m_Centre{0.0f, 0.0f, 0.0f};
    uint32_t m_nSoundHandle = 0;
    A2Array<uint32_t> m_TrackList;
    int32_t m_nTrackIndex = -1;
    float m_fHearingDistanceSq = 40000.0f;
    uint32_t m_nFirstWait = 10000;
    uint32_t m_nPauseMin = 10000;
    uint32_t m_nPauseMax = 20000;
};
