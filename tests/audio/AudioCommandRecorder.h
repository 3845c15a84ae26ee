/*
 * Turns posted audio commands into strings that a test can compare whole. Commands collect in one
 * static list, which Take describes and empties, so each call shows only what came since the one
 * before. The fixture points the handler's poster at that list and swaps in its own clock and base
 * directory for the length of a test. Reply works in the other direction and hands an answer
 * straight to the handler.
 */
#pragma once
// The game side's audio tests read the exact command stream: the handler
// posts to this recorder, and each command is written out as its type and
// payload ("156 2 1 0 3000": sound 2, instance 1, volume 0, over 3000 ms).
// The fixture steps the clock from 100,000 ms and gives the manager a
// temporary base directory with tiny sound files.
#include "app/core/S2CameraParams.h"
#include "audio/AudioCommands.h"
#include "audio/AudioReplies.h"
#include "audio/CAudioManager.h"
#include "audio/CAudioSystemHandler.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2RandomGenerator.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "tests/audio/AudioTestFiles.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace audiotest
{

inline std::string Number(float value)
{
    // %g keeps six significant digits and drops trailing zeros: 1.0f becomes "1", 0.25f "0.25" and
    // 1234567.0f "1.23457e+06". Expected strings must use that form, and floats that differ only
    // beyond the sixth digit look equal.
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

// Keeps the low byte of each character, so ASCII names come out unchanged and others are mangled.
inline std::string Narrow(const C2String& text)
{
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out.push_back(static_cast<char>(text.GetAt(i)));
    return out;
}

// The command as "type payload...", floats in %g, names as they were sent.
inline std::string Describe(const CCoreThreadInterchangeData& command)
{
    std::string out = std::to_string(command.GetType());
    auto add = [&out](const std::string& part) { out += " " + part; };
    auto addInt = [&add](int64_t value) { add(std::to_string(value)); };
    // The first cast that matches decides the payload, so a class derived from another one listed
    // here would have to be tested before its base. A command without a branch yields its type
    // number alone, so a new command with fields needs a branch or its payload stays invisible to
    // the tests.
    if (auto* c = dynamic_cast<const CCTID_AS_SetCategoryVolume*>(&command))
        addInt(c->GetCategory()), add(Number(c->GetVolume())), addInt(c->GetFadeTime());
    else if (auto* c = dynamic_cast<const CCTID_AS_SetMasterVolume*>(&command))
        add(Number(c->GetVolume()));
    else if (auto* c = dynamic_cast<const CCTID_AS_StopAllInstanceOfSound*>(&command))
        addInt(c->GetSoundId());
    else if (auto* c = dynamic_cast<const CCTID_AS_SetSoundCategory*>(&command))
        addInt(c->GetSoundId()), addInt(c->GetCategory());
    else if (auto* c = dynamic_cast<const CCTID_AS_CreateSound*>(&command))
        add(audiotest::Narrow(c->GetFileName())), addInt(c->GetCategory()), addInt(c->GetSoundId());
    else if (auto* c = dynamic_cast<const CCTID_AS_DeleteSound*>(&command))
        addInt(c->GetSoundId()), addInt(c->GetFadeTime());
    else if (auto* c = dynamic_cast<const CCTID_AS_SetSoundVolume*>(&command))
        addInt(c->GetSoundId()), add(Number(c->GetVolume())), addInt(c->GetFadeTime());
    else if (auto* c = dynamic_cast<const CCTID_AS_AddNewSoundInstance*>(&command))
        addInt(c->GetSoundId()), addInt(c->GetInstanceId());
    else if (auto* c = dynamic_cast<const CCTID_AS_RemoveSoundInstance*>(&command))
        addInt(c->GetSoundId()), addInt(c->GetInstanceId()), addInt(c->GetFadeTime());
    else if (auto* c = dynamic_cast<const CCTID_AS_PlaySoundInstance*>(&command))
        addInt(c->GetSoundId()), addInt(c->GetInstanceId()), addInt(c->GetLoop()), add(Number(c->GetStartValue()));
    else if (auto* c = dynamic_cast<const CCTID_AS_StopSoundInstance*>(&command))
        addInt(c->GetSoundId()), addInt(c->GetInstanceId());
    else if (auto* c = dynamic_cast<const CCTID_AS_SetSoundInstanceVolume*>(&command))
        addInt(c->GetSoundId()), addInt(c->GetInstanceId()), add(Number(c->GetVolume())), addInt(c->GetFadeTime());
    else if (auto* c = dynamic_cast<const CCTID_AS_SetSoundInstancePosition*>(&command))
        addInt(c->GetSoundId()), addInt(c->GetInstanceId()), add(Number(c->GetPosition().x)),
            add(Number(c->GetPosition().y)), add(Number(c->GetPosition().z));
    else if (auto* c = dynamic_cast<const CCTID_AS_SetSoundInstance3DParams*>(&command))
        addInt(c->GetSoundId()), addInt(c->GetInstanceId()), addInt(c->GetIs3D()),
            add(Number(c->GetMaximumDistance())), add(Number(c->GetMinimumDistance())),
            add(Number(c->GetFourthValue()));
    else if (auto* c = dynamic_cast<const CCTID_AS_ResetSoundFading*>(&command))
        addInt(c->GetSoundId()), addInt(c->GetInstanceId());
    else if (auto* c = dynamic_cast<const CCTID_AS_CreateMusic*>(&command))
        add(audiotest::Narrow(c->GetFileName())), addInt(c->GetCategory()), addInt(c->GetMusicId()), addInt(c->GetStreamed());
    else if (auto* c = dynamic_cast<const CCTID_AS_DeleteMusic*>(&command))
        addInt(c->GetMusicId()), addInt(c->GetFadeTime());
    else if (auto* c = dynamic_cast<const CCTID_AS_SetMusicVolume*>(&command))
        addInt(c->GetMusicId()), add(Number(c->GetVolume())), addInt(c->GetFadeTime());
    else if (auto* c = dynamic_cast<const CCTID_AS_PlayMusic*>(&command))
        addInt(c->GetMusicId()), addInt(c->GetLoop());
    else if (auto* c = dynamic_cast<const CCTID_AS_StopMusic*>(&command))
        addInt(c->GetMusicId());
    return out;
}

class CCommandRecorder
{
public:
    // Post is handed over as a plain function address with no object behind it, so the list has to
    // be static. Being local to an inline member function, it is the same list in each test source
    // that includes this header.
    static std::vector<std::unique_ptr<CCoreThreadInterchangeData>>& Commands()
    {
        static std::vector<std::unique_ptr<CCoreThreadInterchangeData>> commands;
        return commands;
    }
    // Takes ownership: the command lives until Take clears the list, which is why Take describes
    // it first.
    static void Post(CCoreThreadInterchangeData* command) { Commands().emplace_back(command); }
    // What was posted since the last call, described.
    static std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        for (const auto& command : Commands())
            out.push_back(Describe(*command));
        Commands().clear();
        return out;
    }
};

inline std::unique_ptr<CCTID_AS_Ret_Sync> SyncEnding(std::initializer_list<std::pair<uint16_t, uint16_t>> instances,
                                                     std::initializer_list<uint16_t> music = {})
{
    auto sync = std::make_unique<CCTID_AS_Ret_Sync>();
    for (const auto& pair : instances)
        sync->AddEndedInstance(pair.first, pair.second);
    for (uint16_t id : music)
        sync->AddEndedMusic(id);
    return sync;
}

// A handle packs the sound id into the upper 16 bits and the instance id into the lower 16:
// 0x00020001 is sound 2, instance 1.
inline uint16_t SoundOf(uint32_t handle)
{
    return static_cast<uint16_t>(handle >> 16);
}
inline uint16_t InstanceOf(uint32_t handle)
{
    return static_cast<uint16_t>(handle & 0xFFFF);
}

// The handler posting to the recorder, a stepped clock at 100,000 ms and a
// fresh base directory. The manager is made by the tests that need one.
class CAudioGameSideFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C2ConstArray::RegisterDebugSwitches();
        platform::SetClockSource(&m_clock);
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_folder.GamePath(u"");
        CAudioSystemHandler::SetPoster(&CCommandRecorder::Post);
        CCommandRecorder::Take();
        CAudioManager::ResetLastFullUpdate();
    }
    void TearDown() override
    {
        // The manager goes before the handler, and both go while the poster is still set, so
        // commands posted during their destruction reach the recorder. The Take below deletes
        // those, and only then is the poster removed.
        m_manager.reset();
        CAudioSystemHandler::DestroyInstance();
        CCommandRecorder::Take();
        CAudioSystemHandler::SetPoster(nullptr);
        GetBaseDirectory() = m_savedBase;
        platform::ClearPathCache();
        // m_clock is a member of the fixture, so the global clock source must let go of it before
        // the fixture is destroyed.
        platform::SetClockSource(nullptr);
    }

    CAudioSystemHandler* Handler() { return CAudioSystemHandler::GetInstance(); }

    // A manager with the levels left as constructed and the commands of its start taken.
    CAudioManager& Manager()
    {
        // Made on the first call only. The Take in this branch discards everything posted so far,
        // not just the manager's start commands, so a test that cares about earlier commands has
        // to take them before it first calls Manager.
        if (!m_manager)
        {
            m_manager = std::make_unique<CAudioManager>();
            m_manager->SetRandomGenerator(&m_random);
            CCommandRecorder::Take();
        }
        return *m_manager;
    }

    // A tiny 16-bit mono sound at the game path (backslashes) below the base directory.
    void PutSound(const std::string& gamePath)
    {
        std::string real = gamePath;
        for (char& c : real)
            if (c == '\\')
                c = '/';
        SWaveSpec spec;
        spec.nRate = 22050;
        spec.data = std::vector<uint8_t>(64, 0);
        const std::vector<uint8_t> bytes = MakeWave(spec);
        m_folder.WriteFile(real, std::string(bytes.begin(), bytes.end()));
        // Empties the cache so that a lookup made before the file was written cannot hide it.
        platform::ClearPathCache();
    }

    C2String Base() const { return GetBaseDirectory(); }
    std::string BaseNarrow() const { return audiotest::Narrow(GetBaseDirectory()); }

    void AdvanceTo(uint32_t ms)
    {
        // ms is a point in time, not a step: from the start at 100,000, AdvanceTo(100500) moves
        // the clock by 500. The subtraction is done in 64 bits, so an earlier time gives a
        // negative step rather than a huge one.
        m_clock.AdvanceMilliseconds(static_cast<int64_t>(ms) - platform::TimeGetTime());
    }
    void Reply(const CCoreThreadInterchangeData& reply) { Handler()->HandleReply(&reply); }

    platform::SteppedClock m_clock{100000000};
    TempFolder m_folder;
    C2String m_savedBase;
    // The source returns 0 on each call, so it brings no variation between runs.
    C2RandomGenerator m_random{[]() -> int64_t { return 0; }};
    std::unique_ptr<CAudioManager> m_manager;
};

} // namespace audiotest
