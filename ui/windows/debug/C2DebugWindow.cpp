/*
 * Shows live figures for the controlled unit, a row of its spells that can be cast by clicking, a
 * row of running magics and five debug buttons. The constructor creates the elements at fixed
 * indices and caches their ids; after that, elements are reached through At. Update redraws from
 * game state and rebuilds the spell row when the unit's id differs from m_nShownUnitId. Slot k of
 * the spell icons, overlays and seconds stands for m_SpellIds[k], and drawing, tooltips and casts
 * look the spell up again by that id, so no spell pointer is held between calls. The debug spells
 * button also rebuilds the row.
 */
#include "ui/windows/debug/C2DebugWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/NamedColors.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/SkillValueHelpers.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/CIconArraySource.h"
#include "ui/UISounds.h"
#include "ui/windows/debug/C2DebugOptionsWindow.h"
#include "ui/windows/debug/C2ItemsDebugWindow.h"
#include "units/components/CComponent_Action.h"
#include "units/components/CComponent_Caster.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

namespace
{
using DebugWindowHandler = C2FuncPostHFSpec<C2DebugWindow>;
constexpr uint32_t kDebugWindowLabelColour = 0xFF808080u;
constexpr uint32_t kDebugWindowValueColour = 0xFFCEC68Fu;
constexpr uint32_t kDebugWindowSecondsColour = 0xFFFFFFFAu;
constexpr int32_t kDebugWindowLabelNamedColour = 50;
// Values for UIProp::State: the first two are used for spell icons, the third for a lit button. An
// unlit button gets 0.
constexpr int32_t kDebugWindowIconNormal = 0;
constexpr int32_t kDebugWindowIconUnavailable = 7;
constexpr int32_t kDebugWindowButtonOn = 8;
// Update tests the flags 0 to 28.
constexpr int32_t kDebugWindowFlagCount = 29;
constexpr int32_t kDebugWindowPendingCast = 3;
constexpr int32_t kDebugWindowToggleSkill = 2;
constexpr int32_t kDebugWindowPassiveSkill = 3;
constexpr uint32_t kDebugWindowSpellHintMask = 0xFFFFF2A7u;

struct SDebugWindowButton
{
    uint32_t index;
    int32_t left;
    int32_t right;
    // The start of four image paths; the constructor appends the ending for each button state.
    const char16_t* stem;
    const char16_t* hint;
};

const SDebugWindowButton kDebugWindowButtons[] = {
    {2, 0, 56, u"ui\\debug\\swapplayer", u"Swap player"},
    {3, 60, 116, u"ui\\debug\\debugspells", u"debug spells"},
    {4, 120, 176, u"ui\\debug\\cheatai", u"Cheat AI"},
    {5, 180, 236, u"ui\\debug\\snapcamera", u"Debug Options wnd"},
    {6, 240, 290, u"ui\\debug\\ArtifactForge", u"Items debug wnd"},
};

struct SDebugWindowText
{
    uint32_t index;
    C2Rect rect;
    // Chooses a C2UITextBox instead of a plain C2UIText.
    bool box;
    uint32_t colour;
    // Fixed label text, or null for a field that Update fills.
    const char16_t* text;
};

// Labels and values are separate elements that match only line by line, so their line order has to
// agree with the order in which Update appends values. The single rows step by 14 units: six label
// lines reach 84, where the flags row starts, and the next rows follow at 98, 112 and 126.
const SDebugWindowText kDebugWindowTexts[] = {
    {7, {4, 0, 94, 140}, true, kDebugWindowLabelColour,
     u"selected:\nhp:\ndefense:\ndamage:\ncrit. chance:\nparry:\nflags:\nactions:\nmodifiers:"},
    {8, {94, 0, 284, 84}, true, kDebugWindowValueColour, nullptr},
    {9, {204, 0, 294, 84}, true, kDebugWindowLabelColour,
     u"loot chance:\nmana:\nspellpower:\nattack rate:\nspeed:\npos:"},
    {10, {294, 0, 484, 84}, true, kDebugWindowValueColour, nullptr},
    {11, {90, 84, 2010, 134}, false, kDebugWindowValueColour, nullptr},
    {14, {90, 98, 2010, 148}, false, kDebugWindowValueColour, nullptr},
    {13, {90, 112, 1090, 512}, true, kDebugWindowValueColour, nullptr},
    {12, {90, 126, 1090, 526}, true, kDebugWindowValueColour, nullptr},
};

// Null without a main core; DebugWindowIcon then leaves the icon without a source but still adds
// it, so the slot indices hold.
CIconArraySource* DebugWindowSpellIcons()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetIconArraySource(MCAS_SPELLS) : nullptr;
}

