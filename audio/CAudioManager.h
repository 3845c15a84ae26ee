#pragma once
// What the game plays. Every request (interface clicks, unit and world sounds,
// speech, ambience, music) comes here; the manager picks the category,
// placement, looping, fade-in and ducking, keeps the sounds it started, one
// music and one override music, and turns each request into operations of
// the audio system handler. It runs on the game core only.
//
// The manager knows nothing of the main core or the cameras: the main core
// pushes what it needs (the random generator, the audio quality, the
// language, and each frame the active camera's view and its ready flag).
#include "app/core/S2CameraParams.h"
#include "audio/AudioSoundTables.h"
#include "audio/CAudioSystemHandler.h"
#include "foundation/A2Array.h"
#include "foundation/A2List.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2FolderListing;
class C2RandomGenerator;
struct SListedFile;

class CAudioManager
{
public:
    // The sound categories; the audio core keeps one volume for each.
    static constexpr int32_t kCategoryMusic = 0;
    static constexpr int32_t kCategorySound = 1;
    static constexpr int32_t kCategoryTerrain = 2;
    static constexpr int32_t kCategorySpeech = 3;
    static constexpr int32_t kCategoryBattle = 4;
    static constexpr int32_t kCategoryOverrideMusic = 5;
    static constexpr uint32_t kDefaultMusicFadeTime = 2000;
    // The interval of the update's housekeeping and the least age of a finished record.
    static constexpr uint32_t kHousekeepingInterval = 500;

    struct SStartedSoundDesc
    {
        uint32_t nHandle = 0;
        uint32_t nStartTime = 0;
        bool bDucks = false;
    };

    struct SPreloadedSoundProp
    {
        uint32_t nSoundId = 0;
        bool bAllowOverlap = false;
    };

    // The key of a unit sound: its set and its animation.
    struct SAnimHashAndAnimSndType
    {
        uint32_t nSetKey = 0;
        uint32_t nAnimHash = 0;
    };
    // Descending by animation hash, then by set key: a walk meets the largest hash first.
    struct SAnimKeyOrder
    {
        bool operator()(const SAnimHashAndAnimSndType& a, const SAnimHashAndAnimSndType& b) const
        {
            if (a.nAnimHash != b.nAnimHash)
                return a.nAnimHash > b.nAnimHash;
            return a.nSetKey > b.nSetKey;
        }
    };

    using SoundTable = A2Map<uint32_t, uint32_t>;
    using SoldierAnimSoundTable =
        A2Map<SAnimHashAndAnimSndType, A2Array<SSoldierAnimSoundDesc>, A2Array<SSoldierAnimSoundDesc>, SAnimKeyOrder>;
    using ParticleSoundTable = A2Map<uint16_t, A2Map<uint16_t, uint32_t>>;

    CAudioManager();
    CAudioManager(const CAudioManager&) = delete;
    CAudioManager& operator=(const CAudioManager&) = delete;
    virtual ~CAudioManager();

    // The manager the program made last, null when none lives.
    static CAudioManager* GetCurrent();
    // The time of the last full update is one value for the process; tests start it again.
    static void ResetLastFullUpdate();

    // ---- what the main core pushes ----
    void SetRandomGenerator(C2RandomGenerator* random) { m_pRandom = random; }
    void SetAudioHighLevel(bool high) { m_bAudioHighLevel = high; }
    bool GetAudioHighLevel() const { return m_bAudioHighLevel; }
    // The current language and whether its voice folder exists.
    void SetLanguage(const C2String& language, bool hasVoiceLanguage);
    // The active camera's view, and whether the main core is ready (no core switch).
    void SetListenerCamera(const S2CameraParams& camera, bool ready);

    // ---- levels ----
    void SetMasterVolume(uint8_t level);
    void SetMusicVolume(uint8_t level);
    void SetSoundVolume(uint8_t level);
    void SetTerrainSoundVolume(uint8_t level);
    void SetSpeechVolume(uint8_t level);
    void SetBattleSoundVolume(uint8_t level);
    uint8_t GetMasterVolume() const { return m_nMaster; }
    uint8_t GetMusicVolume() const { return m_nMusic; }
    uint8_t GetSoundVolume() const { return m_nSound; }
    uint8_t GetTerrainSoundVolume() const { return m_nTerrainSound; }
    uint8_t GetSpeechVolume() const { return m_nSpeech; }
    uint8_t GetBattleSoundVolume() const { return m_nBattleSound; }
    void SetWorldSoundsMuted(bool muted);
    bool AreWorldSoundsMuted() const { return m_bWorldSoundsMuted; }
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    bool IsEnabled() const { return m_bEnabled; }

