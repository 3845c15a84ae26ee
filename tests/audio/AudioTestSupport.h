#pragma once
// What the audio tests share: a recorder standing in for the game core, which
// keeps every reply the audio core posts, and a fixture with a running engine
// on the dummy driver.
#include "audio/AudioReplies.h"
#include "audio/CAudioSystem.h"
#include "audio/CAudioSystemThread.h"
#include "app/core/GameCorePost.h"
#include "tests/audio/AudioTestFiles.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace audiotest
{

class CReplyRecorder
{
public:
    static CReplyRecorder& Get()
    {
        static CReplyRecorder recorder;
        return recorder;
    }
    static void Post(CCoreThreadInterchangeData* command)
    {
        CReplyRecorder& self = Get();
        std::lock_guard<std::mutex> guard(self.m_lock);
        self.m_replies.emplace_back(command);
    }
    std::vector<std::unique_ptr<CCoreThreadInterchangeData>> Take()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return std::move(m_replies);
    }

private:
    std::mutex m_lock;
    std::vector<std::unique_ptr<CCoreThreadInterchangeData>> m_replies;
};

using InstancePairs = std::set<std::pair<uint16_t, uint16_t>>;

inline InstancePairs EndedInstancesOf(const CCTID_AS_Ret_Sync& sync)
{
    InstancePairs pairs;
    for (const auto& sound : sync.GetEndedInstances())
        for (const auto& instance : sound.second)
            pairs.insert({sound.first, instance.first});
    return pairs;
}

inline std::set<uint16_t> EndedMusicOf(const CCTID_AS_Ret_Sync& sync)
{
    std::set<uint16_t> ids;
    for (const auto& music : sync.GetEndedMusic())
        ids.insert(music.first);
    return ids;
}

// The engine up on the dummy driver, the replies recorded, sound files in a fresh folder.
class CAudioSystemFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGameCorePoster(&CReplyRecorder::Post);
        ASSERT_TRUE(System()->Init());
        CReplyRecorder::Get().Take();
    }
    void TearDown() override
    {
        CAudioSystem::DestroyInstance();
        CReplyRecorder::Get().Take();
        SetGameCorePoster(nullptr);
    }

    static CAudioSystem* System() { return CAudioSystem::GetInstance(); }

    // A file in the folder; the name to load it by.
    C2String Put(const char* name, const std::vector<uint8_t>& bytes)
    {
        m_folder.WriteFile(name, AsString(bytes));
        return PathOf(name);
    }
    C2String PathOf(const char* name) const
    {
        C2String path(m_folder.Root().string().c_str());
        path += u"/";
        path += name;
        return path;
    }

    // A mono 48 kHz sound of the given length.
    C2String PutSound(const char* name, uint32_t frames = 4800)
    {
        SWaveSpec spec;
        spec.data = CountingSamples(frames, 1);
        return Put(name, MakeWave(spec));
    }

    // Runs one update and returns the end report it posted.
    std::unique_ptr<CCTID_AS_Ret_Sync> UpdateAndTakeSync(uint32_t ms = 0)
    {
        System()->Update(ms);
        std::unique_ptr<CCTID_AS_Ret_Sync> sync;
        for (auto& reply : CReplyRecorder::Get().Take())
            if (reply->GetType() == CoreCommandType::kAudioSync)
                sync.reset(static_cast<CCTID_AS_Ret_Sync*>(reply.release()));
        return sync;
    }

    TempFolder m_folder;
};

} // namespace audiotest
