/*
 * Checks the game side of audio: the handler hands out ids, tracks which instances are alive or
 * fading, and turns calls into commands for the audio core. Most tests run it alone, reading the
 * commands as text lines from CCommandRecorder and feeding replies back by hand. The tests that
 * use CAudioLoop connect it to a real core and compare both sides. Much of the work concerns
 * 16-bit ids that wrap: an id may be handed out again only when the core no longer holds it under
 * a handle the game can use. Take empties the recorder, so the order of Take calls decides what a
 * test compares.
 */
#include "tests/audio/AudioCommandRecorder.h"
#include "tests/audio/AudioIdRules.h"

#include <functional>

using namespace audiotest;

namespace
{
using Lines = std::vector<std::string>;

class CAudioSystemHandlerTest : public CAudioGameSideFixture
{
};

TEST_F(CAudioSystemHandlerTest, OneNameInAnyLetterCaseIsOneSound)
{
    PutSound("Sounds\\General\\Click.wav");
    EXPECT_EQ(Handler()->CreateSound(C2String(u"Sounds\\General\\Click.wav"), 1), 1);
    // The second spelling finds the sound already known and returns its id without sending another
    // command.
    EXPECT_EQ(Handler()->CreateSound(C2String(u"sounds\\general\\CLICK.WAV"), 1), 1);
    // A create line holds the command number, the path, the category and the id. The path keeps
    // the spelling of the first call.
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"148 " + BaseNarrow() + "Sounds\\General\\Click.wav 1 1"}));
}

TEST_F(CAudioSystemHandlerTest, MissingOrOutsideNamesGiveNoSound)
{
    PutSound("x.wav");
    // A missing file, a step to the parent directory, a drive letter, a leading slash and an empty
    // name are all refused with id 0.
    for (const char16_t* name : {u"Sounds\\Missing.wav", u"..\\x.wav", u"C:\\x.wav", u"/x.wav", u""})
        EXPECT_EQ(Handler()->CreateSound(C2String(name), 1), 0) << Narrow(C2String(name));
    // A name our callers build on the base directory is checked after it.
    EXPECT_EQ(Handler()->CreateSound(Base() + u"..\\x.wav", 1), 0);
    EXPECT_EQ(Handler()->CreateMusic(C2String(u"..\\m.ogg"), 0, true), 0);
    EXPECT_TRUE(CCommandRecorder::Take().empty());
    // The full path of a file inside the base directory is accepted. Getting id 1 also shows that
    // the refused names used up no ids.
    EXPECT_EQ(Handler()->CreateSound(Base() + u"x.wav", 1), 1);
    // The name is matched without regard to case as well, so this is the sound created just above.
    EXPECT_EQ(Handler()->CreateSound(C2String(u"\\X.wav"), 1), 1) << "a leading backslash is the base directory";
}

TEST_F(CAudioSystemHandlerTest, SoundsAndMusicShareOneCounterAndDeletedIdsAreNotReused)
{
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        PutSound(name);
    EXPECT_EQ(Handler()->CreateSound(C2String(u"a.wav"), 1), 1);
    EXPECT_EQ(Handler()->CreateSound(C2String(u"b.wav"), 1), 2);
    EXPECT_EQ(Handler()->CreateSound(C2String(u"c.wav"), 1), 3);
    // The test writes no m.ogg, yet the music gets an id. It takes the number after the last
    // sound, because both kinds count on one counter.
    EXPECT_EQ(Handler()->CreateMusic(C2String(u"m.ogg"), 0, true), 4);
    CCommandRecorder::Take();
    Handler()->DeleteSound(1, 0);
    // Deleting forgot the name, so a.wav is loaded anew. The counter goes on from 4 to 5 although
    // id 1 is free; freed ids come up again only after a wrap.
    EXPECT_EQ(Handler()->CreateSound(C2String(u"a.wav"), 1), 5);
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"149 1 0", "148 " + BaseNarrow() + "a.wav 1 5"}));
}

TEST_F(CAudioSystemHandlerTest, InstancesLiveFromTheirPlayUntilAReportListsThem)
{
    // Sound 2 was not created here. The handler adds an instance to it all the same and leaves it
    // to the core to report an unknown sound.
    const uint16_t instance = Handler()->AddNewSoundInstance(2);
    EXPECT_FALSE(Handler()->IsSoundInstanceAlive(2, instance));
    Handler()->PlaySoundInstance(2, instance, false, 0.0f);
    EXPECT_TRUE(Handler()->IsSoundInstanceAlive(2, instance));
    // A sync that lists the pair is what ends the instance on the game side; no time has to pass
    // and no command is sent.
    Reply(*SyncEnding({{2, instance}}));
    EXPECT_FALSE(Handler()->IsSoundInstanceAlive(2, instance));
    // The last two numbers of the play line are the false and the 0.0f passed above.
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"151 2 1", "154 2 1 0 0"}));
    // Sound id 0 stands for no sound, so there is no instance and no command.
    EXPECT_EQ(Handler()->AddNewSoundInstance(0), 0);
    EXPECT_TRUE(CCommandRecorder::Take().empty());
}

