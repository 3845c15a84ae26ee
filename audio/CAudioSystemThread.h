#pragma once
// The audio core: initialises the audio system, executes the audio commands
// in posting order and runs one audio frame per tick on its scheduler slot.
// Its replies go to the game core through PostToGameCore (app/core/GameCorePost.h).
#include "app/core/CCoreThread.h"
#include "app/core/CoreCommandTypes.h"

class CAudioSystemThread : public CCoreThread<CAudioSystemThread>
{
public:
    class CInitializeData : public CCoreThreadInterchangeData
    {
    public:
        CInitializeData() : CCoreThreadInterchangeData(CoreCommandType::kInitializeAudio) {}
    };

    CAudioSystemThread();
    ~CAudioSystemThread() = default;

    // Creates the audio system when the command is the audio core's own.
    void Initialize(CCoreThreadInterchangeData* data);
    // Executes the audio commands; any other id is ignored (and deleted by the tick).
    void ExecuteCommand(CCoreThreadInterchangeData* command);
    // Runs the audio system's frame with the frame time in whole milliseconds.
    void Update();
    void Shutdown();

    // The core-thread tick's names for the two.
    void HandleCommand(CCoreThreadInterchangeData* command) { ExecuteCommand(command); }
    void RunFrame() { Update(); }

    // Whole milliseconds of a frame; the fraction is kept for the next frame,
    // so that fades take the time they are given even with sub-millisecond frames.
    uint32_t TakeWholeMilliseconds(float frameTime);

private:
    double m_fCarriedMs = 0.0;
};
