/*
 * Holds the game's settings and moves them between memory and the stored keys behind COptionsKey.
 * Two tables pair a stored name with a field and a conversion, and shared templates read or write
 * either one. Construction sets defaults, reads the profiles, loads, updates the content version,
 * and creates a default profile when nothing was loaded. Save writes the general block before that
 * of the selected profile, then passes the parameters to the render core if Loaded is set. The
 * last functions choose the folders for user data and saves.
 */
#include "profile/options/C2Options.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/PathUtils.h"
#include "platform/FileSystem.h"
#include "profile/options/OptionsKey.h"
#include "render/device/RenderCoreCommands.h"

#include <cmath>
#include <cstdlib>
#include <variant>

namespace
{

// Created by the first GetInstance and freed by DeleteOptionsInstance. No lock guards it, so the
// first call must not race with another thread.
C2Options* g_options = nullptr;

void PostToMainCore(CCoreThreadInterchangeData* command)
{
    CMainCore::PostRenderCommand(command);
}

// Never null, because SetRenderCommandSink puts the default back when given null. That is why it
// is called without a test.
C2Options::RenderCommandSink g_renderSink = &PostToMainCore;

const char16_t* const kRootPath = u"Brastil Games\\Zad Kelmoth\\";

// How a stored number turns into a field and back.
enum class EForm
{
    Int32,
    Byte,        // the low byte is read
    BoolNonZero, // written 0 or 1, read != 0
    BoolIsOne,   // written 0 or 1, read == 1
    Milli,       // float x 1000 truncated, read / 1000
    Centi,       // float x 100 truncated, read / 100
};

using FieldRef = std::variant<int32_t C2Options::*, uint8_t C2Options::*, bool C2Options::*, float C2Options::*>;

// The form has to fit the type of the field: TakeStored silently leaves the field alone when they
// differ. An entry with an audio setter needs a uint8_t field, since ReadBlock fetches it with
// std::get, which throws for another type.
struct SStoredValue
{
    const char16_t* name;
    FieldRef field;
    EForm form;
    void (CAudioManager::*toAudio)(uint8_t) = nullptr;
};

// The Options block in its stored order. "EULAAccepted" and "GameVersion"
// are read back from the key they are written to.
const SStoredValue kOptionsBlock[] = {
    {u"MachineLevel", &C2Options::MachineLevel, EForm::Int32},
    {u"GraphicLevel", &C2Options::GraphicLevel, EForm::Int32},
    {u"ResolutionLevel", &C2Options::ResolutionLevel, EForm::Int32},
    {u"FPSLimit", &C2Options::FPSLimit, EForm::Int32},
    {u"AffectGuiResolution", &C2Options::AffectGuiResolution, EForm::BoolNonZero},
    {u"WindowedStyle", &C2Options::WindowedStyle, EForm::BoolNonZero},
    {u"Brightness", &C2Options::Brightness, EForm::Byte},
    {u"Contrast", &C2Options::Contrast, EForm::Byte},
    {u"Gamma", &C2Options::Gamma, EForm::Milli},
    {u"Saturation", &C2Options::Saturation, EForm::Milli},
    {u"GrassBorder", &C2Options::GrassBorder, EForm::Byte},
    {u"BillboardDistance", &C2Options::BillboardDistance, EForm::Byte},
    {u"CharacterDetail", &C2Options::CharacterDetail, EForm::Byte},
    {u"ShadowDetail", &C2Options::ShadowDetail, EForm::Int32},
    {u"TextureDetail", &C2Options::TextureDetail, EForm::Byte},
    {u"PhysicsDetail", &C2Options::PhysicsDetail, EForm::Byte},
    {u"HDR", &C2Options::HDR, EForm::BoolNonZero},
    {u"HighShaders", &C2Options::HighShaders, EForm::BoolNonZero},
    {u"HighEffects", &C2Options::HighEffects, EForm::BoolNonZero},
    {u"AntiAliasing", &C2Options::AntiAliasing, EForm::BoolNonZero},
    {u"OrganicPhysics", &C2Options::OrganicPhysics, EForm::BoolNonZero},
    {u"OrganicAnimation", &C2Options::OrganicAnimation, EForm::BoolNonZero},
    {u"VSync", &C2Options::VSync, EForm::BoolNonZero},
    {u"NoSoftCoronas", &C2Options::NoSoftCoronas, EForm::BoolNonZero},
    {u"ForceWaitGPU", &C2Options::ForceWaitGPU, EForm::BoolNonZero},
    {u"SmoothShadows", &C2Options::SmoothShadows, EForm::BoolNonZero},
    {u"ParallaxMapping", &C2Options::ParallaxMapping, EForm::BoolNonZero},
    {u"SmoothAnimations", &C2Options::SmoothAnimations, EForm::BoolNonZero},
    {u"Reflections", &C2Options::Reflections, EForm::BoolNonZero},
    {u"MGO", &C2Options::MGO, EForm::BoolNonZero},
    {u"EULAAccepted", &C2Options::EULAAccepted, EForm::BoolIsOne},
    {u"GameVersion", &C2Options::GameVersion, EForm::Int32},
};

// The profile block in its stored order.
const SStoredValue kProfileBlock[] = {
    {u"MasterVolume", &C2Options::MasterVolume, EForm::Byte, &CAudioManager::SetMasterVolume},
    {u"SoundVolume", &C2Options::SoundVolume, EForm::Byte, &CAudioManager::SetSoundVolume},
    {u"SpeechVolume", &C2Options::SpeechVolume, EForm::Byte, &CAudioManager::SetSpeechVolume},
    {u"BattleSoundVolume", &C2Options::BattleSoundVolume, EForm::Byte, &CAudioManager::SetBattleSoundVolume},
    {u"TerrainSoundVolume", &C2Options::TerrainSoundVolume, EForm::Byte, &CAudioManager::SetTerrainSoundVolume},
    {u"MusicVolume", &C2Options::MusicVolume, EForm::Byte, &CAudioManager::SetMusicVolume},
    {u"AudioHighLevel", &C2Options::AudioHighLevel, EForm::BoolNonZero},
    {u"FogOfWarIntensity", &C2Options::FogOfWarIntensity, EForm::Centi},
    {u"RemoveTrees", &C2Options::RemoveTrees, EForm::BoolNonZero},
    {u"LootVisibility", &C2Options::LootVisibility, EForm::BoolIsOne},
    {u"LootVisibilityToggle", &C2Options::LootVisibilityToggle, EForm::BoolIsOne},
    {u"AutoLootPotions", &C2Options::AutoLootPotions, EForm::BoolIsOne},
    {u"ShowHitChances", &C2Options::ShowHitChances, EForm::BoolIsOne},
    {u"ShowEnemyHitPoints", &C2Options::ShowEnemyHitPoints, EForm::BoolIsOne},
    {u"ShowTutorial", &C2Options::ShowTutorial, EForm::BoolIsOne},
    {u"ShowAdvancedTutorial", &C2Options::ShowAdvancedTutorial, EForm::BoolIsOne},
    {u"HideHelmet", &C2Options::HideHelmet, EForm::BoolIsOne},
    {u"AutoPowerup", &C2Options::AutoPowerup, EForm::BoolIsOne},
    {u"NoBlood", &C2Options::NoBlood, EForm::BoolIsOne},
    {u"AllMessages", &C2Options::AllMessages, EForm::BoolIsOne},
    {u"ShowEnemyHPCsik", &C2Options::ShowEnemyHPCsik, EForm::BoolIsOne},
    {u"ShowAlliedHPCsik", &C2Options::ShowAlliedHPCsik, EForm::BoolIsOne},
    {u"AutoEquip", &C2Options::AutoEquip, EForm::BoolIsOne},
    {u"FloatingBattleText", &C2Options::FloatingBattleText, EForm::BoolIsOne},
    {u"FloatingTextSize", &C2Options::FloatingTextSize, EForm::Byte},
    {u"MapOpacity", &C2Options::MapOpacity, EForm::Byte},
};

// A float scaled and truncated to a stored int32, without undefined
// behaviour for values out of range.
uint32_t ScaledToStored(float value, double scale)
{
    // The product is formed in double and cut towards zero: 1.2345 at a scale of 1000 is stored as
    // 1234.
    const double scaled = std::trunc(static_cast<double>(value) * scale);
    // Written as a negated comparison so that NaN, which fails every ordered comparison, lands
    // here too and never reaches the cast.
    if (!(scaled > -2147483648.0))
        return 0x80000000u;
    if (scaled > 2147483647.0)
        return 0x7FFFFFFFu;
    // The step through int32_t keeps negative numbers defined, as a direct cast of a negative
    // double to an unsigned type is not. -1.5 at a scale of 1000 becomes -1500, stored as
    // 0xFFFFFA24.
    return static_cast<uint32_t>(static_cast<int32_t>(scaled));
}

uint32_t StoredForm(const C2Options& options, const SStoredValue& value)
{
    // The lambda is compiled once for each field type in the variant, so each branch must compile
    // for all of them; hence the casts to float even where the field is a bool.
    return std::visit(
        [&](auto member) -> uint32_t {
            const auto field = options.*member;
            switch (value.form)
            {
            case EForm::Milli:
                return ScaledToStored(static_cast<float>(field), 1000.0);
            case EForm::Centi:
                return ScaledToStored(static_cast<float>(field), 100.0);
            case EForm::BoolNonZero:
            case EForm::BoolIsOne:
                return field ? 1u : 0u;
            default:
                // Int32 and Byte end here. A negative int32_t wraps to its 32-bit pattern, and
                // TakeStored turns that back into the same number.
                return static_cast<uint32_t>(field);
            }
        },
        value.field);
}

// The inverse of StoredForm. The type tests limit each form to the one field type it belongs to;
// with any other pairing the field keeps its value.
void TakeStored(C2Options& options, const SStoredValue& value, uint32_t stored)
{
    // Read as signed, so that 0xFFFFFFFF comes back as -1, also for the two scaled forms.
    const int32_t signedValue = static_cast<int32_t>(stored);
    std::visit(
        [&](auto member) {
            using Field = std::remove_reference_t<decltype(options.*member)>;
            Field& field = options.*member;
            switch (value.form)
            {
            case EForm::Int32:
                if constexpr (std::is_same_v<Field, int32_t>)
                    field = signedValue;
                break;
            case EForm::Byte:
                // The higher bits are dropped without clamping: a stored 300 becomes 44.
                if constexpr (std::is_same_v<Field, uint8_t>)
                    field = static_cast<uint8_t>(stored & 0xFF);
                break;
            case EForm::BoolNonZero:
                if constexpr (std::is_same_v<Field, bool>)
                    field = stored != 0;
                break;
            // Stricter than BoolNonZero: a stored 2 is false here and true there. The two forms
            // write the same numbers, so they differ just for values that came from elsewhere.
            case EForm::BoolIsOne:
                if constexpr (std::is_same_v<Field, bool>)
                    field = stored == 1;
                break;
            case EForm::Milli:
                if constexpr (std::is_same_v<Field, float>)
                    field = static_cast<float>(signedValue / 1000.0);
                break;
            case EForm::Centi:
                if constexpr (std::is_same_v<Field, float>)
                    field = static_cast<float>(signedValue / 100.0);
                break;
            }
        },
        value.field);
}

// Null while there is no main core, so settings can be loaded before it exists; the volumes are
// then kept in the fields without being passed on.
CAudioManager* AudioManager()
{
    return CMainCore::HasInstance() ? CMainCore::GetInstance()->GetAudioManager() : nullptr;
}

// Reads every value of the block that is stored as a REG_DWORD; true when any was.
template <size_t N> bool ReadBlock(C2Options& options, const COptionsKey& key, const SStoredValue (&block)[N])
{
    bool found = false;
    for (const SStoredValue& value : block)
    {
        // A missing value leaves its field as it was. Defaults therefore have to be set before
        // reading, as the constructor does.
        const std::optional<uint32_t> stored = key.ReadDword(value.name);
        if (!stored)
            continue;
        TakeStored(options, value, *stored);
        found = true;
        // The setter gets the field after conversion, not the raw stored number, so audio and
        // settings hold the same byte.
        if (value.toAudio != nullptr)
            if (CAudioManager* audio = AudioManager())
                (audio->*value.toAudio)(options.*std::get<uint8_t C2Options::*>(value.field));
    }
    return found;
}

template <size_t N> void WriteBlock(const C2Options& options, const COptionsKey& key, const SStoredValue (&block)[N])
{
    for (const SStoredValue& value : block)
        key.WriteDword(value.name, StoredForm(options, value));
}

} // namespace

