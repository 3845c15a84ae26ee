/*
 * Builds and drives a gamepad list of heroic deeds in which a fixed set of row controls acts as a
 * sliding view over `m_Deeds`. The constructor creates the controls, and `ShowDeeds` refills them
 * starting from the deed at `m_nFirstRow`. `OnScroll` moves that first row, while `OnRowMessage`
 * moves `m_nSelected` and, for up and down, pulls the view along with it. Both then call
 * `ShowDeeds`, so the two indices are the state to change and the controls merely reflect them.
 * The constructor does not call `ShowDeeds` itself, so rows have no deed content until it runs.
 */
#include "ui/windows/gamepad/CBattleHeroicDeedsWindow_XBOX.h"

#include "app/main/CMainCore.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIImageArray.h"
#include "ui/C2UISlider.h"
#include "ui/C2UIText.h"
#include "ui/CIconArraySource.h"

#include <algorithm>

namespace
{
using PadDeedsHandler = C2FuncPostHFSpec<CBattleHeroicDeedsWindow_XBOX>;
using PadDeeds = CBattleHeroicDeedsWindow_XBOX;

constexpr int32_t kPadDeedsRows = PadDeeds::kRows;
// Keeps the low 16 bits of a message key, which `OnRowMessage` treats as the control id.
constexpr uint32_t kPadDeedsControlMask = 0xFFFFu;
constexpr EUIMsgType kPadDeedsFocus = static_cast<EUIMsgType>(54);
constexpr EUIMsgType kPadDeedsUp = static_cast<EUIMsgType>(193);
constexpr EUIMsgType kPadDeedsDown = static_cast<EUIMsgType>(196);
constexpr uint32_t kPadDeedsNameColour = 0xFFE9D9AAu;
constexpr const char16_t* kPadDeedsRowImage = u"UI\\HeroicDeedsWindow\\Heroic_slot_hatter.tga";
constexpr const char16_t* kPadDeedsSelectedImage = u"UI\\HeroicDeedsWindow\\Heroic_slot_hatter_kijelolt.tga";

// Each helper adds the element under the given control id, and later code finds it again through
// `ElementAt` with that same id.
C2UIImage* PadDeedsImage(C2Window* window, uint32_t control, const C2Rect& rect, const char16_t* path)
{
    auto* image = window->AddElementAt(new C2UIImage(), control, rect);
    image->SetImage(path, false);
    return image;
}

C2UIText* PadDeedsText(C2Window* window, uint32_t control, const C2Rect& rect, uint32_t size, uint32_t fontType,
                       uint32_t alignment, uint32_t colour)
{
    auto* text = window->AddElementAt(new C2UIText(), control, rect);
    text->SetFont(size, fontType, 1, 3);
    text->SetAlignment(alignment);
    // `SetProperty` has float, pointer and integer slots, and the property decides which one
    // counts: a colour goes in the last, texts in the pointer, slider values in the float.
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
    return text;
}

// Looks the manager up on each call instead of keeping a pointer, and yields null when there is no
// battle core.
CBadassManager* PadDeedsManager()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetBadassManager() : nullptr;
}

void PadDeedsShow(C2Window* window, uint32_t control, bool shown)
{
    if (C2UIElement* element = window->ElementAt(control))
        element->SetVisible(shown);
}
} // namespace

