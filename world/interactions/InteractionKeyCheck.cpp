/*
 * Looks for the key item in the profile's hero inventory and reports the outcome as a timed label
 * on the user. False comes back silently for a keyItem of 0 or a null user, and with a label when
 * no key is found, which includes having no profile.
 */
#include "world/interactions/InteractionKeyCheck.h"

#include "app/main/CMainCore.h"
#include "foundation/FormatText.h"
#include "items/CArtifact.h"
#include "profile/character/CCharacterProfile.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

namespace
{
constexpr float kInteractionKeyNoticeMs = 5000.0f;
}

bool CheckInteractionKey(CSoldier* user, uint32_t& keyItem, bool destroyKey)
{
    if (keyItem == 0 || user == nullptr)
        return false;
    CCharacterProfile* profile = CMainCore::FindProfile();
    CArtifact* key = profile != nullptr ? profile->HeroInventory.FindItemOfType(keyItem, false) : nullptr;
    if (key == nullptr)
    {
        user->SetTimedLabel(C2String(u"I need a key!"), kInteractionKeyNoticeMs);
        return false;
    }
    C2String text(u"Door unlocked");
    if (destroyKey)
    {
        // The name is read before the deletion, and key is not used after it.
        text += FormatText(C2String(u"\n%s has been destroyed. :("), key->GetName());
        if (CEntityManager* entities = CMainCore::FindEntityManager())
            entities->DeleteArtifactById(key->id, true, false);
    }
    user->SetTimedLabel(text, kInteractionKeyNoticeMs);
    keyItem = 0;
    return true;
}
