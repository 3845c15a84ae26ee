// The options window's video tab: the basic view (picture sliders, quality
// presets, resolution, display switches, Direct3D version) and the advanced
// view (the single detail settings and the frame-rate limit).
#include "ui/windows/menu/C2OptionsWindow.h"

#include "app/main/CBaseCore.h"
#include "app/main/CMainCore.h"
#include "app/main/MainWindow.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2String.h"
#include "foundation/GetText.h"
#include "profile/options/C2Options.h"
#include "render/device/DisplayModes.h"
#include "render/device/d3d/CDevice.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIComboBox.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIImageArray.h"
#include "ui/C2UIRadioGroup.h"
#include "ui/C2UISlider.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/windows/menu/MenuWindowParts.h"

#include <cmath>
#include <cstdint>

namespace
{
using VideoHandler = C2FuncPostHFSpec<C2OptionsWindow>;
using VideoMethod = void (C2OptionsWindow::*)(uint32_t, EUIMsgType, float, const char16_t*, uint64_t);
constexpr uint32_t kVideoLabelColour = 0xFFEDBC5Au;
constexpr uint32_t kOptionColour = 0xFFE9D9AAu;
// Lower end of the gamma slider, the counterpart of kHighestGamma: position 0 stands for 1/2.2, 50
// for 1.0 and 100 for 2.2.
constexpr float kInverseGamma = 0.45454544f; // 1 / 2.2
constexpr float kHighestGamma = 2.2f;
// Saturation per slider position: the range 0 to 100 covers 0.0 to 2.0, with 1.0 at position 50.
constexpr float kSaturationStep = 0.02f;
// The detailed-environment switch stands for this billboard distance.
constexpr uint8_t kDetailedBillboardDistance = 12;
// Length of the key table below and of the list that FillFpsLimitList builds from it. The stored
// FPSLimit is a position from 0 to 6 in that list, not a frame rate.
constexpr int32_t kFpsLimitCount = 7;
// Version of the group's first option. Options 0, 1 and 2 stand for 9, 10 and 11;
// RefreshVideoControls subtracts this number and OnDirect3DChanged adds it.
constexpr int32_t kFirstDirect3DVersion = 9;
constexpr const char16_t* kMarkerEmpty = u"UI\\common\\options\\Marker_ures.tga";
constexpr const char16_t* kMarkerFull = u"UI\\common\\options\\Marker_teli.tga";

// A caption with full text keys. A label without a tooltip key gets no tooltip at all, neither
// when it is built nor when the texts are applied.
struct SVideoLabel
{
    uint32_t index;
    C2Rect rect;
    const char16_t* textKey;
    const char16_t* tooltipKey; // null: none
};

const SVideoLabel kBasicLabels[] = {
    {54, C2Rect(120, 120, 400, 140), u"common.options.Brightness", nullptr},
    {56, C2Rect(120, 150, 400, 170), u"common.options.Contrast", nullptr},
    {58, C2Rect(120, 180, 400, 200), u"common.options.Gamma", nullptr},
    {60, C2Rect(120, 210, 400, 230), u"common.options.Saturation", nullptr},
    {77, C2Rect(120, 255, 400, 285), u"common.options.Resolution", u"common.options.popup.resolution"},
    {62, C2Rect(120, 354, 400, 386), u"common.options.Qualitylevel", nullptr},
};
// Each row here needs a tooltip key, because ApplyVideoTexts looks it up for this table without a
// null test.
const SVideoLabel kAdvancedLabels[] = {
    {85, C2Rect(420, 120, 680, 140), u"common.options.Characterdetail", u"common.options.popup.Character"},
    {87, C2Rect(420, 165, 680, 185), u"common.options.Shadowdetail", u"common.options.popup.ShadowDetail"},
    {89, C2Rect(420, 210, 680, 230), u"common.options.Physicsdetail", u"common.options.popup.Physics"},
    {91, C2Rect(420, 255, 680, 275), u"common.options.Texturedetail", u"common.options.popup.Texture"},
    {79, C2Rect(420, 348, 540, 372), u"common.options.FPSLimit", u"common.options.popup.FPSLimit"},
};

// In row order, lowest preset first and the custom row last. CurrentQualityRow and
// OnQualityMarkerClicked rely on this order: preset level 1 is row 0.
const char16_t* const kQualityTextKeys[C2OptionsWindow::kQualityRowCount] = {
    u"common.options.Verylow", u"common.options.Low",      u"common.options.Medium",
    u"common.options.High",    u"common.options.Veryhigh", u"common.options.custom"};

// Describes a check box of the video page. Where setter and field are null, the table still
// supplies place and wording, but the value is read by its own line in RefreshVideoControls and
// stored by code written for that box.
struct SDetailBox
{
    uint32_t index;
    C2Rect rect;
    const char16_t* textKey;
    const char16_t* tooltipKey;
    // OnDetailBoxChanged tests this before calling it, just as RefreshVideoControls tests the
    // field before reading it.
    void (C2Options::*setter)(bool); // null: handled apart
    bool COptionParams::*field;      // null: handled apart
};

// The advanced view's switches. 99, 107 and 108 have their own rules.
const SDetailBox kDetailBoxes[] = {
    {96, C2Rect(120, 116, 380, 144), u"common.options.HDR", u"common.options.popup.HDRRender", &C2Options::SetHDR,
     &COptionParams::HDR},
    {97, C2Rect(120, 151, 380, 179), u"common.options.HighShaders", u"common.options.popup.HighShaders",
     &C2Options::SetHighShaders, &COptionParams::HighShaders},
    {99, C2Rect(120, 186, 380, 214), u"common.options.DetailedEnvironment", u"common.options.popup.DetailedEnvironment",
     nullptr, nullptr},
    {98, C2Rect(120, 221, 380, 249), u"common.options.HighEffects", u"common.options.popup.HighEffects",
     &C2Options::SetHighEffects, &COptionParams::HighEffects},
    {100, C2Rect(120, 256, 380, 284), u"common.options.Antialiasing", u"common.options.popup.Antialias",
     &C2Options::SetAntiAliasing, &COptionParams::AntiAliasing},
    {101, C2Rect(120, 291, 380, 319), u"common.options.SmoothShadows", u"common.options.popup.SmoothShadows",
     &C2Options::SetSmoothShadows, &COptionParams::SmoothShadows},
    {102, C2Rect(120, 326, 380, 354), u"common.options.ParallaxMapping", u"common.options.popup.Parallax",
     &C2Options::SetParallaxMapping, &COptionParams::ParallaxMapping},
    {103, C2Rect(120, 361, 380, 389), u"common.options.SmoothAnimations", u"common.options.popup.SmoothAnimations",
     &C2Options::SetSmoothAnimations, &COptionParams::SmoothAnimations},
    {104, C2Rect(120, 396, 380, 424), u"common.options.Reflections", u"common.options.popup.Reflections",
     &C2Options::SetReflections, &COptionParams::Reflections},
    {105, C2Rect(120, 431, 380, 459), u"common.options.OrganicsPhysics", u"common.options.popup.OrganicsPhysics",
     &C2Options::SetOrganicPhysics, &COptionParams::OrganicPhysics},
    {106, C2Rect(120, 466, 380, 494), u"common.options.OrganicsAnimation", u"common.options.popup.OrganicsAnimation",
     &C2Options::SetOrganicAnimation, &COptionParams::OrganicAnimation},
    {109, C2Rect(420, 431, 680, 459), u"common.options.NoSoftCoronas", u"common.options.popup.NoSoftCoronas",
     &C2Options::SetNoSoftCoronas, &COptionParams::NoSoftCoronas},
    {110, C2Rect(420, 466, 680, 494), u"common.options.ForceWaitGPU", u"common.options.popup.ForceWaitGPU",
     &C2Options::SetForceWaitGPU, &COptionParams::ForceWaitGPU},
    {C2OptionsWindow::kMultiGpuBox, C2Rect(120, 501, 380, 529), u"common.options.MultiGPU",
     u"common.options.popup.MultiGPU", nullptr, nullptr},
    {C2OptionsWindow::kVSyncBox, C2Rect(420, 501, 580, 529), u"common.options.VSync", u"common.options.popup.VSync",
     nullptr, nullptr},
};

// Switches of the basic view that take effect only after a restart question. They share the struct
// for place and texts; OnDisplayBoxChanged and the two answer methods store them.
const SDetailBox kDisplayBoxes[] = {
    {C2OptionsWindow::kAffectGuiBox, C2Rect(400, 286, 700, 314), u"common.options.AffectguiResolution",
     u"common.options.popup.affectguiresolution", nullptr, nullptr},
    {C2OptionsWindow::kWindowedStyleBox, C2Rect(400, 316, 700, 344), u"common.options.WindowedStyle",
     u"common.options.popup.windowedstyle", nullptr, nullptr},
};

// The position in the array is the stored TextureDetail value, 0 to 2, and also the key of the
// radio option.
const char16_t* const kTextureOptionKeys[] = {u"common.options.Low", u"common.options.Medium", u"common.options.High"};
const char16_t* const kDirect3DOptionKeys[] = {u"common.options.dx9", u"common.options.dx10", u"common.options.dx11"};

const char16_t* const kFpsLimitKeys[kFpsLimitCount] = {
    u"Common.Options.FPSLimit.NOLIMIT", u"Common.Options.FPSLimit.20FPS", u"Common.Options.FPSLimit.24FPS",
    u"Common.Options.FPSLimit.30FPS",   u"Common.Options.FPSLimit.40FPS", u"Common.Options.FPSLimit.50FPS",
    u"Common.Options.FPSLimit.60FPS"};

// The view each element belongs to, in the order the page switches them.
constexpr uint32_t kBasicView[] = {54, 56, 77, 55, 57, 78, 75, 76, 58, 59, 60, 61, 62, 111, 112, 113, 114};
// ShowVideoPage switches these together, opposite to kBasicView. A new control needs its index in
// one of the two lists, unless ShowVideoPage handles it separately as it does the quality rows;
// otherwise it would not follow the toggle.
constexpr uint32_t kAdvancedView[] = {85, 87, 91,  86,  88,  93,  94,  95,  89,  90,  96,  79,  80, 97,
                                      99, 98, 100, 101, 102, 103, 104, 105, 106, 108, 109, 110, 107};

// Adds a slider with its own range and steps. The large step becomes the page step, while the page
// argument goes into the span: brightness, for example, runs from 2 to 252 by 1, with a page step
// of 20 and a span of 25.
void AddVideoSlider(C2OptionsWindow* window, uint32_t index, const C2Rect& rect, int32_t minimum, int32_t maximum,
                    int32_t step, int32_t largeStep, int32_t page, VideoMethod handler)
{
    auto* slider = new C2UISlider();
    window->AddElement(slider, index);
    slider->SetRect(rect);
    slider->SetProperty(UIProp::Minimum, static_cast<float>(minimum), nullptr, 0);
    slider->SetProperty(UIProp::Maximum, static_cast<float>(maximum), nullptr, 0);
    slider->SetProperty(UIProp::Step, static_cast<float>(step), nullptr, 0);
    slider->SetProperty(UIProp::PageStep, static_cast<float>(largeStep), nullptr, 0);
    slider->SetProperty(UIProp::Span, static_cast<float>(page), nullptr, 0);
    slider->SetTooltip(36, 20, nullptr);
    slider->SetMessageHandler(UIMSG_VALUE_CHANGED, new VideoHandler(window, handler));
}

// Returns the list so that the caller can keep the pointer. It has no entries and no selection
// handler yet; FillResolutionList and FillFpsLimitList add both.
C2UIComboBox* AddVideoCombo(C2OptionsWindow* window, uint32_t index, const C2Rect& rect, int32_t listHeight)
{
    auto* combo = new C2UIComboBox();
    window->AddElement(combo, index);
    combo->SetFont(11, UIFONT_TEXT, 0, 3);
    const C2String skins = GetBaseDirectory() + u"UI\\Common\\options\\combobox_hatter\\";
    combo->SetEditSkin(skins.GetBuffer());
    combo->SetListSkin(skins.GetBuffer());
    combo->SetRect(rect);
    combo->UpdateList(listHeight);
    // After the rectangle and the list: the first makes the edit part black, the second makes the list.
    combo->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, kVideoLabelColour);
    return combo;
}

