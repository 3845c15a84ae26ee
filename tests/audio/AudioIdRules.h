#pragma once
// The rules the audio ids keep between the game side's handler and the audio
// core, checked after every step by the tests and the audio_ids fuzz target:
// - no id is held twice: a sound or music id names one object on the audio
//   core (sounds, music and objects fading out after their deletion apart),
//   and an instance id one instance of one sound;
// - every name the handler keeps maps to a live id: the audio core holds a
//   sound under it, loaded from that name;
// - the audio core holds nothing the handler does not account for: each of
//   its sounds under the handler's id for the name, each music created and
//   not deleted, each instance under the sound the handler added it to.
// The loop hands the handler's commands straight to the audio core and the
// core's replies back to the handler, in the order the cores would.
#include "app/core/GameCorePost.h"
#include "audio/CAudioMusic.h"
#include "audio/CAudioSound.h"
#include "audio/CAudioSystem.h"
#include "audio/CAudioSystemHandler.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace audiotest
{

// Empty when every rule holds, else the first rule found broken. Music whose
// file cannot load is held by the handler alone: loadableMusic lists the
// music ids whose file loads.
inline std::string CheckAudioIdRules(const CAudioSystemHandler& handler, const CAudioSystem& core,
                                     const std::set<uint16_t>& loadableMusic)
{
    auto id = [](uint32_t value) { return std::to_string(value); };
    std::set<uint16_t> namedIds;
    for (const auto& [hash, sound] : handler.GetSoundIdsByName())
    {
        if (sound == 0)
            return "name " + id(hash) + " keeps id 0";
        if (!namedIds.insert(sound).second)
            return "sound id " + id(sound) + " is kept for two names";
        if (handler.IsMusicCreated(sound))
            return "id " + id(sound) + " is a sound and a music";
        const CAudioSound* held = core.FindSound(sound);
        if (held == nullptr)
            return "name " + id(hash) + " maps to id " + id(sound) + ", which the audio core does not hold";
        if (held->GetNameHash() != hash)
            return "id " + id(sound) + " holds another name on the audio core";
    }
    for (uint16_t music : loadableMusic)
        if (handler.IsMusicCreated(music) && core.FindMusic(music) == nullptr)
            return "music " + id(music) + " was created but the audio core does not hold it";

    for (const auto& [sound, object] : core.GetSounds())
    {
        if (!namedIds.contains(sound))
            return "the audio core holds sound " + id(sound) + ", which no name maps to";
        if (core.GetMusic().Contains(sound) || core.GetFadingOut().Contains(sound))
            return "id " + id(sound) + " is held twice on the audio core";
        const auto named = core.GetSoundNames().Contains(object->GetNameHash())
                               ? core.GetSoundNames().Get(object->GetNameHash())
                               : uint16_t{0};
        if (named != sound)
            return "the audio core's name map does not lead to sound " + id(sound);
        for (const auto& [instance, voice] : object->GetInstances())
        {
            if (handler.GetInstanceHolder(instance) != sound)
                return "instance " + id(instance) + " of sound " + id(sound) + " is not held for that sound";
            if (object->GetFadingOutInstances().Contains(instance))
                return "instance " + id(instance) + " of sound " + id(sound) + " plays and fades out at once";
        }
    }
    if (core.GetSoundNames().GetCount() != core.GetSounds().GetCount())
        return "the audio core's name map lists a sound it does not hold";
    for (const auto& [music, object] : core.GetMusic())
    {
        if (!handler.IsMusicCreated(music))
            return "the audio core holds music " + id(music) + ", which was never created or is deleted";
        if (core.GetFadingOut().Contains(music))
            return "id " + id(music) + " is held twice on the audio core";
    }
    return {};
}

// The handler posting straight to the audio core, the core's replies kept
// until they are delivered to the handler.
class CAudioLoop
{
public:
    CAudioLoop()
    {
        CAudioSystemHandler::SetPoster(&Execute);
        SetGameCorePoster(&Keep);
    }
    ~CAudioLoop()
    {
        CAudioSystemHandler::DestroyInstance();
        CAudioSystem::DestroyInstance();
        Replies().clear();
        SetGameCorePoster(nullptr);
        CAudioSystemHandler::SetPoster(nullptr);
    }
    CAudioLoop(const CAudioLoop&) = delete;
    CAudioLoop& operator=(const CAudioLoop&) = delete;

    static CAudioSystemHandler* Handler() { return CAudioSystemHandler::GetInstance(); }
    static CAudioSystem* Core() { return CAudioSystem::GetInstance(); }

    // One audio frame, and its replies handed to the handler as the game core would.
    static void Frame(uint32_t elapsedMs)
    {
        Core()->Update(elapsedMs);
        Deliver();
    }
    static void Deliver()
    {
        std::vector<std::unique_ptr<CCoreThreadInterchangeData>> replies;
        replies.swap(Replies());
        for (const auto& reply : replies)
            Handler()->HandleReply(reply.get());
    }

    // Ends the handler without tearing the engine down and empties the audio
    // core, as a fresh start would leave it: starting and stopping the audio
    // driver takes tens of milliseconds, too long for every fuzz input.
    static void Recycle()
    {
        CAudioSystemHandler::SetPoster(&Drop);
        CAudioSystemHandler::DestroyInstance();
        CAudioSystemHandler::SetPoster(&Execute);
        CAudioSystem* core = Core();
        std::vector<uint16_t> ids;
        for (const auto& entry : core->GetSounds())
            ids.push_back(entry.first);
        for (uint16_t id : ids)
            core->DeleteSound(id, 0);
        ids.clear();
        for (const auto& entry : core->GetMusic())
            ids.push_back(entry.first);
        for (uint16_t id : ids)
            core->DeleteMusic(id, 0);
        // Long enough for every fade to end, which deletes what fades out.
        core->Update(3600000);
        Replies().clear();
    }

private:
    static void Drop(CCoreThreadInterchangeData* command) { delete command; }
    static std::vector<std::unique_ptr<CCoreThreadInterchangeData>>& Replies()
    {
        static std::vector<std::unique_ptr<CCoreThreadInterchangeData>> replies;
        return replies;
    }
    static void Execute(CCoreThreadInterchangeData* command)
    {
        std::unique_ptr<CCoreThreadInterchangeData> owned(command);
        owned->Execute();
    }
    static void Keep(CCoreThreadInterchangeData* reply) { Replies().emplace_back(reply); }
};

} // namespace audiotest
