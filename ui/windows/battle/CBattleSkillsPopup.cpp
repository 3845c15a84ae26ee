/*
 * Builds one fixed set of controls in the constructor and refills it for whichever skill is asked
 * for. ShowSpell and ShowSkillById turn their argument into a description and hand it to
 * ShowSkill, which does all the filling. ShowSkill works from top to bottom: a running bottom edge
 * starts at the icon, each placed section pushes it down, and the final value sizes the background
 * and the window. Since the controls outlive a request, each section must hide what it does not
 * use, or text of the previous skill would stay visible. Positions are in layout units; text is
 * measured in screen units and converted back.
 */
#include "ui/windows/battle/CBattleSkillsPopup.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/deferred/C2FontHelper.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CSkillTreeMap.h"
#include "ui/C2UI.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIImageArray.h"
#include "ui/C2UIText.h"
#include "ui/CIconArraySource.h"
#include "ui/CWordProcessor.h"
#include "ui/WindowIds.h"
#include "ui/windows/battle/CBattleCompanionWindow.h"
#include "ui/windows/battle/CBattleSkillsWindow.h"
#include "units/hero/CHero.h"

#include <algorithm>

namespace
{
// Layout units: text runs from 20 to 296 (20 + 276) and dividers from 8 to 308 (316 - 2 * 8), so
// both keep equal margins inside the width of 316.
constexpr int32_t kSkillsPopupWidth = 316;
constexpr int32_t kSkillsPopupScreenWidth = 1920;
constexpr int32_t kSkillsPopupScreenHeight = 1080;
constexpr int32_t kSkillsPopupTextLeft = 20;
constexpr int32_t kSkillsPopupTextWidth = 276;
constexpr int32_t kSkillsPopupDividerLeft = 8;
constexpr int32_t kSkillsPopupDividerHeight = 6;
// Stands in for the maximum level when the skill has no item in the owner's skill tree.
constexpr int32_t kSkillsPopupDefaultMaxLevel = 5;
// Number of text boxes in the next-level section and again in the mouse section; lines beyond it
// are not shown.
constexpr int32_t kSkillsPopupMaxLines = 20;
constexpr int32_t kSkillsPopupMouseColour = 168;
constexpr int32_t kSkillsPopupNotLearnedColour = 50;

// Kinds of skills (their categories).
constexpr int32_t kSkillsPopupMelee = 1;
constexpr int32_t kSkillsPopupRanged = 2;
constexpr int32_t kSkillsPopupSpell = 3;
constexpr int32_t kSkillsPopupPassivePerk = 4;
constexpr int32_t kSkillsPopupActivePerk = 5;
// Compared with the skill's activationType, not its category, so it is unrelated to the spell
// category that has the same value 3.
constexpr int32_t kSkillsPopupPassiveActivation = 3;

// Sections of the skill's tooltip text.
constexpr uint32_t kSkillsPopupLearnedValues = 676;
constexpr uint32_t kSkillsPopupUnlearnedValues = 1956;
constexpr uint32_t kSkillsPopupTrainerValues = 2980;
constexpr uint32_t kSkillsPopupNextLevel = 1360;
// Used just to count how many lines of the next-level text are value lines; the text built with it
// is never shown.
constexpr uint32_t kSkillsPopupNextLevelValues = 80;

// Control indices.
constexpr uint32_t kSkillsPopupBody = 1;
constexpr uint32_t kSkillsPopupName = 2;
constexpr uint32_t kSkillsPopupLevel = 3;
constexpr uint32_t kSkillsPopupFirstKind = 4;
// Ten lines are reserved (indices 4 to 13), of which ShowSkill fills two at most and hides the
// rest.
constexpr uint32_t kSkillsPopupKindCount = 10;
constexpr uint32_t kSkillsPopupSkillBack = 14;
constexpr uint32_t kSkillsPopupSkillIcon = 15;
constexpr uint32_t kSkillsPopupPerkBack = 16;
constexpr uint32_t kSkillsPopupPerkIcon = 17;
constexpr uint32_t kSkillsPopupValuesDivider = 18;
constexpr uint32_t kSkillsPopupFirstValue = 19;
// The value boxes take indices 19 to 39, right up to the next divider at 40. Raising the count
// means moving every index after it.
constexpr uint32_t kSkillsPopupValueCount = 21;
constexpr uint32_t kSkillsPopupNextDivider = 40;
constexpr uint32_t kSkillsPopupNextHeading = 41;
// With 20 boxes this section ends at index 61, just before the mouse divider at 62. The hiding
// loop in ShowSkill relies on the divider, heading and boxes being consecutive.
constexpr uint32_t kSkillsPopupFirstNext = 42;
constexpr uint32_t kSkillsPopupMouseDivider = 62;
constexpr uint32_t kSkillsPopupFirstMouse = 63;

constexpr const char16_t* kSkillsPopupDivider = u"UI\\BATTLE_UI\\PropertyPopup\\Elvalaszto.tga";
constexpr const char16_t* kSkillsPopupActions = u"Battle.GUI.SkillsWindow.ClickActions.";

// The lines of a text, empty ones kept.
A2Array<C2String> SkillsPopupSplitLines(const C2String& text)
{
    // An empty text gives no lines at all, while a trailing line break gives one more empty line:
    // "a\n" yields "a" and "". Carriage returns are dropped, so both styles of line ending split
    // alike.
    A2Array<C2String> lines;
    if (text.GetLength() == 0)
        return lines;
    C2String line;
    for (const char16_t* p = text.GetBuffer(); p != nullptr && *p != 0; ++p)
    {
        if (*p == u'\n')
        {
            lines.Add(line);
            line = C2String();
        }
        else if (*p != u'\r')
        {
            line.AppendChar(*p);
        }
    }
    // The last line has no break after it, so it is added here.
    lines.Add(line);
    return lines;
}

// The control is not remembered by pointer: later code finds it again through its index with
// ElementAt.
C2UIText* SkillsPopupAddText(C2Window* window, uint32_t index, const C2Rect& rect, uint32_t size, uint32_t fontType,
                             uint32_t weight, uint32_t alignment, int32_t colour)
{
    auto* text = new C2UIText();
    window->AddElement(text, index);
    text->SetRect(rect);
    text->SetFont(size, fontType, 0, weight);
    text->SetAlignment(alignment);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(colour));
    return text;
}