    // ---- loading by name ----
    uint32_t LoadSound(const C2String& name);
    uint32_t LoadSound2D(const C2String& name);
    uint32_t LoadDialogueSound(const C2String& name);
    uint16_t LoadSpeechSound(const C2String& name);
    uint16_t CreateBattleSound(const C2String& name);
    void DeleteSound(uint16_t sound);
    void UnloadSoundSets();

    // ---- playing; each gives the new handle, 0 when nothing started ----
    uint32_t StartSound(int32_t category, uint16_t sound, bool positional, bool loop, const D3DXVECTOR3& position,
                        float maximumDistance, float minimumDistance, int32_t fadeIn, bool ducks, float startValue,
                        float volume);
    uint32_t PlaySound2D(uint16_t sound, int32_t category, bool ducks);
    uint32_t PlaySound2DLooped(uint16_t sound, int32_t category, bool ducks);
    uint32_t PlayLoadedSound2D(uint32_t hash, bool loop);
    uint32_t PlaySound3D(uint32_t hash, bool loop, const D3DXVECTOR3& position, float minimumDistance,
                         float maximumDistance);
    uint32_t PlaySpeech(uint16_t sound);
    uint32_t PlaySpeechLooped(uint16_t sound, bool ducks);
    uint32_t PlayDialogueSound3D(uint32_t hash, bool loop, const D3DXVECTOR3& position, float minimumDistance,
                                 float maximumDistance);

    // ---- one sound by handle ----
    void StopSound(uint32_t handle, bool remove, int32_t fadeTime);
    void FadeOutSound(uint32_t handle, int32_t fadeTime, bool remove);
    void FadeInSound(uint32_t handle, int32_t fadeTime);
    void SetSoundPosition(uint32_t handle, const D3DXVECTOR3& position);
    void SetSoundInstanceVolume(uint32_t handle, float volume, int32_t fadeTime);
    void ResetSoundFading(uint32_t handle);
    bool IsSoundPlaying(uint32_t handle) const;
    bool IsSoundFadingOut(uint32_t handle) const;

    // ---- music ----
    void PlayMusic(const C2String& name, bool streamed, bool loop, int32_t fadeTime = -1);
    void StopMusic(bool fade);
    bool IsMusicPlaying();
    void DuckMusic(bool on, float level = -1.0f);
    void PlayOverrideMusic(const C2String& name);
    void StopOverrideMusic(bool fade);
    void ResetMusicFadeTime() { m_nMusicFadeTime = kDefaultMusicFadeTime; }
    void DuckStartedSounds(bool on, float level = -1.0f);

    // ---- the whole manager ----
    void StopAllSounds();
    // The position the listener hears from instead of the camera's eye; null clears it.
    void SetListenerPosition(const D3DXVECTOR3* position);
    void UpdateListener();
    // Once per game frame; the elapsed time is not used, the manager times itself.
    void Update(uint32_t elapsedMs);

    // ---- preloaded, feedback, ambient, terrain and animation-event sounds ----
    bool RegisterPreloadedSound(const C2String& path, uint32_t id, bool allowOverlap);
    bool RegisterFeedbackSound(const C2String& path, EFeedbackSoundType type);
    bool RegisterAmbientSound(const C2String& path, uint32_t key);
    bool RegisterTerrainSound(const C2String& path, ETerrainSoundType type);
    bool RegisterAnimEventSound(eAnimEventSoundType type, const C2String& path);
    uint32_t PlayPreloadedSound(int32_t id, bool ducks = false, bool unused = false);
    uint32_t PlayPreloadedSoundLooped(int32_t id, bool ducks = false);
    uint32_t PlayPreloadedSound3D(int32_t id, const D3DXVECTOR3& position, float minimumDistance,
                                  float maximumDistance);
    uint32_t PlayPreloadedSound3DLooped(int32_t id, const D3DXVECTOR3& position, float minimumDistance,
                                        float maximumDistance);
    uint32_t PlayFeedbackSound(EFeedbackSoundType type);
    uint32_t PlayAmbientSound(uint32_t key, const D3DXVECTOR3& position, float minimumDistance, float maximumDistance,
                              bool replacesMusic, float volume, bool loop);
    uint32_t PlayTerrainSound(ETerrainSoundType type);
    void UpdateTerrainSound(ETerrainSoundType type, uint32_t& handle, float weight);
    void PlayAnimEventTypeSound(eAnimEventSoundType type, const D3DXVECTOR3& position);

