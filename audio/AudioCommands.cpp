/*
 * Carries out the audio commands: a constructor stores the arguments together with the class's
 * type number, and Execute later hands them to the matching operation of the audio system
 * singleton. Nothing is checked, clamped or converted on the way, so whatever the sender passed is
 * what the audio system receives. No Execute reports a result back. The singleton must exist by
 * the time a command runs, since the pointer from GetInstance is used directly.
 */
#include "audio/AudioCommands.h"

#include "audio/CAudioSystem.h"

void CCTID_AS_Clear::Execute()
{
    CAudioSystem::GetInstance()->Clear();
}

void CCTID_AS_Init::Execute()
{
    CAudioSystem::GetInstance()->Init();
}

// The three arguments convert into each other silently, so their order matters: a call with (0,
// 500, 0.5f) compiles and stores a volume of 500 and a fade time of 0.
CCTID_AS_SetCategoryVolume::CCTID_AS_SetCategoryVolume(int32_t category, float volume, uint32_t fadeTime)
    : CCoreThreadInterchangeData(kType), m_nCategory(category), m_fVolume(volume), m_nFadeTime(fadeTime)
{
}

void CCTID_AS_SetCategoryVolume::Execute()
{
    CAudioSystem::GetInstance()->SetCategoryVolume(m_nCategory, m_fVolume, m_nFadeTime);
}

CCTID_AS_SetMasterVolume::CCTID_AS_SetMasterVolume(float volume)
    : CCoreThreadInterchangeData(kType), m_fVolume(volume)
{
}

void CCTID_AS_SetMasterVolume::Execute()
{
    CAudioSystem::GetInstance()->SetMasterVolume(m_fVolume);
}

CCTID_AS_StopAllInstanceOfSound::CCTID_AS_StopAllInstanceOfSound(uint16_t soundId)
    : CCoreThreadInterchangeData(kType), m_nSoundId(soundId)
{
}

// Names a sound without an instance, where CCTID_AS_StopSoundInstance needs both ids.
void CCTID_AS_StopAllInstanceOfSound::Execute()
{
    CAudioSystem::GetInstance()->StopAllInstanceOfSound(m_nSoundId);
}

CCTID_AS_SetSoundCategory::CCTID_AS_SetSoundCategory(uint16_t soundId, int32_t category)
    : CCoreThreadInterchangeData(kType), m_nSoundId(soundId), m_nCategory(category)
{
}

void CCTID_AS_SetSoundCategory::Execute()
{
    // The sound id goes first here, while CreateSound takes the category before the id; both are
    // integers, so a swap would compile.
    CAudioSystem::GetInstance()->SetSoundCategory(m_nSoundId, m_nCategory);
}

// The file name is only stored here. Opening the file is left to the audio system, so a missing
// file can't be noticed by the code that builds the command.
CCTID_AS_CreateSound::CCTID_AS_CreateSound(const C2String& fileName, int32_t category, uint16_t soundId)
    : CCoreThreadInterchangeData(kType), m_sFileName(fileName), m_nCategory(category), m_nSoundId(soundId)
{
}

void CCTID_AS_CreateSound::Execute()
{
    CAudioSystem::GetInstance()->CreateSound(m_sFileName, m_nCategory, m_nSoundId);
}

CCTID_AS_DeleteSound::CCTID_AS_DeleteSound(uint16_t soundId, uint32_t fadeTime)
    : CCoreThreadInterchangeData(kType), m_nSoundId(soundId), m_nFadeTime(fadeTime)
{
}

void CCTID_AS_DeleteSound::Execute()
{
    // The fade time travels with the deletion in one command, so the sender needs no separate
    // volume command before it.
    CAudioSystem::GetInstance()->DeleteSound(m_nSoundId, m_nFadeTime);
}

CCTID_AS_SetSoundVolume::CCTID_AS_SetSoundVolume(uint16_t soundId, float volume, uint32_t fadeTime)
    : CCoreThreadInterchangeData(kType), m_nSoundId(soundId), m_fVolume(volume), m_nFadeTime(fadeTime)
{
}

void CCTID_AS_SetSoundVolume::Execute()
{
    CAudioSystem::GetInstance()->SetSoundVolume(m_nSoundId, m_fVolume, m_nFadeTime);
}

