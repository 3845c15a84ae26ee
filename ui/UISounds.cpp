/*
 * Looks up the core and its audio manager on each call and keeps no pointer to either.
 */
#include "ui/UISounds.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"

void PlayInterfaceSound(int32_t id, bool ducks, bool unused)
{
    CMainCore* core = CMainCore::FindInstance();
    if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
        audio->PlayPreloadedSound(id, ducks, unused);
}