C2Options* C2Options::GetInstance()
{
    if (!g_options)
    {
        // The constructor already loads and may save, and g_options stays null until it returns.
        // Nothing it reaches may call GetInstance, or a second object would be built inside the
        // first.
        g_options = new C2Options();
        // The process's settings are the ones the interface reads.
        SetUISettings(g_options);
    }
    return g_options;
}

void DeleteOptionsInstance()
{
    // The interface lets go of the object before it is deleted, so it is not left with a dangling
    // pointer. A later GetInstance builds a new object and reads the stored settings again.
    SetUISettings(nullptr);
    delete g_options;
    g_options = nullptr;
}

void C2Options::SetRenderCommandSink(RenderCommandSink sink)
{
    g_renderSink = sink != nullptr ? sink : &PostToMainCore;
}

void C2Options::SendOptionParamsToRenderCore(const COptionParams& params)
{
    // The command is allocated here and not deleted here, so whatever sink is installed has to
    // take care of its lifetime.
    g_renderSink(new CCTID_RC_OptionParams(params));
}

bool C2Options::IsSafeName(const C2String& name)
{
    // The separators are tested on top of the path check, because a name must be a single folder
    // and not a path with several parts.
    return IsSafeGamePath(name) && name.FindOneOf(u"\\/") < 0;
}

