/*
 * Builds a character sheet for the gamepad out of numbered controls and fills it from the hero.
 * The constructor adds the controls, ApplyTexts writes the fixed captions, and UpdateValues writes
 * the hero's numbers and decides which glyphs and detail lines show. The three are tied together
 * only by control numbers, so a control renumbered in one has to be renumbered in the others. The
 * row handlers work back from the message key to an attribute and pass the change to
 * AddAttributePoints. The pending changes in GetChanges decide whether accept and cancel or close
 * is on offer.
 */
#include "ui/windows/gamepad/CBattleCharacterSheetWindow_XBOX.h"

#include "app/main/CMainCore.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "skills/C2Spell.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/C2UI_XBOXButton.h"
#include "ui/CIconArraySource.h"
#include "units/components/CComponent_Caster.h"
#include "units/hero/CHero.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
using PadSheet = CBattleCharacterSheetWindow_XBOX;
using PadSheetHandler = C2FuncPostHFSpec<CBattleCharacterSheetWindow_XBOX>;

constexpr uint32_t kPadSheetC1 = 0xFFE9D9AAu;
constexpr uint32_t kPadSheetC2 = 0xFFD2B464u;
// Keeps the low 16 bits of an element key, which hold the control number: key 0x0003000F gives
// control 15. Row arithmetic on an unmasked key would go wrong.
constexpr uint32_t kPadSheetMask = 0xFFFFu;
constexpr uint32_t kPadSheetSpellMask = 0xFFFFF2A7u;
// The messages are bound by number through casts, so renumbering EUIMsgType would still compile
// but attach the handlers to other messages.
constexpr EUIMsgType kPadSheetFocus = static_cast<EUIMsgType>(54);
constexpr EUIMsgType kPadSheetX = static_cast<EUIMsgType>(185);
constexpr EUIMsgType kPadSheetY = static_cast<EUIMsgType>(186);
constexpr EUIMsgType kPadSheetA = static_cast<EUIMsgType>(187);
constexpr EUIMsgType kPadSheetB = static_cast<EUIMsgType>(188);
constexpr EUIMsgType kPadSheetBack = static_cast<EUIMsgType>(197);
// In the order of the three resistance boxes the constructor builds; the third box, with the
// Elemental pictures, shows the fire resistance. Reordering one without the other puts numbers in
// the wrong box.
constexpr EDamageType kPadSheetResistances[3] = {DAMAGE_TYPE_PHYSICAL, DAMAGE_TYPE_POISON, DAMAGE_TYPE_FIRE};

// C2Rect takes two corners, while the layout below is easier to give as position and size. The box
// 130, 164, 236, 64 becomes the corners 130, 164 and 366, 228.
C2Rect PadSheetBox(int32_t x, int32_t y, int32_t w, int32_t h)
{
    return C2Rect(x, y, x + w, y + h);
}

// Returns the new image so that a caller can chain further settings such as SetVisible or
// SetMouseEnabled.
C2UIImage* PadSheetImage(C2Window* window, uint32_t control, const C2Rect& rect, const char16_t* path)
{
    auto* image = window->AddElementAt(new C2UIImage(), control, rect);
    image->SetImage(path, false);
    return image;
}

// Creates a text control without any text; ApplyTexts, UpdateValues or the caller supplies it. The
// colour travels in the integer argument of SetProperty, and the float and string arguments stay
// unused.
C2UIText* PadSheetText(C2Window* window, uint32_t control, const C2Rect& rect, uint32_t size, uint32_t fontType,
                       uint32_t flags, uint32_t alignment, uint32_t colour)
{
    auto* text = window->AddElementAt(new C2UIText(), control, rect);
    text->SetFont(size, fontType, flags, 3);
    text->SetAlignment(alignment);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
    return text;
}

// Rounds halves away from zero and clamps to the int32_t range, because casting a double outside
// that range is undefined. 2.5 gives 3 and 1e12 gives INT32_MAX.
int32_t PadSheetRound(double value)
{
    const double rounded = std::round(value);
    // Written as a negated comparison so that NaN, which fails every ordering test, also ends here
    // instead of reaching the cast.
    if (!(rounded > static_cast<double>(INT32_MIN)))
        return INT32_MIN;
    if (!(rounded < static_cast<double>(INT32_MAX)))
        return INT32_MAX;
    return static_cast<int32_t>(rounded);
}