// Creates an empty group. Its options come from AddRadioOption, and the handler receives the key
// of the chosen option as its integer value.
C2UIRadioGroup* AddRadioGroup(C2OptionsWindow* window, uint32_t index, const C2Rect& rect, VideoMethod handler)
{
    auto* group = new C2UIRadioGroup();
    window->AddElement(group, index);
    group->SetRect(rect);
    group->SetSelectedImage(kMarkerFull);
    group->SetUnselectedImage(kMarkerEmpty);
    group->SetMessageHandler(UIMSG_VALUE_CHANGED, new VideoHandler(window, handler));
    return group;
}

// An option placed relative to its group; the group moves it when it takes it.
void AddRadioOption(C2OptionsWindow* window, C2UIRadioGroup* group, uint32_t index, const C2Rect& rect,
                    uint32_t fontSize, uint32_t fontType, uint32_t weight, uint32_t colour, int32_t key)
{
    // The option is also a window element of its own, so ApplyVideoTexts can set its caption by
    // index.
    auto* option = new C2UICheckBox();
    window->AddElement(option, index);
    option->SetRect(rect);
    option->SetFont(fontSize, fontType, 0, weight);
    option->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
    option->SetTooltip(36, 20, nullptr);
    // The key is what identifies the option in the group's value. Both callers number their
    // options from 0.
    group->AddOption(option, key);
}
} // namespace