C2Options::C2Options()
{
    // The plain record's four differing defaults: AntiAliasing here, the
    // profile block's three through ResetProfileDefaults.
    HDR = true;
    AntiAliasing = true;
    ResetProfileDefaults();
    // The profiles come before Load, which needs the selected index and the profile's id to find
    // the profile block.
    LoadProfiles();
    Load();
    UpdateContentVersion();
    if (!Loaded)
    {
        // A first start, or the Options key is gone.
        AddProfile(u"Default", u"Offline");
        ResetProfileDefaults();
        Save();
        // Set after Save, so that this first Save stores the defaults without sending a command to
        // the render core.
        Loaded = true;
    }
}

C2String C2Options::GetRegistryPath(bool perProfile, int32_t profileIndex) const
{
    C2String path(u"Brastil Games\\Zad Kelmoth");
    const int32_t index = profileIndex == -1 ? SelectedProfileIndex : profileIndex;
    // An index outside the list ends at the Options path instead. With index 0 and an id of P1 the
    // result is "Brastil Games\Zad Kelmoth\Profiles\P1". Without a selected profile, Save
    // therefore puts both blocks into the one Options key.
    if (perProfile && index >= 0 && index < Profiles.GetCount())
    {
        path += u"\\Profiles\\";
        path += Profiles[index].id;
    }
    else
        path += u"\\Options";
    return path;
}