C2String PadSheetInt(int32_t value)
{
    return C2String::FromFormat(u"%d", value);
}

// Joins a translated label and a value as "label: value". A C2String may have a null buffer, which
// must not reach %s, so it counts as empty text.
C2String PadSheetLabelled(const char16_t* key, const C2String& value)
{
    return C2String::FromFormat(u"%s: %s", GetText(key), value.GetBuffer() != nullptr ? value.GetBuffer() : u"");
}
} // namespace

// Rounds both ends before comparing them, so the text depends on what would be displayed. 0 and
// 0.4 give "-", 4.6 and 5.2 give "5", 4.4 and 7.6 give "4-8", and 0.4 and 3.2 give "0-3".
C2String CBattleCharacterSheetWindow_XBOX::FormatDamageRange(float minimum, float maximum)
{
    const int32_t low = PadSheetRound(minimum);
    const int32_t high = PadSheetRound(maximum);
    if (low == 0 && high == 0)
        return C2String(u"-");
    if (low == high)
        return PadSheetInt(low);
    return C2String::FromFormat(u"%d-%d", low, high);
}

// Lays out all controls at fixed pixel positions and leaves the window hidden. No hero is read
// here, so the value controls stay blank or hold a placeholder until UpdateValues runs.
CBattleCharacterSheetWindow_XBOX::CBattleCharacterSheetWindow_XBOX(C2UI* manager, uint32_t windowId)
    : CBattleCharacterSheetWindow(manager, windowId)
{
    PadSheetImage(this, 0, C2Rect(0, 0, 480, 860), u"UI\\Character_Sheet\\Karakterlap_hatter.tga");
    PadSheetImage(this, 1, C2Rect(13, 14, 47, 48), u"UI\\Alap_UI\\ikonok\\ablak_ikonok\\CharacterSheet_ikon_idle.tga");
    AddElementAt(new C2UIIcon(true), 2, C2Rect(432, 12, 468, 48))
        ->SetIconImagesFromStem(C2String(u"UI\\Alap_UI\\ikonok\\Close_ikon"));
    PadSheetText(this, 3, C2Rect(80, 10, 400, 50), 18, 0, 0, 12, 0xFFF0B446u);
    C2UIText* level = PadSheetText(this, 4, C2Rect(32, 100, 76, 142), 20, 1, 1, 12, 0xFFF68832u);
    C2UIText* experience = PadSheetText(this, 5, C2Rect(95, 100, 200, 124), 10, 1, 0, 9, kPadSheetC1);
    C2UIText* percent = PadSheetText(this, 6, C2Rect(200, 100, 442, 124), 10, 1, 0, 10, kPadSheetC1);
    // The empty and the full bar share one rectangle. UpdateValues changes only the full one,
    // control 7, by setting the fraction of it that shows; it starts at zero.
    C2UIImage* empty = PadSheetImage(this, 8, C2Rect(85, 132, 447, 143), u"UI\\Alap_UI\\XP_csik_ures.tga");
    C2UIImage* full = PadSheetImage(this, 7, C2Rect(85, 132, 447, 143), u"UI\\Alap_UI\\XP_csik_teli.tga");
    full->SetProperty(UIProp::FractionLeft, 0.0f, nullptr, 0);
    full->SetMouseEnabled(false);
    for (C2UIElement* linked : {static_cast<C2UIElement*>(level), static_cast<C2UIElement*>(experience),
                                static_cast<C2UIElement*>(percent)})
        linked->SetLinkedElement(empty);
    PadSheetText(this, 33, C2Rect(120, 69, 360, 89), 10, 1, 0, 12, kPadSheetC1)->SetTooltip(33, 17, nullptr);

    // Same order as the attribute indices 0 to 3 that UpdateValues and the row handlers use.
    const char16_t* const attributeImages[4] = {u"UI\\Character_Sheet\\Body.tga", u"UI\\Character_Sheet\\Dexterity.tga",
                                                u"UI\\Character_Sheet\\Willpower.tga", u"UI\\Character_Sheet\\Luck.tga"};
    // Each row takes six consecutive controls from base: the focusable row, picture, caption,
    // value, increase glyph and decrease glyph. Row 2 starts at kFirstRow + 12, with its top at
    // 164 + 120 = 284. ApplyTexts and UpdateValues address the same parts with literals such as 12
    // + 6 * a, which fit only while kFirstRow is 9.
    for (int32_t a = 0; a < 4; ++a)
    {
        const auto base = static_cast<uint32_t>(kFirstRow + 6 * a);
        const C2Point r(130, 164 + 60 * a);
        auto* row = AddElementAt(new C2UIIcon(true), base, PadSheetBox(r.x, r.y, 236, 64));
        row->SetIconImagesFromStem(C2String(u"UI\\Character_Sheet\\Tulajdonsag_hatter"));
        row->SetTooltip(10, 9, nullptr);
        row->SetGamepadFocusable(true);
        // The row itself receives the A, X and focus messages, so the handlers get the row's own
        // key, from which they work out the attribute.
        row->SetMessageHandler(kPadSheetA, new PadSheetHandler(this, &PadSheet::OnIncrease));
        row->SetMessageHandler(kPadSheetX, new PadSheetHandler(this, &PadSheet::OnDecrease));
        row->SetMessageHandler(kPadSheetFocus, new PadSheetHandler(this, &PadSheet::OnRowFocused));
        PadSheetImage(this, base + 1, PadSheetBox(r.x + 10, r.y + 15, 33, 33), attributeImages[a]);
        PadSheetText(this, base + 2, PadSheetBox(r.x + 50, r.y + 18, 105, 26), 10, 1, 0, 9, kPadSheetC1);
        PadSheetText(this, base + 3, PadSheetBox(r.x + 158, r.y + 18, 34, 26), 10, 1, 0, 12, kPadSheetC1);
        // These two glyphs get no handler here; they show which button acts on the row, and
        // UpdateValues hides them on rows without focus.
        AddGlyphButton(this, base + 4, PadSheetBox(r.x + 200, r.y + 4, 70, 25), 17, 8, 9, kPadSheetC1);
        AddGlyphButton(this, base + 5, PadSheetBox(r.x + 200, r.y + 36, 70, 25), 18, 8, 9, kPadSheetC1);
    }
    const char16_t* const barImages[3] = {u"UI\\Character_Sheet\\HP_hatter.tga", u"UI\\Character_Sheet\\Mana_hatter.tga",
                                          u"UI\\Character_Sheet\\Rage_hatter.tga"};
    // Three controls per bar: back, caption and value. The values are therefore 36, 39 and 42, the
    // numbers UpdateValues writes for health, mana and rage.
    for (int32_t b = 0; b < 3; ++b)
    {
        const auto base = static_cast<uint32_t>(34 + 3 * b);
        const C2Point p(32 + 140 * b, 430);
        PadSheetImage(this, base, PadSheetBox(p.x, p.y, 136, 48), barImages[b]);
        PadSheetText(this, base + 1, PadSheetBox(p.x + 10, p.y + 17, 68, 26), 10, 1, 0, 9, kPadSheetC1);
        PadSheetText(this, base + 2, PadSheetBox(p.x + 85, p.y + 17, 40, 26), 11, 1, 0, 12, kPadSheetC1);
    }
    const char16_t* const defenceBacks[2] = {u"UI\\Character_Sheet\\Defense_hatter.tga",
                                             u"UI\\Character_Sheet\\Spellpower_hatter.tga"};
    const char16_t* const defenceIcons[2] = {u"UI\\Character_Sheet\\Defense.tga", u"UI\\Character_Sheet\\Spellpower.tga"};
    // Four controls per box, with the value third: 45 for defence and 49 for spell power.
    for (int32_t d = 0; d < 2; ++d)
    {
        const auto base = static_cast<uint32_t>(43 + 4 * d);
        const C2Point p(32 + 220 * d, 495);
        PadSheetImage(this, base, PadSheetBox(p.x, p.y, 196, 48), defenceBacks[d]);
        PadSheetText(this, base + 1, PadSheetBox(p.x + 47, p.y + 11, 110, 26), 10, 1, 0, 9, kPadSheetC1);
        PadSheetText(this, base + 2, PadSheetBox(p.x + 158, p.y + 11, 30, 26), 11, 1, 0, 12, kPadSheetC1);
        PadSheetImage(this, base + 3, PadSheetBox(p.x + 8, p.y + 7, 33, 33), defenceIcons[d]);
    }
    CMainCore* core = CMainCore::FindInstance();
    // Without a core there is no icon source, and the two skill icons are still created so that
    // their control numbers exist.
    CIconArraySource* spells = core != nullptr ? core->GetIconArraySource(MCAS_SPELLS) : nullptr;
    // Each action slot has an icon at 51 + 2 * s and a line of text at the number after it.
    // UpdateValues relies on this when it reaches the icon as line - 1. The dash stands until the
    // first damage or DPS text arrives.
    for (int32_t s = 0; s < 2; ++s)
    {
        const C2Point p(100 + 200 * s, 570);
        auto* icon = AddElementAt(new C2UIIcon_Array(true), static_cast<uint32_t>(51 + 2 * s),
                                 PadSheetBox(p.x, p.y, 80, 80));
        if (spells != nullptr)
            icon->SetIconSource(spells, false);
        PadSheetText(this, static_cast<uint32_t>(52 + 2 * s), PadSheetBox(p.x - 10, p.y + 88, 100, 24), 11, 1, 0, 12,
                     kPadSheetC2)
            ->SetProperty(UIProp::Text, 0.0f, u"-", 0);
    }
    PadSheetText(this, 55, C2Rect(120, 706, 360, 726), 10, 1, 0, 12, kPadSheetC1);
    const char16_t* const resistBacks[3] = {u"UI\\Character_Sheet\\Physical_hatter.tga",
                                            u"UI\\Character_Sheet\\Poison_hatter.tga",
                                            u"UI\\Character_Sheet\\Elemental_hatter.tga"};
    const char16_t* const resistIcons[3] = {u"UI\\Character_Sheet\\Physical_resist.tga",
                                            u"UI\\Character_Sheet\\Poison_resist.tga",
                                            u"UI\\Character_Sheet\\Elemental_resist.tga"};
    // The picture and the number lie on top of the box and ignore the mouse, so of the three only
    // the box can react to it. The values are controls 58, 61 and 64.
    for (int32_t r = 0; r < 3; ++r)
    {
        const auto base = static_cast<uint32_t>(56 + 3 * r);
        const C2Point p(52 + 140 * r, 735);
        PadSheetImage(this, base, PadSheetBox(p.x, p.y, 96, 48), resistBacks[r]);
        PadSheetImage(this, base + 1, PadSheetBox(p.x + 8, p.y + 7, 33, 33), resistIcons[r])->SetMouseEnabled(false);
        PadSheetText(this, base + 2, PadSheetBox(p.x + 62, p.y + 15, 26, 18), 10, 1, 0, 12, kPadSheetC1)
            ->SetMouseEnabled(false);
    }
    // One row of the glyph table: where the button sits, which glyph it draws, and which message
    // runs which method.
    struct SGlyph
    {
        uint32_t control;
        C2Rect rect;
        int32_t glyph;
        EUIMsgType message;
        PadSheetHandler::Method method;
    };
    // Accept and close share the same rectangle, glyph and B message. They can do so because
    // UpdateValues shows accept only with pending changes and close only without them, so the two
    // are not on screen together.
    const SGlyph glyphs[] = {
        {kAccept, C2Rect(259, 805, 423, 835), 16, kPadSheetB, &PadSheet::OnAccept},
        {kCancel, C2Rect(259, 775, 423, 805), 13, kPadSheetBack, &PadSheet::OnCancel},
        {kClose, C2Rect(259, 805, 423, 835), 16, kPadSheetB, &PadSheet::OnClose},
        {kDetails, C2Rect(57, 805, 221, 835), 15, kPadSheetY, &PadSheet::OnToggleDetails},
    };
    for (const SGlyph& g : glyphs)
        AddGlyphButton(this, g.control, g.rect, g.glyph, 11, 12, kPadSheetC1)
            ->SetMessageHandler(g.message, new PadSheetHandler(this, g.method));
    // The details panel takes the controls 69 to 103 without a gap, and each starts hidden.
    // UpdateValues switches them as one range, so a control added to the panel needs a number
    // inside it or a wider loop there.
    PadSheetImage(this, 69, C2Rect(477, 0, 710, 860), u"UI\\Character_Sheet\\Details_hatter.tga")->SetVisible(false);
    PadSheetText(this, 70, PadSheetBox(490, 45, 190, 30), 16, 1, 0, 12, 0xFFF68832u)->SetVisible(false);
    // Captions have the odd numbers 71 to 87 and values the even numbers 72 to 88; k = 4 gives
    // caption 79 and value 80.
    for (int32_t k = 0; k < 9; ++k)
    {
        PadSheetText(this, static_cast<uint32_t>(71 + 2 * k), C2Rect(0, 30 * k, 152, 30 + 30 * k), 10, 1, 0, 9,
                     kPadSheetC2)
            ->SetVisible(false);
        PadSheetText(this, static_cast<uint32_t>(72 + 2 * k), C2Rect(152, 30 * k, 190, 30 + 30 * k), 10, 1, 0, 10,
                     kPadSheetC2)
            ->SetVisible(false);
    }
    PadSheetText(this, 89, PadSheetBox(490, 45, 190, 30), 16, 1, 0, 12, 0xFFF68832u)->SetVisible(false);
    // Here the parity turns round: captions are the even numbers 90 to 98 and values the odd
    // numbers 91 to 99.
    for (int32_t k = 0; k < 5; ++k)
    {
        PadSheetText(this, static_cast<uint32_t>(90 + 2 * k), C2Rect(0, 510 + 30 * k, 152, 540 + 30 * k), 10, 1, 0, 9,
                     kPadSheetC2)
            ->SetVisible(false);
        C2UIText* value = PadSheetText(this, static_cast<uint32_t>(91 + 2 * k),
                                       C2Rect(152, 510 + 30 * k, 190, 540 + 30 * k), 10, 1, 0, 10, kPadSheetC2);
        value->SetProperty(UIProp::Text, 0.0f, u"0", 0);
        value->SetVisible(false);
    }
    // These two values sit below their captions instead of beside them, which gives them the full
    // 152 pixels of width. The last one is control 103, the end of the details range.
    for (int32_t k = 0; k < 2; ++k)
    {
        PadSheetText(this, static_cast<uint32_t>(100 + 2 * k), C2Rect(0, 680 + 60 * k, 152, 710 + 60 * k), 10, 1, 0, 9,
                     kPadSheetC2)
            ->SetVisible(false);
        C2UIText* value = PadSheetText(this, static_cast<uint32_t>(101 + 2 * k),
                                       C2Rect(0, 710 + 60 * k, 152, 740 + 60 * k), 10, 1, 0, 12, kPadSheetC2);
        value->SetProperty(UIProp::Text, 0.0f, u"0", 0);
        value->SetVisible(false);
    }
    // Has to follow the creation of the controls, because ApplyTexts looks them up by number and
    // passes over those it does not find.
    ApplyTexts();
    Hide();
    SetAnchor(12);
    SetPosition(720.0f, 60.0f);
}