// Creates a hidden wrapping line box. Its top of 0 and height of 20 are provisional, as PlaceLine
// gives it the real top and the measured height before showing it.
void SkillsPopupAddBox(C2Window* window, uint32_t index, uint32_t size, int32_t colour)
{
    auto* box = new C2UITextBox(0);
    window->AddElement(box, index);
    box->SetRect(C2Rect(kSkillsPopupTextLeft, 0, kSkillsPopupTextLeft + kSkillsPopupTextWidth, 20));
    box->SetFont(size, 2, 0, 0);
    box->SetAlignment(9);
    box->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(colour));
    box->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
}

void SkillsPopupAddImage(C2Window* window, uint32_t index, const C2Rect& rect, const char16_t* path)
{
    auto* image = new C2UIImage();
    window->AddElement(image, index);
    image->SetRect(rect);
    image->SetImage(path, false);
}

void SkillsPopupAddIcon(C2Window* window, uint32_t index, const C2Rect& rect)
{
    auto* icon = new C2UIImage_Array();
    window->AddElement(icon, index);
    icon->SetRect(rect);
    // Without a core instance or a spell icon source the control still exists, just without
    // pictures, so the index layout stays the same.
    if (CMainCore::HasInstance())
    {
        if (CIconArraySource* source = CMainCore::GetInstance()->GetIconArraySource(MCAS_SPELLS))
            icon->SetImageSource(source, false);
    }
}

