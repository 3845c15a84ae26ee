// The setters of the settings: each compares, clears the hardware marker when
// the value is one the renderer must confirm, assigns and saves everything.
#include "profile/options/C2Options.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"

#include <algorithm>
#include <cmath>

namespace
{
// Changes one setting at a time and stores the whole set after it, so a setter called with a new
// value costs a full save. Most setters go through one shared template, told by these two
// constants whether the hardware marker has to be cleared. Volumes take a detour that hands the
// value to the audio manager first, and the setters at the end check or limit their value
// themselves.
constexpr bool kClears = true;
constexpr bool kKeeps = false;
} // namespace

// Going from graphics preset 1 to 2, the grass border changes from 10 to 60 and is saved, while
// the texture detail is 0 in both and returns at once. T is taken from both the field and the
// value, so their types must match exactly.
template <class T> void C2Options::Change(T& field, T value, bool clears)
{
    if (field == value)
        return;
    // The marker goes before the new value is stored. If the program stops in between, the old
    // values are merely unconfirmed, and a new value never stands beside a marker that was set for
    // the old one.
    if (clears)
        ClearHardwareMeasured();
    field = value;
    Save();
}

// The audio manager gets the value even when it equals the stored one; only the save is skipped
// then. Without a main core or an audio manager the value is just stored.
void C2Options::ChangeVolume(uint8_t& field, uint8_t value, void (CAudioManager::*toAudio)(uint8_t))
{
    if (CMainCore::HasInstance())
        if (CAudioManager* audio = CMainCore::GetInstance()->GetAudioManager())
            (audio->*toAudio)(value);
    // Volumes do not concern the renderer, so the marker stays.
    Change(field, value, kKeeps);
}

void C2Options::SetStartingDirect3DVersion(int32_t value) { Change(StartingDirect3DVersion, value, kClears); }
// The frame limit keeps the marker, unlike the values around it: changing it does not call for a
// new confirmation by the renderer.
void C2Options::SetFPSLimit(int32_t value) { Change(FPSLimit, value, kKeeps); }
void C2Options::SetAffectGuiResolution(bool value) { Change(AffectGuiResolution, value, kClears); }
// This field belongs to C2Options and not to the part copied to the render core, yet changing it
// clears the marker like the values that are copied.
void C2Options::SetWindowedStyle(bool value) { Change(WindowedStyle, value, kClears); }
void C2Options::SetBrightness(uint8_t value) { Change(Brightness, value, kClears); }
void C2Options::SetContrast(uint8_t value) { Change(Contrast, value, kClears); }
void C2Options::SetGrassBorder(uint8_t value) { Change(GrassBorder, value, kClears); }
void C2Options::SetBillboardDistance(uint8_t value) { Change(BillboardDistance, value, kClears); }
void C2Options::SetShadowDetail(int32_t value) { Change(ShadowDetail, value, kClears); }
void C2Options::SetTextureDetail(uint8_t value) { Change(TextureDetail, value, kClears); }
void C2Options::SetPhysicsDetail(uint8_t value) { Change(PhysicsDetail, value, kClears); }
void C2Options::SetHDR(bool value) { Change(HDR, value, kClears); }
void C2Options::SetHighShaders(bool value) { Change(HighShaders, value, kClears); }
void C2Options::SetHighEffects(bool value) { Change(HighEffects, value, kClears); }
void C2Options::SetAntiAliasing(bool value) { Change(AntiAliasing, value, kClears); }
void C2Options::SetOrganicPhysics(bool value) { Change(OrganicPhysics, value, kClears); }
void C2Options::SetOrganicAnimation(bool value) { Change(OrganicAnimation, value, kClears); }
void C2Options::SetVSync(bool value) { Change(VSync, value, kClears); }
void C2Options::SetNoSoftCoronas(bool value) { Change(NoSoftCoronas, value, kClears); }
void C2Options::SetForceWaitGPU(bool value) { Change(ForceWaitGPU, value, kClears); }
void C2Options::SetSmoothShadows(bool value) { Change(SmoothShadows, value, kClears); }
void C2Options::SetParallaxMapping(bool value) { Change(ParallaxMapping, value, kClears); }
void C2Options::SetSmoothAnimations(bool value) { Change(SmoothAnimations, value, kClears); }
void C2Options::SetReflections(bool value) { Change(Reflections, value, kClears); }
void C2Options::SetMGO(bool value) { Change(MGO, value, kClears); }
// From here on the values concern the game and its interface, so they keep the marker; removing
// trees is the exception.
void C2Options::SetEULAAccepted(bool value) { Change(EULAAccepted, value, kKeeps); }
void C2Options::SetGameVersion(int32_t value) { Change(GameVersion, value, kKeeps); }
void C2Options::SetAudioHighLevel(bool value) { Change(AudioHighLevel, value, kKeeps); }
// Clears the marker, although its neighbours keep it.
void C2Options::SetRemoveTrees(bool value) { Change(RemoveTrees, value, kClears); }
void C2Options::SetLootVisibility(bool value) { Change(LootVisibility, value, kKeeps); }
void C2Options::SetLootVisibilityToggle(bool value) { Change(LootVisibilityToggle, value, kKeeps); }
void C2Options::SetAutoLootPotions(bool value) { Change(AutoLootPotions, value, kKeeps); }
void C2Options::SetShowHitChances(bool value) { Change(ShowHitChances, value, kKeeps); }
void C2Options::SetShowEnemyHitPoints(bool value) { Change(ShowEnemyHitPoints, value, kKeeps); }
void C2Options::SetShowTutorial(bool value) { Change(ShowTutorial, value, kKeeps); }
void C2Options::SetShowAdvancedTutorial(bool value) { Change(ShowAdvancedTutorial, value, kKeeps); }
void C2Options::SetHideHelmet(bool value) { Change(HideHelmet, value, kKeeps); }
void C2Options::SetAutoPowerup(bool value) { Change(AutoPowerup, value, kKeeps); }
void C2Options::SetNoBlood(bool value) { Change(NoBlood, value, kKeeps); }
void C2Options::SetAllMessages(bool value) { Change(AllMessages, value, kKeeps); }
void C2Options::SetShowEnemyHPCsik(bool value) { Change(ShowEnemyHPCsik, value, kKeeps); }
void C2Options::SetShowAlliedHPCsik(bool value) { Change(ShowAlliedHPCsik, value, kKeeps); }
void C2Options::SetAutoEquip(bool value) { Change(AutoEquip, value, kKeeps); }
void C2Options::SetFloatingBattleText(bool value) { Change(FloatingBattleText, value, kKeeps); }
void C2Options::SetFloatingTextSize(uint8_t value) { Change(FloatingTextSize, value, kKeeps); }

