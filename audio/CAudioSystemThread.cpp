#include "audio/CAudioSystemThread.h"

CAudioSystemThread::CAudioSystemThread()
{
    ResetFrameClock();
}

void CAudioSystemThread::Initialize(CCoreThreadInterchangeData* /*data*/)
{
    // The audio system is created here once it exists.
}

void CAudioSystemThread::ExecuteCommand(CCoreThreadInterchangeData* command)
{
    if (command != nullptr && CoreCommandType::IsAudioCommand(command->GetType()))
        command->Execute();
}

void CAudioSystemThread::Update() {}

void CAudioSystemThread::Shutdown() {}