TEST_F(CAudioSystemHandlerTest, AFadingRemovalCanBeTakenBack)
{
    const uint16_t instance = Handler()->AddNewSoundInstance(2);
    Handler()->PlaySoundInstance(2, instance, true, 0.0f);
    CCommandRecorder::Take();
    Handler()->RemoveSoundInstance(2, instance, 300);
    // A removal with a fade ends the instance for the game at once, while the fade is remembered
    // apart from that.
    EXPECT_TRUE(Handler()->IsSoundInstanceFadingOut(2, instance));
    EXPECT_FALSE(Handler()->IsSoundInstanceAlive(2, instance));
    Handler()->ResetSoundFading(2, instance);
    EXPECT_TRUE(Handler()->IsSoundInstanceAlive(2, instance));
    // Taking it back makes the instance alive but leaves the fading-out record in place, so both
    // queries are true now.
    EXPECT_TRUE(Handler()->IsSoundInstanceFadingOut(2, instance));
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"152 2 1 300", "160 2 1"}));
}

TEST_F(CAudioSystemHandlerTest, RepliesChangeOnlyWhatTheyName)
{
    const uint16_t instance = Handler()->AddNewSoundInstance(2);
    Handler()->PlaySoundInstance(2, instance, true, 0.0f);
    // Instance 1 of sound 7 shares the instance number and instance 99 of sound 2 shares the
    // sound. Neither may end instance 1 of sound 2, so both parts of the pair must match. Music 44
    // is unknown.
    Reply(*SyncEnding({{7, 1}, {2, 99}}, {44}));
    EXPECT_TRUE(Handler()->IsSoundInstanceAlive(2, instance));

    // The flag follows the latest reply in both directions, so a later success clears an earlier
    // failure.
    Reply(CCTID_AS_Ret_InitializationError(true));
    EXPECT_TRUE(Handler()->HasInitializationError());
    Reply(CCTID_AS_Ret_InitializationError(false));
    EXPECT_FALSE(Handler()->HasInitializationError());
}

TEST_F(CAudioSystemHandlerTest, AnEndedInstanceFadesNoMore)
{
    const uint16_t instance = Handler()->AddNewSoundInstance(2);
    Handler()->PlaySoundInstance(2, instance, false, 0.0f);
    CCommandRecorder::Take();
    Handler()->SetSoundInstanceVolume(2, instance, 1.0f, 3000);
    EXPECT_TRUE(Handler()->IsSoundInstanceVolumeFading(2, instance));
    // No update runs in between, so it is the report that drops the 3000 ms fade and not the
    // passing of time.
    Reply(*SyncEnding({{2, instance}}));
    EXPECT_FALSE(Handler()->IsSoundInstanceVolumeFading(2, instance));
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"156 2 1 1 3000"}));
}

TEST_F(CAudioSystemHandlerTest, WrappedCountersSkipZeroAndIdsInUse)
{
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        PutSound(name);
    EXPECT_EQ(Handler()->CreateSound(C2String(u"a.wav"), 1), 1);
    // The counter is put on the last 16-bit value. After 65535 it wraps to 0, which means no
    // sound, then meets 1, held by a.wav, and settles on 2.
    Handler()->SetNextSoundId(65535);
    EXPECT_EQ(Handler()->CreateSound(C2String(u"b.wav"), 1), 65535);
    EXPECT_EQ(Handler()->CreateSound(C2String(u"c.wav"), 1), 2);

    // Playing an instance that was not added through the handler still marks its id as taken. So
    // the counter passes 65535, skips 0 and 1, and gives 2.
    Handler()->PlaySoundInstance(9, 1, true, 0.0f);
    Handler()->SetNextInstanceId(65535);
    EXPECT_EQ(Handler()->AddNewSoundInstance(9), 65535);
    EXPECT_EQ(Handler()->AddNewSoundInstance(9), 2);
}