// Reads the root values, the Options block and then the selected profile's block. Loaded tells the
// constructor whether to create a default profile, and Save whether to inform the render core. The
// return value can differ from it when the stored version is too old.
bool C2Options::Load()
{
    {
        COptionsKey root = COptionsKey::OpenRead(kRootPath);
        if (root.IsOpen())
        {
            const std::optional<uint32_t> version = root.ReadDword(u"StartingDirect3DVersion");
            StartingDirect3DVersion = version ? static_cast<int32_t>(*version) : 9;
            const std::optional<uint32_t> dx10 = root.ReadDword(u"DX10_Supported");
            // The number is taken as signed, so a missing value, 0, and anything from 0x80000000
            // up count as not supported.
            DX10_Supported = dx10 && static_cast<int32_t>(*dx10) > 0;
            const std::optional<uint32_t> dx11 = root.ReadDword(u"DX11_Supported");
            DX11_Supported = dx11 && static_cast<int32_t>(*dx11) > 0;
            C2String language;
            switch (root.ReadText(u"Language", language))
            {
            case COptionsKey::ETextRead::Failed:
                // A failed read clears the language, while a missing value or a refused name
                // leaves the one already set.
                Language.Clear();
                break;
            case COptionsKey::ETextRead::Read:
                // The code names a folder of texts and voices: one plain name.
                if (IsSafeName(language))
                    Language = language;
                break;
            case COptionsKey::ETextRead::Missing:
                break;
            }
        }
    }

    COptionsKey options = COptionsKey::OpenRead(GetRegistryPath(false));
    if (!options.IsOpen())
    {
        Loaded = false;
        return false;
    }
    const std::optional<uint32_t> version = options.ReadDword(u"Version");
    // Settings without a version or with an older one are not read at all: the defaults are set
    // and stored over them under the current version.
    if (!version || *version < kSettingsVersion)
    {
        // The read handle is closed first, since Save opens the same key for writing.
        options.Close();
        ResetProfileDefaults();
        Save();
        // Without a profile Loaded is not raised here, which lets the constructor go on to create
        // one.
        if (Profiles.GetCount() > 0)
            Loaded = true;
        return true;
    }
    // The three hardware values stand outside the table because Save must not write them; they are
    // stored by StoreMeasuredHardware alone.
    bool found = false;
    if (const std::optional<uint32_t> value = options.ReadDword(u"HL_CPUCores"))
        HL_CPUCores = static_cast<int32_t>(*value), found = true;
    if (const std::optional<uint32_t> value = options.ReadDword(u"HL_GPUMEMSize"))
        HL_GPUMEMSize = static_cast<int32_t>(*value), found = true;
    if (const std::optional<uint32_t> value = options.ReadDword(u"HL_GPUPerformance"))
        HL_GPUPerformance = static_cast<int32_t>(*value), found = true;
    // ReadBlock has to stay on the left: with found first, the short circuit would skip the whole
    // block as soon as one hardware value had been read.
    found = ReadBlock(*this, options, kOptionsBlock) || found;
    options.Close();

    if (SelectedProfileIndex >= 0)
    {
        COptionsKey profile = COptionsKey::OpenRead(GetRegistryPath(true));
        if (!profile.IsOpen())
        {
            // A selected profile whose key is gone counts as not loaded, even though the general
            // block has already been taken over.
            Loaded = false;
            return false;
        }
        found = ReadBlock(*this, profile, kProfileBlock) || found;
        LoadKeyBindings(profile);
    }
    // Keys that open but hold none of the known values count as not loaded. Key bindings do not
    // enter into this.
    Loaded = found;
    return Loaded;
}

