/*
 * Opens the storage window for a hero, with an opening animation and a random sound where these
 * exist. The constructor loads the sounds once, and a use draws one of them by index. The window
 * is looked up first: without it no animation or sound plays and no interaction source is
 * recorded.
 */
#include "world/interactions/CInteraction_Storage.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/FileListing.h"
#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"
#include "units/hero/CHero.h"
#include "world/actors/CAnimActor.h"
#include "world/interactions/InteractionKinds.h"
#include "world/interactions/ServiceWindows.h"

namespace
{
constexpr uint32_t kStorageWindow = 29;
constexpr E2AnimationType kStorageOpenAnimation = static_cast<E2AnimationType>(54);
} // namespace

CInteraction_Storage::CInteraction_Storage()
    : CInteraction(INTERACTION_STORAGE, GetInteractionKindRange(INTERACTION_STORAGE))
{
    CMainCore* core = CMainCore::FindInstance();
    CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr;
    // Without an audio manager the sound list stays empty, and Interact then leaves the sound out.
    if (audio == nullptr)
        return;
    const C2String folder(u"Sounds\\TreasureChests\\");
    A2Array<C2String> files;
    ListFiles(GetBaseDirectory() + folder, u"lada_nyitas_*.ogg", files, C2String(), true);
    // Every machine lists the folder in the same order, so one draw picks the same sound everywhere.
    files.Sort(C2String::LessNoCase);
    for (const C2String& file : files)
        m_Sounds.Add(audio->LoadSound(folder + file));
}

void CInteraction_Storage::Interact(CSoldier* user)
{
    CHero* hero = AsHeroUser(user);
    if (hero == nullptr)
        return;
    auto* window = FindServiceWindowAs<IStorageWindow>(kStorageWindow);
    if (window == nullptr)
        return;
    if (auto* animated = dynamic_cast<CAnimActor*>(m_Owner))
    {
        // A negative variant means that no matching animation was found; the window still opens.
        const int32_t variant = animated->FindAnimation(kStorageOpenAnimation, C2String(u"open"));
        if (variant >= 0)
            animated->PlayAnimation(kStorageOpenAnimation, 0, variant, false);
    }
    CMainCore* core = CMainCore::FindInstance();
    CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr;
    C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
    if (!m_Sounds.IsEmpty() && audio != nullptr && random != nullptr && m_Owner != nullptr)
    {
        // The draw is checked against the list before it serves as an index; with three sounds
        // only 0, 1 and 2 play.
        const int32_t pick = random->RandInt(RG_SOUNDS, m_Sounds.GetCount());
        if (pick >= 0 && pick < m_Sounds.GetCount())
            audio->PlaySound3D(m_Sounds[pick], false, m_Owner->GetPosition(),
                               C2ConstArray::GetFloat(ConstId::BATTLE_SOUND_EFFECT_ATTEN),
                               C2ConstArray::GetFloat(ConstId::BATTLE_SOUND_EFFECT_RANGE));
    }
    window->Open(IsControllerSwitchOn(), this);
    // Noted after Open, so during that call the hero still carries the earlier source.
    RecordInteractionSource(*hero, m_Owner);
}