// Once the counter has wrapped, an id the audio core still holds under music
// or a sound is skipped; one that nothing can address any more is taken again.
TEST_F(CAudioSystemHandlerTest, WrappedSoundCounterSkipsWhatTheAudioCoreHolds)
{
    struct Case
    {
        const char* what;
        std::function<void(CAudioSystemHandler&)> hold; // leaves id 1 in the state to test
        bool stillHeld;
    };
    const Case cases[] = {
        {"a sound", [](CAudioSystemHandler& h) { h.CreateSound(C2String(u"a.wav"), 1); }, true},
        {"music created, never played", [](CAudioSystemHandler& h) { h.CreateMusic(C2String(u"m.ogg"), 0, true); },
         true},
        {"music that played and ended",
         [this](CAudioSystemHandler& h) {
             h.CreateMusic(C2String(u"m.ogg"), 0, true);
             h.PlayMusic(1, false);
             Reply(*SyncEnding({}, {1}));
         },
         true},
        {"music stopped", [](CAudioSystemHandler& h) {
             h.CreateMusic(C2String(u"m.ogg"), 0, true);
             h.PlayMusic(1, true);
             h.StopMusic(1);
         },
         true},
        {"music deleted", [](CAudioSystemHandler& h) {
             h.CreateMusic(C2String(u"m.ogg"), 0, true);
             h.DeleteMusic(1, 0);
         },
         false},
        {"music deleted with a fade (the audio core ends the fade for the new object)",
         [](CAudioSystemHandler& h) {
             h.CreateMusic(C2String(u"m.ogg"), 0, true);
             h.PlayMusic(1, true);
             h.DeleteMusic(1, 2000);
         },
         false},
        {"a sound deleted with a fade", [](CAudioSystemHandler& h) {
             h.CreateSound(C2String(u"a.wav"), 1);
             h.PlaySoundInstance(1, h.AddNewSoundInstance(1), true, 0.0f);
             h.DeleteSound(1, 2000);
         },
         false},
    };
    PutSound("a.wav");
    PutSound("b.wav");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh handler starts counting at 1, so whatever the case creates first gets id 1.
        CAudioSystemHandler::DestroyInstance();
        c.hold(*Handler());
        Handler()->SetNextSoundId(65535);
        // This takes 65535 and makes the counter wrap, so the next create has to decide about id
        // 1.
        EXPECT_EQ(Handler()->CreateMusic(C2String(u"n.ogg"), 0, false), 65535);
        // The probe uses another file than the cases do: a.wav, if still loaded, would return its
        // own id by name and prove nothing about the counter.
        EXPECT_EQ(Handler()->CreateSound(C2String(u"b.wav"), 1), c.stillHeld ? 2 : 1);
        CCommandRecorder::Take();
    }
}