// Inverse of SliderPositionToGamma. The two halves have different slopes so that 1.0 lies exactly
// in the middle: 1.6 gives (0.6 * 0.8333333 + 1) * 50 = 75, and about 0.727 gives 25. Results
// outside 0 to 100 are cut off, and a NaN becomes 0.
float C2OptionsWindow::GammaToSliderPosition(float gamma)
{
    // Zero is shown as the neutral middle. The lower formula would make it negative and push the
    // slider to the left end.
    if (gamma == 0.0f)
        return 50.0f;
    const float position =
        gamma >= 1.0f ? ((gamma - 1.0f) * 0.8333333f + 1.0f) * 50.0f : (gamma - kInverseGamma) * 1.8333333f * 50.0f;
    if (position >= 100.0f)
        return 100.0f;
    if (position <= 0.0f || std::isnan(position))
        return 0.0f;
    return position;
}

// Upper half: 75 gives 25 * 0.02 * 1.2 + 1 = 1.6. Lower half: 25 gives 0.5 * 0.54545456 +
// 0.45454544, about 0.727. The factors are the reciprocals of those in GammaToSliderPosition, so
// both functions must be changed together or a refresh would move the slider away from where it
// was put.
float C2OptionsWindow::SliderPositionToGamma(float position)
{
    // Returns exactly 1.0 for the middle, free of rounding.
    if (position == 50.0f)
        return 1.0f;
    const float gamma =
        position >= 50.0f ? (position - 50.0f) * 0.02f * 1.2f + 1.0f : position * 0.02f * 0.54545456f + kInverseGamma;
    if (gamma >= kHighestGamma)
        return kHighestGamma;
    // The NaN test is needed because a NaN fails both range comparisons and would otherwise be
    // returned.
    if (gamma <= kInverseGamma || std::isnan(gamma))
        return kInverseGamma;
    return gamma;
}

