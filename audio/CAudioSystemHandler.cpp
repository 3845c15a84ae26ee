/*
 * Serves the game core's sound requests by changing its own id tables and mirrors first and then
 * posting a heap-allocated command, so a caller gets its id or answer at once. By default Post
 * appends commands to a shared list in call order, and PostPendingCommands hands that list over as
 * one batch, so a create comes before the play that uses it. HandleReply works the other way: it
 * takes what the audio core reports as ended out of the live mirrors. Ids are freed by removing,
 * deleting or clearing, not by an end report.
 */
#include "audio/CAudioSystemHandler.h"

#include "audio/AudioCommands.h"
#include "audio/AudioMapLookup.h"
#include "audio/AudioReplies.h"
#include "audio/CAudioSystemThread.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "platform/FileSystem.h"

namespace
{
CAudioSystemHandler* g_pAudioSystemHandler = nullptr;
// Null selects GatherCommand. It lives outside the handler, so an installed poster stays in place
// after DestroyInstance.
CAudioSystemHandler::Poster g_poster = nullptr;

// The commands gathered for the next batch. What is still here when the
// process ends was never posted (no game frame ran after it): it is deleted.
struct SPendingCommands
{
    A2Array<CCoreThreadInterchangeData*> commands;
    ~SPendingCommands() { commands.DeleteAll(); }
};

A2Array<CCoreThreadInterchangeData*>& PendingCommands()
{
    static SPendingCommands pending;
    return pending.commands;
}

void GatherCommand(CCoreThreadInterchangeData* command)
{
    PendingCommands().Add(command);
}
} // namespace

CAudioSystemHandler* CAudioSystemHandler::GetInstance()
{
    if (g_pAudioSystemHandler == nullptr)
        g_pAudioSystemHandler = new CAudioSystemHandler();
    return g_pAudioSystemHandler;
}

bool CAudioSystemHandler::HasInstance()
{
    return g_pAudioSystemHandler != nullptr;
}

void CAudioSystemHandler::DestroyInstance()
{
    delete g_pAudioSystemHandler;
    g_pAudioSystemHandler = nullptr;
    // The destructor's Clear has just posted one more command. With the default poster it is only
    // gathered, so this call is what sends it on.
    PostPendingCommands();
}

void CAudioSystemHandler::SetPoster(Poster poster)
{
    g_poster = poster;
}

void CAudioSystemHandler::PostPendingCommands()
{
    A2Array<CCoreThreadInterchangeData*>& pending = PendingCommands();
    if (pending.IsEmpty())
        return;
    A2Array<CCoreThreadInterchangeData*> batch;
    // The swap empties the shared list before the batch goes out, so the list's destructor at
    // process end cannot delete a command that was already handed over.
    std::swap(batch, pending);
    CCoreThread<CAudioSystemThread>::PostCommands(batch);
    // A quitting audio core leaves the batch with us; nobody would run it.
    if (CCoreThread<CAudioSystemThread>::IsQuitting())
        batch.DeleteAll();
}

CAudioSystemHandler::~CAudioSystemHandler()
{
    Clear();
}

// The poster takes over the command: callers here neither delete it nor touch it again.
void CAudioSystemHandler::Post(CCoreThreadInterchangeData* command)
{
    (g_poster != nullptr ? g_poster : &GatherCommand)(command);
}

bool CAudioSystemHandler::Holds(const InstanceMirror& mirror, uint16_t sound, uint16_t instance)
{
    const InstanceSet* set = FindIn(mirror, sound);
    return set != nullptr && set->Contains(instance);
}

// The sound keeps its entry even when its last instance goes, so readers of a mirror must treat an
// empty set like a missing one.
void CAudioSystemHandler::Remove(InstanceMirror& mirror, uint16_t sound, uint16_t instance)
{
    if (InstanceSet* set = FindIn(mirror, sound))
        set->Erase(instance);
}

bool CAudioSystemHandler::IsSoundIdInUse(uint16_t id) const
{
    // A sound or music deleted with a fade still holds its id on the audio
    // core until the fade ends; the core's create ends such an object first,
    // so only what the game may still address counts here.
    return m_namesBySoundId.contains(id) || m_createdMusic.contains(id) || m_liveMusic.Contains(id);
}

uint16_t CAudioSystemHandler::TakeSoundId()
{
    // The counter wraps within a long session: 0 and ids still in use are skipped.
    for (int32_t tries = 0; tries <= 0xFFFF; ++tries)
    {
        // The 16-bit counter goes from 65535 to 0. The call that takes 65535 sets the wrap flag,
        // and the next one reads 0, skips it and tries 1. The loop's 65536 tries visit each value
        // once, so 0 is returned only when every id is in use.
        const uint16_t id = m_nNextSoundId++;
        if (m_nNextSoundId == 0)
            m_bSoundIdsWrapped = true;
        if (id != 0 && (!m_bSoundIdsWrapped || !IsSoundIdInUse(id)))
            return id;
    }
    return 0;
}