// Gives null outside a battle as well as for a window that is not found; callers pass the result
// through dynamic_cast, which accepts null.
C2Window* SkillsPopupBattleWindow(uint32_t windowId)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->FindWindow(windowId) : nullptr;
}
} // namespace

CBattleSkillsPopup::CBattleSkillsPopup(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    SkillsPopupAddImage(this, 0, C2Rect(0, 0, 316, 43), u"UI\\BATTLE_UI\\PropertyPopup\\Targy_popup_hatter_felso.tga");
    // The rectangle is 1037 high (1080 - 43), the same height ShowSkill uses when it moves the
    // background to the end of the content.
    SkillsPopupAddImage(this, kSkillsPopupBody, C2Rect(0, 43, 316, 1080),
                        u"UI\\BATTLE_UI\\PropertyPopup\\Targy_popup_hatter_also_nagy.tga");
    SkillsPopupAddText(this, kSkillsPopupName, C2Rect(40, 10, 276, 40), 12, 0, 1, 12, 142);
    SkillsPopupAddText(this, kSkillsPopupLevel, C2Rect(120, 50, 296, 70), 11, 2, 0, 10, 143);
    for (uint32_t i = 0; i < kSkillsPopupKindCount; ++i)
    {
        // Line i covers 70 + 20 * i to 90 + 20 * i. The second line ends at 110, just above the
        // perk icon's bottom at 112. ShowSkill continues below the icon, not below these lines, so
        // a third line (to 130) would run into the divider of a perk.
        const int32_t top = 70 + 20 * static_cast<int32_t>(i);
        SkillsPopupAddText(this, kSkillsPopupFirstKind + i, C2Rect(120, top, 296, top + 20), 11, 2, 0, 9, 143);
    }
    // The skill pair and the smaller perk pair overlap in the same corner, which is why ShowSkill
    // hides all four controls and then shows one pair.
    SkillsPopupAddImage(this, kSkillsPopupSkillBack, C2Rect(17, 47, 109, 139),
                        u"UI\\ActionSelectorWindow\\Skill_hatter.tga");
    SkillsPopupAddIcon(this, kSkillsPopupSkillIcon, C2Rect(24, 52, 104, 132));
    SkillsPopupAddImage(this, kSkillsPopupPerkBack, C2Rect(27, 47, 99, 119),
                        u"UI\\ActionSelectorWindow\\Perk_hatter.tga");
    SkillsPopupAddIcon(this, kSkillsPopupPerkIcon, C2Rect(34, 52, 94, 112));
    // The dividers share a provisional top of 0; ShowSkill either places or hides each one on
    // every request.
    const C2Rect dividerRect(kSkillsPopupDividerLeft, 0, kSkillsPopupWidth - kSkillsPopupDividerLeft,
                             kSkillsPopupDividerHeight);
    SkillsPopupAddImage(this, kSkillsPopupValuesDivider, dividerRect, kSkillsPopupDivider);
    for (uint32_t i = 0; i < kSkillsPopupValueCount; ++i)
        SkillsPopupAddBox(this, kSkillsPopupFirstValue + i, 11, 143);
    SkillsPopupAddImage(this, kSkillsPopupNextDivider, dividerRect, kSkillsPopupDivider);
    SkillsPopupAddText(this, kSkillsPopupNextHeading, C2Rect(20, 310, 276, 330), 11, 2, 0, 9, 145);
    for (uint32_t i = 0; i < kSkillsPopupMaxLines; ++i)
        SkillsPopupAddBox(this, kSkillsPopupFirstNext + i, 11, 143);
    SkillsPopupAddImage(this, kSkillsPopupMouseDivider, dividerRect, kSkillsPopupDivider);
    for (uint32_t i = 0; i < kSkillsPopupMaxLines; ++i)
        SkillsPopupAddBox(this, kSkillsPopupFirstMouse + i, 10, 167);

    // Must follow the creation of the controls: SetTextOf silently skips an index that has no
    // element yet.
    ApplyTexts();
    Hide();
    SetAnchor(17);
}

