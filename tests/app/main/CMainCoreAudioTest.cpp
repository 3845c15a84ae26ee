// The main core's part in the audio: it runs the particle-sound commands of
// the graphics core on the audio manager and pushes what the manager cannot
// read itself.
#include "app/main/CMainCore.h"
#include "app/main/MainCoreCommands.h"
#include "audio/CAudioManager.h"
#include "audio/CAudioSystemHandler.h"
#include "foundation/HashName.h"
#include "tests/app/main/MainCoreTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace maincoretest;

namespace
{
// What the audio posts is owned here through unique_ptr, so clearing the list also deletes the
// commands. The list is a static shared by the tests of the file, which is why TearDown empties
// it.
std::vector<std::unique_ptr<CCoreThreadInterchangeData>>& Posted()
{
    static std::vector<std::unique_ptr<CCoreThreadInterchangeData>> posted;
    return posted;
}

void Record(CCoreThreadInterchangeData* command)
{
    Posted().emplace_back(command);
}

class MainCoreAudioTest : public DataFolderFixture
{
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        // Installed before the core is made, so what its audio posts from construction on is
        // recorded too.
        CAudioSystemHandler::SetPoster(&Record);
        m_pCore = CMainCore::GetInstance(true);
    }
    void TearDown() override
    {
        // The core goes first, while Record is still installed; the clear after it then frees
        // whatever its end has posted.
        CMainCore::DestroyInstance();
        CAudioSystemHandler::SetPoster(nullptr);
        Posted().clear();
        DataFolderFixture::TearDown();
    }
    // Handling leaves the command itself with the caller, so it is deleted here, after the core
    // has finished with it.
    void Run(CCoreThreadInterchangeData* command)
    {
        EXPECT_TRUE(m_pCore->HandleMainCoreCommand(command));
        delete command;
    }

    CMainCore* m_pCore = nullptr;
};

TEST_F(MainCoreAudioTest, ParticleSoundCommandsReachTheAudioManager)
{
    CAudioManager* audio = m_pCore->GetAudioManager();
    ASSERT_NE(audio, nullptr);
    const C2String name(u"Sounds\\General\\Button_Click.wav");
    Run(new CCTID_MC_LoadParticleSound(name));
    const uint32_t hash = HashName(name.GetBuffer());
    ASSERT_TRUE(audio->GetSound3DTable().Contains(hash));
    EXPECT_NE(audio->GetSound3DTable().Get(hash), 0u);

    // The hash travels in a signed field.
    Run(new CCTID_MC_PlayParticleSound(4, 9, static_cast<int32_t>(hash), true, D3DXVECTOR3(1, 2, 3), -1, -1, 0.5f));
    const uint32_t handle = audio->GetParticleSoundHandle(4, 9);
    ASSERT_NE(handle, 0u);
    // Drops what loading and playing posted, so that the types below come from the next three
    // commands alone.
    Posted().clear();
    Run(new CCTID_MC_SetParticleSoundPosition(4, 9, D3DXVECTOR3(4, 5, 6)));
    Run(new CCTID_MC_SetParticleSoundVolume(4, 9, 0.25f, 100));
    // The stop carries 0 where the play carried 4, and still ends the sound started as (4, 9).
    Run(new CCTID_MC_StopParticleSound(0, 9, 0));
    std::vector<int32_t> types;
    for (const auto& command : Posted())
        types.push_back(command->GetType());
    // One post for each command, in the order run: position 157, volume 156, stop 155.
    EXPECT_EQ(types, (std::vector<int32_t>{157, 156, 155}));
    EXPECT_FALSE(audio->IsSoundPlaying(handle));
}

TEST_F(MainCoreAudioTest, TheSoundTablesComeFromTheDataFolder)
{
    m_pCore->Initialize(nullptr, 64, 32);
    CAudioManager* audio = m_pCore->GetAudioManager();
    EXPECT_EQ(audio->GetPreloadedSounds().GetCount(), 45);
    for (int32_t type = FEEDBACK_COMPANION_CANT_USE; type <= FEEDBACK_HERO_INVENTORY_FULL; ++type)
        EXPECT_FALSE(audio->GetFeedbackSounds().Get(type).aSoundIds.IsEmpty()) << type;
}
} // namespace
