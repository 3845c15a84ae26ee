// The particle sounds: the resource's ids and load commands, the play, stop,
// position and volume commands of the sound emitter, the shared refresh
// clock and the choice of a file.
#include "EmitterKindFixture.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "render/device/MainCoreReplies.h"
#include "render/effects/CPSSound.h"

#include <cmath>

namespace
{

// The tests drive the emitter and then read the commands it posted to the main core, picked out by
// type. Posted commands pile up, so the list is cleared just before the step under test. A command
// names a sound by two ids, the first for the instance and the second for the particle.
class SoundEmitterTest : public EmitterKindTest
{
protected:
    uint32_t AddSound(std::initializer_list<const char16_t*> names)
    {
        uint32_t id = 0;
        auto& data = AddNode<CPSSoundData>(PSNODE_SOUND, id);
        for (const char16_t* name : names)
            data.m_FileNames.Add(C2String(name));
        return id;
    }
    // With the default rate no periodic refresh adds position or volume commands to those a test
    // counts.
    CEmitterSound* Sound(uint32_t soundId, int32_t rate = PS_SOUND_UPDATE_NEVER)
    {
        uint32_t id = 0;
        auto& data = AddNode<CEmitterSoundData>(PSNODE_EMITTER_SOUND, id);
        data.m_nSoundId = soundId;
        data.m_nUpdateRate = rate;
        data.m_nGeneratorId = generatorId;
        data.m_fMinLifetime = data.m_fMaxLifetime = 1000.0f;
        data.m_nMaxParticles = 10;
        data.m_nParticlesPerStep = 1;
        return Make<CEmitterSound>(id);
    }
    // Bypasses the emitter's births. A particle that is not fresh counts as already started, so it
    // gets no play command.
    static SSoundParticle* Particle(CEmitterSound& emitter, uint16_t soundId, bool fresh = false)
    {
        auto* p = emitter.GetParticles().Add(new SSoundParticle());
        p->nSoundId = soundId;
        p->fLifetime = 1000.0f;
        p->bNew = fresh;
        return p;
    }
    static SPSInstance Instance(uint16_t id, float scale = 1.0f)
    {
        SPSInstance instance;
        instance.nId = id;
        D3DXMatrixScaling(&instance.mWorld, scale, scale, scale);
        return instance;
    }
};

} // namespace

TEST_F(SoundEmitterTest, ResourceHashesTheFullPathAndRefusesNamesLeavingTheFolder)
{
    AddSound({u"a.wav", u"..\\b.wav"});
    // Building the system is what creates the sound resources from the nodes.
    System();
    ASSERT_EQ(effect->GetSounds().GetCount(), 1);
    const CPSSound* sound = effect->GetSounds().begin()->second;
    ASSERT_NE(sound, nullptr);
    C2String path = GetBaseDirectory();
    path.Append(u"Sounds\\Effects\\a.wav");
    // The refused name keeps its slot with id 0 and posts no load, so the files after it would
    // keep their indices.
    ASSERT_EQ(sound->GetSoundIds().GetCount(), 2);
    // The hash covers the base directory too, the same path that the load command carries.
    EXPECT_EQ(sound->GetSoundIds()[0], HashName(path.GetBuffer()));
    EXPECT_EQ(sound->GetSoundIds()[1], 0u);
    const auto loads = PostedOf<CCTID_MC_LoadParticleSound>(MainCommandType::kLoadParticleSound);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_TRUE(loads[0]->GetPath() == path);
}

TEST_F(SoundEmitterTest, NewParticlesStartAtEveryInstanceInTheirBirthFrame)
{
    CEmitterSound* emitter = Sound(AddSound({u"a.wav"}));
    emitter->m_bKeepAlive = true;
    emitter->Start();
    // The particle has to come from a real birth here, since the play command depends on its being
    // new.
    Step(*emitter, 10.0f);
    ASSERT_EQ(emitter->GetParticles().GetCount(), 1u);
    SSoundParticle& p = *emitter->GetParticles()[0];
    p.fVolume = 0.5f;
    CEmitterBase::InstanceMap instances;
    SPSInstance three = Instance(3, 2.0f), seven = Instance(7, 2.0f);
    // Faded at one instance only: had the fade been applied, its volume would be 0.5 * 0.25 =
    // 0.125.
    three.fFadeFactor = 0.25f;
    // Set in the order 7, 3, while the commands are expected as 3, 7: the map is walked by id, not
    // by insertion.
    instances.Set(7, seven);
    instances.Set(3, three);
    Posted().clear();
    emitter->EndPrepare(instances);
    const auto plays = PostedOf<CCTID_MC_PlayParticleSound>(MainCommandType::kPlayParticleSound);
    ASSERT_EQ(plays.size(), 2u);
    const uint16_t order[2] = {3, 7};
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(plays[i]->m_nFirstId, order[i]);
        EXPECT_EQ(plays[i]->m_nSecondId, p.nSoundId);
        EXPECT_TRUE(plays[i]->m_bLooping);
        // The distances grow with the instance, so 6 and 20 at scale 2 are 3 and 10 on the
        // particle.
        EXPECT_FLOAT_EQ(plays[i]->m_afDistances[0], 6.0f);
        EXPECT_FLOAT_EQ(plays[i]->m_afDistances[1], 20.0f);
        EXPECT_FLOAT_EQ(plays[i]->m_fVolume, 0.5f); // not faded
    }
    // EndPrepare clears the mark only after all instances were served. Cleared sooner, the second
    // instance would stay silent; left set, the sound would start again next frame.
    EXPECT_FALSE(p.bNew);
}