// Gives up without a word when the software key, the Options key or the profile key cannot be
// opened; what was written before that point stays, and the render core is not told.
void C2Options::Save()
{
    COptionsKey software = COptionsKey::OpenSoftwareForWriting();
    if (!software.IsOpen())
        return;
    {
        COptionsKey root = software.Create(kRootPath);
        root.WriteDword(u"StartingDirect3DVersion", static_cast<uint32_t>(StartingDirect3DVersion));
        root.WriteDword(u"WMInstalled", 1);
        root.WriteText(u"Language", Language);
    }
    {
        COptionsKey options = software.Create(GetRegistryPath(false));
        if (!options.IsOpen())
            return;
        // Load accepts the block by this number. Raising kSettingsVersion makes the next start
        // replace older stored settings with defaults.
        options.WriteDword(u"Version", kSettingsVersion);
        WriteBlock(*this, options, kOptionsBlock);
    }
    {
        COptionsKey profile = software.Create(GetRegistryPath(true));
        if (!profile.IsOpen())
            return;
        WriteBlock(*this, profile, kProfileBlock);
        SaveKeyBindings(profile);
    }
    software.Close();
    if (Loaded)
        SendOptionParamsToRenderCore(*this);
}

void C2Options::ResetAudioDefaults()
{
    const COptionParams defaults;
    MasterVolume = defaults.MasterVolume;
    SoundVolume = defaults.SoundVolume;
    MusicVolume = defaults.MusicVolume;
    SpeechVolume = defaults.SpeechVolume;
    BattleSoundVolume = defaults.BattleSoundVolume;
    TerrainSoundVolume = defaults.TerrainSoundVolume;
    AudioHighLevel = defaults.AudioHighLevel;
}