// The holders alone do not answer this: deleting a sound with a fade drops its holders, while its
// instances stay listed in m_fadingOut. The mirrors are searched sound by sound, a cost that
// TakeInstanceId pays only after its counter has wrapped.
bool CAudioSystemHandler::IsInstanceIdInUse(uint16_t id) const
{
    if (m_instanceHolders.contains(id))
        return true;
    for (const InstanceMirror* mirror : {&m_live, &m_volumeFading, &m_fadingOut})
        for (const auto& sound : *mirror)
            if (sound.second.Contains(id))
                return true;
    return false;
}

uint16_t CAudioSystemHandler::TakeInstanceId()
{
    for (int32_t tries = 0; tries <= 0xFFFF; ++tries)
    {
        const uint16_t id = m_nNextInstanceId++;
        if (m_nNextInstanceId == 0)
            m_bInstancesWrapped = true;
        if (id != 0 && (!m_bInstancesWrapped || !IsInstanceIdInUse(id)))
            return id;
    }
    return 0;
}

void CAudioSystemHandler::ReleaseInstance(uint16_t sound, uint16_t instance)
{
    // A handle of another sound does not free the id.
    if (const auto held = m_instanceHolders.find(instance); held != m_instanceHolders.end() && held->second == sound)
        m_instanceHolders.erase(held);
}

bool CAudioSystemHandler::MakeAudioPath(const C2String& name, C2String& path)
{
    const C2String& base = GetBaseDirectory();
    // The name must be longer than the base, so that something is left to check after it. On
    // failure path keeps its old value.
    if (base.GetLength() > 0 && name.GetLength() > base.GetLength() && name.StartsWith(base, true))
    {
        if (!IsSafeGamePath(name.Mid(base.GetLength())))
            return false;
        path = name;
        return true;
    }
    if (!IsSafeGamePath(name))
        return false;
    path = base + (name.GetAt(0) == u'\\' ? name.Mid(1) : name);
    return true;
}

void CAudioSystemHandler::Init()
{
    Post(new CCTID_AS_Init());
}

void CAudioSystemHandler::Clear()
{
    // The counters may restart at 1 with the wrap flags off only because the tables below are
    // emptied in the same call. A table left filled could hold an id that is then given out
    // unchecked as fresh. The initialization error flag is not reset.
    m_nNextSoundId = 1;
    m_nNextInstanceId = 1;
    m_bSoundIdsWrapped = false;
    m_bInstancesWrapped = false;
    m_live.Clear();
    m_volumeFading.Clear();
    m_fadingOut.Clear();
    m_liveMusic.Clear();
    m_soundIdsByName.clear();
    m_namesBySoundId.clear();
    m_createdMusic.clear();
    m_instanceHolders.clear();
    Post(new CCTID_AS_Clear());
}

void CAudioSystemHandler::SetMasterVolume(float volume)
{
    Post(new CCTID_AS_SetMasterVolume(volume));
}

void CAudioSystemHandler::SetCategoryVolume(int32_t category, float volume, uint32_t fadeTime)
{
    Post(new CCTID_AS_SetCategoryVolume(category, volume, fadeTime));
}

uint16_t CAudioSystemHandler::CreateSound(const C2String& fileName, int32_t category, EFileCheck check)
{
    C2String path;
    if (!MakeAudioPath(fileName, path))
        return 0;
    // The key is made from the full path, so a name given with the base directory and one given
    // without it find the same sound. A known sound returns its id with no new command, and the
    // category of the repeated call is not used.
    const uint32_t hash = HashNameLower(path.GetBuffer());
    if (const auto known = m_soundIdsByName.find(hash); known != m_soundIdsByName.end())
        return known->second;
    // The WAV reader reads the disk only, so a file only inside a package is no
    // sound. The file layer ignores letter case, so the spelling as given
    // answers as the lower-cased one would, and mostly without a folder search.
    const bool onDisk =
        check == EFileCheck::LookUp ? platform::FileExists(path.GetBuffer()) : check == EFileCheck::ListedOnDisk;
    if (!onDisk)
        return 0;
    // The id is taken after the checks, so a refused name uses none up.
    const uint16_t id = TakeSoundId();
    if (id == 0)
        return 0;
    Post(new CCTID_AS_CreateSound(path, category, id));
    m_soundIdsByName.emplace(hash, id);
    m_namesBySoundId.emplace(id, hash);
    return id;
}