// An instance id stays taken from AddNewSoundInstance until the instance is
// removed: the audio core keeps stopped and ended instances.
TEST_F(CAudioSystemHandlerTest, WrappedInstanceCounterSkipsInstancesNotRemoved)
{
    struct Case
    {
        const char* what;
        std::function<void(CAudioSystemHandler&)> then; // instance 1 of sound 5 is added first
        bool stillHeld;
    };
    const Case cases[] = {
        {"added, never played", [](CAudioSystemHandler&) {}, true},
        {"stopped", [](CAudioSystemHandler& h) { h.StopSoundInstance(5, 1); }, true},
        {"ended (a 2D instance stays on the audio core)", [this](CAudioSystemHandler&) { Reply(*SyncEnding({{5, 1}})); },
         true},
        {"every instance of its sound stopped", [](CAudioSystemHandler& h) { h.StopAllInstancesOfSound(5); }, true},
        {"removed with a fade (it can still be taken back)",
         [](CAudioSystemHandler& h) { h.RemoveSoundInstance(5, 1, 300); }, true},
        {"removed through another sound's handle", [](CAudioSystemHandler& h) { h.RemoveSoundInstance(6, 1, 0); },
         true},
        {"removed", [](CAudioSystemHandler& h) { h.RemoveSoundInstance(5, 1, 0); }, false},
        {"every instance removed", [](CAudioSystemHandler& h) { h.RemoveAllSoundInstances(); }, false},
        {"its sound deleted", [](CAudioSystemHandler& h) { h.DeleteSound(5, 0); }, false},
        {"taken back after a fading removal, then removed (its fading-out record stays until it is stopped)",
         [](CAudioSystemHandler& h) {
             h.RemoveSoundInstance(5, 1, 300);
             h.ResetSoundFading(5, 1);
             h.RemoveSoundInstance(5, 1, 0);
         },
         true},
        {"removed while it fades out, taken back, then stopped (the audio core let it fade on, and keeps it stopped)",
         [](CAudioSystemHandler& h) {
             h.RemoveSoundInstance(5, 1, 300);
             h.RemoveSoundInstance(5, 1, 0);
             h.ResetSoundFading(5, 1);
             h.StopSoundInstance(5, 1);
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CAudioSystemHandler::DestroyInstance();
        // The cases name sound 5 and instance 1 directly, so setup has to yield exactly these
        // numbers.
        ASSERT_EQ(Handler()->AddNewSoundInstance(5), 1);
        Handler()->PlaySoundInstance(5, 1, false, 0.0f);
        c.then(*Handler());
        Handler()->SetNextInstanceId(65535);
        // One counter serves the instances of every sound: sound 6 uses up 65535, and sound 5 then
        // gets 1 or, if that is held, 2.
        EXPECT_EQ(Handler()->AddNewSoundInstance(6), 65535);
        EXPECT_EQ(Handler()->AddNewSoundInstance(5), c.stillHeld ? 2 : 1);
        CCommandRecorder::Take();
    }
}

// The same sequences through the audio core on the dummy driver: after the
// counters wrap, what the game creates exists, and an old handle still
// reaches its own instance only.
TEST_F(CAudioSystemHandlerTest, AfterTheCountersWrapTheAudioCoreTakesEveryNewId)
{
    for (const char* name : {"a.wav", "b.wav", "c.wav", "m.wav", "n.wav"})
        PutSound(name);
    // From here commands reach a real core instead of ending as recorded lines. Deliver and Frame
    // pass the traffic between the two sides.
    CAudioLoop loop;
    CAudioSystemHandler* handler = CAudioLoop::Handler();
    handler->Init();
    CAudioLoop::Deliver();
    ASSERT_FALSE(handler->HasInitializationError());
    std::set<uint16_t> loadableMusic;
    // The helper returns a description of a broken rule, or an empty string. The set is captured
    // by reference, so music added to it later is covered too.
    auto rules = [&] { return CheckAudioIdRules(*handler, *CAudioLoop::Core(), loadableMusic); };

    // The setup leaves one object in each state that matters at the wrap: music not played, music
    // stopped, a sound deleted but still fading, and a live sound with a stopped instance.
    const uint16_t idle = handler->CreateMusic(C2String(u"m.wav"), 0, false);
    const uint16_t ended = handler->CreateMusic(C2String(u"n.wav"), 0, false);
    const uint16_t faded = handler->CreateSound(C2String(u"a.wav"), 1);
    loadableMusic = {idle, ended};
    handler->PlayMusic(ended, true);
    handler->StopMusic(ended);
    handler->PlaySoundInstance(faded, handler->AddNewSoundInstance(faded), true, 0.0f);
    // A fade of a minute cannot run out during the test, so the core still has the old object when
    // its id is wanted again.
    handler->DeleteSound(faded, 60000);
    const uint16_t sound = handler->CreateSound(C2String(u"b.wav"), 1);
    const uint16_t stopped = handler->AddNewSoundInstance(sound);
    handler->PlaySoundInstance(sound, stopped, true, 0.0f);
    handler->StopSoundInstance(sound, stopped);
    CAudioLoop::Frame(1);
    EXPECT_FALSE(handler->IsMusicAlive(ended));
    ASSERT_EQ(rules(), "");

    handler->SetNextSoundId(65535);
    handler->SetNextInstanceId(65535);
    const uint16_t wrapped = handler->CreateSound(C2String(u"c.wav"), 1);
    // With ids 1 to 4 given to idle, ended, faded and sound, the counter goes from 65535 over 0, 1
    // and 2 to 3, which the faded sound has given up.
    const uint16_t again = handler->CreateSound(C2String(u"a.wav"), 1);
    const uint16_t music = handler->CreateMusic(C2String(u"m.wav"), 0, false);
    loadableMusic.insert(music);
    EXPECT_EQ(wrapped, 65535);
    EXPECT_EQ(again, faded) << "the faded sound's id is free: its fade is cut short";
    EXPECT_NE(music, idle);
    EXPECT_NE(music, ended);
    // Creating the new sound under this id ended the old fade; two objects with one id would make
    // replies ambiguous.
    EXPECT_EQ(CAudioLoop::Core()->FindFadingOut(faded), nullptr);
    EXPECT_EQ(rules(), "");

    const uint16_t first = handler->AddNewSoundInstance(sound);
    // The stopped instance still holds its number, so the wrapped counter has to pass over it.
    const uint16_t second = handler->AddNewSoundInstance(sound);
    EXPECT_EQ(first, 65535);
    EXPECT_NE(second, stopped);
    handler->PlaySoundInstance(sound, second, true, 0.0f);
    CAudioLoop::Frame(1);
    EXPECT_EQ(rules(), "");
    // The old handle removes its own instance, not the new one.
    handler->RemoveSoundInstance(sound, stopped, 0);
    // Had the new instance received the old number, this removal would have hit it instead.
    EXPECT_NE(CAudioLoop::Core()->FindSound(sound)->FindInstance(second), nullptr);
    EXPECT_EQ(CAudioLoop::Core()->FindSound(sound)->FindInstance(stopped), nullptr);
    EXPECT_EQ(rules(), "");
}

// An instance removed with a fade and then stopped is over on both sides: a
// removal without a fade frees its id, so a take-back must not bring it back.
TEST_F(CAudioSystemHandlerTest, AStoppedFadeOutIsNotTakenBack)
{
    PutSound("a.wav");
    CAudioLoop loop;
    CAudioSystemHandler* handler = CAudioLoop::Handler();
    handler->Init();
    CAudioLoop::Deliver();
    ASSERT_FALSE(handler->HasInitializationError());
    const uint16_t sound = handler->CreateSound(C2String(u"a.wav"), 1);
    struct SCase
    {
        const char* what;
        // Ids differ from case to case because the counter runs on, so they are passed in rather
        // than fixed.
        void (*stop)(CAudioSystemHandler& h, uint16_t sound, uint16_t instance);
        bool takenBack;
    };
    const SCase cases[] = {
        {"not stopped", [](CAudioSystemHandler&, uint16_t, uint16_t) {}, true},
        {"stopped", [](CAudioSystemHandler& h, uint16_t s, uint16_t i) { h.StopSoundInstance(s, i); }, false},
        {"every instance of its sound stopped",
         [](CAudioSystemHandler& h, uint16_t s, uint16_t) { h.StopAllInstancesOfSound(s); }, false},
    };
    for (const SCase& c : cases)
    {
        const uint16_t instance = handler->AddNewSoundInstance(sound);
        handler->PlaySoundInstance(sound, instance, true, 0.0f);
        // The long fade keeps the instance in its fading state until the case itself decides what
        // happens.
        handler->RemoveSoundInstance(sound, instance, 60000);
        c.stop(*handler, sound, instance);
        // Only the stopped cases are removed for good. In the first case the fade must still be
        // running when the take-back comes.
        if (!c.takenBack)
            handler->RemoveSoundInstance(sound, instance, 0);
        handler->ResetSoundFading(sound, instance);
        const CAudioSound* object = CAudioLoop::Core()->FindSound(sound);
        // The core and the handler are both asked, since a take-back that worked on one side only
        // would leave an id in use there and free on the other.
        EXPECT_EQ(object->FindInstance(instance) != nullptr, c.takenBack) << c.what;
        EXPECT_FALSE(object->IsInstanceFadingOut(instance)) << c.what;
        EXPECT_EQ(handler->GetInstanceHolder(instance) == sound, c.takenBack) << c.what;
        EXPECT_EQ(CheckAudioIdRules(*handler, *CAudioLoop::Core(), {}), "") << c.what;
        // Clears the instance that was taken back, so that each case starts with a sound without
        // instances.
        handler->RemoveSoundInstance(sound, instance, 0);
    }
}

TEST_F(CAudioSystemHandlerTest, DeletingWithAFadeKeepsTheInstancesFadingOut)
{
    // The handler starts tracking an instance at its play, so neither the sound nor the instances
    // need creating first.
    Handler()->PlaySoundInstance(3, 4, true, 0.0f);
    Handler()->PlaySoundInstance(3, 5, true, 0.0f);
    Handler()->DeleteSound(3, 1000);
    EXPECT_TRUE(Handler()->IsSoundInstanceFadingOut(3, 4));
    EXPECT_TRUE(Handler()->IsSoundInstanceFadingOut(3, 5));
    EXPECT_FALSE(Handler()->IsSoundInstanceAlive(3, 4));
    // A second delete without a fade also drops the fading-out records left by the first.
    Handler()->DeleteSound(3, 0);
    EXPECT_FALSE(Handler()->IsSoundInstanceFadingOut(3, 4));
}

TEST_F(CAudioSystemHandlerTest, DestroyingClearsTheAudioCore)
{
    Handler()->Init();
    CAudioSystemHandler::DestroyInstance();
    // Init sent the first line and the destruction the second, so the core is told to clear even
    // if nobody calls for it separately.
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"143", "142"}));
}
} // namespace
