#pragma once
// What sounds and music share: the file name, the sound category, the own
// fading volume and the kind.
#include "audio/CAudioVolume.h"
#include "foundation/C2String.h"

#include <cstdint>

class CAudioSoundBase
{
public:
    enum EKind : int32_t
    {
        kKindSound = 0,
        kKindStreamedMusic = 1,
        kKindMusic = 2,
    };
    static constexpr int32_t kCategoryCount = 6;
    static constexpr int32_t kDefaultCategory = 1;
    static constexpr int32_t kSpeechCategory = 3;

    // The category volumes have six slots: anything else plays as category 1.
    static int32_t ValidCategory(int32_t category)
    {
        return category >= 0 && category < kCategoryCount ? category : kDefaultCategory;
    }

    explicit CAudioSoundBase(int32_t kind) : m_nKind(kind) { Reset(); }
    CAudioSoundBase(const CAudioSoundBase&) = delete;
    CAudioSoundBase& operator=(const CAudioSoundBase&) = delete;

    virtual void Unload() {}
    virtual bool Load(const C2String& name, int32_t category, bool allowPackage);
    virtual ~CAudioSoundBase() = default;
    virtual void Update(uint32_t elapsedMs) { m_volume.Advance(elapsedMs); }
    virtual bool IsFading() { return m_volume.IsFading(); }
    virtual bool IsBusy() { return false; }
    virtual void Stop() {}
    virtual void ReleaseVoices() {}
    virtual void RecreateVoices() {}

    void Reset();
    // Heard at once: the update runs with 0 ms.
    void SetVolume(float volume, uint32_t fadeMs);
    float GetVolume() const { return m_volume.Get(); }
    int32_t GetCategory() const { return m_nCategory; }
    void SetCategory(int32_t category) { m_nCategory = ValidCategory(category); }
    int32_t GetKind() const { return m_nKind; }
    const C2String& GetName() const { return m_sName; }

protected:
    // The category volume times the master volume times the own volume.
    float GetGain() const;

    C2String m_sName;
    int32_t m_nCategory = kDefaultCategory;
    CAudioVolume m_volume;
    const int32_t m_nKind;
};