CBattleHeroicDeedsWindow_XBOX::CBattleHeroicDeedsWindow_XBOX(C2UI* manager, uint32_t windowId)
    : CBattleHeroicDeedsWindow(manager, windowId)
{
    PadDeedsImage(this, 0, C2Rect(0, 0, 480, 860), u"UI\\HeroicDeedsWindow\\Heroic_hatter.tga");
    AddElementAt(new C2UIDummy(), 1, C2Rect(25, 180, 470, 780));
    PadDeedsText(this, 2, C2Rect(130, 20, 350, 44), 20, 0, 12, GetNamedColor(142));
    PadDeedsImage(this, 3, C2Rect(13, 14, 47, 48), u"UI\\Alap_UI\\ikonok\\ablak_ikonok\\Perks_ikon_idle.tga");
    auto* close = AddElementAt(new C2UIIcon(true), 4, C2Rect(432, 12, 468, 48));
    close->SetIconImagesFromStem(C2String(u"UI\\Alap_UI\\ikonok\\Close_ikon"));
    close->SetTooltip(34, 18, nullptr);
    // Row parts are addressed as a base id plus the row number, so each base needs `kPadDeedsRows`
    // free ids after it. Rows repeat every 60 units from y 180; row 2, for instance, spans 300 to
    // 350.
    for (int32_t r = 0; r < kPadDeedsRows; ++r)
    {
        C2UIImage* row = PadDeedsImage(this, kRowImage + static_cast<uint32_t>(r),
                                       C2Rect(25, 180 + 60 * r, 455, 230 + 60 * r), kPadDeedsRowImage);
        row->SetTooltip(10, 9, nullptr);
        row->SetGamepadFocusable(true);
        row->SetNoWrap(true);
        // All rows share one handler, which works out the row from the message key.
        for (EUIMsgType message : {kPadDeedsFocus, kPadDeedsUp, kPadDeedsDown})
            row->SetMessageHandler(message, new PadDeedsHandler(this, &PadDeeds::OnRowMessage));
    }
    CMainCore* core = CMainCore::FindInstance();
    CImageArraySource* icons = core != nullptr ? core->GetImageArraySource(MCAS_DEED_ICONS) : nullptr;
    for (int32_t r = 0; r < kPadDeedsRows; ++r)
    {
        auto* icon = AddElementAt(new C2UIImage_Array(), kRowIcon + static_cast<uint32_t>(r),
                                 C2Rect(29, 182 + 60 * r, 75, 228 + 60 * r));
        // Without an image source the icon controls still exist but hold no items, so the ids stay
        // valid.
        if (icons != nullptr)
            icon->AddItems(*icons, false);
    }
    for (int32_t r = 0; r < kPadDeedsRows; ++r)
        PadDeedsText(this, kRowName + static_cast<uint32_t>(r), C2Rect(90, 190 + 60 * r, 350, 210 + 60 * r), 12, 1, 9,
                     kPadDeedsNameColour);
    for (int32_t r = 0; r < kPadDeedsRows; ++r)
        PadDeedsImage(this, kRowBarFrame + static_cast<uint32_t>(r), C2Rect(75, 210 + 60 * r, 455, 225 + 60 * r),
                      u"UI\\HeroicDeedsWindow\\Heroic_progress_bar_back.tga");
    // The bar is inset 12 units from each end of its frame: 87 against 75, and 443 against 455.
    for (int32_t r = 0; r < kPadDeedsRows; ++r)
        PadDeedsImage(this, kRowBar + static_cast<uint32_t>(r), C2Rect(87, 210 + 60 * r, 443, 225 + 60 * r),
                      u"UI\\HeroicDeedsWindow\\Heroic_progress_bar.tga");
    for (int32_t r = 0; r < kPadDeedsRows; ++r)
        PadDeedsText(this, kRowProgress + static_cast<uint32_t>(r), C2Rect(350, 190 + 60 * r, 430, 210 + 60 * r), 12,
                     1, 10, kPadDeedsNameColour);
    auto* slider = AddElementAt(new C2UISlider(), kSlider, C2Rect(460, 180, 470, 780));
    slider->SetProperty(UIProp::Minimum, 0.0f, nullptr, 0);
    // A starting value only; `ShowDeeds` sets the real maximum once there are more deeds than
    // rows.
    slider->SetProperty(UIProp::Maximum, 1.0f, nullptr, 0);
    slider->SetProperty(UIProp::Step, 1.0f, nullptr, 0);
    slider->SetProperty(UIProp::PageStep, 10.0f, nullptr, 0);
    slider->SetProperty(UIProp::Span, 10.0f, nullptr, 0);
    slider->SetProperty(UIProp::Value, 0.0f, nullptr, 0);
    slider->SetMessageHandler(UIMSG_VALUE_CHANGED, new PadDeedsHandler(this, &PadDeeds::OnScroll));

    m_nSelected = 0;
    // Must follow the creation of control 2, since `ApplyTexts` silently skips a missing title.
    ApplyTexts();
    SetAnchor(12);
    SetPosition(720.0f, 60.0f);
}

CBattleHeroicDeedsWindow_XBOX::~CBattleHeroicDeedsWindow_XBOX() = default;

void CBattleHeroicDeedsWindow_XBOX::ApplyTexts()
{
    if (C2UIElement* title = ElementAt(2))
        title->SetProperty(UIProp::Text, 0.0f, GetText(u"battle.GUI.HeroicDeeds.title"), 0);
}