// With a fade, the playing instances move to the fading-out mirror: if sound 4 has 10 and 11 live,
// m_fadingOut gets both under 4 and m_live loses the sound. The set must be stored before the
// Erase calls, because live and fading point into the mirrors being erased.
void CAudioSystemHandler::DeleteSound(uint16_t sound, uint32_t fadeTime)
{
    if (fadeTime != 0)
    {
        // An empty set counts as absent.
        const InstanceSet* live = FindIn(m_live, sound);
        const InstanceSet* fading = FindIn(m_volumeFading, sound);
        if (live != nullptr && !live->IsEmpty())
            m_fadingOut.Set(sound, *live);
        else if (fading != nullptr && !fading->IsEmpty())
            m_fadingOut.Set(sound, *fading);
    }
    else
    {
        m_fadingOut.Erase(sound);
    }
    m_live.Erase(sound);
    m_volumeFading.Erase(sound);
    // The sound leaves the audio core's sounds with its instances: none can be addressed again.
    std::erase_if(m_instanceHolders, [sound](const auto& held) { return held.second == sound; });
    if (const auto named = m_namesBySoundId.find(sound); named != m_namesBySoundId.end())
    {
        // The name is forgotten even while the sound fades, so creating the same file again takes
        // a new id. This line reads the hash through named and must come before that entry is
        // erased.
        m_soundIdsByName.erase(named->second);
        m_namesBySoundId.erase(named);
    }
    Post(new CCTID_AS_DeleteSound(sound, fadeTime));
}

void CAudioSystemHandler::SetSoundCategory(uint16_t sound, int32_t category)
{
    Post(new CCTID_AS_SetSoundCategory(sound, category));
}

void CAudioSystemHandler::SetSoundVolume(uint16_t sound, float volume, uint32_t fadeTime)
{
    Post(new CCTID_AS_SetSoundVolume(sound, volume, fadeTime));
}

// The instance ids stay held, unlike in RemoveAllSoundInstances, so they can be played again and
// are not given to others.
void CAudioSystemHandler::StopAllInstancesOfSound(uint16_t sound)
{
    m_live.Erase(sound);
    m_volumeFading.Erase(sound);
    m_fadingOut.Erase(sound);
    Post(new CCTID_AS_StopAllInstanceOfSound(sound));
}

uint16_t CAudioSystemHandler::AddNewSoundInstance(uint16_t sound)
{
    // 0 is what a failed CreateSound returns, so its result can be passed on unchecked. The new
    // instance does not count as alive until PlaySoundInstance.
    if (sound == 0)
        return 0;
    const uint16_t instance = TakeInstanceId();
    if (instance == 0)
        return 0;
    m_instanceHolders[instance] = sound;
    Post(new CCTID_AS_AddNewSoundInstance(sound, instance));
    return instance;
}

void CAudioSystemHandler::PlaySoundInstance(uint16_t sound, uint16_t instance, bool loop, float startValue)
{
    // Marked alive before the audio core has seen the command, so a question asked in the same
    // frame already answers true.
    m_live[sound].Set(instance, instance);
    Post(new CCTID_AS_PlaySoundInstance(sound, instance, loop, startValue));
}

void CAudioSystemHandler::StopSoundInstance(uint16_t sound, uint16_t instance)
{
    Remove(m_live, sound, instance);
    Remove(m_volumeFading, sound, instance);
    Remove(m_fadingOut, sound, instance);
    Post(new CCTID_AS_StopSoundInstance(sound, instance));
}

// Example with sound 4 and instance 10: a removal with a 500 ms fade lists 10 as fading out and
// keeps its holder. A second removal without a fade finds it only fading and still keeps the
// holder. Had ResetSoundFading made it live in between, the holder would be dropped.
void CAudioSystemHandler::RemoveSoundInstance(uint16_t sound, uint16_t instance, uint32_t fadeTime)
{
    // The audio core removes only an instance that has not started to fade
    // out; one that has fades on, and a take-back can bring it back.
    const bool onlyFading = Holds(m_fadingOut, sound, instance) && !Holds(m_live, sound, instance);
    // onlyFading reads m_live, so it has to be worked out before this line.
    Remove(m_live, sound, instance);
    Remove(m_volumeFading, sound, instance);
    // A fading instance can still be taken back (ResetSoundFading): its id stays held.
    if (fadeTime != 0)
        m_fadingOut[sound].Set(instance, instance);
    else if (!onlyFading)
        ReleaseInstance(sound, instance);
    Post(new CCTID_AS_RemoveSoundInstance(sound, instance, fadeTime));
}

void CAudioSystemHandler::RemoveAllSoundInstances()
{
    m_live.Clear();
    m_volumeFading.Clear();
    m_fadingOut.Clear();
    m_instanceHolders.clear();
    Post(new CCTID_AS_RemoveAllSoundInstance());
}