// Both ids are 16-bit integers, so the compiler can't tell them apart; the sound id comes first in
// every command that takes the two.
CCTID_AS_AddNewSoundInstance::CCTID_AS_AddNewSoundInstance(uint16_t soundId, uint16_t instanceId)
    : CCoreThreadInterchangeData(kType), m_nSoundId(soundId), m_nInstanceId(instanceId)
{
}

void CCTID_AS_AddNewSoundInstance::Execute()
{
    CAudioSystem::GetInstance()->AddNewSoundInstance(m_nSoundId, m_nInstanceId);
}

CCTID_AS_RemoveSoundInstance::CCTID_AS_RemoveSoundInstance(uint16_t soundId, uint16_t instanceId, uint32_t fadeTime)
    : CCoreThreadInterchangeData(kType), m_nSoundId(soundId), m_nInstanceId(instanceId), m_nFadeTime(fadeTime)
{
}

void CCTID_AS_RemoveSoundInstance::Execute()
{
    CAudioSystem::GetInstance()->RemoveSoundInstance(m_nSoundId, m_nInstanceId, m_nFadeTime);
}

void CCTID_AS_RemoveAllSoundInstance::Execute()
{
    // Takes no ids and no fade time, unlike the removal of a single instance.
    CAudioSystem::GetInstance()->RemoveAllSoundInstance();
}

// A start value passed in the place of the loop flag would compile: 0.5f converts to true and the
// sound would be asked to loop.
CCTID_AS_PlaySoundInstance::CCTID_AS_PlaySoundInstance(uint16_t soundId, uint16_t instanceId, bool loop, float startValue)
    : CCoreThreadInterchangeData(kType), m_nSoundId(soundId), m_nInstanceId(instanceId), m_bLoop(loop), m_fStartValue(startValue)
{
}

void CCTID_AS_PlaySoundInstance::Execute()
{
    CAudioSystem::GetInstance()->PlaySoundInstance(m_nSoundId, m_nInstanceId, m_bLoop, m_fStartValue);
}

CCTID_AS_StopSoundInstance::CCTID_AS_StopSoundInstance(uint16_t soundId, uint16_t instanceId)
    : CCoreThreadInterchangeData(kType), m_nSoundId(soundId), m_nInstanceId(instanceId)
{
}

void CCTID_AS_StopSoundInstance::Execute()
{
    // Carries no fade time; a sender that wants one has it in the instance volume and instance
    // removal commands.
    CAudioSystem::GetInstance()->StopSoundInstance(m_nSoundId, m_nInstanceId);
}

// Same payload as CCTID_AS_SetSoundVolume plus the instance id, so the volume of one instance is
// set apart from that of its sound.
CCTID_AS_SetSoundInstanceVolume::CCTID_AS_SetSoundInstanceVolume(uint16_t soundId, uint16_t instanceId, float volume, uint32_t fadeTime)
    : CCoreThreadInterchangeData(kType), m_nSoundId(soundId), m_nInstanceId(instanceId), m_fVolume(volume), m_nFadeTime(fadeTime)
{
}

void CCTID_AS_SetSoundInstanceVolume::Execute()
{
    CAudioSystem::GetInstance()->SetSoundInstanceVolume(m_nSoundId, m_nInstanceId, m_fVolume, m_nFadeTime);
}

// The vector is copied into the command, so the sender may change or destroy its own as soon as
// the constructor returns.
CCTID_AS_SetSoundInstancePosition::CCTID_AS_SetSoundInstancePosition(uint16_t soundId, uint16_t instanceId, const D3DXVECTOR3& position)
    : CCoreThreadInterchangeData(kType), m_nSoundId(soundId), m_nInstanceId(instanceId), m_vPosition(position)
{
}

void CCTID_AS_SetSoundInstancePosition::Execute()
{
    CAudioSystem::GetInstance()->SetSoundInstancePosition(m_nSoundId, m_nInstanceId, m_vPosition);
}

