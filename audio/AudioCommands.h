/*
 * Declares one command class per audio operation, covering the system as a whole, categories,
 * sounds, their instances, the listener and music. The type numbers run without a gap from 142 to
 * 165 in the order of declaration, and each constructor hands its own to the base class. The
 * payload is private and has no setters, so it stays as it was built until Execute reads it, and
 * the getters let other code inspect a command without running it. A new command needs a number
 * that no other command uses.
 */
#pragma once
// The audio commands, game core to audio core. Each carries a copy of its
// payload and, executed on the audio core, calls one operation of the audio
// system with it. None is kept after it ran: the audio core deletes it.
#include "app/core/CCoreThreadInterchangeData.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class CCTID_AS_Clear : public CCoreThreadInterchangeData
{
public:
    // Being static, the number exists before any object does, which is why a constructor can pass
    // it to the base class ahead of its own members.
    static constexpr int32_t kType = 142;
    CCTID_AS_Clear() : CCoreThreadInterchangeData(kType) {}
    void Execute() override;
};

// Has no payload, so two of these commands differ in nothing; the type number alone tells it from
// CCTID_AS_Clear.
class CCTID_AS_Init : public CCoreThreadInterchangeData
{
public:
    static constexpr int32_t kType = 143;
    CCTID_AS_Init() : CCoreThreadInterchangeData(kType) {}
    void Execute() override;
};

// Addresses a whole category, not a sound; a sound is put into one by CCTID_AS_CreateSound and
// moved by CCTID_AS_SetSoundCategory.
class CCTID_AS_SetCategoryVolume : public CCoreThreadInterchangeData
{
public:
    static constexpr int32_t kType = 144;
    CCTID_AS_SetCategoryVolume(int32_t category, float volume, uint32_t fadeTime);
    void Execute() override;
    int32_t GetCategory() const { return m_nCategory; }
    float GetVolume() const { return m_fVolume; }
    uint32_t GetFadeTime() const { return m_nFadeTime; }

private:
    int32_t m_nCategory;
    float m_fVolume;
    // Unsigned, so a negative time can't be expressed: -1 would arrive as 4294967295.
    uint32_t m_nFadeTime;
};

class CCTID_AS_SetMasterVolume : public CCoreThreadInterchangeData
{
public:
    static constexpr int32_t kType = 145;
    // The constructor is explicit, so a bare float is never turned into a command by accident.
    // Unlike the other volume commands, this one has no fade time.
    explicit CCTID_AS_SetMasterVolume(float volume);
    void Execute() override;
    float GetVolume() const { return m_fVolume; }

private:
    float m_fVolume;
};

class CCTID_AS_StopAllInstanceOfSound : public CCoreThreadInterchangeData
{
public:
    static constexpr int32_t kType = 146;
    explicit CCTID_AS_StopAllInstanceOfSound(uint16_t soundId);
    void Execute() override;
    uint16_t GetSoundId() const { return m_nSoundId; }

private:
    // Ids have 16 bits and range from 0 to 65535. A wider number is cut before it gets here: 65537
    // would arrive as 1 and address another sound.
    uint16_t m_nSoundId;
};

class CCTID_AS_SetSoundCategory : public CCoreThreadInterchangeData
{
public:
    static constexpr int32_t kType = 147;
    CCTID_AS_SetSoundCategory(uint16_t soundId, int32_t category);
    void Execute() override;
    uint16_t GetSoundId() const { return m_nSoundId; }
    int32_t GetCategory() const { return m_nCategory; }

private:
    uint16_t m_nSoundId;
    // Signed and 32 bits wide, unlike the ids, and forwarded without a range check.
    int32_t m_nCategory;
};

// The sender picks the sound id itself, because a command returns nothing that could tell it one.
// Later commands reach the sound through that same id.
class CCTID_AS_CreateSound : public CCoreThreadInterchangeData
{
public:
    static constexpr int32_t kType = 148;
    CCTID_AS_CreateSound(const C2String& fileName, int32_t category, uint16_t soundId);
    void Execute() override;
    const C2String& GetFileName() const { return m_sFileName; }
    int32_t GetCategory() const { return m_nCategory; }
    uint16_t GetSoundId() const { return m_nSoundId; }

private:
    // A string object of the command's own, not a pointer to the sender's text, and released when
    // the command is deleted.
    C2String m_sFileName;
    int32_t m_nCategory;
    uint16_t m_nSoundId;
};

class CCTID_AS_DeleteSound : public CCoreThreadInterchangeData
{
public:
    static constexpr int32_t kType = 149;
    CCTID_AS_DeleteSound(uint16_t soundId, uint32_t fadeTime);
    void Execute() override;
    uint16_t GetSoundId() const { return m_nSoundId; }
    uint32_t GetFadeTime() const { return m_nFadeTime; }

private:
    uint16_t m_nSoundId;
    uint32_t m_nFadeTime;
};

