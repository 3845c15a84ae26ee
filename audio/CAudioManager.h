#pragma once
// What the game plays. The sound tables and the commands to the audio core
// join as the audio is built; so far the manager keeps the six volume levels
// (0 to 10) that the options give it.
#include <cstdint>

class CAudioManager
{
public:
    CAudioManager() = default;
    CAudioManager(const CAudioManager&) = delete;
    CAudioManager& operator=(const CAudioManager&) = delete;
    virtual ~CAudioManager() = default;

    void SetMasterVolume(uint8_t level) { m_nMaster = level; }
    void SetMusicVolume(uint8_t level) { m_nMusic = level; }
    void SetSoundVolume(uint8_t level) { m_nSound = level; }
    void SetBattleSoundVolume(uint8_t level) { m_nBattleSound = level; }
    void SetTerrainSoundVolume(uint8_t level) { m_nTerrainSound = level; }
    void SetSpeechVolume(uint8_t level) { m_nSpeech = level; }

    uint8_t GetMasterVolume() const { return m_nMaster; }
    uint8_t GetMusicVolume() const { return m_nMusic; }
    uint8_t GetSoundVolume() const { return m_nSound; }
    uint8_t GetBattleSoundVolume() const { return m_nBattleSound; }
    uint8_t GetTerrainSoundVolume() const { return m_nTerrainSound; }
    uint8_t GetSpeechVolume() const { return m_nSpeech; }

    // Fills the fixed sound tables at start-up; none is built yet.
    void LoadSoundTables() {}
    // Nothing plays yet, so there is nothing to stop.
    void StopAllSounds() {}
    // Advances the sounds by whole milliseconds; nothing plays yet.
    void Update(uint32_t /*elapsedMs*/) {}
    // The listener of the 3D sounds; null clears it. Nothing plays yet.
    void SetListenerPosition(const void* /*position*/) {}
    // Fades one sound instance's volume; nothing plays yet.
    void SetSoundInstanceVolume(uint32_t /*handle*/, float /*volume*/, int32_t /*fadeMs*/) {}
    // The world's sounds fall silent while the battle is paused.
    void SetWorldSoundsMuted(bool muted) { m_bWorldSoundsMuted = muted; }
    bool AreWorldSoundsMuted() const { return m_bWorldSoundsMuted; }

private:
    uint8_t m_nMaster = 0;
    uint8_t m_nMusic = 0;
    uint8_t m_nSound = 0;
    uint8_t m_nBattleSound = 0;
    uint8_t m_nTerrainSound = 0;
    uint8_t m_nSpeech = 0;
    bool m_bWorldSoundsMuted = false;
};
