#pragma once
// Every user setting of the program, kept in the settings store under
// HKEY_CURRENT_USER: the installation's values in the root key, the
// machine-wide display and detail values with the profile list in its
// "Options" key, and each player profile's volumes, switches and key bindings
// in "Profiles\<id>". One instance per process, created on first use on the
// main thread before the core threads start, used by the game thread after
// that; the graphics thread sees only the copies of the COptionParams part
// posted to it whenever the settings are saved.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "render/device/COptionParams.h"
#include "ui/CommandKeys.h"
#include "ui/UISettings.h"

#include <cstdint>

class CAudioManager;
class CCoreThreadInterchangeData;
class COptionsKey;

// Hands itself to the interface toolkit, which reads the hover time, the
// language and the key bindings through it.
class C2Options : public COptionParams, public IUISettings
{
public:
    struct SProfile
    {
        C2String id; // names the profile's key and save folder
        C2String name;
    };

    static constexpr int32_t kMessageKeyDown = 256;
    static constexpr int32_t kMessagePadButtonDown = 266;
    // Format version of the stored settings; an older Options block is replaced by the defaults.
    static constexpr uint32_t kSettingsVersion = 7;
    // "MeasuredHardwarePerformance" once the hardware was measured and the renderer took the values.
    static constexpr uint32_t kHardwareMeasuredMarker = 18;

    C2Options();
    C2Options(const C2Options&) = delete;
    C2Options& operator=(const C2Options&) = delete;
    ~C2Options() override = default;

    static C2Options* GetInstance();

    // Where the render copies go: the main core's render queue unless a test
    // chose another sink before the first copy.
    using RenderCommandSink = void (*)(CCoreThreadInterchangeData* command);
    static void SetRenderCommandSink(RenderCommandSink sink);
    // Posts a render-core command of type 70 that owns a copy of the record.
    static void SendOptionParamsToRenderCore(const COptionParams& params);

    // Persistence.
    bool Load();
    void Save();
    C2String GetRegistryPath(bool perProfile, int32_t profileIndex = -1) const;
    void ResetProfileDefaults();
    void ResetGameplayDefaults();
    void ResetAudioDefaults();
    void UpdateContentVersion();
    static int32_t GetCurrentContentVersion() { return 1; }

    // The hardware measurement, on the Options key.
    bool IsHardwareMeasured();
    void StoreMeasuredHardware();
    void MarkHardwareMeasured();
    void ClearHardwareMeasured();

    // The folder of the save games, ending with a backslash: the documents
    // folder's "BrastilGames\Zad Kelmoth\SaveGame\" (or the base directory's
    // "SaveGames\" when IS_GC_BUILD is set), with the selected profile's id and
    // a backslash when withProfile is set.
    C2String GetSaveGameFolder(bool withProfile) const;
    // The player's own folder for the files the game writes beside the saves
    // (screenshots, the console history), ending with a backslash: the
    // documents folder's "BrastilGames\Zad Kelmoth\", or the save folder where
    // there is no documents folder. Never the game's data folder, which may be
    // read-only and holds only the game's own files.
    C2String GetUserFolder() const;

    // Setters: each does nothing for the current value; otherwise those of
    // the graphics values first clear the hardware marker, then the value is
    // assigned and everything is saved.
    void SetStartingDirect3DVersion(int32_t value);
    void SetLanguage(const C2String& code);
    void SetMachineLevel(int32_t value);
    void SetFPSLimit(int32_t value);
    void SetAffectGuiResolution(bool value);
    void SetWindowedStyle(bool value);
    void SetBrightness(uint8_t value);
    void SetContrast(uint8_t value);
    void SetGamma(float value);
    void SetSaturation(float value);
    void SetGrassBorder(uint8_t value);
    void SetBillboardDistance(uint8_t value);
    void SetCharacterDetail(uint8_t value);
    void SetShadowDetail(int32_t value);
    void SetTextureDetail(uint8_t value);
    void SetPhysicsDetail(uint8_t value);
    void SetHDR(bool value);
    void SetHighShaders(bool value);
    void SetHighEffects(bool value);
    void SetAntiAliasing(bool value);
    void SetOrganicPhysics(bool value);
    void SetOrganicAnimation(bool value);
    void SetVSync(bool value);
    void SetNoSoftCoronas(bool value);
    void SetForceWaitGPU(bool value);
    void SetSmoothShadows(bool value);
    void SetParallaxMapping(bool value);
    void SetSmoothAnimations(bool value);
    void SetReflections(bool value);
    void SetMGO(bool value);
    bool GetMGO() const { return MGO; }
    void SetEULAAccepted(bool value);
    void SetGameVersion(int32_t value);
    void SetMasterVolume(uint8_t value);
    void SetSoundVolume(uint8_t value);
    void SetSpeechVolume(uint8_t value);
    void SetBattleSoundVolume(uint8_t value);
    void SetTerrainSoundVolume(uint8_t value);
    void SetMusicVolume(uint8_t value);
    void SetAudioHighLevel(bool value);
    void SetFogOfWarIntensity(float value);
    void SetRemoveTrees(bool value);
    void SetLootVisibility(bool value);
    void SetLootVisibilityToggle(bool value);
    void SetAutoLootPotions(bool value);
    void SetShowHitChances(bool value);
    void SetShowEnemyHitPoints(bool value);
    void SetShowTutorial(bool value);
    void SetShowAdvancedTutorial(bool value);
    void SetHideHelmet(bool value);
    void SetAutoPowerup(bool value);
    void SetNoBlood(bool value);
    void SetAllMessages(bool value);
    void SetShowEnemyHPCsik(bool value);
    void SetShowAlliedHPCsik(bool value);
    void SetAutoEquip(bool value);
    void SetFloatingBattleText(bool value);
    void SetFloatingTextSize(uint8_t value);
    void SetMapOpacity(uint8_t value);
    void SetHoverTime(uint32_t value);