CBattleSkillsPopup::~CBattleSkillsPopup() = default;

bool CBattleSkillsPopup::OnEscape()
{
    // Escape passes on to the windows below.
    return false;
}

// Sets the one text that does not depend on the skill, the next-level heading. The others are
// looked up anew in ShowSkill.
void CBattleSkillsPopup::ApplyTexts()
{
    SetTextOf(kSkillsPopupNextHeading, C2String(GetText(u"Skills.Common.NextLevel")));
}


// Touches the property only on a real change, and ignores an index without an element.
void CBattleSkillsPopup::SetShown(uint32_t index, bool shown)
{
    C2UIElement* element = ElementAt(index);
    if (element != nullptr && element->IsVisible() != shown)
        element->SetProperty(UIProp::Visible, 0.0f, nullptr, shown ? 1 : 0);
}

// Replaces a null buffer with an empty string, so an empty C2String clears the previous text.
void CBattleSkillsPopup::SetTextOf(uint32_t index, const C2String& text)
{
    if (C2UIElement* element = ElementAt(index))
        element->SetProperty(UIProp::Text, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}

int32_t CBattleSkillsPopup::PlaceAt(uint32_t index, int32_t x, int32_t y, int32_t width, int32_t height)
{
    C2UIElement* element = ElementAt(index);
    // A missing element takes no space: the given y comes back and the next section starts there.
    if (element == nullptr)
        return y;
    element->SetRect(C2Rect(x, y, x + width, y + height));
    SetShown(index, true);
    return y + height;
}

// The box's own font decides the height, so the value lines (size 11) and the mouse lines (size
// 10) are each measured as they are drawn.
int32_t CBattleSkillsPopup::PlaceLine(uint32_t index, const C2String& line, int32_t y)
{
    C2UIElement* element = ElementAt(index);
    if (element == nullptr)
        return y;
    SetTextOf(index, line);
    const C2Size size = MeasureText(line, element->GetFont(), kSkillsPopupTextWidth);
    return PlaceAt(index, kSkillsPopupTextLeft, y, kSkillsPopupTextWidth, size.cy);
}

// Converts the width to screen units, wraps and measures there with the font, then converts the
// result back. The width returned is that of the widest wrapped line, the height the sum of all
// lines, and both lose their fraction in the cast (33.9 becomes 33).
C2Size CBattleSkillsPopup::MeasureText(const C2String& text, C2FontHelper* font, int32_t width)
{
    if (font == nullptr)
        return C2Size();
    float screenWidth = static_cast<float>(width);
    float unused = 0.0f;
    C2UI::LayoutToScreen(screenWidth, unused, 17);
    // Tags are not drawn, so measuring them would make the lines too wide and wrap them too early.
    const C2String plain = RemoveMarkupTags(text);
    CWordProcessor processor;
    processor.SetFont(font);
    A2Array<SWordProcessorTextLine> lines;
    processor.WrapText(lines, plain.GetBuffer() != nullptr ? plain.GetBuffer() : u"", screenWidth, 0);
    float widest = 0.0f;
    float height = 0.0f;
    for (const SWordProcessorTextLine& line : lines)
    {
        float extent[2] = {0.0f, 0.0f};
        font->MeasureText(line.text.GetBuffer() != nullptr ? line.text.GetBuffer() : u"", extent);
        widest = std::max(widest, extent[0]);
        height += extent[1];
    }
    C2UI::ScreenToLayout(widest, height, 17);
    return C2Size(static_cast<int32_t>(widest), static_cast<int32_t>(height));
}

C2Point CBattleSkillsPopup::PlaceFor(const C2Point& position, int32_t height)
{
    // The point is the popup's right edge, limited to the screen: x 1000 gives 684, x 2000 counts
    // as 1920 and gives 1604, and x 200 would give -116 and becomes 0.
    const int32_t x = std::max(std::min(position.x, kSkillsPopupScreenWidth) - kSkillsPopupWidth, 0);
    int32_t y = 0;
    // For a height of 400, y 500 centres the popup at 300, while y 900 would reach 1100 and so
    // gives 680 (1080 - 400). With y 100 the centred top is -100, which the last line raises to 0.
    if (position.y + height / 2 >= kSkillsPopupScreenHeight)
        y = kSkillsPopupScreenHeight - height;
    else
        y = position.y - height / 2;
    return C2Point(x, std::max(y, 0));
}

void CBattleSkillsPopup::ShowSpell(CHero* owner, C2Spell* spell, C2Point* position, int32_t newSourceWindowId,
                                   int32_t anchorFlags, bool showNextLevel, bool trainerPrices,
                                   const A2Array<C2String>& mouseLines)
{
    // A null spell leaves the popup as it was: its content, build count and visibility do not
    // change.
    if (spell == nullptr)
        return;
    SSkillDescription description;
    description.skill = spell->skill;
    description.level = spell->GetLevel(false);
    description.learned = spell->learned;
    ShowSkill(owner, description, position, newSourceWindowId, anchorFlags, showNextLevel, trainerPrices, mouseLines);
}

void CBattleSkillsPopup::ShowSkillById(CHero* owner, C2Skill* newSkill, C2Point* position, int32_t newSourceWindowId,
                                       int32_t anchorFlags, bool showNextLevel, bool trainerPrices,
                                       const A2Array<C2String>& mouseLines)
{
    if (newSkill == nullptr)
        return;
    // The remaining fields keep their defaults, level 0 and not learned, so the level line reads 0
    // of the maximum and the values are those of an unlearned skill.
    SSkillDescription description;
    description.skill = newSkill;
    ShowSkill(owner, description, position, newSourceWindowId, anchorFlags, showNextLevel, trainerPrices, mouseLines);
}

// Looks up both texts and puts the coloured button name into the placeholder of the action text.
// The action key is just the last part, such as "ToLearn", and is appended to the common prefix.
void CBattleSkillsPopup::AddMouseLine(const char16_t* mouseKey, const char16_t* actionKey)
{
    C2String button(GetText(mouseKey));
    WrapInColorTag(button, kSkillsPopupMouseColour);
    C2String key(kSkillsPopupActions);
    key += actionKey;
    // The action text comes from data: a mismatch of its placeholders shows it as written.
    m_MouseLines.Add(FormatText(C2String(GetText(key.GetBuffer())), button));
}

// Derives the lines from the window that asked, and reads skill, sourceWindowId and learned, so
// ShowSkill must set these first. A source window other than the skills, companion or trainer
// window gets no lines.
void CBattleSkillsPopup::BuildMouseLines(CHero* owner)
{
    const int32_t kind = static_cast<int32_t>(skill->category);
    if (sourceWindowId == static_cast<int32_t>(WindowId::BattleSkills) ||
        sourceWindowId == static_cast<int32_t>(WindowId::BattleCompanion))
    {
        if (owner != nullptr && owner->CanLearnSkill(static_cast<int32_t>(skill->id)))
            AddMouseLine(u"Common.Mouse.DoubleClick", u"ToLearnNextLevel");
        // Whether unlearning is offered is the calling window's decision. If that window is gone
        // or of another type, the cast gives null and the line is left out.
        bool unlearn = false;
        C2Window* caller = SkillsPopupBattleWindow(static_cast<uint32_t>(sourceWindowId));
        if (sourceWindowId == static_cast<int32_t>(WindowId::BattleSkills))
        {
            if (auto* skills = dynamic_cast<CBattleSkillsWindow*>(caller))
                unlearn = skills->CanUnlearn(skill->id, -1);
        }
        else if (auto* companion = dynamic_cast<CBattleCompanionWindow*>(caller))
        {
            unlearn = companion->HasLearnedInWindow(skill->id);
        }
        if (unlearn)
            AddMouseLine(u"Common.Mouse.RightClick", u"ToUnLearn");
        // Perks can be put into two slots, so they get a line for each, whether or not the perk is
        // learned.
        if (kind == kSkillsPopupPassivePerk || kind == kSkillsPopupActivePerk)
        {
            const bool passive = kind == kSkillsPopupPassivePerk;
            AddMouseLine(u"Common.Mouse.RightClick", passive ? u"ToSetFirstSlotPassive" : u"ToSetFirstSlotActive");
            AddMouseLine(u"Common.Mouse.CtrlRightClick",
                         passive ? u"ToSetSecondSlotPassive" : u"ToSetSecondSlotActive");
        }
    }
    else if (sourceWindowId == static_cast<int32_t>(WindowId::BattleTrainer))
    {
        if (!learned)
            AddMouseLine(u"Common.Mouse.DoubleClick", u"ToLearn");
    }
}

// Depends on the owner's herocaste, so the same skill can have different maximums. No owner, no
// core instance, no tree map or no matching item all lead to the default of 5. Reads the member
// skill, which must already be set.
int32_t CBattleSkillsPopup::GetMaxLevel(CHero* owner) const
{
    const CSkillTreeMap* trees = CMainCore::HasInstance() ? CMainCore::GetInstance()->GetSkillTreeMap() : nullptr;
    const S2SkillTreeItem* item =
        owner != nullptr && trees != nullptr ? trees->FindItem(owner->herocaste, skill->id) : nullptr;
    return item != nullptr ? item->maxLevel : kSkillsPopupDefaultMaxLevel;
}

void CBattleSkillsPopup::ShowSkill(CHero* owner, const SSkillDescription& description, C2Point* position,
                                   int32_t newSourceWindowId, int32_t anchorFlags, bool showNextLevel,
                                   bool trainerPrices, const A2Array<C2String>& mouseLines)
{
    if (description.skill == nullptr)
        return;
    // Counts accepted requests only; one without a skill has already returned.
    ++m_nBuildCount;
    // 1-2: the description and the mouse actions.
    skill = description.skill;
    // The description is copied into members before anything else, because BuildMouseLines and
    // GetMaxLevel read them from there.
    level = description.level;
    learned = description.learned;
    sourceWindowId = newSourceWindowId;
    // Cleared before the argument is read, so a caller must pass a list of its own and not the
    // reference from GetMouseLines, which would be empty by now.
    m_MouseLines.Clear();
    // With a gamepad no mouse lines are shown, not even those the caller supplied. Otherwise the
    // caller's lines replace the built ones entirely; the two are never mixed.
    if (!g_bGamepadEnabled)
    {
        if (!mouseLines.IsEmpty())
            m_MouseLines = mouseLines;
        else
            BuildMouseLines(owner);
    }

    // 3: the icon.
    const int32_t kind = static_cast<int32_t>(skill->category);
    const bool perk = kind == kSkillsPopupPassivePerk || kind == kSkillsPopupActivePerk;
    for (uint32_t index = kSkillsPopupSkillBack; index <= kSkillsPopupPerkIcon; ++index)
        SetShown(index, false);
    const uint32_t iconIndex = perk ? kSkillsPopupPerkIcon : kSkillsPopupSkillIcon;
    SetShown(perk ? kSkillsPopupPerkBack : kSkillsPopupSkillBack, true);
    SetShown(iconIndex, true);
    // From here on, height is the bottom edge of the content so far. It starts at the icon: the
    // constructor's rectangles end at 132 for a skill and 112 for a perk.
    int32_t height = 0;
    if (C2UIElement* icon = ElementAt(iconIndex))
    {
        icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, skill->id);
        height = icon->GetLayoutRect().bottom;
    }

    // 4-5: the name and the level line.
    SetTextOf(kSkillsPopupName, C2String(GetText(C2String::FromFormat(u"Skills.%s.Name", skill->name).GetBuffer())));
    const int32_t maxLevel = GetMaxLevel(owner);
    C2String levelLine(GetText(u"Battle.Gui.SkillsWindow.level"));
    // The stored level counts from 0, so a learned level 2 with a maximum of 5 reads 3/5. An
    // unlearned skill shows its level unchanged, normally 0/5, in another colour.
    levelLine += C2String::FromFormat(u" %d/%d", learned ? level + 1 : level, maxLevel);
    if (!learned)
        WrapInColorTag(levelLine, kSkillsPopupNotLearnedColour);
    SetTextOf(kSkillsPopupLevel, levelLine);

    // 6: the kind lines; at most two, above the icon's bottom.
    A2Array<const char16_t*> kinds;
    if (kind == kSkillsPopupPassivePerk)
        kinds.Add(u"Skills.common.Passive");
    else if (kind == kSkillsPopupActivePerk)
        kinds.Add(u"Skills.common.Active");
    else if (static_cast<int32_t>(skill->activationType) == kSkillsPopupPassiveActivation)
        kinds.Add(u"Skills.common.Passive");
    else
    {
        // Only skills that are neither perks nor passive get a second line. A category outside the
        // three below leaves just "Active".
        kinds.Add(u"Skills.common.Active");
        if (kind == kSkillsPopupMelee)
            kinds.Add(u"Skills.common.Melee");
        else if (kind == kSkillsPopupRanged)
            kinds.Add(u"Skills.common.Ranged");
        else if (kind == kSkillsPopupSpell)
            kinds.Add(u"Skills.common.Spell");
    }
    for (uint32_t i = 0; i < kSkillsPopupKindCount; ++i)
    {
        const bool shown = static_cast<int32_t>(i) < kinds.GetCount();
        if (shown)
            SetTextOf(kSkillsPopupFirstKind + i, C2String(GetText(kinds[static_cast<int32_t>(i)])));
        SetShown(kSkillsPopupFirstKind + i, shown);
    }

    // 7-8: the current values.
    height = PlaceAt(kSkillsPopupValuesDivider, kSkillsPopupDividerLeft, height + 5,
                     kSkillsPopupWidth - 2 * kSkillsPopupDividerLeft, kSkillsPopupDividerHeight);
    // Being learned takes precedence: trainerPrices matters only for a skill that is not learned
    // yet.
    if (learned)
        m_nValueFlags = kSkillsPopupLearnedValues;
    else
        m_nValueFlags = trainerPrices ? kSkillsPopupTrainerValues : kSkillsPopupUnlearnedValues;
    const A2Array<C2String> values = SkillsPopupSplitLines(skill->BuildTooltip(owner, level, learned, m_nValueFlags));
    // The loop runs over the boxes, not the lines, so that leftover boxes are hidden; lines after
    // the 21st are not shown.
    for (uint32_t i = 0; i < kSkillsPopupValueCount; ++i)
    {
        const uint32_t index = kSkillsPopupFirstValue + i;
        if (static_cast<int32_t>(i) >= values.GetCount())
        {
            SetShown(index, false);
            continue;
        }
        // The first line starts right at the divider's bottom, the following ones 10 below the
        // line before.
        height = PlaceLine(index, values[static_cast<int32_t>(i)], i == 0 ? height : height + 10);
    }

    // 9: the next level, while the learned level stays below the maximum.
    const bool nextLevel = showNextLevel && learned && owner != nullptr &&
                           owner->GetSkillLevel(static_cast<int32_t>(skill->id), true) + 1 < maxLevel;
    // The check uses the owner's current level, not the one in the description. With a maximum of
    // 5, a stored level of 3 still has a next level (4 < 5), while 4 is the last (5 < 5 fails).
    if (nextLevel)
    {
        const int32_t dividerBottom =
            PlaceAt(kSkillsPopupNextDivider, kSkillsPopupDividerLeft, height + 5,
                    kSkillsPopupWidth - 2 * kSkillsPopupDividerLeft, kSkillsPopupDividerHeight);
        PlaceAt(kSkillsPopupNextHeading, 20, dividerBottom + 10, 256, 20);
        // The heading covers dividerBottom + 10 to + 30. Counting only 20 here lets the gap of 10
        // before the first line bring that line exactly to the heading's bottom.
        height = dividerBottom + 20;
        const A2Array<C2String> lines =
            SkillsPopupSplitLines(skill->BuildTooltip(owner, level, learned, kSkillsPopupNextLevel));
        const int32_t valueLines =
            SkillsPopupSplitLines(skill->BuildTooltip(owner, level, learned, kSkillsPopupNextLevelValues)).GetCount();
        for (uint32_t i = 0; i < kSkillsPopupMaxLines; ++i)
        {
            const uint32_t index = kSkillsPopupFirstNext + i;
            if (static_cast<int32_t>(i) >= lines.GetCount())
            {
                SetShown(index, false);
                continue;
            }
            // The value lines and the first line after them keep the gap of the current values.
            const int32_t gap = static_cast<int32_t>(i) <= valueLines ? 10 : 0;
            height = PlaceLine(index, lines[static_cast<int32_t>(i)], height + gap);
        }
    }
    else
    {
        // Covers indices 40 to 61: the divider, the heading and all next-level boxes.
        for (uint32_t index = kSkillsPopupNextDivider; index < kSkillsPopupFirstNext + kSkillsPopupMaxLines; ++index)
            SetShown(index, false);
    }

    // 10: the mouse actions.
    if (!m_MouseLines.IsEmpty())
        height = PlaceAt(kSkillsPopupMouseDivider, kSkillsPopupDividerLeft, height + 5,
                         kSkillsPopupWidth - 2 * kSkillsPopupDividerLeft, kSkillsPopupDividerHeight);
    else
        SetShown(kSkillsPopupMouseDivider, false);
    // Mouse lines follow each other without a gap. Those after the 20th are not shown, though
    // GetMouseLines still returns them.
    for (uint32_t i = 0; i < kSkillsPopupMaxLines; ++i)
    {
        const uint32_t index = kSkillsPopupFirstMouse + i;
        if (static_cast<int32_t>(i) < m_MouseLines.GetCount())
            height = PlaceLine(index, m_MouseLines[static_cast<int32_t>(i)], height);
        else
            SetShown(index, false);
    }

    // 11: the background follows the content.
    int32_t bottom = height;
    if (auto* body = dynamic_cast<C2UIImage*>(ElementAt(kSkillsPopupBody)))
    {
        // The body is stretched to the content: a height of 1068 gives a scale of exactly 1.0 and
        // a rectangle from 37 to 1074. The rectangle's height stays 1037, so its bottom is 6 below
        // the content.
        body->SetScale(1.0f, static_cast<float>(height - 25) / 1043.0f);
        body->SetRect(C2Rect(0, height - 1031, kSkillsPopupWidth, height - 1031 + 1037));
        // Read back from the element after scaling and moving, as this edge, not the text's,
        // becomes the popup's height. Without the body image the content's height is used.
        bottom = body->GetLayoutRect().bottom;
    }
    m_nHeight = bottom;
    // The window rectangle is in screen units, so the size is converted first. Its left and top
    // corner stay as they are here.
    C2Rect screenSize(0, 0, kSkillsPopupWidth, bottom);
    C2UI::RectLayoutToScreen(screenSize, 17);
    m_WindowRect.right = m_WindowRect.left + (screenSize.right - screenSize.left);
    m_WindowRect.bottom = m_WindowRect.top + (screenSize.bottom - screenSize.top);

    // 12-13: placement.
    m_PlacedAt = PlaceFor(position != nullptr ? *position : C2Point(0, 0), bottom);
    // Replaces the anchor set in the constructor with the caller's; the text measuring and the
    // window size above use 17 regardless.
    SetAnchor(static_cast<uint32_t>(anchorFlags));
    SetPosition(static_cast<float>(m_PlacedAt.x), static_cast<float>(m_PlacedAt.y));
    Show(g_bGamepadEnabled);
}
