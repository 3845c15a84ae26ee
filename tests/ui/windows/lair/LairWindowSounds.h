#pragma once
// The click (1) and open/close (4) sounds of the lair windows registered from
// files of a base folder of the test's own; the main core's audio manager
// posts to the command recorder, and the plays are read back as the
// preloaded ids. Made after the main core exists, gone before it goes.
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "audio/CAudioSystemHandler.h"
#include "foundation/BaseDirectory.h"
#include "platform/FileSystem.h"
#include "tests/audio/AudioCommandRecorder.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class CLairWindowSounds
{
public:
    CLairWindowSounds()
    {
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_folder.GamePath(u"");
        audiotest::SWaveSpec format;
        format.nRate = 22050;
        format.data = std::vector<uint8_t>(64, 0);
        const std::vector<uint8_t> wave = audiotest::MakeWave(format);
        m_folder.MakeFolder("Sounds");
        m_folder.WriteFile("Sounds/Click.wav", std::string(wave.begin(), wave.end()));
        m_folder.WriteFile("Sounds/Open.wav", std::string(wave.begin(), wave.end()));
        platform::ClearPathCache();
        CAudioSystemHandler::SetPoster(&audiotest::CCommandRecorder::Post);
        CAudioManager* audio = CMainCore::FindInstance()->GetAudioManager();
        EXPECT_NE(audio, nullptr);
        if (audio == nullptr)
            return;
        m_ids[0] = Register(audio, u"Sounds\\Click.wav", "Click.wav", 1);
        m_ids[1] = Register(audio, u"Sounds\\Open.wav", "Open.wav", 4);
    }
    ~CLairWindowSounds()
    {
        audiotest::CCommandRecorder::Take();
        CAudioSystemHandler::SetPoster(nullptr);
        GetBaseDirectory() = m_savedBase;
        platform::ClearPathCache();
    }
    CLairWindowSounds(const CLairWindowSounds&) = delete;
    CLairWindowSounds& operator=(const CLairWindowSounds&) = delete;

    // The preloaded ids played since the last call, in order.
    std::vector<int32_t> TakePlays()
    {
        std::vector<int32_t> plays;
        for (const std::string& line : audiotest::CCommandRecorder::Take())
        {
            for (int32_t i = 0; i < 2; ++i)
            {
                if (!m_ids[i].empty() && line.rfind("154 " + m_ids[i] + " ", 0) == 0)
                    plays.push_back(i == 0 ? 1 : 4);
            }
        }
        return plays;
    }

private:
    // The manager's own id of the registered sound, read from its creation command.
    static std::string Register(CAudioManager* audio, const char16_t* path, const std::string& file, uint32_t id)
    {
        EXPECT_TRUE(audio->RegisterPreloadedSound(C2String(path), id, true));
        std::string soundId;
        for (const std::string& line : audiotest::CCommandRecorder::Take())
        {
            if (line.find(file) != std::string::npos)
                soundId = line.substr(line.rfind(' ') + 1);
        }
        return soundId;
    }

    TempFolder m_folder;
    C2String m_savedBase;
    std::string m_ids[2];
};