// Acts on the sound as a whole; CCTID_AS_SetSoundInstanceVolume is the counterpart for one of its
// instances.
class CCTID_AS_SetSoundVolume : public CCoreThreadInterchangeData
{
public:
    static constexpr int32_t kType = 150;
    CCTID_AS_SetSoundVolume(uint16_t soundId, float volume, uint32_t fadeTime);
    void Execute() override;
    uint16_t GetSoundId() const { return m_nSoundId; }
    float GetVolume() const { return m_fVolume; }
    uint32_t GetFadeTime() const { return m_nFadeTime; }

private:
    uint16_t m_nSoundId;
    float m_fVolume;
    uint32_t m_nFadeTime;
};

// The instance id is chosen by the sender too, and the commands for playing, moving or stopping
// the instance have to repeat the same pair of ids.
class CCTID_AS_AddNewSoundInstance : public CCoreThreadInterchangeData
{
public:
    static constexpr int32_t kType = 151;
    CCTID_AS_AddNewSoundInstance(uint16_t soundId, uint16_t instanceId);
    void Execute() override;
    uint16_t GetSoundId() const { return m_nSoundId; }
    uint16_t GetInstanceId() const { return m_nInstanceId; }

private:
    uint16_t m_nSoundId;
    uint16_t m_nInstanceId;
};

// Needs the pair of ids, since an instance is addressed only together with its sound.
class CCTID_AS_RemoveSoundInstance : public CCoreThreadInterchangeData
{
public:
    static constexpr int32_t kType = 152;
    CCTID_AS_RemoveSoundInstance(uint16_t soundId, uint16_t instanceId, uint32_t fadeTime);
    void Execute() override;
    uint16_t GetSoundId() const { return m_nSoundId; }
    uint16_t GetInstanceId() const { return m_nInstanceId; }
    uint32_t GetFadeTime() const { return m_nFadeTime; }

private:
    uint16_t m_nSoundId;
    uint16_t m_nInstanceId;
    uint32_t m_nFadeTime;
};

// The constructor is written inline because there is nothing to store but the type number.
class CCTID_AS_RemoveAllSoundInstance : public CCoreThreadInterchangeData
{
public:
    static constexpr int32_t kType = 153;
    CCTID_AS_RemoveAllSoundInstance() : CCoreThreadInterchangeData(kType) {}
    void Execute() override;
};

// Refers to an instance by its ids and carries no file name or category; those belong to
// CCTID_AS_CreateSound.
class CCTID_AS_PlaySoundInstance : public CCoreThreadInterchangeData
{
public:
    static constexpr int32_t kType = 154;
    CCTID_AS_PlaySoundInstance(uint16_t soundId, uint16_t instanceId, bool loop, float startValue);
    void Execute() override;
    uint16_t GetSoundId() const { return m_nSoundId; }
    uint16_t GetInstanceId() const { return m_nInstanceId; }
    bool GetLoop() const { return m_bLoop; }
    float GetStartValue() const { return m_fStartValue; }

private:
    uint16_t m_nSoundId;
    uint16_t m_nInstanceId;
    bool m_bLoop;
    // Handed on unchanged as the last argument of PlaySoundInstance; no unit or range is applied
    // to it here.
    float m_fStartValue;
};

class CCTID_AS_StopSoundInstance : public CCoreThreadInterchangeData
{
public:
    static constexpr int32_t kType = 155;
    CCTID_AS_StopSoundInstance(uint16_t soundId, uint16_t instanceId);
    void Execute() override;
    uint16_t GetSoundId() const { return m_nSoundId; }
    uint16_t GetInstanceId() const { return m_nInstanceId; }

private:
    uint16_t m_nSoundId;
    uint16_t m_nInstanceId;
};

// Fields are initialised in the order they are declared, so a new field should take the same place
// in the constructor's initialiser list.
class CCTID_AS_SetSoundInstanceVolume : public CCoreThreadInterchangeData
{
public:
    static constexpr int32_t kType = 156;
    CCTID_AS_SetSoundInstanceVolume(uint16_t soundId, uint16_t instanceId, float volume, uint32_t fadeTime);
    void Execute() override;
    uint16_t GetSoundId() const { return m_nSoundId; }
    uint16_t GetInstanceId() const { return m_nInstanceId; }
    float GetVolume() const { return m_fVolume; }
    uint32_t GetFadeTime() const { return m_nFadeTime; }

private:
    uint16_t m_nSoundId;
    uint16_t m_nInstanceId;
    float m_fVolume;
    uint32_t m_nFadeTime;
};

// Holds one position at one moment, so a moving sound needs a new command for each change.
class CCTID_AS_SetSoundInstancePosition : public CCoreThreadInterchangeData
{
public:
    static constexpr int32_t kType = 157;
    CCTID_AS_SetSoundInstancePosition(uint16_t soundId, uint16_t instanceId, const D3DXVECTOR3& position);
    void Execute() override;
    uint16_t GetSoundId() const { return m_nSoundId; }
    uint16_t GetInstanceId() const { return m_nInstanceId; }
    const D3DXVECTOR3& GetPosition() const { return m_vPosition; }

private:
    uint16_t m_nSoundId;
    uint16_t m_nInstanceId;
    D3DXVECTOR3 m_vPosition;
};

