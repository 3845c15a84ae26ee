#include "tests/audio/AudioCommandRecorder.h"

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
    EXPECT_EQ(Handler()->CreateSound(C2String(u"sounds\\general\\CLICK.WAV"), 1), 1);
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"148 " + BaseNarrow() + "Sounds\\General\\Click.wav 1 1"}));
}

TEST_F(CAudioSystemHandlerTest, MissingOrOutsideNamesGiveNoSound)
{
    PutSound("x.wav");
    for (const char16_t* name : {u"Sounds\\Missing.wav", u"..\\x.wav", u"C:\\x.wav", u"/x.wav", u""})
        EXPECT_EQ(Handler()->CreateSound(C2String(name), 1), 0) << Narrow(C2String(name));
    // A name our callers build on the base directory is checked after it.
    EXPECT_EQ(Handler()->CreateSound(Base() + u"..\\x.wav", 1), 0);
    EXPECT_EQ(Handler()->CreateMusic(C2String(u"..\\m.ogg"), 0, true), 0);
    EXPECT_TRUE(CCommandRecorder::Take().empty());
    EXPECT_EQ(Handler()->CreateSound(Base() + u"x.wav", 1), 1);
    EXPECT_EQ(Handler()->CreateSound(C2String(u"\\X.wav"), 1), 1) << "a leading backslash is the base directory";
}

TEST_F(CAudioSystemHandlerTest, SoundsAndMusicShareOneCounterAndDeletedIdsAreNotReused)
{
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        PutSound(name);
    EXPECT_EQ(Handler()->CreateSound(C2String(u"a.wav"), 1), 1);
    EXPECT_EQ(Handler()->CreateSound(C2String(u"b.wav"), 1), 2);
    EXPECT_EQ(Handler()->CreateSound(C2String(u"c.wav"), 1), 3);
    EXPECT_EQ(Handler()->CreateMusic(C2String(u"m.ogg"), 0, true), 4);
    CCommandRecorder::Take();
    Handler()->DeleteSound(1, 0);
    EXPECT_EQ(Handler()->CreateSound(C2String(u"a.wav"), 1), 5);
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"149 1 0", "148 " + BaseNarrow() + "a.wav 1 5"}));
}

TEST_F(CAudioSystemHandlerTest, InstancesLiveFromTheirPlayUntilAReportListsThem)
{
    const uint16_t instance = Handler()->AddNewSoundInstance(2);
    EXPECT_FALSE(Handler()->IsSoundInstanceAlive(2, instance));
    Handler()->PlaySoundInstance(2, instance, false, 0.0f);
    EXPECT_TRUE(Handler()->IsSoundInstanceAlive(2, instance));
    Reply(*SyncEnding({{2, instance}}));
    EXPECT_FALSE(Handler()->IsSoundInstanceAlive(2, instance));
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"151 2 1", "154 2 1 0 0"}));
    EXPECT_EQ(Handler()->AddNewSoundInstance(0), 0);
    EXPECT_TRUE(CCommandRecorder::Take().empty());
}

TEST_F(CAudioSystemHandlerTest, AFadingRemovalCanBeTakenBack)
{
    const uint16_t instance = Handler()->AddNewSoundInstance(2);
    Handler()->PlaySoundInstance(2, instance, true, 0.0f);
    CCommandRecorder::Take();
    Handler()->RemoveSoundInstance(2, instance, 300);
    EXPECT_TRUE(Handler()->IsSoundInstanceFadingOut(2, instance));
    EXPECT_FALSE(Handler()->IsSoundInstanceAlive(2, instance));
    Handler()->ResetSoundFading(2, instance);
    EXPECT_TRUE(Handler()->IsSoundInstanceAlive(2, instance));
    EXPECT_TRUE(Handler()->IsSoundInstanceFadingOut(2, instance));
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"152 2 1 300", "160 2 1"}));
}

TEST_F(CAudioSystemHandlerTest, RepliesChangeOnlyWhatTheyName)
{
    const uint16_t instance = Handler()->AddNewSoundInstance(2);
    Handler()->PlaySoundInstance(2, instance, true, 0.0f);
    Reply(*SyncEnding({{7, 1}, {2, 99}}, {44}));
    EXPECT_TRUE(Handler()->IsSoundInstanceAlive(2, instance));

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
    Reply(*SyncEnding({{2, instance}}));
    EXPECT_FALSE(Handler()->IsSoundInstanceVolumeFading(2, instance));
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"156 2 1 1 3000"}));
}

TEST_F(CAudioSystemHandlerTest, WrappedCountersSkipZeroAndIdsInUse)
{
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        PutSound(name);
    EXPECT_EQ(Handler()->CreateSound(C2String(u"a.wav"), 1), 1);
    Handler()->SetNextSoundId(65535);
    EXPECT_EQ(Handler()->CreateSound(C2String(u"b.wav"), 1), 65535);
    EXPECT_EQ(Handler()->CreateSound(C2String(u"c.wav"), 1), 2);

    Handler()->PlaySoundInstance(9, 1, true, 0.0f);
    Handler()->SetNextInstanceId(65535);
    EXPECT_EQ(Handler()->AddNewSoundInstance(9), 65535);
    EXPECT_EQ(Handler()->AddNewSoundInstance(9), 2);
}

TEST_F(CAudioSystemHandlerTest, DeletingWithAFadeKeepsTheInstancesFadingOut)
{
    Handler()->PlaySoundInstance(3, 4, true, 0.0f);
    Handler()->PlaySoundInstance(3, 5, true, 0.0f);
    Handler()->DeleteSound(3, 1000);
    EXPECT_TRUE(Handler()->IsSoundInstanceFadingOut(3, 4));
    EXPECT_TRUE(Handler()->IsSoundInstanceFadingOut(3, 5));
    EXPECT_FALSE(Handler()->IsSoundInstanceAlive(3, 4));
    Handler()->DeleteSound(3, 0);
    EXPECT_FALSE(Handler()->IsSoundInstanceFadingOut(3, 4));
}

TEST_F(CAudioSystemHandlerTest, DestroyingClearsTheAudioCore)
{
    Handler()->Init();
    CAudioSystemHandler::DestroyInstance();
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"143", "142"}));
}
} // namespace