// Creates the controls of both views at once; ShowVideoPage later decides which set is visible.
// Texts come from ApplyVideoTexts, values from RefreshVideoControls, and the entries of the two
// lists from their fill methods.
void C2OptionsWindow::BuildVideoPage()
{
    // Right of the longest quality name and below the row above: at 510 it stood over the chosen
    // name of the last row ("Custom" in bold ran into its caption).
    C2UIIcon* toggle = AddSmallButton(kAdvancedToggle, C2Rect(kAdvancedToggleLeft, 507, kAdvancedToggleLeft + 200, 537));
    toggle->SetMessageHandler(UIMSG_LEFT_CLICK, new VideoHandler(this, &C2OptionsWindow::OnAdvancedVideoClicked));

    // Used for the labels of both views, which differ only in whether a tooltip key is present.
    auto addLabel = [this](const SVideoLabel& label) {
        auto* text = new C2UIText();
        AddElement(text, label.index);
        text->SetRect(label.rect);
        menuparts::StyleText(text, static_cast<uint32_t>(m_nBaseFontSize), UIFONT_TEXT, 0, 3, 9, kVideoLabelColour);
        if (label.tooltipKey != nullptr)
            text->SetTooltip(36, 20, nullptr);
    };
    for (const SVideoLabel& label : kBasicLabels)
        addLabel(label);
    for (const SVideoLabel& label : kAdvancedLabels)
        addLabel(label);

    // Basic view.
    AddVideoSlider(this, kBrightnessSlider, C2Rect(400, 120, 680, 140), 2, 252, 1, 20, 25,
                   &C2OptionsWindow::OnPictureSliderChanged);
    AddVideoSlider(this, kContrastSlider, C2Rect(400, 150, 680, 170), 2, 252, 1, 20, 25,
                   &C2OptionsWindow::OnPictureSliderChanged);
    AddVideoSlider(this, kGammaSlider, C2Rect(400, 180, 680, 200), 0, 100, 1, 20, 10,
                   &C2OptionsWindow::OnPictureSliderChanged);
    AddVideoSlider(this, kSaturationSlider, C2Rect(400, 210, 680, 230), 0, 100, 1, 20, 10,
                   &C2OptionsWindow::OnPictureSliderChanged);
    // Kept as a member because the fill, refresh and selection methods work on the list directly.
    // They test the pointer for null.
    m_pResolutionCombo = AddVideoCombo(this, kResolutionCombo, C2Rect(400, 255, 560, 285), 120);
    for (const SDetailBox& box : kDisplayBoxes)
        AddCheckBox(box.index, box.rect, &C2OptionsWindow::OnDisplayBoxChanged);

    for (int32_t row = 0; row < kQualityRowCount; ++row)
    {
        // Rows are 30 apart but 32 high, so neighbours overlap by 2. Row 0 starts at 354 and row 5
        // at 504, next to the advanced toggle.
        const int32_t top = 354 + 30 * row;
        auto* marker = new C2UIImage_Array();
        AddElement(marker, kFirstQualityMarker + static_cast<uint32_t>(row));
        marker->SetRect(C2Rect(400, top, 432, top + 32));
        // Image 0 is the empty marker and image 1 the full one. HighlightQualityLevel switches
        // between them through ShowItem, so this order matters.
        marker->SetArrayImage(kMarkerEmpty, 0, 0);
        marker->SetArrayImage(kMarkerFull, 1, 0);
        marker->SetProperty(UIProp::ShowItem, 0.0f, nullptr, 0);
        marker->SetMessageHandler(UIMSG_LEFT_CLICK, new VideoHandler(this, &C2OptionsWindow::OnQualityMarkerClicked));
        // Hovering previews the highlight on a row, and leaving takes it away again unless the row
        // is the current preset.
        marker->SetMessageHandler(UIMSG_MOUSE_HOVER, new VideoHandler(this, &C2OptionsWindow::OnQualityMarkerEntered));
        marker->SetMessageHandler(UIMSG_MOUSE_LEAVE, new VideoHandler(this, &C2OptionsWindow::OnQualityMarkerLeft));

        auto* text = new C2UIText();
        AddElement(text, kFirstQualityText + static_cast<uint32_t>(row));
        // The last row's name shares its line with the advanced toggle: its
        // box ends before the button, so a longer name shrinks, not overlaps.
        text->SetRect(C2Rect(440, top, row == kQualityRowCount - 1 ? kAdvancedToggleLeft - 5 : 600, top + 32));
        menuparts::StyleText(text, static_cast<uint32_t>(m_nBaseFontSize), UIFONT_TEXT, 0, 3, 9, kVideoLabelColour);
        text->SetLinkedElement(marker);
    }

    // Direct3D choices: version 9 always, 10 when supported, 11 when supported.
    C2Options* options = C2Options::GetInstance();
    C2UIRadioGroup* direct3D =
        AddRadioGroup(this, kDirect3DGroup, C2Rect(120, 492, 400, 516), &C2OptionsWindow::OnDirect3DChanged);
    const int32_t choices = 2 + (options->DX11_Supported ? 1 : 0) - (options->DX10_Supported ? 0 : 1);
    // With only version 9 available there is nothing to choose, so the group stays without
    // options. With 10 and 11 both supported the count is 2 + 1 - 0 = 3, with 10 alone it is 2.
    if (choices > 1)
    {
        // The choice number is the option's key, which OnDirect3DChanged turns into a version.
        for (int32_t choice = 0; choice < choices; ++choice)
            AddRadioOption(this, direct3D, kFirstDirect3DOption + static_cast<uint32_t>(choice),
                           C2Rect(0, 35 * choice, 140, 35 * choice + 32), 11, UIFONT_TEXT, 3, kVideoLabelColour,
                           choice);
    }

    // Advanced view.
    for (const SDetailBox& box : kDetailBoxes)
    {
        // The common handler stores through the table. Multi-GPU and vertical sync have no setter
        // there: the first shows its value again after storing, the second asks for a restart
        // before it stores.
        VideoMethod handler = &C2OptionsWindow::OnDetailBoxChanged;
        if (box.index == kMultiGpuBox)
            handler = &C2OptionsWindow::OnMultiGpuChanged;
        else if (box.index == kVSyncBox)
            handler = &C2OptionsWindow::OnVSyncChanged;
        AddCheckBox(box.index, box.rect, handler);
    }
    AddVideoSlider(this, kCharacterDetailSlider, C2Rect(420, 140, 680, 156), 0, 4, 1, 1, 1,
                   &C2OptionsWindow::OnCharacterDetailChanged);
    AddVideoSlider(this, kShadowDetailSlider, C2Rect(420, 185, 680, 201), 0, 4, 1, 1, 1,
                   &C2OptionsWindow::OnShadowDetailChanged);
    // Physics detail runs from 0 to 20 in steps of 2, unlike the five single levels of the
    // character and shadow sliders.
    AddVideoSlider(this, kPhysicsDetailSlider, C2Rect(420, 230, 680, 246), 0, 20, 2, 2, 5,
                   &C2OptionsWindow::OnPhysicsDetailChanged);
    C2UIRadioGroup* texture =
        AddRadioGroup(this, kTextureGroup, C2Rect(420, 275, 680, 335), &C2OptionsWindow::OnTextureDetailChanged);
    // Three rows of 20 fill the group's height of 60. The key is the texture detail itself.
    for (int32_t option = 0; option < 3; ++option)
        AddRadioOption(this, texture, kFirstTextureOption + static_cast<uint32_t>(option),
                       C2Rect(0, 20 * option, 260, 20 * option + 20), 10, UIFONT_GENERAL, 0, kOptionColour, option);
    m_pFpsLimitCombo = AddVideoCombo(this, kFpsLimitCombo, C2Rect(540, 348, 680, 372), 150);
    m_pFpsLimitCombo->SetTooltip(36, 20, nullptr);
}

// Sets the wording of both views, including the hidden one, so switching between them needs no new
// lookup except for the toggle's caption.
void C2OptionsWindow::ApplyVideoTexts()
{
    for (const SVideoLabel& label : kBasicLabels)
    {
        menuparts::SetText(this, label.index, GetText(label.textKey));
        // Matches BuildVideoPage, which prepared a tooltip only for labels that have a key.
        if (label.tooltipKey != nullptr)
            SetTooltipText(label.index, GetText(label.tooltipKey));
    }
    for (const SVideoLabel& label : kAdvancedLabels)
    {
        menuparts::SetText(this, label.index, GetText(label.textKey));
        SetTooltipText(label.index, GetText(label.tooltipKey));
    }
    for (const SDetailBox& box : kDetailBoxes)
    {
        menuparts::SetText(this, box.index, GetText(box.textKey));
        SetTooltipText(box.index, GetText(box.tooltipKey));
    }
    for (const SDetailBox& box : kDisplayBoxes)
    {
        menuparts::SetText(this, box.index, GetText(box.textKey));
        SetTooltipText(box.index, GetText(box.tooltipKey));
    }
    for (int32_t row = 0; row < kQualityRowCount; ++row)
        menuparts::SetText(this, kFirstQualityText + static_cast<uint32_t>(row), GetText(kQualityTextKeys[row]));
    // Texture and Direct3D options share the loop because both key tables have three entries. It
    // covers three Direct3D options whatever number BuildVideoPage created, so menuparts::SetText
    // has to accept an index without an element.
    for (uint32_t option = 0; option < 3; ++option)
    {
        menuparts::SetText(this, kFirstTextureOption + option, GetText(kTextureOptionKeys[option]));
        SetTooltipText(kFirstTextureOption + option, GetText(u"common.options.popup.Texture"));
        menuparts::SetText(this, kFirstDirect3DOption + option, GetText(kDirect3DOptionKeys[option]));
    }
    SetTooltipText(kFpsLimitCombo, GetText(u"common.options.popup.FPSLimit"));
    // The caption names the view the button leads to. RefreshVideoControls sets it again, since it
    // changes with m_bAdvanced.
    menuparts::SetText(this, kAdvancedToggle,
                       GetText(m_bAdvanced ? u"common.options.Advancedvideoback" : u"common.options.Advancedvideo"));
}