CBattleCharacterSheetWindow_XBOX::~CBattleCharacterSheetWindow_XBOX() = default;

// Looks each caption up again through GetText on every call and overwrites only the text, so it
// can be repeated without rebuilding the window. Texts that contain hero values belong to
// UpdateValues.
void CBattleCharacterSheetWindow_XBOX::ApplyTexts()
{
    struct SCaption
    {
        uint32_t control;
        const char16_t* key;
    };
    const SCaption captions[] = {
        {11, u"battle.GUI.charactersheet.BODY.label"},
        {17, u"battle.GUI.charactersheet.DEXTERITY.label"},
        {23, u"battle.GUI.charactersheet.WILLPOWER.label"},
        {29, u"battle.GUI.charactersheet.LUCK.label"},
        {35, u"battle.GUI.charactersheet.HP.label"},
        {38, u"battle.GUI.charactersheet.MANA.label"},
        {41, u"battle.GUI.charactersheet.RAGE.label"},
        {44, u"battle.GUI.charactersheet.DEFENSE.label"},
        {48, u"battle.GUI.charactersheet.SPELLPOWER.label"},
        {68, u"battle.GUI.charactersheet.DetailedStats.label"},
        {70, u"battle.GUI.charactersheet.DetailedStats.label"},
        {71, u"battle.GUI.charactersheet.DODGE.label"},
        {73, u"battle.GUI.charactersheet.PARRY.label"},
        {75, u"battle.GUI.charactersheet.CRITICAL_HIT.label"},
        {77, u"battle.GUI.charactersheet.CRITICAL_DAMAGE.label"},
        {79, u"battle.GUI.charactersheet.MagicItemFindBonus.label"},
        {81, u"battle.GUI.charactersheet.GoldFindBonus.label"},
        {83, u"battle.GUI.charactersheet.AttackSpeed.label"},
        {85, u"battle.GUI.charactersheet.MAIN_DPS.label"},
        {87, u"battle.GUI.charactersheet.ALTERNATE_DPS.label"},
        {89, u"battle.GUI.charactersheet.Statistics.label"},
        {90, u"battle.GUI.charactersheet.GoldGathered.label"},
        {92, u"battle.GUI.charactersheet.MonstersKilled.label"},
        {94, u"battle.GUI.charactersheet.BossesKilled.label"},
        {96, u"battle.GUI.charactersheet.MiniBossesKilled.label"},
        {98, u"battle.GUI.charactersheet.DeathCount.label"},
        {100, u"battle.GUI.charactersheet.StrongestKilled.label"},
        {102, u"battle.GUI.charactersheet.FavouriteSkill.label"},
        {kAccept, u"common.accept"},
        {kCancel, u"common.cancel"},
        {kClose, u"common.close"},
    };
    for (const SCaption& caption : captions)
        if (C2UIElement* element = ElementAt(caption.control))
            element->SetProperty(UIProp::Text, 0.0f, GetText(caption.key), 0);
    // The glyph captions of the four rows: 13, 19, 25 and 31 for increase, and the number after
    // each for decrease.
    for (int32_t a = 0; a < 4; ++a)
    {
        if (C2UIElement* increase = ElementAt(static_cast<uint32_t>(13 + 6 * a)))
            increase->SetProperty(UIProp::Text, 0.0f, GetText(u"battle.GUI.charactersheet.increase.label"), 0);
        if (C2UIElement* decrease = ElementAt(static_cast<uint32_t>(14 + 6 * a)))
            decrease->SetProperty(UIProp::Text, 0.0f, GetText(u"battle.GUI.charactersheet.decrease.label"), 0);
    }
}