void CBattleHeroicDeedsWindow_XBOX::ShowDeeds()
{
    const int32_t count = m_Deeds.GetCount();
    if (C2UIElement* slider = ElementAt(kSlider))
    {
        // When everything fits, the view returns to the top, so an offset left from a longer list
        // cannot hide the first deeds.
        if (count <= kPadDeedsRows)
        {
            slider->SetVisible(false);
            m_nFirstRow = 0;
        }
        else
        {
            slider->SetVisible(true);
            // The last useful first row is `count` minus the row count: 14 deeds in 10 rows would
            // give a maximum of 4.
            slider->SetProperty(UIProp::Maximum, static_cast<float>(count - kPadDeedsRows), nullptr, 0);
            slider->SetProperty(UIProp::Value, static_cast<float>(m_nFirstRow), nullptr, 0);
        }
    }
    CBadassManager* deeds = PadDeedsManager();
    for (int32_t r = 0; r < kPadDeedsRows; ++r)
    {
        const auto row = static_cast<uint32_t>(r);
        // Widened to 64 bits so that the sum cannot overflow before the range check.
        const int64_t index = static_cast<int64_t>(m_nFirstRow) + r;
        const CBadassManager::CBadassAchievement* deed =
            deeds != nullptr && index >= 0 && index < count ? deeds->FindDeed(m_Deeds[static_cast<int32_t>(index)])
                                                            : nullptr;
        bool progress = false;
        if (deed != nullptr)
        {
            const C2String name = deed->GetName(-1);
            if (C2UIElement* text = ElementAt(kRowName + row))
                text->SetProperty(UIProp::Text, 0.0f, name.GetBuffer() != nullptr ? name.GetBuffer() : u"", 0);
            if (C2UIElement* image = ElementAt(kRowImage + row))
            {
                const C2String description = deed->GetDescription(-1, false);
                image->SetProperty(UIProp::TooltipText, 0.0f,
                                   description.GetBuffer() != nullptr ? description.GetBuffer() : u"", 0);
                // Compares list indices, not row numbers, so the highlight travels with its deed
                // when the view scrolls.
                image->SetImage(index == m_nSelected ? kPadDeedsSelectedImage : kPadDeedsRowImage, false);
            }
            // The icon is chosen by the hash of the lower-cased name, so letter case in the name
            // does not affect the match.
            if (C2UIElement* icon = ElementAt(kRowIcon + row))
                icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, HashName(name.ToLower().GetBuffer()));
            const int32_t level = deed->GetLevel();
            const int32_t low = deed->GetThreshold(level);
            const int32_t high = deed->GetThreshold(level + 1);
            // No bar is shown when the level equals the number of thresholds or the next threshold
            // is 1.
            progress = high != 1 && level != deed->Thresholds.GetCount();
            if (progress)
            {
                // Two equal thresholds leave no span to fill: the bar is not shown.
                const int64_t span = static_cast<int64_t>(high) - low;
                progress = span != 0;
                if (progress)
                {
                    // The fill covers only the current level's span, while the text shows the raw
                    // totals. With thresholds 10 and 30 and progress 15, the bar is at 0.25 and
                    // the text reads "15 / 30". Clamping handles progress outside the span.
                    const double fill = (static_cast<double>(deed->Progress) - low) / static_cast<double>(span);
                    if (C2UIElement* bar = ElementAt(kRowBar + row))
                        bar->SetProperty(UIProp::FractionLeft, static_cast<float>(std::clamp(fill, 0.0, 1.0)), nullptr,
                                         0);
                    if (C2UIElement* text = ElementAt(kRowProgress + row))
                        text->SetProperty(UIProp::Text, 0.0f,
                                          C2String::FromFormat(u"%d / %d", deed->Progress, high).GetBuffer(), 0);
                }
            }
        }
        // Visibility is set on every pass because controls are reused; a row without a deed keeps
        // its old contents and is just hidden.
        for (uint32_t part : {kRowImage, kRowIcon, kRowName})
            PadDeedsShow(this, part + row, deed != nullptr);
        for (uint32_t part : {kRowBarFrame, kRowBar, kRowProgress})
            PadDeedsShow(this, part + row, progress);
    }
}

void CBattleHeroicDeedsWindow_XBOX::OnScroll(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t)
{
    const int32_t count = m_Deeds.GetCount();
    // The cast drops the fraction, so 3.9 gives row 3, and an empty list gives 0. The selection is
    // left alone, so it may scroll out of view.
    m_nFirstRow = static_cast<int32_t>(std::clamp(value, 0.0f, static_cast<float>(std::max(count - 1, 0))));
    ShowDeeds();
}

void CBattleHeroicDeedsWindow_XBOX::OnRowMessage(uint32_t key, EUIMsgType type, float, const char16_t*, uint64_t)
{
    const int32_t count = m_Deeds.GetCount();
    // With no deeds there is nothing to step to.
    if (count == 0)
        return;
    const auto control = static_cast<int32_t>(key & kPadDeedsControlMask);
    if (type == kPadDeedsUp || type == kPadDeedsDown)
    {
        // Steps wrap around. Adding `count` first keeps the dividend from going negative: with 5
        // deeds, up from 0 gives 4 and down from 4 gives 0.
        m_nSelected = type == kPadDeedsUp ? (m_nSelected + count - 1) % count : (m_nSelected + count + 1) % count;
        // Scrolls just far enough to show the selection. With 10 rows and a first row of 0,
        // selecting 12 moves the first row to 3, and selecting 1 from there moves it to 1.
        m_nFirstRow = std::max(std::min(m_nFirstRow, m_nSelected), m_nSelected - (kPadDeedsRows - 1));
    }
    else if (type == kPadDeedsFocus)
    {
        const int32_t row = control - static_cast<int32_t>(kRowImage);
        if (row < 0 || row >= kPadDeedsRows)
            return;
        // The clamp keeps the selection on an existing deed even if the focused row lies past the
        // end of the list.
        m_nSelected = std::clamp(m_nFirstRow + row, 0, count - 1);
    }
    else
        return;
    // Focus follows the selection after the view has moved, because the same deed may now sit in
    // another row. Both indices are already final here, and focus is not set again on a row that
    // has it.
    if (C2UI* manager = GetManager())
    {
        const int32_t row = m_nSelected - m_nFirstRow;
        if (row >= 0 && row < kPadDeedsRows)
        {
            C2UIElement* target = ElementAt(kRowImage + static_cast<uint32_t>(row));
            if (target != manager->GetFocus())
                manager->SetFocus(target);
        }
    }
    ShowDeeds();
}