// Levels start at 1 and rows at 0: level 3 is row 2. Level 0, which the page stores for a custom
// setup, and any level outside the presets map to the custom row.
int32_t C2OptionsWindow::CurrentQualityRow() const
{
    const int32_t level = C2Options::GetInstance()->GraphicLevel;
    return level >= 1 && level <= kQualityRowCount - 1 ? level - 1 : kCustomQualityRow;
}

// Switches the whole page or, after the toggle, the two views against each other; at most one of
// them is visible. Hiding does not reset m_bAdvanced, so the page returns in the view it was left
// in.
void C2OptionsWindow::ShowVideoPage(bool show)
{
    SetVisible(kAdvancedToggle, show);
    const bool basic = show && !m_bAdvanced;
    for (uint32_t index : kBasicView)
        SetVisible(index, basic);
    const int32_t current = CurrentQualityRow();
    for (int32_t row = 0; row < kQualityRowCount; ++row)
    {
        SetVisible(kFirstQualityMarker + static_cast<uint32_t>(row), basic);
        SetVisible(kFirstQualityText + static_cast<uint32_t>(row), basic);
        // With the page hidden or in the advanced view this clears the highlight on all rows, so
        // no preset stays marked by an earlier hover.
        HighlightQualityLevel(row, basic && row == current);
    }
    const bool advanced = show && m_bAdvanced;
    for (uint32_t index : kAdvancedView)
        SetVisible(index, advanced);
    // Comes after the visibility changes and only when showing; a hidden page may hold old values
    // until then.
    if (show)
        RefreshVideoControls();
}

// Marks a row in three ways: larger text, a font flag and the full marker. Used for the current
// preset as well as for the hover preview. The marker and its text are found by adding the row to
// the two first indices, so both index ranges must stay contiguous.
void C2OptionsWindow::HighlightQualityLevel(int32_t row, bool on)
{
    // The hover handlers pass a row computed from a message key without checking it themselves.
    if (row < 0 || row >= kQualityRowCount)
        return;
    const auto index = static_cast<uint32_t>(row);
    // A row that is not highlighted is one size smaller than the base font.
    menuparts::SetInt(this, kFirstQualityText + index, UIProp::FontSize,
                      static_cast<uint64_t>(on ? m_nBaseFontSize : m_nBaseFontSize - 1));
    menuparts::SetInt(this, kFirstQualityText + index, UIProp::FontFlags, on ? 1 : 0);
    menuparts::SetInt(this, kFirstQualityMarker + index, UIProp::ShowItem, on ? 1 : 0);
}

// Copies the stored options into the controls. Setting a control can call its change handler, so
// two flags mark the changes as not coming from the player: m_bSuppressChanges stops the preset
// rule and the restart questions of the check boxes and the resolution list, m_bRefreshing stops
// the Direct3D question and the saturation write. Answer methods call this after a refusal to put
// the controls back.
void C2OptionsWindow::RefreshVideoControls()
{
    m_bRefreshing = true;
    const int32_t current = CurrentQualityRow();
    for (int32_t row = 0; row < kQualityRowCount; ++row)
        HighlightQualityLevel(row, !m_bAdvanced && row == current);
    // Has to be set before the first control below is written. Otherwise showing a stored value
    // could be taken for a change and turn a preset into a custom setup.
    m_bSuppressChanges = true;

    const C2Options* options = C2Options::GetInstance();
    SetChecked(kAffectGuiBox, options->AffectGuiResolution);
    SetChecked(kWindowedStyleBox, options->WindowedStyle);
    SetSliderValue(kBrightnessSlider, options->Brightness);
    SetSliderValue(kContrastSlider, options->Contrast);
    // Converted because the slider holds a position from 0 to 100 and the option a gamma value.
    menuparts::Set(this, kGammaSlider, UIProp::Value, GammaToSliderPosition(options->Gamma), nullptr, 0);
    // The saturation slider steps by 0.02 both ways, so a refresh shows the stored value where the slider put it.
    const float saturation = std::round(options->Saturation / kSaturationStep);
    // Rounding to the nearest step turns 0.5 into position 25, which the handler would read as 0.5
    // again. The negated comparison also catches NaN, which becomes 0; values above 2.0 stop at
    // 100.
    menuparts::Set(this, kSaturationSlider, UIProp::Value,
                   !(saturation >= 0.0f) ? 0.0f : (saturation >= 100.0f ? 100.0f : saturation), nullptr, 0);
    SetSliderValue(kCharacterDetailSlider, options->CharacterDetail);
    SetSliderValue(kShadowDetailSlider, options->ShadowDetail);
    menuparts::SetInt(this, kTextureGroup, UIProp::Value, options->TextureDetail);
    SetSliderValue(kPhysicsDetailSlider, options->PhysicsDetail);
    for (const SDetailBox& box : kDetailBoxes)
    {
        // Boxes without a field are set one by one after the loop.
        if (box.field != nullptr)
            SetChecked(box.index, options->*box.field);
    }
    // Any distance other than zero counts as switched on, so the box shows on for values other
    // than the one it stores itself.
    SetChecked(kDetailedEnvironmentBox, options->BillboardDistance != 0);
    SetChecked(kVSyncBox, options->VSync);
    // Read through a method and not from a field, so the box shows what GetMGO reports.
    SetChecked(kMultiGpuBox, options->GetMGO());
    menuparts::SetInt(
        this, kDirect3DGroup, UIProp::Value,
        static_cast<uint64_t>(static_cast<int64_t>(options->StartingDirect3DVersion - kFirstDirect3DVersion)));

    if (m_pResolutionCombo != nullptr)
    {
        // The list values are columns of the resolution table, the same numbers that
        // ResolutionLevel stores. A level that is not listed leaves the selection unchanged, and
        // FillResolutionList has then chosen a fallback.
        const int32_t index = m_pResolutionCombo->FindValue(options->ResolutionLevel);
        if (index >= 0)
            m_pResolutionCombo->SetSelectedIndex(index);
    }
    if (m_pFpsLimitCombo != nullptr)
    {
        const int32_t index = m_pFpsLimitCombo->FindValue(options->FPSLimit);
        if (index >= 0)
            m_pFpsLimitCombo->SetSelectedIndex(index);
    }
    menuparts::SetText(this, kAdvancedToggle,
                       GetText(m_bAdvanced ? u"common.options.Advancedvideoback" : u"common.options.Advancedvideo"));
    // Both flags end up false whatever they were on entry, so a caller that set m_bSuppressChanges
    // itself finds it cleared afterwards.
    m_bSuppressChanges = false;
    m_bRefreshing = false;
}