// The cooldown shade over an icon. The update methods move its edge through MaskRangeStart. It has
// the same rectangle as the icon, so mouse input is turned off to keep it from taking the icon's
// clicks.
void DebugWindowOverlay(C2Window* window, uint32_t index, const C2Rect& rect)
{
    auto* overlay = new UI_AlphaAnimatedImage();
    window->AddElement(overlay, index);
    overlay->SetRect(rect);
    overlay->SetImage(u"ui\\battle_ui\\spells\\cooldown.tga", false);
    overlay->SetMaskTexture(u"ui\\battle_ui\\spells\\cooldown_mask.tga");
    overlay->SetMouseEnabled(false);
}

// The number over an icon, placed on the same rectangle and closed to the mouse for the same
// reason as the shade.
void DebugWindowSeconds(C2Window* window, uint32_t index, const C2Rect& rect)
{
    auto* seconds = new C2UIText();
    window->AddElement(seconds, index);
    seconds->SetRect(rect);
    seconds->SetFont(8, 4, 16, 1);
    seconds->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, kDebugWindowSecondsColour);
    seconds->SetMouseEnabled(false);
}

C2UIIcon_Array* DebugWindowIcon(C2Window* window, uint32_t index, const C2Rect& rect)
{
    auto* icon = new C2UIIcon_Array(false);
    window->AddElement(icon, index);
    icon->SetRect(rect);
    if (CIconArraySource* icons = DebugWindowSpellIcons())
        icon->SetIconSource(icons, false);
    return icon;
}

// The owner whose caster component the spell row comes from: the unit, or
// the human player without one.
CComponentOwner* DebugWindowRowOwner(uint32_t unitId)
{
    // The unit is looked up by id on every call, so a unit that no longer exists gives null and
    // not an old pointer. The human player is used only for id 0, not when the lookup fails.
    if (unitId != 0)
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        return entities != nullptr ? entities->GetSoldier(unitId) : nullptr;
    }
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetHumanPlayer() : nullptr;
}

// Gives null for a null owner, for an owner without a caster component and for an id the caster
// does not have, so callers need a single test. The cast relies on COMPONENT_CASTER naming a
// CComponent_Caster.
C2Spell* DebugWindowFindSpell(const CComponentOwner* owner, uint32_t skillId)
{
    const auto* caster =
        owner != nullptr ? static_cast<const CComponent_Caster*>(owner->GetComponent(COMPONENT_CASTER)) : nullptr;
    return caster != nullptr ? caster->FindSpell(skillId) : nullptr;
}
} // namespace

