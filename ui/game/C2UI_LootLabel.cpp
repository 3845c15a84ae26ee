/*
 * Keeps one ground label in step with its loot object. Setup builds a background, a text and a
 * hover area, asks BuildLootText for the caption and ends in Relayout, which measures the text
 * once and places the three parts around it. A cleared m_bLaidOut is what asks for a new
 * measurement; a changed value or font clears it, while a plain move only places the parts again.
 * Show and SetHighlightState filter out calls without effect before they reach SetPropertyEx,
 * which passes values on to the parts.
 */
#include "ui/game/C2UI_LootLabel.h"

#include "app/main/CMainCore.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "foundation/SIDHolder.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "profile/character/CCharacterProfile.h"
#include "render/deferred/C2FontHelper.h"
#include "ui/C2UI.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "units/hero/CHero.h"
#include "world/actors/CActor.h"
#include "world/objects/CLootObject.h"

#include <cmath>

namespace
{
constexpr uint32_t kLootLabelAnchor = 17;
constexpr const char16_t* kLootLabelBack = u"UI\\SoldierInfo\\LootLabel_back.tga";
constexpr int32_t kLootLabelGrowX = 5;
constexpr int32_t kLootLabelGrowY = 3;

// A measured extent in layout units, made whole and then even, so that the
// label's halves are whole when it is centred on its point.
int32_t LootLabelEven(float extent)
{
    // The negated test also catches NaN, for which every comparison is false; infinity falls to
    // the second test.
    if (!(extent > 0.0f) || !std::isfinite(extent))
        return 0;
    // Rounds to nearest, then up to even: 52.4 gives 52, while 52.6 gives 53 and so 54. The cap
    // keeps the cast within int32_t range.
    const auto whole = static_cast<int32_t>(std::fmin(extent + 0.5f, 1.0e6f));
    return whole + whole % 2;
}

// Without a battle core or a local hero the answer is false, so Relayout uses the narrow hover
// area.
bool LootLabelHeroWalks()
{
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    const CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    return hero != nullptr && hero->IsMoving();
}
} // namespace

C2UI_LootLabel::C2UI_LootLabel(uint32_t lootId) : m_nLootId(lootId)
{
    m_nKind = UIKIND_LOOT_LABEL;
}

C2UI_LootLabel::~C2UI_LootLabel()
{
    for (int32_t i = 0; i < kPartCount; ++i)
        delete Part(i);
}

C2UIElement* C2UI_LootLabel::Part(int32_t index) const
{
    // Every index but 0 and 1 yields the hover area, so loops must stop at kPartCount or they
    // would meet it twice.
    switch (index)
    {
    case 0:
        return m_pBackground;
    case 1:
        return m_pText;
    default:
        return m_pHoverArea;
    }
}

C2String C2UI_LootLabel::BuildLootText(uint32_t lootId)
{
    // The cast gives null both for a missing actor and for one that is not loot, and either way
    // the caption is empty.
    auto* loot = dynamic_cast<CLootObject*>(CActor::FindActor(SIDHolder(EID_LOOT, lootId)));
    if (loot == nullptr)
        return C2String();
    const SLootItem& entry = loot->GetEntry();
    if (entry.kind == LOOT_GOLD)
        return C2String::FromFormat(u"%d %s", entry.value, ::GetText(u"Battle.GUI.Inventory.Gold.Label"));
    if (entry.kind != LOOT_ARTIFACT)
        return C2String();
    const CCharacterProfile* profile = CMainCore::FindProfile();
    // For an artifact entry.value is the id to look up in the profile; for gold the same field is
    // the amount.
    CArtifact* artifact = profile != nullptr ? profile->FindArtifact(static_cast<uint32_t>(entry.value)) : nullptr;
    if (artifact == nullptr)
        return C2String();
    C2String text = artifact->GetName();
    if (artifact->stackCount > 1)
        text += C2String::FromFormat(u" (%d)", artifact->stackCount);
    // Wrapped after the count is appended, so " (3)" takes the name's colour too.
    WrapInTag(text, artifact->GetNameColor());
    return text;
}