// Turns a preset into a custom setup, level 0, once a single detail has been changed by hand.
// Callers store their own option first, because the refresh below shows the stored values and
// would otherwise put the control back. With testSuppress the rule is skipped while a refresh or a
// preset change is setting the controls; passing false applies it regardless.
void C2OptionsWindow::ApplyPresetRule(bool testSuppress)
{
    if (testSuppress && m_bSuppressChanges)
        return;
    C2Options* options = C2Options::GetInstance();
    // Already custom: nothing to change, and the needless refresh is avoided.
    if (options->GraphicLevel == 0)
        return;
    options->SetGraphicLevel(0);
    RefreshVideoControls();
}

// Fills the list with the fixed limits; the entry's value is its position, which is what FPSLimit
// stores. A stored value outside 0 to 6 selects the first entry, no limit. A valid one is selected
// by RefreshVideoControls.
void C2OptionsWindow::FillFpsLimitList()
{
    C2UIComboBox* combo = m_pFpsLimitCombo;
    if (combo == nullptr)
        return;
    combo->Clear();
    for (int32_t limit = 0; limit < kFpsLimitCount; ++limit)
        combo->AddItem(GetText(kFpsLimitKeys[limit]), limit);
    if (combo->FindValue(C2Options::GetInstance()->FPSLimit) < 0)
        combo->SetSelectedIndex(0);
    // Attached last, so that during the first fill the default selection cannot reach
    // OnFpsLimitSelected.
    combo->SetMessageHandler(UIMSG_LIST_SELECTION, new VideoHandler(this, &C2OptionsWindow::OnFpsLimitSelected));
}

// Offers the resolutions of one row of the table, the row whose aspect ratio is nearest to the
// current screen. Entries larger than the desktop are left out, and with supportedOnly also those
// that IsTableEntrySupported rejects. Each entry's value is its column, so gaps from skipped
// entries do not shift the meaning of the stored level.
void C2OptionsWindow::FillResolutionList(bool supportedOnly)
{
    C2UIComboBox* combo = m_pResolutionCombo;
    if (combo == nullptr)
        return;
    combo->Clear();
    CMainCore* core = CMainCore::FindInstance();
    const C2Size backBuffer = core != nullptr ? C2Size(core->GetScreenWidth(), core->GetScreenHeight()) : C2Size();
    const int32_t row = FindNearestAspectRatio(backBuffer);
    // Without a base core (no display was opened) nothing bounds the list.
    const bool bounded = g_pBaseCore != nullptr;
    const C2Size desktop = bounded ? g_pBaseCore->GetDesktopSize() : C2Size();
    // The row comes from a search and is checked before it is used as a table index; outside the
    // table the list stays empty.
    if (row >= 0 && row < kResolutionRowCount)
    {
        for (int32_t column = 0; column < kResolutionColumnCount; ++column)
        {
            if (supportedOnly && !IsTableEntrySupported(row, column))
                continue;
            const C2Size entry = GetResolutionTableEntry(row, column);
            // One side being too large is enough to drop an entry: on a 1920x1080 desktop,
            // 1600x1200 is left out because of its height.
            if (bounded && (entry.cx > desktop.cx || entry.cy > desktop.cy))
                continue;
            C2String text;
            text.Format(u"%dx%d", entry.cx, entry.cy);
            combo->AddItem(text.GetBuffer(), column);
        }
    }
    // The stored level may have been filtered out or belong to no column. The list then falls back
    // to the column of the current back buffer, if that one is listed. This only changes the
    // selection, not the stored option.
    if (combo->FindValue(C2Options::GetInstance()->ResolutionLevel) < 0)
    {
        int32_t foundRow = 0;
        int32_t foundColumn = 0;
        FindResolution(backBuffer, foundRow, foundColumn);
        // Only the column is used, because the list's values hold no row.
        const int32_t index = combo->FindValue(foundColumn);
        if (index >= 0)
            combo->SetSelectedIndex(index);
    }
    combo->SetMessageHandler(UIMSG_LIST_SELECTION, new VideoHandler(this, &C2OptionsWindow::OnResolutionSelected));
}

void C2OptionsWindow::OnAdvancedVideoClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Changed before the call, since ShowVideoPage and the refresh inside it choose the view and
    // the caption by this flag.
    m_bAdvanced = !m_bAdvanced;
    ShowVideoPage(true);
}

// Stores a detail switch and then lets the preset rule turn the setup into a custom one. The
// detailed environment box has no setter in the table and is stored as a distance before the loop,
// which then passes over it.
void C2OptionsWindow::OnDetailBoxChanged(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t intValue)
{
    const uint32_t index = key & 0xFFFFu;
    menuparts::PlayClick();
    C2Options* options = C2Options::GetInstance();
    if (index == kDetailedEnvironmentBox)
        options->SetBillboardDistance(intValue != 0 ? kDetailedBillboardDistance : 0);
    for (const SDetailBox& box : kDetailBoxes)
    {
        // The null test matters for the detailed environment row, whose index does match here.
        if (box.index == index && box.setter != nullptr)
            (options->*box.setter)(intValue != 0);
    }
    // Last, after the option is stored, because it may refresh the boxes from the stored values.
    ApplyPresetRule(true);
}