C2DebugWindow::C2DebugWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    auto* background = new C2UIImage();
    AddElement(background, kBackground);
    background->SetRect(C2Rect(0, 0, 400, 140));
    background->SetImage(u"ui\\blacktexture.dds", false);
    background->SetProperty(UIProp::Alpha, 0.5f, nullptr, 0);
    background->SetMouseEnabled(false);

    for (const SDebugWindowButton& entry : kDebugWindowButtons)
    {
        auto* button = new C2UIIcon(false);
        AddElement(button, entry.index);
        // The negative top puts the buttons above the window's own origin, from 60 to 10 units
        // over the background.
        button->SetRect(C2Rect(entry.left, -60, entry.right, -10));
        const C2String stem(entry.stem);
        // For the stem of the AI button the first path is ui\debug\cheatai_idle.tga. The joined
        // strings are temporaries that live until this call returns, which is long enough for the
        // pointers passed in.
        button->SetIconImagesWithOverlay((stem + u"_idle.tga").GetBuffer(), (stem + u"_rollover.tga").GetBuffer(),
                                         (stem + u"_pressed.tga").GetBuffer(), (stem + u"_in.tga").GetBuffer(), false);
        button->SetTooltip(0, 17, nullptr);
        button->SetProperty(UIProp::TooltipText, 0.0f, entry.hint, 0);
    }
    // These lookups are used without a null test, so each button constant named here must have a
    // row in kDebugWindowButtons.
    ElementAt(kSwapPlayer)->SetMessageHandler(UIMSG_LEFT_CLICK, new DebugWindowHandler(this, &C2DebugWindow::OnSwapPlayer));
    ElementAt(kSwapPlayer)->SetMessageHandler(UIMSG_RIGHT_CLICK, new DebugWindowHandler(this, &C2DebugWindow::OnNextUnit));
    ElementAt(kDebugSpells)
        ->SetMessageHandler(UIMSG_LEFT_CLICK, new DebugWindowHandler(this, &C2DebugWindow::OnDebugSpells));
    ElementAt(kCheatAI)->SetMessageHandler(UIMSG_LEFT_CLICK, new DebugWindowHandler(this, &C2DebugWindow::OnCheatAI));
    // Both buttons share one handler, which reads the control key to learn which window to toggle.
    for (uint32_t index : {kOptionsButton, kItemsButton})
        ElementAt(index)->SetMessageHandler(UIMSG_LEFT_CLICK,
                                            new DebugWindowHandler(this, &C2DebugWindow::OnToggleWindow));

    for (const SDebugWindowText& entry : kDebugWindowTexts)
    {
        C2UIText* text = entry.box ? new C2UITextBox(0) : new C2UIText();
        AddElement(text, entry.index);
        text->SetRect(entry.rect);
        text->SetFont(8, 4, 16, 1);
        text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, entry.colour);
        text->SetMouseEnabled(false);
        if (entry.text != nullptr)
            text->SetText(entry.text);
    }

    // Each slot stacks an icon, a shade and a number on one rectangle. Slots are 60 wide at a step
    // of 64, so slot 2 spans 128 to 188 with a gap of 4 to its neighbours. Only the icon gets a
    // click handler.
    for (int32_t k = 0; k < kSpellSlots; ++k)
    {
        const C2Rect rect(64 * k, 140, 64 * k + 60, 200);
        const auto slot = static_cast<uint32_t>(k);
        C2UIIcon_Array* icon = DebugWindowIcon(this, kFirstSpellIcon + slot, rect);
        icon->SetMessageHandler(UIMSG_LEFT_CLICK, new DebugWindowHandler(this, &C2DebugWindow::OnCast));
        DebugWindowOverlay(this, kFirstSpellOverlay + slot, rect);
        DebugWindowSeconds(this, kFirstSpellSeconds + slot, rect);
    }
    // The magic row starts 12 units below the spell row and is for display only: its icons get no
    // click handler.
    for (int32_t m = 0; m < kMagicSlots; ++m)
    {
        const C2Rect rect(64 * m, 212, 64 * m + 60, 272);
        const auto slot = static_cast<uint32_t>(m);
        DebugWindowIcon(this, kFirstMagicIcon + slot, rect);
        DebugWindowOverlay(this, kFirstMagicOverlay + slot, rect);
        DebugWindowSeconds(this, kFirstMagicSeconds + slot, rect);
    }

    C2UI* ui = GetManager();
    // Must run after the last AddElement, because At sees only ids cached here, and before the
    // window is shown, because OnShow finds its button through At. Without a manager every entry
    // is kNoElementId and all later updates do nothing.
    for (uint32_t index = 0; index < 120; ++index)
        m_ElementIds[index] = ui != nullptr ? ui->GetElementId(MakeControlKey(windowId, index)) : kNoElementId;

    SetAnchor(17);
    SetPosition(0.0f, 600.0f);
    // Either constant, when nonzero, makes the window appear as soon as it is built.
    if (C2ConstArray::GetInt(ConstId::FIGHT_INFO_ON) != 0 || C2ConstArray::GetInt(ConstId::SHOW_DEBUG_WINDOW) != 0)
        Show(false);
    else
        Hide();
}

C2DebugWindow::~C2DebugWindow() = default;

// Returns null for an index of 120 or more and for an index with no cached id, so results have to
// be tested before use.
C2UIElement* C2DebugWindow::At(uint32_t index) const
{
    return index < 120 && m_ElementIds[index] != kNoElementId ? FindElement(m_ElementIds[index]) : nullptr;
}

// An element that cannot be found is silently skipped; the same holds for SetShown.
void C2DebugWindow::SetText(uint32_t index, const C2String& text)
{
    if (C2UIElement* element = At(index))
        element->SetProperty(UIProp::Text, 0.0f, text.GetBuffer(), 0);
}

