#pragma once
// The audio core's two replies to the game core: the outcome of each
// initialisation, and once per audio frame the sound instances and music that
// no longer play.
#include "app/core/CCoreThreadInterchangeData.h"
#include "app/core/CoreCommandTypes.h"
#include "foundation/A2Map.h"

#include <cstdint>

class CCTID_AS_Ret_InitializationError : public CCoreThreadInterchangeData
{
public:
    explicit CCTID_AS_Ret_InitializationError(bool failed)
        : CCoreThreadInterchangeData(CoreCommandType::kAudioInitializationError), m_bFailed(failed ? 1 : 0)
    {
    }
    bool HasFailed() const { return m_bFailed != 0; }

private:
    uint8_t m_bFailed;
};

class CCTID_AS_Ret_Sync : public CCoreThreadInterchangeData
{
public:
    using InstanceSet = A2Map<uint16_t, uint16_t>;
    using EndedInstances = A2Map<uint16_t, InstanceSet>;
    using MusicSet = A2Map<uint16_t, uint16_t>;

    CCTID_AS_Ret_Sync() : CCoreThreadInterchangeData(CoreCommandType::kAudioSync) {}

    void AddEndedInstance(uint16_t soundId, uint16_t instanceId) { m_endedInstances[soundId].Set(instanceId, instanceId); }
    void AddEndedMusic(uint16_t musicId) { m_endedMusic.Set(musicId, musicId); }

    const EndedInstances& GetEndedInstances() const { return m_endedInstances; }
    const MusicSet& GetEndedMusic() const { return m_endedMusic; }
    bool IsEmpty() const { return m_endedInstances.IsEmpty() && m_endedMusic.IsEmpty(); }

private:
    EndedInstances m_endedInstances;
    MusicSet m_endedMusic;
};