// A zero fade leaves the mirror as it is, so a mark set by an earlier fade is not removed here.
void CAudioSystemHandler::SetSoundInstanceVolume(uint16_t sound, uint16_t instance, float volume, uint32_t fadeTime)
{
    if (fadeTime != 0)
        m_volumeFading[sound].Set(instance, instance);
    Post(new CCTID_AS_SetSoundInstanceVolume(sound, instance, volume, fadeTime));
}

void CAudioSystemHandler::SetSoundInstancePosition(uint16_t sound, uint16_t instance, const D3DXVECTOR3& position)
{
    Post(new CCTID_AS_SetSoundInstancePosition(sound, instance, position));
}

void CAudioSystemHandler::SetSoundInstance3DParams(uint16_t sound, uint16_t instance, bool positional,
                                                   float maximumDistance, float minimumDistance, float third)
{
    Post(new CCTID_AS_SetSoundInstance3DParams(sound, instance, positional, maximumDistance, minimumDistance, third));
}

void CAudioSystemHandler::ResetSoundFading(uint16_t sound, uint16_t instance)
{
    // The fading-out entry stays beside the new live one. RemoveSoundInstance reads the pair as an
    // instance that was taken back.
    if (Holds(m_fadingOut, sound, instance))
        m_live[sound].Set(instance, instance);
    Post(new CCTID_AS_ResetSoundFading(sound, instance));
}

void CAudioSystemHandler::SetListenerTransformationMatrix(const D3DXMATRIX& matrix)
{
    Post(new CCTID_AS_SetListenerTransformationMatrixFor3DSounds(matrix));
}

// Unlike CreateSound, this neither asks the disk nor looks for a known name: two calls with one
// file give two ids. They come from the sounds' counter, so a sound and a piece of music in use do
// not share an id.
uint16_t CAudioSystemHandler::CreateMusic(const C2String& fileName, int32_t category, bool streamed)
{
    C2String path;
    if (!MakeAudioPath(fileName, path))
        return 0;
    const uint16_t id = TakeSoundId();
    if (id == 0)
        return 0;
    m_createdMusic.insert(id);
    Post(new CCTID_AS_CreateMusic(path, category, id, streamed));
    return id;
}

void CAudioSystemHandler::PlayMusic(uint16_t music, bool loop)
{
    m_liveMusic.Set(music, music);
    Post(new CCTID_AS_PlayMusic(music, loop));
}

void CAudioSystemHandler::SetMusicVolume(uint16_t music, float volume, uint32_t fadeTime)
{
    Post(new CCTID_AS_SetMusicVolume(music, volume, fadeTime));
}

void CAudioSystemHandler::StopMusic(uint16_t music)
{
    // m_createdMusic keeps the id, so stopped music can be played again; DeleteMusic gives it up.
    m_liveMusic.Erase(music);
    Post(new CCTID_AS_StopMusic(music));
}

void CAudioSystemHandler::DeleteMusic(uint16_t music, uint32_t fadeTime)
{
    m_liveMusic.Erase(music);
    m_createdMusic.erase(music);
    Post(new CCTID_AS_DeleteMusic(music, fadeTime));
}

// The command is only read here and not deleted. The type is compared first and the cast then
// confirms the class, so a mismatch is ignored.
void CAudioSystemHandler::HandleReply(const CCoreThreadInterchangeData* command)
{
    if (command == nullptr)
        return;
    if (command->GetType() == CoreCommandType::kAudioInitializationError)
    {
        if (const auto* reply = dynamic_cast<const CCTID_AS_Ret_InitializationError*>(command))
            m_bFailed = reply->HasFailed() ? 1 : 0;
        return;
    }
    if (command->GetType() != CoreCommandType::kAudioSync)
        return;
    const auto* sync = dynamic_cast<const CCTID_AS_Ret_Sync*>(command);
    if (sync == nullptr)
        return;
    for (const auto& sound : sync->GetEndedInstances())
    {
        // Both pointers may be null, since the sound can be deleted or stopped before its end
        // report arrives. The holders are left alone: an ended instance keeps its id until it is
        // removed.
        InstanceSet* live = FindIn(m_live, sound.first);
        InstanceSet* fading = FindIn(m_volumeFading, sound.first);
        for (const auto& instance : sound.second)
        {
            if (live != nullptr)
                live->Erase(instance.first);
            // An ended instance fades no more; kept, its record would never be found finished.
            if (fading != nullptr)
                fading->Erase(instance.first);
        }
    }
    for (const auto& music : sync->GetEndedMusic())
        m_liveMusic.Erase(music.first);
}