void C2DebugWindow::SetShown(uint32_t index, bool shown)
{
    if (C2UIElement* element = At(index))
        element->SetProperty(UIProp::Visible, 0.0f, nullptr, shown ? 1 : 0);
}

// Brings the debug spells button in line with its constant, which may have changed while the
// window was hidden. The AI button is handled by Update instead.
void C2DebugWindow::OnShow()
{
    if (C2UIElement* button = At(kDebugSpells))
        button->SetProperty(UIProp::State, 0.0f, nullptr,
                            C2ConstArray::GetInt(ConstId::DEBUG_SPELLS_ON) != 0 ? kDebugWindowButtonOn : 0);
}

// Spell and magic tooltips are built here on request and not in Update. The low 16 bits of the key
// are the element index.
void C2DebugWindow::OnNotify(uint32_t controlKey, C2UIPopup*)
{
    UpdateElementHint(controlKey & 0xFFFFu);
}

// Spell slots find their spell through m_SpellIds, magic slots through the id the icon shows. If
// the spell or skill is not found, the old tooltip text stays. Returns true in every case.
bool C2DebugWindow::UpdateElementHint(uint32_t index)
{
    if (index >= kFirstSpellIcon && index < kFirstSpellIcon + kSpellSlots)
    {
        const int32_t k = static_cast<int32_t>(index - kFirstSpellIcon);
        // The count test comes first because a slot beyond the filled part of the row has no id to
        // read.
        C2Spell* spell =
            k < m_SpellIds.GetCount() ? DebugWindowFindSpell(DebugWindowRowOwner(m_nShownUnitId), m_SpellIds[k]) : nullptr;
        if (spell != nullptr)
        {
            C2String hint;
            spell->BuildTooltip(hint, kDebugWindowSpellHintMask);
            if (C2UIElement* icon = At(index))
                icon->SetProperty(UIProp::TooltipText, 0.0f, hint.GetBuffer(), 0);
        }
    }
    else if (index >= kFirstMagicIcon && index < kFirstMagicIcon + kMagicSlots)
    {
        C2UIElement* icon = At(index);
        uint64_t id = 0;
        // Reads back the skill id that UpdateMagicRow gave the icon through ShowItem.
        if (icon != nullptr)
            icon->GetProperty(UIProp::ShownItem, nullptr, nullptr, 0, &id);
        CMainCore* core = CMainCore::FindInstance();
        C2SkillMap* skills = core != nullptr ? core->GetSkillMap() : nullptr;
        if (C2Skill* skill = skills != nullptr ? skills->Find(static_cast<uint32_t>(id)) : nullptr)
        {
            const C2String hint = skill->BuildTooltip(nullptr, 0, false, 1);
            icon->SetProperty(UIProp::TooltipText, 0.0f, hint.GetBuffer(), 0);
        }
    }
    return true;
}

// Refills m_SpellIds from the owner's spells and shows one icon per id. With DEBUG_SPELLS_ON at 0
// or a null owner the list stays empty, so all the icons are hidden. It stores skill ids, not
// pointers, so a spell that goes away later is simply not found.
void C2DebugWindow::RebuildSpellRow(const CComponentOwner* owner)
{
    m_SpellIds.Clear();
    if (C2ConstArray::GetInt(ConstId::DEBUG_SPELLS_ON) != 0 && owner != nullptr)
    {
        A2Array<C2Spell*> spells;
        GetCasterSpells(owner, spells, true, true);
        // Spells without a skill have no id and are passed over; once kSpellSlots ids are stored,
        // the rest are dropped.
        for (C2Spell* spell : spells)
            if (spell != nullptr && spell->skill != nullptr && m_SpellIds.GetCount() < kSpellSlots)
                m_SpellIds.Add(spell->skill->id);
    }
    for (int32_t k = 0; k < kSpellSlots; ++k)
    {
        const auto slot = static_cast<uint32_t>(k);
        // Filled slots get only their icon here; UpdateSpellRow sets the shade and the number.
        if (k < m_SpellIds.GetCount())
        {
            if (C2UIElement* icon = At(kFirstSpellIcon + slot))
            {
                icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, m_SpellIds[k]);
                icon->SetProperty(UIProp::Visible, 0.0f, nullptr, 1);
            }
        }
        else
        {
            SetShown(kFirstSpellIcon + slot, false);
            SetShown(kFirstSpellOverlay + slot, false);
        }
    }
}

