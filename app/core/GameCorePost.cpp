/*
 * Forwards commands through one atomic function pointer, so installing and posting may happen on
 * different threads.
 */
#include "app/core/GameCorePost.h"

#include "app/core/CCoreThreadInterchangeData.h"

#include <atomic>

namespace
{
std::atomic<GameCorePoster> s_gameCorePoster{nullptr};
} // namespace

void SetGameCorePoster(GameCorePoster poster)
{
    s_gameCorePoster.store(poster);
}

void PostToGameCore(CCoreThreadInterchangeData* command)
{
    // Loaded once, so the pointer tested is the one called.
    if (GameCorePoster poster = s_gameCorePoster.load())
        poster(command);
    else
        delete command;
}