// Rewrites the whole sheet from the hero's current state, so it can run after any change. It does
// nothing without a hero, and the previous texts then remain.
void CBattleCharacterSheetWindow_XBOX::UpdateValues()
{
    if (hero == nullptr)
        return;
    // The three helpers skip a control that does not exist, and the two that write text turn a
    // null buffer into an empty string.
    auto text = [this](uint32_t control, const C2String& value) {
        if (C2UIElement* element = ElementAt(control))
            element->SetProperty(UIProp::Text, 0.0f, value.GetBuffer() != nullptr ? value.GetBuffer() : u"", 0);
    };
    auto tooltip = [this](uint32_t control, const C2String& value) {
        if (C2UIElement* element = ElementAt(control))
            element->SetProperty(UIProp::TooltipText, 0.0f, value.GetBuffer() != nullptr ? value.GetBuffer() : u"",
                                 0);
    };
    auto shown = [this](uint32_t control, bool on) {
        if (C2UIElement* element = ElementAt(control))
            element->SetVisible(on);
    };

    // With pending changes the player can accept or cancel; without them only close is offered.
    // Close and accept sit in the same place, so the two conditions must stay exact opposites.
    const bool changed = !GetChanges().IsEmpty();
    shown(kAccept, changed);
    shown(kCancel, changed);
    shown(kClose, !changed);

    // The character's name as the hero entered with it; a hero without one shows its kind's name.
    const C2String& ownName = hero->GetName();
    text(3, ownName.GetLength() != 0 ? ownName : C2String(GetText(hero->GetNameKey().GetBuffer())));
    const int32_t level = hero->GetLevel();
    text(4, PadSheetInt(level));
    const int32_t next = hero->GetExperienceForLevel(level + 1);
    float fill = 1.0f;
    // INT_MAX as the next threshold means there is no further level. The bar stays full and the
    // percentage is cleared, and no span is computed from the marker value.
    if (next == INT_MAX)
    {
        text(5, C2String(GetText(u"common.levellimitreached")));
        text(6, C2String());
    }
    else
    {
        const int32_t current = hero->GetExperienceForLevel(level);
        // Experience is a running total, so the bar measures progress between two thresholds. With
        // thresholds 1000 and 3000 and 1500 points, the span is 2000 and the fill 0.25. The
        // subtraction is done in double so it cannot overflow an int, and a span of zero or less
        // gives a full bar instead of a division by zero.
        const double span = static_cast<double>(next) - current;
        fill = span > 0.0 ? static_cast<float>((static_cast<double>(hero->GetExperience()) - current) / span) : 1.0f;
        // The percentage is the part still to go, not the part done: a fill of 0.25 passes 75.
        text(6, FormatText(C2String(GetText(u"battle.GUI.charactersheet.XPPercent")),
                           (1.0 - static_cast<double>(fill)) * 100.0));
        text(5, C2String::FromFormat(u"%s: %d / %d", GetText(u"battle.GUI.charactersheet.XP"), hero->GetExperience(),
                                     next));
    }
    if (C2UIElement* bar = ElementAt(7))
        bar->SetProperty(UIProp::FractionLeft, fill, nullptr, 0);
    text(33, C2String::FromFormat(u"%s: %d", GetText(u"Battle.GUI.CharacterSheet.AvailablePoints.Label"),
                                  hero->GetAbilityPoints()));
    for (int32_t a = 0; a < 4; ++a)
    {
        text(static_cast<uint32_t>(12 + 6 * a), GetAttributeText(a));
        tooltip(static_cast<uint32_t>(kFirstRow + 6 * a), GetAttributeTooltip(a));
    }
    text(36, PadSheetInt(hero->GetMaxHealth(false)));
    text(39, PadSheetInt(hero->GetMaxMana()));
    text(42, PadSheetInt(hero->GetMaxRage()));

    // Only the focused row's glyphs show, and only what that row can do.
    C2UI* manager = GetManager();
    C2UIElement* focus = manager != nullptr ? manager->GetFocus() : nullptr;
    uint32_t focusedRow = UINT32_MAX;
    // Control numbers repeat from window to window, so focus counts only when it lies in this one;
    // otherwise focusedRow keeps a value that matches no row.
    if (focus != nullptr && focus->GetWindow() == this)
        focusedRow = ((manager->GetElementKey(focus->GetElementId()) & kPadSheetMask) - kFirstRow) / 6;
    for (uint32_t r = 0; r < 4; ++r)
    {
        const bool row = r == focusedRow;
        // Increase needs unspent ability points, while decrease depends on what CanRemovePoint
        // says about that attribute.
        shown(13 + 6 * r, row && hero->GetAbilityPoints() > 0);
        shown(14 + 6 * r, row && CanRemovePoint(static_cast<int32_t>(r)));
    }

    auto* caster = static_cast<CComponent_Caster*>(hero->GetComponent(COMPONENT_CASTER));
    C2String ranges[2];
    for (int32_t s = 0; s < 2; ++s)
    {
        const SHeroAction action = hero->GetActionSlot(s);
        // The spell stays null when the hero has no caster component or the slot's skill is not
        // found; the slot then takes the DPS branch below.
        C2Spell* spell = caster != nullptr ? caster->FindSpell(static_cast<uint32_t>(action.m_SkillId)) : nullptr;
        float minimum = 0.0f;
        float maximum = 0.0f;
        hero->GetActionDamage(s, minimum, maximum, 0);
        // Kept beyond the loop because the details panel shows both ranges again in controls 86
        // and 88, whichever text the slot line uses.
        ranges[s] = FormatDamageRange(minimum, maximum);
        const auto line = static_cast<uint32_t>(52 + 2 * s);
        // A skill with a cooldown shows its damage range, and any other skill shows damage per
        // second with two decimals.
        if (spell != nullptr && spell->GetCooldown() != 0.0f)
        {
            text(line, PadSheetLabelled(u"Common.labels.damage", ranges[s]));
            tooltip(line, PadSheetLabelled(u"Common.popups.damage", ranges[s]));
        }
        else
        {
            const C2String dps = C2String::FromFormat(u"%.2f", static_cast<double>(hero->GetActionDps(s)));
            text(line, PadSheetLabelled(u"Common.labels.dps", dps));
            tooltip(line, PadSheetLabelled(u"Common.popups.dps", dps));
        }
        if (spell != nullptr)
        {
            if (C2UIElement* icon = ElementAt(line - 1))
                icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, static_cast<uint32_t>(action.m_SkillId));
            C2String spellTooltip;
            spell->BuildTooltip(spellTooltip, kPadSheetSpellMask);
            tooltip(line - 1, spellTooltip);
        }
    }
    text(45, PadSheetInt(hero->GetDefense()));
    text(49, PadSheetInt(hero->GetSpellPower()));
    for (int32_t r = 0; r < 3; ++r)
        text(static_cast<uint32_t>(58 + 3 * r), PadSheetInt(hero->GetResistance(kPadSheetResistances[r])));

    const bool details = IsPanelAOpen();
    for (uint32_t control = 69; control <= 103; ++control)
        shown(control, details);
    // The detail values are written only while the panel is open, so opening it has to be followed
    // by another UpdateValues for them to be current.
    if (!details)
        return;
    text(72, C2String::FromFormat(u"%d%%", hero->GetDodgeChance()));
    text(74, C2String::FromFormat(u"%d%%", hero->GetParryChance()));
    text(76, C2String::FromFormat(u"%d%%", hero->GetCritChance()));
    // Truncates before converting, so the shown percentage is never rounded up: a multiplier of
    // 1.756 gives 175%, not 176%. PadSheetRound then only makes the conversion to int safe at the
    // extremes.
    text(78, C2String::FromFormat(u"%d%%", PadSheetRound(std::trunc(hero->GetCriticalDamageMultiplier() * 100.0))));
    text(80, C2String::FromFormat(u"%d%%", hero->GetItemFindChance(false)));
    text(82, C2String::FromFormat(u"%d%%", hero->GetGoldFindChance()));
    text(84, C2String::FromFormat(u"%.2f", static_cast<double>(hero->GetAttackRate())));
    text(86, ranges[0]);
    text(88, ranges[1]);
}