// The texts are written on every call, also without a unit: the strings are then empty and clear
// what the last unit left behind.
void C2DebugWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // 1. The AI button follows the battle core's switch.
    const bool aiRunning = battle != nullptr && battle->IsAIRunning() != 0;
    // The button is touched only when the state differs from the last one seen. It lights up while
    // the AI is stopped, and having no battle counts as stopped.
    if (aiRunning != m_bAISwitchSeen)
    {
        m_bAISwitchSeen = aiRunning;
        if (C2UIElement* button = At(kCheatAI))
            button->SetProperty(UIProp::State, 0.0f, nullptr, aiRunning ? 0 : kDebugWindowButtonOn);
    }

    // 2. The controlled unit.
    CSoldier* unit = C2Selector::HasInstance() ? C2Selector::GetInstance()->GetControlledSoldier() : nullptr;
    // The cast is tried only for units whose properties mark them as heroes. For all others hero
    // is null, and the hero-only values below are left out.
    CHero* hero = unit != nullptr && unit->GetUnitProperties() != nullptr && unit->GetUnitProperties()->ishero
                      ? dynamic_cast<CHero*>(unit)
                      : nullptr;
    const CSoldierProperties* type = unit != nullptr ? unit->GetSoldierProperties() : nullptr;

    // 3. The first value column.
    C2String values;
    if (unit != nullptr)
    {
        C2String head = unit->GetUnitProperties() != nullptr ? unit->GetUnitProperties()->name : C2String();
        head += C2String::FromFormat(u" (%d)\n", static_cast<int32_t>(unit->id));
        // The tag encloses the name, the id and the line break.
        WrapInColorTag(head, kDebugWindowLabelNamedColour);
        values += head;
        values += C2String::FromFormat(u"%.2f\n", static_cast<double>(unit->GetHealth()));
        // The current value comes first and the unit type's value in brackets: 12 with a type
        // value of 10 prints 12 (10). Without a type the bracket shows 0.
        values += C2String::FromFormat(u"%d (%d)\n", unit->GetDefense(), type != nullptr ? type->defense : 0);
        int32_t low = 0;
        int32_t high = 0;
        unit->GetDamageRange(low, high, nullptr, 0);
        // The limits are whole numbers printed with two decimals, so 5 and 8 give 5.00-8.00.
        values += C2String::FromFormat(u"%.2f-%.2f\n", static_cast<double>(low), static_cast<double>(high));
        // These are the last two lines of the column, so other units can leave them out without
        // moving anything.
        if (hero != nullptr)
        {
            values += C2String::FromFormat(u"%d\n", hero->GetCritChance());
            CArtifact* weapon = hero->GetEquippedItem(0, false);
            // The bracket holds the parry value of the item in slot 0, or 0 when the slot is
            // empty.
            values += C2String::FromFormat(u"%d (%d)", hero->GetParryChance(), weapon != nullptr ? weapon->GetParry(false) : 0);
        }
    }
    SetText(kValues, values);

    // 4. The second value column.
    C2String second;
    if (unit != nullptr)
    {
        if (hero != nullptr)
            second += C2String::FromFormat(u"%d", hero->GetDodgeChance());
        // The line break is added for every unit, and a unit that is not a hero also gets an empty
        // mana line; otherwise spellpower and the lines after it would move up beside the wrong
        // labels.
        second += u"\n";
        if (hero != nullptr)
            second += C2String::FromFormat(u"%.2f\n", static_cast<double>(hero->GetMana()));
        else
            second += u"\n";
        second += C2String::FromFormat(u"%d (%d)\n", unit->GetSpellPower(), type != nullptr ? type->spellpower : 0);
        second += C2String::FromFormat(u"%.3f (%.3f)\n", static_cast<double>(unit->GetAttackRate()),
                                       static_cast<double>(type != nullptr ? type->attackrate : 0.0f));
        second += C2String::FromFormat(u"%.1f (%.1f)\n", static_cast<double>(unit->GetMovementSpeed(false)),
                                       static_cast<double>(unit->GetMovementSpeed(true)));
        const D3DXVECTOR3& at = unit->GetPosition();
        second += C2String::FromFormat(u"%.1f, %.1f, %.1f", static_cast<double>(at.x), static_cast<double>(at.y),
                                       static_cast<double>(at.z));
    }
    SetText(kSecondValues, second);

    // 5. The state flags.
    C2String flags;
    if (unit != nullptr)
    {
        for (int32_t flag = 0; flag < kDebugWindowFlagCount; ++flag)
        {
            if (!unit->HasSoldierFlag(static_cast<ESOLDIERFLAG>(flag)))
                continue;
            // The separator goes in front of every name but the first, so two flags read as A, B
            // with no trailing comma.
            if (flags.GetLength() != 0)
                flags += u", ";
            flags += ESOLDIERFLAGToString(flag);
        }
    }
    SetText(kFlags, flags);

    // 6. Modifiers of the unit and of its player, and the timed actions.
    C2String own;
    C2String ofPlayer;
    C2String actions;
    if (unit != nullptr)
    {
        // Each text stays empty if its component is missing. The unit's own modifiers and those of
        // its player go to separate fields.
        if (const auto* modifiers = static_cast<const CComponent_Modifier*>(unit->GetComponent(COMPONENT_MODIFIER)))
            modifiers->DescribeModifiers(own);
        if (CPlayer* player = unit->GetPlayer())
            if (const auto* modifiers = static_cast<const CComponent_Modifier*>(player->GetComponent(COMPONENT_MODIFIER)))
                modifiers->DescribeModifiers(ofPlayer);
        if (const auto* timed = static_cast<const CComponent_Action*>(unit->GetComponent(COMPONENT_ACTION)))
            timed->DescribeActions(actions);
    }
    SetText(kOwnModifiers, own);
    SetText(kPlayerModifiers, ofPlayer);
    SetText(kActions, actions);

    // 7. A new unit gets its spell row.
    const uint32_t unitId = unit != nullptr ? unit->id : 0;
    if (unitId != m_nShownUnitId)
    {
        // Losing the unit counts as a change too: the row is rebuilt with a null owner and comes
        // out empty.
        RebuildSpellRow(unit);
        // Must be set before UpdateSpellRow runs, since that method finds the row's owner through
        // this id.
        m_nShownUnitId = unitId;
    }

    // 8 and 9. The cast in progress and the spell row.
    UpdateSpellRow(unit);
    // 10. The live magics.
    UpdateMagicRow();
}