void C2UI_LootLabel::Setup(const C2Point& position, bool flag)
{
    // A provisional box of 100 by 20 around the point; Relayout replaces its size with the
    // measured one.
    SetRect(C2Rect(position.x - 50, position.y - 10, position.x + 50, position.y + 10), flag);
    const int32_t h = m_LayoutRect.bottom - m_LayoutRect.top;

    // Setup may run again: each old part is deleted before its reference is overwritten, otherwise
    // it would leak.
    delete m_pBackground.Get();
    auto* background = new C2UIImage();
    m_pBackground = background;
    background->AttachToWindow(GetWindow(), m_nElementId);
    background->SetRect(C2Rect(0, 0, h, h));
    background->SetImage(kLootLabelBack, false);

    delete m_pText.Get();
    auto* text = new C2UIText();
    m_pText = text;
    text->AttachToWindow(GetWindow(), m_nElementId);
    text->SetRect(m_LayoutRect);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, m_nForegroundColour);
    text->SetAlignment(kLootLabelAnchor);

    delete m_pHoverArea.Get();
    auto* hover = new C2UIDummy();
    m_pHoverArea = hover;
    hover->AttachToWindow(GetWindow(), m_nElementId);
    hover->SetRect(C2Rect(0, 0, h, h));
    hover->SetAlignment(kLootLabelAnchor);

    m_nItemKind = kNormal;
    const C2String label = BuildLootText(m_nLootId);
    text->SetProperty(UIProp::Text, 0.0f, label.GetBuffer() != nullptr ? label.GetBuffer() : u"", 0);
    // The new caption has not been measured yet, so Relayout must not reuse the old m_TextRect.
    m_bLaidOut = false;
    Relayout();
}

void C2UI_LootLabel::Show(bool visible)
{
    // A part that does not exist counts as matching. Only the background and the text are compared
    // because SetPropertyEx forwards Visible to those two alone. A label with children is never
    // skipped.
    const auto same = [visible](const C2UIElement* part) { return part == nullptr || part->IsVisible() == visible; };
    if (m_bVisible == visible && m_Children.GetCount() == 0 && same(m_pBackground.Get()) && same(m_pText.Get()))
        return;
    SetProperty(UIProp::Visible, visible ? 1.0f : 0.0f, nullptr, visible ? 1 : 0);
}

void C2UI_LootLabel::SetHighlightState(int32_t state)
{
    // These alphas must equal those in the State case of SetPropertyEx; if they differed, the
    // comparison below would fail and the property would be set on every call.
    const float alpha = state == 2 || state == kHighlighted ? 1.0f : 0.6f;
    if (m_nItemKind == state && (m_pText.Get() == nullptr || m_pText->GetAlpha() == alpha))
        return;
    SetProperty(UIProp::State, 0.0f, nullptr, static_cast<uint64_t>(static_cast<uint32_t>(state)));
}

void C2UI_LootLabel::Relayout()
{
    if (m_pBackground.Get() == nullptr || m_pText.Get() == nullptr || m_pHoverArea.Get() == nullptr)
        return;
    if (!m_bLaidOut)
    {
        // Without a font both extents stay 0 and the label collapses to an empty rectangle.
        float extent[2] = {0.0f, 0.0f};
        if (C2FontHelper* font = m_pText->GetFont())
        {
            // The colour tags added by BuildLootText take no room on screen, so they are stripped
            // before measuring.
            const C2String plain = RemoveMarkupTags(C2String(m_pText->GetText()));
            font->MeasureText(plain.GetBuffer() != nullptr ? plain.GetBuffer() : u"", extent);
        }
        C2UI::ScreenToLayout(extent[0], extent[1], kLootLabelAnchor);
        const int32_t width = LootLabelEven(extent[0]);
        const int32_t height = LootLabelEven(extent[1]);
        // Must be stored before SetRect below, because the nested Relayout already reads the width
        // and height from it.
        m_TextRect = C2Rect(0, 0, width, height);
        // Marked first: the label's own SetRect lays it out again.
        m_bLaidOut = true;
        SetRect(m_TextRect);
        m_pText->SetRect(m_TextRect);
    }
    const int32_t left = m_LayoutRect.left;
    const int32_t top = m_LayoutRect.top;
    const int32_t w = m_TextRect.right - m_TextRect.left;
    const int32_t h = m_TextRect.bottom - m_TextRect.top;
    m_pText->SetPosition(static_cast<float>(left), static_cast<float>(top), kLootLabelAnchor);
    // A 60 by 14 text at (100, 200) gets a background from (95, 197) to (165, 217).
    m_pBackground->SetRect(C2Rect(left - kLootLabelGrowX, top - kLootLabelGrowY, left + w + kLootLabelGrowX,
                                  top + h + kLootLabelGrowY));
    // While the hero walks the area reaches half a label further each side,
    // so that a moving view does not drop the label from under the mouse.
    m_bHoverWidened = LootLabelHeroWalks();
    const int32_t reach = m_bHoverWidened ? static_cast<int32_t>(static_cast<float>(w) * 0.5f) : 0;
    // Three text heights tall. For the same 60 by 14 text it spans x 100 to 160 and y 186 to 228,
    // or x 70 to 190 while the hero walks.
    m_pHoverArea->SetRect(C2Rect(left - reach, top - h, left + w + reach, top + 2 * h));
}