TEST_F(SoundEmitterTest, OneRefreshClockForAllEmittersAndRealTimeFades)
{
    const uint32_t resource = AddSound({u"a.wav"});
    CEmitterSound* first = Sound(resource, PS_SOUND_UPDATE_1SEC);
    CEmitterSound* second = Sound(resource, PS_SOUND_UPDATE_1SEC);
    Particle(*first, 1);
    Particle(*second, 2);
    SPSInstance instance = Instance(1);
    first->m_fFrameTime = second->m_fFrameTime = 100.0f;
    int32_t refreshes = 0;
    for (int32_t frame = 0; frame < 10; ++frame)
    {
        Posted().clear();
        first->PrepareRender(instance);
        second->PrepareRender(instance);
        // Volume commands stand for refreshes. Two emitters over ten frames could post up to
        // twenty, so a total of one also shows that only one of them posts when the clock runs
        // out.
        refreshes += static_cast<int32_t>(PostedOf<CCTID_MC_SetParticleSoundVolume>(
                                              MainCommandType::kSetParticleSoundVolume)
                                              .size());
    }
    // Two emitters move the one clock 200 ms a frame: it passes 1000 ms in the
    // sixth frame, which one emitter alone would not reach within ten.
    EXPECT_EQ(refreshes, 1);
    CEmitterSound* realTime = Sound(resource, PS_SOUND_UPDATE_REALTIME);
    Particle(*realTime, 3);
    realTime->m_fFrameTime = 16.7f;
    Posted().clear();
    realTime->PrepareRender(instance);
    const auto volumes = PostedOf<CCTID_MC_SetParticleSoundVolume>(MainCommandType::kSetParticleSoundVolume);
    ASSERT_EQ(volumes.size(), 1u);
    // The fade time is the frame time cut to whole milliseconds: 16.7 becomes 16, where rounding
    // would give 17.
    EXPECT_EQ(volumes[0]->m_nFadeTime, 16);
    // The clock belongs to the class, not to an emitter, and stands at zero after the real-time
    // emitter's pass.
    EXPECT_EQ(CEmitterSound::GetRefreshClock(), 0.0f);
}

TEST_F(SoundEmitterTest, ChoiceOfOnePicksTheFirstFileAndNoResourcePlaysNoId)
{
    CEmitterSound* emitter = Sound(AddSound({u"a.wav", u"b.wav"}));
    CEmitterSound* orphan = Sound(generatorId); // a node of another kind
    SSoundParticle* p = Particle(*emitter, 1);
    // Over two files 0.75 falls in the second half and picks index 1. A choice of exactly 1 would
    // land on index 2, past the end, and falls back to the first file.
    p->fSoundChoice = 1.0f;
    EXPECT_EQ(emitter->ChooseSound(*p), effect->GetSounds().begin()->second->GetSoundIds()[0]);
    p->fSoundChoice = 0.75f;
    EXPECT_EQ(emitter->ChooseSound(*p), effect->GetSounds().begin()->second->GetSoundIds()[1]);
    EXPECT_EQ(orphan->ChooseSound(*p), CEmitterSound::kNoSound);
    // The ids are looked up in the resource at each choice, so emptying it takes effect on an
    // emitter that already exists.
    effect->GetSounds().begin()->second->ClearSoundIds();
    EXPECT_EQ(emitter->ChooseSound(*p), CEmitterSound::kNoSound);
}

TEST_F(SoundEmitterTest, SoundsStopAtDeathAtARemovedInstanceAndWithTheEmitter)
{
    CEmitterSound* emitter = Sound(AddSound({u"a.wav"}));
    SSoundParticle* dying = Particle(*emitter, 11);
    // 995 ms plus the 10 ms step passes the 1000 ms lifetime, so this particle dies in the step
    // and the other one lives on.
    dying->fAge = 995.0f;
    Particle(*emitter, 12);
    Posted().clear();
    Step(*emitter, 10.0f);
    auto stops = PostedOf<CCTID_MC_StopParticleSound>(MainCommandType::kStopParticleSound);
    ASSERT_EQ(stops.size(), 1u);
    // A death stops the sound with 0 as the first id rather than an instance's id.
    EXPECT_EQ(stops[0]->m_nFirstId, 0);
    EXPECT_EQ(stops[0]->m_nSecondId, 11);
    Particle(*emitter, 13);
    Posted().clear();
    SPSInstance five = Instance(5);
    emitter->OnInstanceRemoved(five);
    stops = PostedOf<CCTID_MC_StopParticleSound>(MainCommandType::kStopParticleSound);
    // Particles 12 and 13 are left, and each is stopped at the removed instance only. They stay in
    // the emitter, which is why its end posts two more stops.
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0]->m_nFirstId, 5);
    Posted().clear();
    system.reset(); // deletes the emitter with its two particles
    stops = PostedOf<CCTID_MC_StopParticleSound>(MainCommandType::kStopParticleSound);
    ASSERT_EQ(stops.size(), 2u);
    for (const auto* stop : stops)
        EXPECT_EQ(stop->m_nFirstId, 0);
}