// Draws each filled slot in one of three ways: a cast is in progress, the spell is ready, or it
// cannot be cast now. Slots past m_SpellIds are not visited, because RebuildSpellRow has hidden
// their icons.
void C2DebugWindow::UpdateSpellRow(CSoldier* unit)
{
    C2Spell* casting = nullptr;
    float fraction = 0.0f;
    if (unit != nullptr)
        unit->GetCastProgress(casting, fraction);
    const CComponentOwner* owner = DebugWindowRowOwner(m_nShownUnitId);
    for (int32_t k = 0; k < m_SpellIds.GetCount(); ++k)
    {
        const auto slot = static_cast<uint32_t>(k);
        C2UIElement* icon = At(kFirstSpellIcon + slot);
        C2UIElement* overlay = At(kFirstSpellOverlay + slot);
        C2UIElement* seconds = At(kFirstSpellSeconds + slot);
        if (icon == nullptr || overlay == nullptr || seconds == nullptr)
            continue;
        C2Spell* spell = DebugWindowFindSpell(owner, m_SpellIds[k]);
        // The owner no longer has this spell: the shade and the number go, while the icon keeps
        // its last state until the row is rebuilt.
        if (spell == nullptr)
        {
            overlay->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
            seconds->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
            continue;
        }
        // During a cast every icon is drawn as unavailable, and only the spell being cast gets a
        // shade, which follows the cast's progress.
        if (casting != nullptr)
        {
            icon->SetProperty(UIProp::State, 0.0f, nullptr, kDebugWindowIconUnavailable);
            if (spell == casting)
            {
                overlay->SetProperty(UIProp::MaskRangeStart, fraction, nullptr, 0);
                overlay->SetProperty(UIProp::Visible, 0.0f, nullptr, 1);
            }
            else
            {
                overlay->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
                seconds->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
            }
        }
        else if (spell->CanCast())
        {
            icon->SetProperty(UIProp::State, 0.0f, nullptr, kDebugWindowIconNormal);
            overlay->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
            seconds->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
        }
        else
        {
            icon->SetProperty(UIProp::State, 0.0f, nullptr, kDebugWindowIconUnavailable);
            // The fraction is turned round for the mask: a cooldown fraction of 0.25 starts it at
            // 0.75.
            overlay->SetProperty(UIProp::MaskRangeStart, 1.0f - spell->GetCooldownFraction(), nullptr, 0);
            overlay->SetProperty(UIProp::Visible, 0.0f, nullptr, 1);
            // Turns thousandths into seconds, so 1500 is shown as 1.50. A spell that cannot be
            // cast for a reason other than cooldown has 0 here and shows no number.
            const float left = spell->cooldownLeft * 0.001f;
            if (left != 0.0f)
            {
                seconds->SetProperty(UIProp::Text, 0.0f, C2String::FromFormat(u"%.2f", static_cast<double>(left)).GetBuffer(), 0);
                seconds->SetProperty(UIProp::Visible, 0.0f, nullptr, 1);
            }
            else
            {
                seconds->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
            }
        }
    }
}