// All the 3D settings of an instance travel together, so changing one of them means sending the
// others again with their current values.
class CCTID_AS_SetSoundInstance3DParams : public CCoreThreadInterchangeData
{
public:
    static constexpr int32_t kType = 158;
    CCTID_AS_SetSoundInstance3DParams(uint16_t soundId, uint16_t instanceId, bool is3D, float maximumDistance, float minimumDistance, float fourthValue);
    void Execute() override;
    uint16_t GetSoundId() const { return m_nSoundId; }
    uint16_t GetInstanceId() const { return m_nInstanceId; }
    bool GetIs3D() const { return m_bIs3D; }
    float GetMaximumDistance() const { return m_fMaximumDistance; }
    float GetMinimumDistance() const { return m_fMinimumDistance; }
    float GetFourthValue() const { return m_fFourthValue; }

private:
    uint16_t m_nSoundId;
    uint16_t m_nInstanceId;
    bool m_bIs3D;
    float m_fMaximumDistance;
    float m_fMinimumDistance;
    // Passed through as the last argument of SetSoundInstance3DParams without being interpreted
    // here.
    float m_fFourthValue;
};

// Carries no id, as the matrix applies to the listener and not to a sound. The sixteen floats are
// stored by value, so the sender's matrix may change while the command waits.
class CCTID_AS_SetListenerTransformationMatrixFor3DSounds : public CCoreThreadInterchangeData
{
public:
    static constexpr int32_t kType = 159;
    explicit CCTID_AS_SetListenerTransformationMatrixFor3DSounds(const D3DXMATRIX& matrix);
    void Execute() override;
    const D3DXMATRIX& GetMatrix() const { return m_mMatrix; }

private:
    D3DXMATRIX m_mMatrix;
};

// Has no fade time or volume of its own; it names only the instance concerned.
class CCTID_AS_ResetSoundFading : public CCoreThreadInterchangeData
{
public:
    static constexpr int32_t kType = 160;
    CCTID_AS_ResetSoundFading(uint16_t soundId, uint16_t instanceId);
    void Execute() override;
    uint16_t GetSoundId() const { return m_nSoundId; }
    uint16_t GetInstanceId() const { return m_nInstanceId; }

private:
    uint16_t m_nSoundId;
    uint16_t m_nInstanceId;
};

// Mirrors CCTID_AS_CreateSound with a streamed flag added. Music has no instances, so the later
// music commands need nothing but this id.
class CCTID_AS_CreateMusic : public CCoreThreadInterchangeData
{
public:
    static constexpr int32_t kType = 161;
    CCTID_AS_CreateMusic(const C2String& fileName, int32_t category, uint16_t musicId, bool streamed);
    void Execute() override;
    const C2String& GetFileName() const { return m_sFileName; }
    int32_t GetCategory() const { return m_nCategory; }
    uint16_t GetMusicId() const { return m_nMusicId; }
    bool GetStreamed() const { return m_bStreamed; }

private:
    C2String m_sFileName;
    int32_t m_nCategory;
    uint16_t m_nMusicId;
    bool m_bStreamed;
};

class CCTID_AS_DeleteMusic : public CCoreThreadInterchangeData
{
public:
    static constexpr int32_t kType = 162;
    CCTID_AS_DeleteMusic(uint16_t musicId, uint32_t fadeTime);
    void Execute() override;
    uint16_t GetMusicId() const { return m_nMusicId; }
    uint32_t GetFadeTime() const { return m_nFadeTime; }

private:
    uint16_t m_nMusicId;
    uint32_t m_nFadeTime;
};

// Kept apart from CCTID_AS_SetSoundVolume although the fields look alike, because Execute calls a
// different operation.
class CCTID_AS_SetMusicVolume : public CCoreThreadInterchangeData
{
public:
    static constexpr int32_t kType = 163;
    CCTID_AS_SetMusicVolume(uint16_t musicId, float volume, uint32_t fadeTime);
    void Execute() override;
    uint16_t GetMusicId() const { return m_nMusicId; }
    float GetVolume() const { return m_fVolume; }
    uint32_t GetFadeTime() const { return m_nFadeTime; }

private:
    uint16_t m_nMusicId;
    float m_fVolume;
    uint32_t m_nFadeTime;
};

// Takes a loop flag but no start value, unlike CCTID_AS_PlaySoundInstance.
class CCTID_AS_PlayMusic : public CCoreThreadInterchangeData
{
public:
    static constexpr int32_t kType = 164;
    CCTID_AS_PlayMusic(uint16_t musicId, bool loop);
    void Execute() override;
    uint16_t GetMusicId() const { return m_nMusicId; }
    bool GetLoop() const { return m_bLoop; }

private:
    uint16_t m_nMusicId;
    bool m_bLoop;
};

// Stops without a fade time; CCTID_AS_DeleteMusic is the command that carries one. Its number,
// 165, is the highest in use here.
class CCTID_AS_StopMusic : public CCoreThreadInterchangeData
{
public:
    static constexpr int32_t kType = 165;
    explicit CCTID_AS_StopMusic(uint16_t musicId);
    void Execute() override;
    uint16_t GetMusicId() const { return m_nMusicId; }

private:
    uint16_t m_nMusicId;
};