bool C2UI_LootLabel::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    switch (id)
    {
    // The hover area is never drawn, so only the two drawn parts receive these.
    case UIProp::Visible:
    case UIProp::Enabled:
        if (m_pBackground.Get() != nullptr)
            m_pBackground->SetProperty(id, value, text, intValue);
        if (m_pText.Get() != nullptr)
            m_pText->SetProperty(id, value, text, intValue);
        return true;
    // Text swaps the string and keeps the old measurement; Value below swaps it and measures
    // again.
    case UIProp::Text:
        if (m_pText.Get() != nullptr)
            m_pText->SetProperty(UIProp::Text, value, text, intValue);
        return true;
    case UIProp::Value:
        if (m_pText.Get() != nullptr)
            m_pText->SetProperty(UIProp::Text, value, text, intValue);
        m_bLaidOut = false;
        Relayout();
        return true;
    // Forwards the label's own colour field, not the arguments.
    case UIProp::ForegroundColour:
        if (m_pText.Get() != nullptr)
            m_pText->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, m_nForegroundColour);
        return true;
    case UIProp::State:
    {
        const auto kind = static_cast<int32_t>(intValue);
        if (m_pText.Get() != nullptr)
            m_pText->SetProperty(UIProp::Alpha, kind == 2 || kind == kHighlighted ? 1.0f : 0.6f, nullptr, 0);
        m_nItemKind = kind;
        return true;
    }
    default:
        return false;
    }
}

void C2UI_LootLabel::SetFont(uint32_t size, uint32_t fontType, uint32_t flags, uint32_t weight)
{
    if (m_pText.Get() != nullptr)
        m_pText->SetFont(size, fontType, flags, weight);
    m_bLaidOut = false;
    Relayout();
}

// The label's own rectangle is tried first, then the parts, so a point beside the text still hits
// through the hover area.
bool C2UI_LootLabel::HitTest(const C2MouseParams* mouse)
{
    if (!m_bMouseEnabled)
        return false;
    if (C2UIElement::HitTest(mouse))
        return true;
    for (int32_t i = 0; i < kPartCount; ++i)
        if (C2UIElement* part = Part(i); part != nullptr && part->HitTest(mouse))
            return true;
    return false;
}

// The background goes first so that the text lies on top of it.
void C2UI_LootLabel::Draw()
{
    if (m_pText.Get() != nullptr)
        m_pText->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, m_nForegroundColour);
    if (m_pBackground.Get() != nullptr)
        m_pBackground->Draw();
    if (m_pText.Get() != nullptr)
        m_pText->Draw();
}

// Attaches the text again if it has lost its window.
void C2UI_LootLabel::Update(float, const C2MouseParams*)
{
    if (m_pText.Get() != nullptr && m_pText->GetWindow() == nullptr)
        m_pText->AttachToWindow(GetWindow(), m_nElementId);
}

void C2UI_LootLabel::OnAttach()
{
    for (int32_t i = 0; i < kPartCount; ++i)
        if (C2UIElement* part = Part(i))
            part->AttachToWindow(GetWindow(), m_nElementId);
}

// Relayout reads m_LayoutRect itself, so the argument is not needed.
void C2UI_LootLabel::OnLayout(const C2Rect&)
{
    Relayout();
}