// Fills the row afresh from the magic pool on every call, in the pool's order. The slot advances
// only for a magic that is shown, so the ones passed over leave no gaps.
void C2DebugWindow::UpdateMagicRow()
{
    CMainCore* core = CMainCore::FindInstance();
    CMagicPool* pool = core != nullptr ? core->GetMagicPool() : nullptr;
    int32_t slot = 0;
    if (pool != nullptr)
    {
        for (const auto& [key, magic] : *pool)
        {
            if (slot >= kMagicSlots)
                break;
            // A magic without a skill has no id to show, and passive skills are kept out of the
            // row.
            if (magic == nullptr || magic->skill == nullptr ||
                static_cast<int32_t>(magic->skill->activationType) == kDebugWindowPassiveSkill)
                continue;
            const auto m = static_cast<uint32_t>(slot);
            if (C2UIElement* icon = At(kFirstMagicIcon + m))
            {
                icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, magic->skill->id);
                icon->SetProperty(UIProp::Visible, 0.0f, nullptr, 1);
            }
            if (C2UIElement* overlay = At(kFirstMagicOverlay + m))
            {
                overlay->SetProperty(UIProp::MaskRangeStart, magic->GetProgress(), nullptr, 0);
                overlay->SetProperty(UIProp::Visible, 0.0f, nullptr, 1);
            }
            // Rounded up: a magic with any time left shows at least 1.
            const float remaining = magic->GetRemainingSeconds() + 0.9999f;
            // 2.3 seconds become 3.2999 and show 3; exactly 2 become 2.9999 and show 2. The range
            // test comes before the cast because converting a float that does not fit an int32_t
            // is undefined; such values, and NaN, give 0.
            const int32_t r = remaining >= 0.0f && remaining < 2147483647.0f ? static_cast<int32_t>(remaining) : 0;
            if (C2UIElement* seconds = At(kFirstMagicSeconds + m))
            {
                // At 0 the number is hidden and its old text left in place.
                if (r != 0)
                    seconds->SetProperty(UIProp::Text, 0.0f, C2String::FromFormat(u"%d", r).GetBuffer(), 0);
                seconds->SetProperty(UIProp::Visible, 0.0f, nullptr, r != 0 ? 1 : 0);
            }
            ++slot;
        }
    }
    // Carries on from the first unused slot, so magics that ended since the last call disappear.
    // Without a pool this clears the whole row.
    for (; slot < kMagicSlots; ++slot)
    {
        const auto m = static_cast<uint32_t>(slot);
        SetShown(kFirstMagicIcon + m, false);
        SetShown(kFirstMagicOverlay + m, false);
        SetShown(kFirstMagicSeconds + m, false);
    }
}

// After the human player changes, control passes to the first hero of the new one. If that player
// has no hero, the selector keeps its current unit. The panel itself follows at the next Update,
// through the changed unit id.
void C2DebugWindow::OnSwapPlayer(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle == nullptr)
        return;
    battle->CycleHumanPlayer();
    CPlayer* human = battle->GetHumanPlayer();
    if (human != nullptr && human->GetHeroes().GetCount() > 0 && human->GetHeroes()[0] != nullptr)
        C2Selector::GetInstance()->SetControlledSoldier(human->GetHeroes()[0]->id);
}