void C2Options::ResetGameplayDefaults()
{
    const COptionParams defaults;
    // This value, the toggle below and ShowAlliedHPCsik are set by hand because they differ from
    // the plain record; taking them from the defaults would change what a new profile starts with.
    LootVisibility = true;
    LootVisibilityToggle = false;
    AutoLootPotions = defaults.AutoLootPotions;
    ShowHitChances = defaults.ShowHitChances;
    ShowEnemyHitPoints = defaults.ShowEnemyHitPoints;
    ShowTutorial = defaults.ShowTutorial;
    ShowAdvancedTutorial = defaults.ShowAdvancedTutorial;
    HideHelmet = defaults.HideHelmet;
    AutoEquip = defaults.AutoEquip;
    ShowEnemyHPCsik = defaults.ShowEnemyHPCsik;
    ShowAlliedHPCsik = true;
    AutoPowerup = defaults.AutoPowerup;
    NoBlood = defaults.NoBlood;
    AllMessages = defaults.AllMessages;
    FloatingBattleText = defaults.FloatingBattleText;
    FloatingTextSize = defaults.FloatingTextSize;
    MapOpacity = defaults.MapOpacity;
    // The language is stored in the root key, not in the profile block, but is reset along with
    // the gameplay values, so the next Save stores the default language.
    Language = defaults.Language;
    HoverTime = defaults.HoverTime;
    SetDefaultKeyBindings(false);
}

void C2Options::ResetProfileDefaults()
{
    ResetAudioDefaults();
    ResetGameplayDefaults();
    const COptionParams defaults;
    // These three belong to the general Options block, so resetting them affects all profiles and
    // not just the selected one.
    Brightness = defaults.Brightness;
    Contrast = defaults.Contrast;
    Gamma = defaults.Gamma;
}

void C2Options::UpdateContentVersion()
{
    // A first start has no root key yet: it reads 0 and stores the current
    // version as every other start does, so that its news is not shown again.
    // The key is made for it: opened only, it is not there on a first start,
    // and the second start told the news a second time.
    {
        COptionsKey root = COptionsKey::OpenRead(kRootPath);
        const std::optional<uint32_t> stored = root.IsOpen() ? root.ReadDword(u"ContentVersion") : std::nullopt;
        // The field keeps the number from before this start while the key below receives the
        // current one. For the rest of the run the two can be compared to tell whether the content
        // is new.
        ContentVersion = stored ? static_cast<int32_t>(*stored) : 0;
    }
    COptionsKey software = COptionsKey::OpenSoftwareForWriting();
    if (!software.IsOpen())
        return;
    COptionsKey root = software.Create(kRootPath);
    root.WriteDword(u"ContentVersion", static_cast<uint32_t>(GetCurrentContentVersion()));
}