    // ---- unit animation sounds and particle sounds ----
    uint32_t PlayAnimEventSound(uint32_t animationHash, const D3DXVECTOR3& position, uint32_t setKey, bool loop,
                                bool fadeIn, float range, float attenuation, uint32_t owner);
    bool HasAnimEventSound(uint32_t animationHash, uint32_t setKey) const;
    void PlayParticleSound(uint16_t effectId, uint16_t sourceId, uint32_t hash, bool loop,
                           const D3DXVECTOR3& position, float minimumDistance, float maximumDistance, float volume);
    void StopParticleSound(uint16_t effectId, uint16_t sourceId, int32_t fadeTime);
    void SetParticleSoundPosition(uint16_t effectId, uint16_t sourceId, const D3DXVECTOR3& position);
    void SetParticleSoundVolume(uint16_t effectId, uint16_t sourceId, float volume, int32_t fadeTime);
    uint32_t GetParticleSoundHandle(uint16_t effectId, uint16_t sourceId) const;
    void RememberParticleSound(uint16_t effectId, uint16_t sourceId, uint32_t handle);

    // ---- catalogues ----
    void LoadSoundTables();
    void LoadTerrainSoundSet(ETerrainSoundType type);
    void LoadAnimEventSoundSet(eAnimEventSoundType type);
    void LoadSoldierSounds(const C2String& folder, uint32_t setKey);
    void AddSoldierSound(const C2String& fileName, const C2String& folder, uint32_t setKey);
    bool LoadAmbientSound(uint32_t key);
    void LoadAmbientSoundFolder(const C2String& folder);

    // ---- what the tests and the benchmarks read ----
    uint32_t GetMusicHandle() const { return m_nMusicHandle; }
    uint32_t GetOverrideMusicHandle() const { return m_nOverrideMusicHandle; }
    int32_t GetMusicDuckCount() const { return m_nMusicDuckCount; }
    int32_t GetSoundDuckCount() const { return m_nSoundDuckCount; }
    uint32_t GetMusicFadeTime() const { return m_nMusicFadeTime; }
    const A2List<SStartedSoundDesc>& GetStartedSounds() const { return m_startedSounds; }
    const A2Map<uint32_t, SPreloadedSoundProp>& GetPreloadedSounds() const { return m_preloadedSounds; }
    const A2Map<int32_t, SFeedbackSound>& GetFeedbackSounds() const { return m_feedbackSounds; }
    A2Map<int32_t, SFeedbackSound>& GetFeedbackSounds() { return m_feedbackSounds; }
    const A2Map<int32_t, A2Array<uint32_t>>& GetTerrainSounds() const { return m_terrainSounds; }
    const A2Map<int32_t, A2Array<uint32_t>>& GetAnimEventSounds() const { return m_animEventSounds; }
    const SoundTable& GetAmbientSounds() const { return m_ambientSounds; }
    const SoundTable& GetSound3DTable() const { return m_sounds3D; }
    const SoldierAnimSoundTable& GetSoldierAnimSounds() const { return m_soldierAnimSounds; }
    const A2Array<uint32_t>& GetLoadedSoldierSets() const { return m_loadedSoldierSets; }
    const ParticleSoundTable& GetParticleSounds() const { return m_particleSounds; }

private:
    // A playing sound's handle: the sound's id in the high 16 bits, its instance in the low 16.
    static uint16_t SoundOf(uint32_t handle) { return static_cast<uint16_t>(handle >> 16); }
    static uint16_t InstanceOf(uint32_t handle) { return static_cast<uint16_t>(handle & 0xFFFF); }
    // Where sounds without a position play.
    static inline const D3DXVECTOR3 kOrigin{0.0f, 0.0f, 0.0f};