// Stores the choice and reads the controls back, so the box shows what GetMGO returns afterwards.
// The preset is left as it is: ApplyPresetRule is not called.
void C2OptionsWindow::OnMultiGpuChanged(uint32_t, EUIMsgType, float, const char16_t*, uint64_t intValue)
{
    if (m_bSuppressChanges)
        return;
    menuparts::PlayClick();
    C2Options::GetInstance()->SetMGO(intValue != 0);
    RefreshVideoControls();
}

// Serves the four picture sliders, told apart by the low 16 bits of the key. The values are stored
// with each move and do not touch the quality preset, since these settings are not followed by
// ApplyPresetRule.
void C2OptionsWindow::OnPictureSliderChanged(uint32_t key, EUIMsgType, float value, const char16_t*, uint64_t)
{
    C2Options* options = C2Options::GetInstance();
    switch (key & 0xFFFFu)
    {
    case kBrightnessSlider:
        options->SetBrightness(static_cast<uint8_t>(TruncatedLevel(value, 0, 255)));
        break;
    case kContrastSlider:
        options->SetContrast(static_cast<uint8_t>(TruncatedLevel(value, 0, 255)));
        break;
    case kGammaSlider:
        // The slider's position is converted; 50 stores a gamma of exactly 1.0.
        options->SetGamma(SliderPositionToGamma(value));
        break;
    case kSaturationSlider:
        // A refresh puts the stored value into the slider; storing it back would only round it.
        if (!m_bRefreshing)
            options->SetSaturation(value * kSaturationStep);
        break;
    default:
        break;
    }
}

void C2OptionsWindow::OnCharacterDetailChanged(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t)
{
    C2Options::GetInstance()->SetCharacterDetail(static_cast<uint8_t>(TruncatedLevel(value, 0, 255)));
    ApplyPresetRule(true);
}

// Maps the slider to the levels 0 to 4 by cutting off the fraction, with some tolerance at the
// top: 2.6 gives 2, while 3.95 already gives 4. NaN is sorted out first, because converting it to
// an integer is undefined.
void C2OptionsWindow::OnShadowDetailChanged(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t)
{
    int32_t detail = 0;
    if (value < 0.4f || std::isnan(value))
        detail = 0;
    else if (value > 3.9f)
        detail = 4;
    else
        detail = static_cast<int32_t>(value);
    C2Options::GetInstance()->SetShadowDetail(detail);
    ApplyPresetRule(true);
}

// Stores the level, then marks the setup as custom. The limits match uint8_t; the slider itself
// ends at 20.
void C2OptionsWindow::OnPhysicsDetailChanged(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t)
{
    C2Options::GetInstance()->SetPhysicsDetail(static_cast<uint8_t>(TruncatedLevel(value, 0, 255)));
    ApplyPresetRule(true);
}

void C2OptionsWindow::OnTextureDetailChanged(uint32_t, EUIMsgType, float, const char16_t*, uint64_t intValue)
{
    // Read as signed so that a missing selection shows up as -1 and not as a huge number.
    const auto index = static_cast<int64_t>(intValue);
    // No option selected (-1) names no detail.
    if (index < 0 || index > 2)
        return;
    C2Options::GetInstance()->SetTextureDetail(static_cast<uint8_t>(index));
    ApplyPresetRule(true);
}

void C2OptionsWindow::OnFpsLimitSelected(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    menuparts::PlayClick();
    if (m_pFpsLimitCombo == nullptr)
        return;
    // The selection is a position in the list; what gets stored is the value attached to that
    // entry. A negative position means that nothing is selected.
    const int32_t selected = m_pFpsLimitCombo->GetSelectedIndex();
    if (selected < 0)
        return;
    C2Options::GetInstance()->SetFPSLimit(m_pFpsLimitCombo->GetItemValue(selected));
}

// Has two ways of storing. While the resolution does not affect the interface, the level is stored
// at once and the preset stays. Otherwise the player is asked about a restart first, and
// OnResolutionAnswered stores it.
void C2OptionsWindow::OnResolutionSelected(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    if (m_bSuppressChanges)
        return;
    menuparts::PlayClick();
    if (m_pResolutionCombo == nullptr)
        return;
    const int32_t selected = m_pResolutionCombo->GetSelectedIndex();
    if (selected < 0)
        return;
    const int32_t level = m_pResolutionCombo->GetItemValue(selected);
    C2Options* options = C2Options::GetInstance();
    if (!options->AffectGuiResolution)
    {
        options->SetResolutionLevel(level, false);
        return;
    }
    // Choosing the entry already in use asks nothing.
    if (level == options->ResolutionLevel)
        return;
    AskRestart(&C2OptionsWindow::OnResolutionAnswered, static_cast<uint64_t>(level));
}

// A refusal restores the list from the stored level. A yes stores the level and, if a preset was
// active, turns it into a custom setup.
void C2OptionsWindow::OnResolutionAnswered(uint64_t value, bool answer)
{
    if (!answer)
    {
        RefreshVideoControls();
        return;
    }
    C2Options* options = C2Options::GetInstance();
    options->SetResolutionLevel(static_cast<int32_t>(value), false);
    if (options->GraphicLevel != 0)
    {
        options->SetGraphicLevel(0);
        // Needed so that the highlighted quality row moves to the custom one.
        RefreshVideoControls();
    }
}

// Common to both display switches. Nothing is stored here: the new state travels with the
// question, and the matching answer method stores it or resets the box. The guard keeps a refresh,
// which sets these same boxes, from asking again.
void C2OptionsWindow::OnDisplayBoxChanged(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t intValue)
{
    if (m_bSuppressChanges)
        return;
    const bool affectGui = (key & 0xFFFFu) == kAffectGuiBox;
    // The callback is the only difference between the two switches, so a third one would need its
    // own choice here.
    AskRestart(affectGui ? &C2OptionsWindow::OnAffectGuiResolutionAnswered : &C2OptionsWindow::OnWindowedStyleAnswered,
               intValue);
    // The list follows the box before the answer.
    FillResolutionList(intValue == 1);
}

// The option changes only after a yes. After a no the refresh sets the box back to the stored
// state.
void C2OptionsWindow::OnAffectGuiResolutionAnswered(uint64_t value, bool answer)
{
    if (answer)
        C2Options::GetInstance()->SetAffectGuiResolution(value != 0);
    else
        RefreshVideoControls();
}