// Accepts only the key of a row itself. With kFirstRow at 9, control 21 is attribute 2, while 22
// fails the remainder test and 33 fails the limit of four rows. The lower bound is tested first
// because the unsigned subtraction would wrap.
void CBattleCharacterSheetWindow_XBOX::OnIncrease(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const uint32_t control = key & kPadSheetMask;
    if (control < kFirstRow || (control - kFirstRow) % 6 != 0 || (control - kFirstRow) / 6 >= 4)
        return;
    AddAttributePoints(static_cast<int32_t>((control - kFirstRow) / 6), 1);
}

void CBattleCharacterSheetWindow_XBOX::OnDecrease(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const uint32_t control = key & kPadSheetMask;
    if (control < kFirstRow || (control - kFirstRow) % 6 != 0 || (control - kFirstRow) / 6 >= 4)
        return;
    // The cast needs the first four EHeroStat values to follow the order of the rows.
    const auto attribute = static_cast<EHeroStat>((control - kFirstRow) / 6);
    // A point comes off only if this attribute is among the pending changes; otherwise the press
    // has no effect.
    if (GetChanges().Contains(attribute))
        AddAttributePoints(attribute, -1);
}

// The increase and decrease glyphs follow the focus, so moving to another row needs a new pass of
// UpdateValues even though no hero value has changed.
void CBattleCharacterSheetWindow_XBOX::OnRowFocused(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    UpdateValues();
}

void CBattleCharacterSheetWindow_XBOX::OnAccept(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    RefreshAndClose();
}

void CBattleCharacterSheetWindow_XBOX::OnCancel(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    RefreshAfterUndo();
}

void CBattleCharacterSheetWindow_XBOX::OnClose(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Close();
}

void CBattleCharacterSheetWindow_XBOX::OnToggleDetails(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    TogglePanel(true);
}
