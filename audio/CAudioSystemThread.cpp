/*
 * Drives the sound engine from the audio core's loop: the start command creates it, audio commands
 * run against it, each update passes it the elapsed whole milliseconds, and shutdown destroys it.
 */
#include "audio/CAudioSystemThread.h"

#include "audio/CAudioSystem.h"

#include <algorithm>
#include <cmath>

namespace
{
// A frame longer than this is a stall (a debugger, a suspended machine): fades jump at most this far.
constexpr double kMaxFrameMs = 60000.0;
} // namespace

CAudioSystemThread::CAudioSystemThread()
{
    ResetFrameClock();
}

void CAudioSystemThread::Initialize(CCoreThreadInterchangeData* data)
{
    if (dynamic_cast<CInitializeData*>(data) != nullptr && data->GetType() == CoreCommandType::kInitializeAudio)
        CAudioSystem::GetInstance();
}

void CAudioSystemThread::ExecuteCommand(CCoreThreadInterchangeData* command)
{
    if (command != nullptr && CoreCommandType::IsAudioCommand(command->GetType()))
        command->Execute();
}

// The cut-off fraction is carried into the next frame, so fades keep time: two frames of 16.7 ms
// give 16 and then 17, with 0.4 left over. A negative or non-finite time counts as 0.
uint32_t CAudioSystemThread::TakeWholeMilliseconds(float frameTime)
{
    const double frame = std::isfinite(frameTime) && frameTime > 0.0f ? frameTime : 0.0;
    const double total = std::min(m_fCarriedMs + frame, kMaxFrameMs);
    const double whole = std::floor(total);
    m_fCarriedMs = total - whole;
    return static_cast<uint32_t>(whole);
}

void CAudioSystemThread::Update()
{
    CAudioSystem::GetInstance()->Update(TakeWholeMilliseconds(GetFrameTime()));
}

void CAudioSystemThread::Shutdown()
{
    CAudioSystem::DestroyInstance();
}