    CAudioSystemHandler* Handler() const { return m_pHandler; }
    uint32_t LoadIntoTable(SoundTable& table, const C2String& name, int32_t category);
    uint32_t MusicFade(int32_t fadeTime) const;
    void ApplyDefaultDistances(float& minimumDistance, float& maximumDistance) const;
    void SetAllStartedSoundsVolume(float volume);
    void ReleaseMusicDuck(uint32_t fadeTime);
    int32_t DrawInt(uint8_t stream, int32_t n);
    int32_t DrawIntRange(uint8_t stream, int32_t low, int32_t high);
    float DrawFloatRange(uint8_t stream, float low, float high);
    void PruneSoldierAnimSounds();
    void PruneParticleSounds();
    void UpdateStartedSounds(uint32_t now);
    void UpdateOverrideMusic();
    uint32_t PlayPreloaded(int32_t id, bool ducks, bool loop);
    uint32_t PlayPreloaded3D(int32_t id, const D3DXVECTOR3& position, float minimumDistance, float maximumDistance,
                             bool loop);
    void StopHandle(uint32_t handle, uint32_t fadeTime);
    using EFileCheck = CAudioSystemHandler::EFileCheck;
    static EFileCheck CheckOf(const SListedFile& file);
    bool RegisterAmbientSound(const C2String& path, uint32_t key, EFileCheck check);
    bool RegisterTerrainSound(const C2String& path, ETerrainSoundType type, EFileCheck check);
    bool RegisterAnimEventSound(eAnimEventSoundType type, const C2String& path, EFileCheck check);
    // The catalogues read each folder once and take the disk answers from that reading.
    void LoadTerrainSoundSet(ETerrainSoundType type, const C2FolderListing& listing);
    void LoadAnimEventSoundSet(eAnimEventSoundType type, const C2FolderListing& listing);
    void AddSoldierSound(const C2String& setPrefix, const C2String& fileName, uint32_t setKey, EFileCheck check);
    C2String SoldierFolder() const;
    static void ListSoundFiles(const C2FolderListing& listing, const C2String& pattern, A2Array<SListedFile>& files);

    bool m_bEnabled = true;
    uint8_t m_nMaster = 0;
    uint8_t m_nMusic = 0;
    uint8_t m_nSound = 0;
    uint8_t m_nTerrainSound = 0;
    uint8_t m_nSpeech = 0;
    uint8_t m_nBattleSound = 0;
    A2Map<uint32_t, SPreloadedSoundProp> m_preloadedSounds;
    SoundTable m_sounds2D;
    SoundTable m_sounds3D;
    SoundTable m_dialogueSounds;
    uint32_t m_nMusicHandle = 0;
    float m_fDefaultMinimumDistance = 0.0f;
    bool m_bWorldSoundsMuted = false;
    int32_t m_nMusicDuckCount = 0;
    int32_t m_nSoundDuckCount = 0;
    uint32_t m_nOverrideMusicHandle = 0;
    uint32_t m_nMusicFadeTime = kDefaultMusicFadeTime;
    A2List<SStartedSoundDesc> m_startedSounds;
    A2Array<uint32_t> m_loadedSoldierSets;
    SoldierAnimSoundTable m_soldierAnimSounds;
    A2Map<int32_t, A2Array<uint32_t>> m_animEventSounds;
    A2Map<uint32_t, uint32_t> m_animEventLastHandles;
    A2Map<int32_t, A2Array<uint32_t>> m_terrainSounds;
    SoundTable m_ambientSounds;
    A2Map<int32_t, SFeedbackSound> m_feedbackSounds;
    bool m_bListenerOverride = false;
    D3DXVECTOR3 m_vListenerPosition{0.0f, 0.0f, 0.0f};
    ParticleSoundTable m_particleSounds;

    // Pushed by the main core.
    CAudioSystemHandler* m_pHandler = nullptr;
    C2RandomGenerator* m_pRandom = nullptr;
    bool m_bAudioHighLevel = false;
    C2String m_sLanguage;
    bool m_bHasVoiceLanguage = false;
    S2CameraParams m_camera;
    bool m_bMainCoreReady = false;
};

// Plays a preloaded interface sound when it goes out of scope, unless disarmed.
struct SPlayPreloadedSoundOnReturn
{
    bool bArmed = true;
    int32_t nPreloadedSoundId = 0;

    explicit SPlayPreloadedSoundOnReturn(int32_t id) : nPreloadedSoundId(id) {}
    virtual ~SPlayPreloadedSoundOnReturn();
};

// A sound log record that nothing creates.
class CAudioLogger
{
public:
    struct SSoundLogData
    {
    };
    struct SFrameData
    {
    };

    CAudioLogger(const C2String& name, int32_t value) : m_sName(name), m_nValue(value) {}
    void SetFrameLength(float value) { m_fFrameLength = value; }
    float GetFrameLength() const { return m_fFrameLength; }

private:
    C2String m_sName;
    int32_t m_nValue = 0;
    A2Map<uint16_t, SSoundLogData> m_sounds;
    A2Array<SFrameData*> m_frames;
    int32_t m_nCounter = 0;
    float m_fFrameLength = 30.0f;
};