bool C2Options::IsHardwareMeasured()
{
    COptionsKey options = COptionsKey::OpenRead(GetRegistryPath(false));
    if (!options.IsOpen())
    {
        // A query with a side effect: without an Options key it also clears Loaded, and a
        // following Save then stores the settings without informing the render core.
        Loaded = false;
        return false;
    }
    const std::optional<uint32_t> marker = options.ReadDword(u"MeasuredHardwarePerformance");
    // Only the exact marker counts. Changing kHardwareMeasuredMarker makes earlier measurements
    // invalid, so the hardware is seen as unmeasured again.
    return marker && *marker == kHardwareMeasuredMarker;
}

void C2Options::WriteMeasuredMarker(uint32_t marker)
{
    COptionsKey software = COptionsKey::OpenSoftwareForWriting();
    COptionsKey options = software.Create(GetRegistryPath(false));
    options.WriteDword(u"MeasuredHardwarePerformance", marker);
}

// Writes the results straight to the Options key, without a full Save. The marker goes last, so a
// run that breaks off earlier does not newly mark incomplete values as measured.
void C2Options::StoreMeasuredHardware()
{
    COptionsKey software = COptionsKey::OpenSoftwareForWriting();
    COptionsKey options = software.Create(GetRegistryPath(false));
    options.WriteDword(u"HL_CPUCores", static_cast<uint32_t>(HL_CPUCores));
    options.WriteDword(u"HL_GPUMEMSize", static_cast<uint32_t>(HL_GPUMEMSize));
    options.WriteDword(u"HL_GPUPerformance", static_cast<uint32_t>(HL_GPUPerformance));
    options.WriteDword(u"MeasuredHardwarePerformance", kHardwareMeasuredMarker);
}

void C2Options::MarkHardwareMeasured()
{
    WriteMeasuredMarker(kHardwareMeasuredMarker);
}

void C2Options::ClearHardwareMeasured()
{
    // The marker is overwritten, not removed, and the measured values stay stored; Load goes on
    // reading them.
    WriteMeasuredMarker(0);
}

namespace
{
// The game's folder in the user's documents folder ($HOME/Documents), empty
// where there is none to use. Without a home the documents path would start at
// the file system's root, so the saves stay beside the program, as in the
// build that keeps them there.
C2String DocumentsGameFolder()
{
    const char* home = std::getenv("HOME");
    if (C2ConstArray::GetInt(ConstId::IS_GC_BUILD) != 0 || home == nullptr || home[0] == '\0')
        return C2String();
    // With a home of /home/user this gives "/home/user\Documents\BrastilGames\Zad Kelmoth\".
    // BrastilGames has no space here, unlike in the registry path; changing the spelling would
    // leave existing saves behind in the old folder.
    C2String folder(platform::Utf8ToUtf16(home).c_str());
    folder += u"\\Documents\\BrastilGames\\Zad Kelmoth\\";
    return folder;
}
} // namespace

C2String C2Options::GetUserFolder() const
{
    const C2String documents = DocumentsGameFolder();
    // Without a documents folder the user folder is the same one that holds the saves.
    return documents.GetLength() != 0 ? documents : GetSaveGameFolder(false);
}

C2String C2Options::GetSaveGameFolder(bool withProfile) const
{
    C2String folder = DocumentsGameFolder();
    if (folder.GetLength() == 0)
        return GetBaseDirectory() + u"SaveGames\\";
    folder += u"SaveGame\\";
    if (withProfile)
    {
        // The profile's id becomes a folder of its own, so an id of P1 ends in "SaveGame\P1\". The
        // result closes with a separator in each case, and callers can append a file name
        // directly.
        folder += GetSelectedProfileId();
        folder += u"\\";
    }
    return folder;
}