// Same pattern as for the other display switch: the carried value is stored or the controls are
// refreshed.
void C2OptionsWindow::OnWindowedStyleAnswered(uint64_t value, bool answer)
{
    if (answer)
        C2Options::GetInstance()->SetWindowedStyle(value != 0);
    else
        RefreshVideoControls();
}

void C2OptionsWindow::OnDirect3DChanged(uint32_t, EUIMsgType, float, const char16_t*, uint64_t intValue)
{
    // A refresh sets the group's value too; without this test, merely opening the page could bring
    // up the restart question.
    if (m_bRefreshing)
        return;
    const auto index = static_cast<int64_t>(intValue);
    if (index < 0 || index > 2)
        return;
    // The question carries the version itself, not the option: option 2 is passed on as 11.
    AskRestart(&C2OptionsWindow::OnDirect3DAnswered, static_cast<uint64_t>(index + kFirstDirect3DVersion));
}

void C2OptionsWindow::OnDirect3DAnswered(uint64_t value, bool answer)
{
    if (!answer)
    {
        RefreshVideoControls();
        return;
    }
    C2Options::GetInstance()->SetStartingDirect3DVersion(static_cast<int32_t>(value));
    // Passes false so that the preset becomes custom whatever the suppress flag says; this is an
    // explicit answer by the player.
    ApplyPresetRule(false);
}

void C2OptionsWindow::OnVSyncChanged(uint32_t, EUIMsgType, float, const char16_t*, uint64_t intValue)
{
    if (m_bSuppressChanges)
        return;
    // The state of the box goes along as the value; OnVSyncAnswered stores it only after a yes.
    AskRestart(&C2OptionsWindow::OnVSyncAnswered, intValue);
}

void C2OptionsWindow::OnVSyncAnswered(uint64_t value, bool answer)
{
    if (!answer)
    {
        // The box already shows the new state, so a no has to set it back.
        RefreshVideoControls();
        return;
    }
    C2Options::GetInstance()->SetVSync(value != 0);
    ApplyPresetRule(true);
}

// Turns the marker into a preset level and applies it, either directly or after a restart
// question. Moving from level 3 to 4 is immediate, from 3 to 2 it asks. Clicking the current level
// does nothing.
void C2OptionsWindow::OnQualityMarkerClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Subtracted as signed numbers, so an index below the first marker becomes negative and is
    // caught by the range test.
    const int32_t row = static_cast<int32_t>(key & 0xFFFFu) - static_cast<int32_t>(kFirstQualityMarker);
    if (row < 0 || row >= kQualityRowCount)
        return;
    // Reverse of CurrentQualityRow: row 2 is level 3, and the custom row is level 0.
    const int32_t level = row == kCustomQualityRow ? 0 : row + 1;
    const int32_t current = C2Options::GetInstance()->GraphicLevel;
    if (level == current)
        return;
    // The two lowest levels change what the renderer builds at start-up.
    if (current == 1 || current == 2 || level == 1 || level == 2)
    {
        AskRestart(&C2OptionsWindow::OnQualityLevelAnswered, static_cast<uint64_t>(level));
        return;
    }
    // Without a question the answer method is called as if the player had agreed, so both ways
    // apply the level in the same place.
    OnQualityLevelAnswered(static_cast<uint64_t>(level), true);
}

// Applies the preset after a yes and shows the resulting settings. After a no the refresh redraws
// the rows by the stored level.
void C2OptionsWindow::OnQualityLevelAnswered(uint64_t value, bool answer)
{
    if (!answer)
    {
        RefreshVideoControls();
        return;
    }
    // Set before the level changes, so that ApplyPresetRule, when called with its test, cannot
    // turn the new preset back into a custom setup.
    m_bSuppressChanges = true;
    C2Options::GetInstance()->SetGraphicLevel(static_cast<int32_t>(value));
    menuparts::PlayClick();
    RefreshVideoControls();
    m_bSuppressChanges = false;
}

void C2OptionsWindow::OnQualityMarkerEntered(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    // No check is needed for the row, because HighlightQualityLevel ignores one outside the table.
    HighlightQualityLevel(static_cast<int32_t>(key & 0xFFFFu) - static_cast<int32_t>(kFirstQualityMarker), true);
}

void C2OptionsWindow::OnQualityMarkerLeft(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const int32_t row = static_cast<int32_t>(key & 0xFFFFu) - static_cast<int32_t>(kFirstQualityMarker);
    // The current preset keeps its highlight when the mouse leaves; other rows go back to the
    // plain look.
    if (row != CurrentQualityRow())
        HighlightQualityLevel(row, false);
}

// Stores the level first and then applies the preset rule, in the same order as the other detail
// sliders.
void C2OptionsWindow::OnGrassBorderChanged(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t)
{
    C2Options::GetInstance()->SetGrassBorder(static_cast<uint8_t>(TruncatedLevel(value, 0, 255)));
    ApplyPresetRule(true);
}

void C2OptionsWindow::OnBillboardDistanceChanged(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t)
{
    // Stores the distance itself, where the detailed environment box knows only on and off.
    C2Options::GetInstance()->SetBillboardDistance(static_cast<uint8_t>(TruncatedLevel(value, 0, 255)));
    ApplyPresetRule(true);
}

// A yes stores the carried state without calling ApplyPresetRule, so the preset level is not
// changed here. A no puts the box back by a refresh.
void C2OptionsWindow::OnHighShadersAnswered(uint64_t value, bool answer)
{
    if (answer)
        C2Options::GetInstance()->SetHighShaders(value != 0);
    else
        RefreshVideoControls();
}

// Follows the same pattern: only a yes reaches the option.
void C2OptionsWindow::OnHighEffectsAnswered(uint64_t value, bool answer)
{
    if (answer)
        C2Options::GetInstance()->SetHighEffects(value != 0);
    else
        RefreshVideoControls();
}

// The box has no option field of its own; it stands for the billboard distance, where zero means
// off. After a no the refresh derives the mark from the stored distance again.
void C2OptionsWindow::OnDetailedEnvironmentAnswered(uint64_t value, bool answer)
{
    if (answer)
        C2Options::GetInstance()->SetBillboardDistance(value != 0 ? 4 : 0);
    else
        RefreshVideoControls();
}