// The maximum distance comes before the minimum. For a range from 5 to 80 the call passes 80 and
// then 5, and Execute forwards them in that same order.
CCTID_AS_SetSoundInstance3DParams::CCTID_AS_SetSoundInstance3DParams(uint16_t soundId, uint16_t instanceId, bool is3D, float maximumDistance, float minimumDistance, float fourthValue)
    : CCoreThreadInterchangeData(kType), m_nSoundId(soundId), m_nInstanceId(instanceId), m_bIs3D(is3D), m_fMaximumDistance(maximumDistance), m_fMinimumDistance(minimumDistance), m_fFourthValue(fourthValue)
{
}

void CCTID_AS_SetSoundInstance3DParams::Execute()
{
    CAudioSystem::GetInstance()->SetSoundInstance3DParams(m_nSoundId, m_nInstanceId, m_bIs3D, m_fMaximumDistance, m_fMinimumDistance, m_fFourthValue);
}

CCTID_AS_SetListenerTransformationMatrixFor3DSounds::CCTID_AS_SetListenerTransformationMatrixFor3DSounds(const D3DXMATRIX& matrix)
    : CCoreThreadInterchangeData(kType), m_mMatrix(matrix)
{
}

void CCTID_AS_SetListenerTransformationMatrixFor3DSounds::Execute()
{
    // The operation's name is shorter than the command's; the matrix is passed on as it was
    // stored, neither inverted nor transposed here.
    CAudioSystem::GetInstance()->SetListenerTransformationMatrix(m_mMatrix);
}

CCTID_AS_ResetSoundFading::CCTID_AS_ResetSoundFading(uint16_t soundId, uint16_t instanceId)
    : CCoreThreadInterchangeData(kType), m_nSoundId(soundId), m_nInstanceId(instanceId)
{
}

void CCTID_AS_ResetSoundFading::Execute()
{
    CAudioSystem::GetInstance()->ResetSoundFading(m_nSoundId, m_nInstanceId);
}

CCTID_AS_CreateMusic::CCTID_AS_CreateMusic(const C2String& fileName, int32_t category, uint16_t musicId, bool streamed)
    : CCoreThreadInterchangeData(kType), m_sFileName(fileName), m_nCategory(category), m_nMusicId(musicId), m_bStreamed(streamed)
{
}

void CCTID_AS_CreateMusic::Execute()
{
    // The streamed flag goes before the music id here, the reverse of the constructor. Both
    // convert to each other, so a swapped call would compile: id 7 would become true and the flag
    // would become id 0 or 1.
    CAudioSystem::GetInstance()->CreateMusic(m_sFileName, m_nCategory, m_bStreamed, m_nMusicId);
}

CCTID_AS_DeleteMusic::CCTID_AS_DeleteMusic(uint16_t musicId, uint32_t fadeTime)
    : CCoreThreadInterchangeData(kType), m_nMusicId(musicId), m_nFadeTime(fadeTime)
{
}

void CCTID_AS_DeleteMusic::Execute()
{
    CAudioSystem::GetInstance()->DeleteMusic(m_nMusicId, m_nFadeTime);
}

// Sound ids and music ids share one integer type, so only the choice of command decides which of
// the two a number refers to.
CCTID_AS_SetMusicVolume::CCTID_AS_SetMusicVolume(uint16_t musicId, float volume, uint32_t fadeTime)
    : CCoreThreadInterchangeData(kType), m_nMusicId(musicId), m_fVolume(volume), m_nFadeTime(fadeTime)
{
}

void CCTID_AS_SetMusicVolume::Execute()
{
    CAudioSystem::GetInstance()->SetMusicVolume(m_nMusicId, m_fVolume, m_nFadeTime);
}

CCTID_AS_PlayMusic::CCTID_AS_PlayMusic(uint16_t musicId, bool loop)
    : CCoreThreadInterchangeData(kType), m_nMusicId(musicId), m_bLoop(loop)
{
}

void CCTID_AS_PlayMusic::Execute()
{
    CAudioSystem::GetInstance()->PlayMusic(m_nMusicId, m_bLoop);
}

CCTID_AS_StopMusic::CCTID_AS_StopMusic(uint16_t musicId)
    : CCoreThreadInterchangeData(kType), m_nMusicId(musicId)
{
}

void CCTID_AS_StopMusic::Execute()
{
    CAudioSystem::GetInstance()->StopMusic(m_nMusicId);
}