// Each volume names its field and the matching audio method together; a new volume needs both, or
// the stored value and the audible one would differ.
void C2Options::SetMasterVolume(uint8_t value) { ChangeVolume(MasterVolume, value, &CAudioManager::SetMasterVolume); }
void C2Options::SetSoundVolume(uint8_t value) { ChangeVolume(SoundVolume, value, &CAudioManager::SetSoundVolume); }
void C2Options::SetSpeechVolume(uint8_t value) { ChangeVolume(SpeechVolume, value, &CAudioManager::SetSpeechVolume); }
void C2Options::SetMusicVolume(uint8_t value) { ChangeVolume(MusicVolume, value, &CAudioManager::SetMusicVolume); }
void C2Options::SetBattleSoundVolume(uint8_t value)
{
    ChangeVolume(BattleSoundVolume, value, &CAudioManager::SetBattleSoundVolume);
}
void C2Options::SetTerrainSoundVolume(uint8_t value)
{
    ChangeVolume(TerrainSoundVolume, value, &CAudioManager::SetTerrainSoundVolume);
}

// The picture floats come from a slider or a hand-edited file: a value that
// is not a number would never compare equal and would be stored as garbage.
void C2Options::SetGamma(float value)
{
    // Infinities are turned away as well as values that are not numbers, and the current gamma
    // stays.
    if (std::isfinite(value))
        Change(Gamma, value, kClears);
}

void C2Options::SetSaturation(float value)
{
    if (std::isfinite(value))
        Change(Saturation, value, kClears);
}

void C2Options::SetFogOfWarIntensity(float value)
{
    // The test comes before the limits because a value that is not a number would pass through min
    // and max unpredictably.
    if (!std::isfinite(value) || value == FogOfWarIntensity)
        return;
    const float low = C2ConstArray::GetFloat(ConstId::STRATEGY_OPTIONS_FOG_OF_WAR_INTENSITY_MIN);
    const float high = C2ConstArray::GetFloat(ConstId::STRATEGY_OPTIONS_FOG_OF_WAR_INTENSITY_MAX);
    // The upper limit is applied first and the lower one last, so if the two constants were ever
    // crossed the lower one would win; std::clamp has no defined result in that case.
    value = std::max(low, std::min(high, value));
    FogOfWarIntensity = value;
    Save();
}

void C2Options::SetMapOpacity(uint8_t value)
{
    if (value == MapOpacity)
        return;
    // Out of range values are moved to the nearest limit, not refused: 5 becomes 15 and 200
    // becomes 100. The lower limit keeps the map from becoming fully transparent.
    MapOpacity = std::clamp<uint8_t>(value, 15, 100);
    Save();
}

void C2Options::SetCharacterDetail(uint8_t value)
{
    // A level above 4 is ignored instead of being lowered to 4, the value the highest preset uses.
    if (value > 4)
        return;
    Change(CharacterDetail, value, kClears);
}

void C2Options::SetLanguage(const C2String& code)
{
    // A code that differs only in case counts as the current language, so the stored spelling
    // stays. The name check matters because the code names a language folder and must not lead
    // elsewhere as a path.
    if (Language.EqualsNoCase(code) || !IsSafeName(code))
        return;
    Language = code;
    Save();
}

void C2Options::SetMachineLevel(int32_t value)
{
    // There is no comparison here, so each call saves, even with the current value.
    MachineLevel = value;
    Save();
}

void C2Options::SetHoverTime(uint32_t value)
{
    if (value == HoverTime)
        return;
    // The interface toolkit reads this field through GetHoverTime, so it sees the new time at its
    // next query without being told.
    HoverTime = value;
    Save();
}