    // What the interface toolkit reads.
    uint32_t GetHoverTime() const override { return HoverTime; }
    const C2String& GetLanguage() const override { return Language; }
    const KeyBindingMap& GetKeyBindings() const override { return KeyBindings; }

    // Key bindings.
    void SetDefaultKeyBindings(bool notify);
    bool IsKeyBound(const SCmdKeyReg& key) const;
    bool IsCommandUnbound(const SCmdKeyRegType& value) const;
    SCmdKeyReg FindKeyByCommand(const SCmdKeyRegType& value) const;
    // The key of the first binding, in key order, of the command whose key has
    // the message (any message when it is 0); the empty key when none.
    SCmdKeyReg FindCommandKey(int32_t command, int32_t message) const override;
    void BindKey(const SCmdKeyRegType& value, const SCmdKeyReg& key);
    bool RebindKey(const SCmdKeyReg& oldKey, const SCmdKeyReg& newKey, bool save);
    bool ClearKeyBinding(const SCmdKeyReg& key);

    // Player profiles.
    int32_t GetProfileCount() const { return Profiles.GetCount(); }
    C2String GetProfileName(int32_t index) const;
    C2String GetProfileId(int32_t index) const;
    int32_t GetSelectedProfileIndex() const { return SelectedProfileIndex; }
    C2String GetSelectedProfileName() const { return GetProfileName(SelectedProfileIndex); }
    C2String GetSelectedProfileId() const { return GetProfileId(SelectedProfileIndex); }
    SProfile* FindProfile(const C2String& id);
    bool AddProfile(const C2String& id, const C2String& name);
    void SelectProfile(int32_t index);
    bool SelectProfileById(const C2String& id);
    void SetProfileName(const C2String& id, const C2String& name);
    void LoadProfiles();
    bool SaveProfiles();

    // The start-up rule for the player profile, shared by the main menu and
    // the quick start: a selected profile stays; exactly one profile is
    // selected; otherwise the player is asked when a list can be shown, and
    // without one the stored "SelectedProfileIndex" is taken when valid.
    enum class EStartProfile : int32_t
    {
        AlreadySelected = 0,
        SelectedOnlyProfile = 1,
        AskPlayer = 2,
        SelectedStored = 3,
        NoneSelected = 4,
    };
    EStartProfile ApplyStartProfileRule(bool canAskPlayer);

    // Graphics presets and the first start's configuration.
    void SetGraphicLevel(int32_t level);
    void SetResolutionLevel(int32_t level, bool keepMeasured);
    void AutoConfigure(int32_t cpuCores, int32_t gpuMemory, int32_t gpuPerformance);

    // Whether a text read from the settings may name a profile folder or a
    // language folder: one plain name, not a path.
    static bool IsSafeName(const C2String& name);

    // The settings were read from the store (or freshly written); until then
    // saving posts no copy to the render core.
    bool Loaded = false;
    // A key has one command, a command may have several keys.
    A2Map<SCmdKeyReg, SCmdKeyRegType> KeyBindings;
    // The values of the default bindings in the order they were added.
    A2Array<SCmdKeyRegType> ListedCommands;
    // The saved commands that have no key now.
    A2Array<SCmdKeyRegType> UnboundCommands;
    A2Array<SProfile> Profiles;
    int32_t SelectedProfileIndex = -1;
    // "SelectedProfileIndex" as the store held it when the list was read; -1 when missing or out of range.
    int32_t StoredProfileIndex = -1;
    int32_t HL_CPUCores = 0;
    int32_t HL_GPUMEMSize = 0;
    int32_t HL_GPUPerformance = 0;
    bool WindowedStyle = false;
    // The content version stored before this run.
    int32_t ContentVersion = 0;

private:
    // The setter pattern: compare, clear the marker when asked, assign, save.
    template <class T> void Change(T& field, T value, bool clears);
    void ChangeVolume(uint8_t& field, uint8_t value, void (CAudioManager::*toAudio)(uint8_t));
    void LoadKeyBindings(const COptionsKey& key);
    void SaveKeyBindings(const COptionsKey& key);
    void WriteMeasuredMarker(uint32_t marker);
};

void DeleteOptionsInstance();

// The render core's answers to the options it was sent (types 116 to 119):
// applied marks the hardware as measured, a fallback value is stored in the
// settings. True when the command was one of them.
bool HandleOptionsReply(CCoreThreadInterchangeData* command);