void C2DebugWindow::OnNextUnit(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    CSoldier* unit = C2Selector::HasInstance() ? C2Selector::GetInstance()->GetControlledSoldier() : nullptr;
    CPlayer* player = unit != nullptr ? unit->GetPlayer() : nullptr;
    // Without heroes there is nothing to step to, and the remainder below would divide by zero.
    if (player == nullptr || player->GetHeroes().GetCount() == 0)
        return;
    const A2Array<CSoldier*>& heroes = player->GetHeroes();
    // A controlled unit that is not in its player's hero list gives a negative index, and nothing
    // changes.
    const int32_t i = heroes.Find(unit);
    if (i < 0)
        return;
    // Wraps at the end: with three heroes, index 2 leads to (2 + 1) % 3 = 0. A lone hero is
    // selected again.
    if (CSoldier* next = heroes[(i + 1) % heroes.GetCount()])
        C2Selector::GetInstance()->SetControlledSoldier(next->id);
}

void C2DebugWindow::OnDebugSpells(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    const int32_t on = C2ConstArray::GetInt(ConstId::DEBUG_SPELLS_ON) == 0 ? 1 : 0;
    // Has to be stored before RebuildSpellRow below, which reads this constant to decide whether
    // the row has any spells.
    C2ConstArray::SetInt(ConstId::DEBUG_SPELLS_ON, on);
    if (C2UIElement* button = At(kDebugSpells))
        button->SetProperty(UIProp::State, 0.0f, nullptr, on == 1 ? kDebugWindowButtonOn : 0);
    // With no unit shown, the row is taken from the human player's spells.
    RebuildSpellRow(DebugWindowRowOwner(m_nShownUnitId));
}

// Leaves the button alone, as Update notices the changed state and redraws it. The constant is set
// from the state read back after the toggle.
void C2DebugWindow::OnCheatAI(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle == nullptr)
        return;
    battle->ToggleAIRunning();
    C2ConstArray::SetInt(ConstId::BATTLE_AI_ENABLED, battle->IsAIRunning() != 0 ? 1 : 0);
}

void C2DebugWindow::OnToggleWindow(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle == nullptr)
        return;
    // Any index other than the options button is taken as the items button.
    const bool options = (key & 0xFFFFu) == kOptionsButton;
    C2Window* window = battle->FindWindow(options ? kOptionsWindowId : kItemsWindowId);
    // Only a window of the expected class; nothing for another under the id.
    const bool expected = options ? dynamic_cast<C2DebugOptionsWindow*>(window) != nullptr
                                  : dynamic_cast<C2ItemsDebugWindow*>(window) != nullptr;
    // A window that was not found also ends here, since dynamic_cast of null gives null; below
    // this point window can be used without a test.
    if (!expected)
        return;
    if (window->IsVisible())
        window->Hide();
    else
        window->Show(false);
}

// Turns a click on a spell icon into a pending action for the battle core; nothing is cast here.
// The sound plays first, so it is heard even when the click leads to nothing.
void C2DebugWindow::OnCast(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    PlayInterfaceSound(1);
    // Computed as signed numbers, so an index below the first spell icon turns negative and fails
    // the test below instead of wrapping to a huge value.
    const int32_t k = static_cast<int32_t>(key & 0xFFFFu) - static_cast<int32_t>(kFirstSpellIcon);
    if (k < 0 || k >= m_SpellIds.GetCount())
        return;
    C2Spell* spell = DebugWindowFindSpell(DebugWindowRowOwner(m_nShownUnitId), m_SpellIds[k]);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // The icon may have been drawn before the spell changed, so readiness is tested again at the
    // click.
    if (spell == nullptr || battle == nullptr || !spell->CanCast())
        return;
    SBattleInfo action;
    action.Mode = kDebugWindowPendingCast;
    action.Spell = spell;
    // For a toggle skill the flag asks for the opposite of the present state: 0 when it is on, 1
    // when it is off. Other skills keep the flag that SBattleInfo starts with.
    if (spell->skill != nullptr && static_cast<int32_t>(spell->skill->activationType) == kDebugWindowToggleSkill)
        action.Flag = spell->on ? 0 : 1;
    battle->SetPendingAction(action);
}
