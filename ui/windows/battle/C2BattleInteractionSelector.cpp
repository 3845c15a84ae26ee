/*
 * Shows a menu of what a hero can do with a target and sends the chosen entry to the game control.
 * Open receives indices into the target's interaction menu, fills one line per index and places
 * the window above the target on the screen. OnChoice turns the clicked line back into such an
 * index through m_Choices, so lines and choices must keep the same order. Hero and target are kept
 * as ids and looked up again when needed, because either may go while the menu is open. Leaving
 * the target's range or the showing of certain other windows closes it without a choice.
 */
#include "ui/windows/battle/C2BattleInteractionSelector.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraManager.h"
#include "foundation/EscapeMarkup.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/ObjectMessageRecords.h"
#include "gamedata/keywords/ConditionKeywords.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/D3D9Types.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/UIScreen.h"
#include "units/hero/CHero.h"
#include "world/actors/CActor.h"
#include "world/interactions/CInteraction.h"
#include "world/interactions/CInteraction_Interaction.h"

#include <algorithm>

namespace
{
using SelectorHandler = C2FuncPostHFSpec<C2BattleInteractionSelector>;
constexpr auto kSelectorPadButton = static_cast<EUIMsgType>(188);
constexpr uint32_t kSelectorAnchor = 17;
constexpr int32_t kSelectorWidth = 316;
constexpr int32_t kSelectorLinePitch = 30;
// The body picture is 597 pixels high; property 160 shows its lower part.
constexpr float kSelectorBodyShare = 0.0016750419f;
constexpr int32_t kSelectorBodyShift = 585;
constexpr float kSelectorLift = 200.0f;
constexpr float kSelectorLayoutWidth = 1920.0f;
constexpr float kSelectorLayoutHeight = 1080.0f;
// Showing a window whose id lies from 28 to 44 closes the selector; both ends count.
constexpr uint64_t kSelectorFirstServiceWindow = 28;
constexpr uint64_t kSelectorLastServiceWindow = 44;
// Windows that OnChoice hides before it sends the choice.
constexpr uint32_t kSelectorClosedByChoice[] = {28, 31, 69};

bool SelectorPadLayout()
{
    return g_bGamepadEnabled.load();
}

// The three states of a line share this style and differ only in weight and colour, so the label
// keeps its font size and place under the mouse.
SIconLabelStyle SelectorLineStyle(int32_t weight, uint32_t colour)
{
    SIconLabelStyle style;
    style.fontSize = 14;
    style.fontWeight = weight;
    style.shadowColour = 0xFF000000u;
    style.fontIndex = 1;
    style.fontFlags = 1;
    style.textColour = colour;
    style.anchorFlags = 12;
    return style;
}

// Trap shops, trap learning and the lair generator run on the host alone.
bool SelectorHostOnly(int32_t type)
{
    return type == INTERACTION_TRAPSHOP || type == INTERACTION_TRAPLEARN || type == INTERACTION_LAIR_GENERATOR;
}

// Turns a menu index into the interaction's type. It gives -1 when the target's interaction is not
// a menu or the menu has no such item.
int32_t SelectorTypeOf(CActor* target, int32_t index)
{
    CInteraction* interaction = target->GetInteraction();
    auto* menu = dynamic_cast<CInteraction_Interaction*>(interaction);
    CInteraction* entry = menu != nullptr ? menu->GetItem(index) : nullptr;
    return entry != nullptr ? static_cast<int32_t>(entry->GetKind()) : -1;
}
} // namespace

C2BattleInteractionSelector::C2BattleInteractionSelector(C2UI* manager, uint32_t windowId)
    : C2Window(manager, windowId)
{
    CEventHandler::Register(this, E2EVENT_LEFT_INTERACTION_RANGE);
    CEventHandler::Register(this, E2EVENT_WINDOW_SHOWN);

    auto* top = new C2UIImage();
    AddElement(top, kBackgroundTop);
    top->SetRect(C2Rect(0, 0, kSelectorWidth, 43));
    top->SetImage(u"UI\\BATTLE_UI\\PropertyPopup\\Targy_popup_hatter_felso.tga", false);

    auto* body = new C2UIImage();
    AddElement(body, kBackgroundBody);
    body->SetRect(C2Rect(0, 43, kSelectorWidth, 640));
    body->SetImage(u"UI\\BATTLE_UI\\PropertyPopup\\Targy_popup_hatter_also.tga", false);

    auto* title = new C2UIText();
    AddElement(title, kTitle);
    title->SetRect(C2Rect(0, 0, kSelectorWidth, 50));
    title->SetFont(11, 0, 1, 3);
    title->SetAlignment(12);
    title->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(142));

    // Read once: the lines get their pad button handler only if the gamepad is enabled when the
    // window is built.
    const bool pad = SelectorPadLayout();
    for (int32_t i = 0; i < kLineCount; ++i)
    {
        auto* line = new C2UIIcon(false);
        AddElement(line, kFirstLine + static_cast<uint32_t>(i));
        const int32_t down = kSelectorLinePitch * i;
        line->SetRect(C2Rect(0, 55 + down, kSelectorWidth, 80 + down));
        line->SetLabelStyle(SelectorLineStyle(2, 0xFF7E7252u));
        line->SetRolloverLabelStyle(SelectorLineStyle(4, 0xFFE1D5AAu));
        line->SetPressedLabelStyle(SelectorLineStyle(2, 0xFF8B7C59u));
        line->SetMessageHandler(UIMSG_LEFT_CLICK, new SelectorHandler(this, &C2BattleInteractionSelector::OnChoice));
        if (pad)
            line->SetMessageHandler(kSelectorPadButton,
                                    new SelectorHandler(this, &C2BattleInteractionSelector::OnPadClose));
    }
    SetAnchor(kSelectorAnchor);
    SetPosition(0.0f, 0.0f);
    C2Window::Hide();
}

C2BattleInteractionSelector::~C2BattleInteractionSelector() = default;

bool C2BattleInteractionSelector::OnEscape()
{
    Hide();
    return true;
}

// Nothing is set here because Open looks up the title and line texts each time.
void C2BattleInteractionSelector::ApplyTexts() {}

// An id of 0 means no hero. The cast also turns away an actor that is not a hero.
CHero* C2BattleInteractionSelector::GetHero() const
{
    return m_Hero.id != 0 ? dynamic_cast<CHero*>(CActor::FindActor(m_Hero)) : nullptr;
}

// Null when no target was given to Open or when the actor can no longer be found.
CActor* C2BattleInteractionSelector::GetTarget() const
{
    return m_Target.kind != EID_NONE ? CActor::FindActor(m_Target) : nullptr;
}

void C2BattleInteractionSelector::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (!IsVisible())
        return;
    if (event == E2EVENT_LEFT_INTERACTION_RANGE)
    {
        // The event's pointer is only compared with the target found by id, not followed, so
        // another actor leaving its range does not close the menu.
        CActor* target = GetTarget();
        if (target != nullptr && pointer == static_cast<void*>(target))
            Hide();
        return;
    }
    // The window's own id is left out so that showing the selector cannot close it again.
    if (event == E2EVENT_WINDOW_SHOWN && parameter >= kSelectorFirstServiceWindow &&
        parameter <= kSelectorLastServiceWindow && parameter != GetWindowId())
        Hide();
}

void C2BattleInteractionSelector::Open(CHero* hero, CActor* target, const A2Array<int32_t>& interactions)
{
    Show(SelectorPadLayout());
    // A null hero or target becomes an empty holder, which also replaces the one from an earlier
    // opening.
    m_Hero = hero != nullptr ? SIDHolder(hero->kind, hero->id) : SIDHolder();
    m_Target = target != nullptr ? SIDHolder(target->kind, target->id) : SIDHolder();
    m_Choices.Clear();

    const CClientGameControl* control = CMainCore::FindGameControl();
    // A local server marks this machine as the host; the lines for host-only interactions depend
    // on it below.
    const bool isHost = control != nullptr && control->GetLocalServer() != nullptr;

    C2String title;
    if (target != nullptr &&
        (target->kind == EID_SOLDIER || target->kind == EID_UNIT_ACTOR || target->kind == EID_CRITTER))
    {
        // Only soldiers, unit actors and critters give the menu a title; for other targets it
        // stays empty.
        target->GetDisplayName(title);
        // Another user's hero carries the name its user typed.
        if (dynamic_cast<CHero*>(target) != nullptr)
            title = EscapeMarkup(title);
    }
    // Written even when empty, so the name of an earlier target does not remain. The null check
    // supplies an empty text where the string has no buffer.
    if (C2UIElement* element = ElementAt(kTitle))
        element->SetProperty(UIProp::Text, 0.0f, title.GetBuffer() != nullptr ? title.GetBuffer() : u"", 0);

    const int32_t count = interactions.GetCount();
    for (int32_t i = 0; i < kLineCount; ++i)
    {
        C2UIElement* line = ElementAt(kFirstLine + static_cast<uint32_t>(i));
        if (line == nullptr)
            continue;
        // Lines left over from a longer menu are hidden; they get no entry in m_Choices.
        if (i >= count)
        {
            line->SetVisible(false);
            continue;
        }
        line->SetVisible(true);
        const int32_t type = target != nullptr ? SelectorTypeOf(target, interactions[i]) : -1;
        const C2String key = C2String(u"Battle.GUI.Interaction.") + EINTERACTION_TYPEToString(type) + u".Name";
        line->SetProperty(UIProp::Text, 0.0f, GetText(key.GetBuffer()), 0);
        // A guest still sees the host-only entries but cannot pick them.
        line->SetEnabled(isHost || !SelectorHostOnly(type));
        // Stores the menu index, not the line number: for interactions {4, 7} the second line
        // stands for 7.
        m_Choices.Add(interactions[i]);
    }

    // The height grows with the entries: three give (3 + 2) * 30 = 150. The body then shows (150 -
    // 25) / 597, about 0.21 of its picture, and is moved to 150 - 585 = -435.
    const int32_t height = (count + 2) * kSelectorLinePitch;
    C2UIElement* body = ElementAt(kBackgroundBody);
    float windowHeight = 0.0f;
    if (body != nullptr)
    {
        body->SetProperty(UIProp::FractionBottom, static_cast<float>(height - 25) * kSelectorBodyShare, nullptr, 0);
        body->SetPosition(0.0f, static_cast<float>(height - kSelectorBodyShift), kSelectorAnchor);
        // Read after the body has its new fraction and position, since the placement below depends
        // on this bottom edge.
        windowHeight = static_cast<float>(body->GetLayoutRect().bottom);
    }

    // This starting point stays in use when the target cannot be projected onto the screen.
    float x = 0.0f;
    float y = static_cast<float>(height - kSelectorBodyShift);
    const CMainCore* core = CMainCore::FindInstance();
    if (target != nullptr && core != nullptr && CCameraManager::HasInstance())
    {
        const int32_t width = core->GetScreenWidth();
        const int32_t screenHeight = core->GetScreenHeight();
        D3DXVECTOR3 anchor = target->GetPosition();
        // Aims above the head by adding twice the target's height: a target 2 high at z 10 is
        // projected from z 14.
        anchor.z += 2.0f * target->GetSize().z;
        const S2CameraParams& camera = CCameraManager::GetInstance()->GetCameraParams();
        const platform::D3DVIEWPORT9 viewport = UIScreenViewport(width, screenHeight);
        D3DXVECTOR3 point;
        // The anchor is already in world space, so no world matrix is passed.
        D3DXVec3Project(&point, &anchor, &viewport, &camera.mProjection, &camera.mView, nullptr);
        // The depth is tested as well, because a point behind the camera can still project to x
        // and y inside the screen.
        if (point.x > 0.0f && point.x < static_cast<float>(width) && point.y > 0.0f &&
            point.y < static_cast<float>(screenHeight) && point.z > 0.0f && point.z < 1.0f)
        {
            x = point.x;
            y = point.y;
        }
    }
    // Converts x and y in place from screen pixels to layout units; the offsets and limits below
    // are in layout units and must come after it.
    C2UI::ScreenToLayout(x, y, kSelectorAnchor);
    x -= static_cast<float>(kSelectorWidth) * 0.5f;
    // Lifts the window by its own height plus 200, so it stands clear above the projected point.
    y -= windowHeight + kSelectorLift;
    // Keeps the window inside the layout: x ends at 1920 - 316 = 1604 at most. The inner max keeps
    // the upper limit from falling below 0, as std::clamp is undefined when its limits are
    // reversed.
    x = std::clamp(x, 0.0f, std::max(0.0f, kSelectorLayoutWidth - static_cast<float>(kSelectorWidth)));
    y = std::clamp(y, 0.0f, std::max(0.0f, kSelectorLayoutHeight - windowHeight));
    SetPosition(x, y);
}

void C2BattleInteractionSelector::OnChoice(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    // The low 16 bits of the key hold the element's id. The subtraction is done in signed 64 bits,
    // so an id below kFirstLine turns negative and is refused instead of wrapping to a large
    // index.
    const int64_t index = static_cast<int64_t>(controlKey & 0xFFFFu) - kFirstLine;
    if (index < 0 || index >= m_Choices.GetCount())
        return;
    const int32_t choice = m_Choices[static_cast<int32_t>(index)];
    Hide();
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        for (uint32_t id : kSelectorClosedByChoice)
            if (C2Window* window = battle->FindWindow(id); window != nullptr && window->IsVisible())
                window->Hide();
    // Looked up only now, so the answer reflects the moment of the click. The menu has closed by
    // this point even if nothing is sent.
    CHero* hero = GetHero();
    CActor* target = GetTarget();
    CClientGameControl* control = CMainCore::FindGameControl();
    // A hero or target gone since the selector opened takes nothing.
    if (hero == nullptr || target == nullptr || control == nullptr)
        return;
    // The message names the target by kind and id and carries the menu index taken from m_Choices.
    SGCM_InteractByIndex message;
    message.m_HeroId = static_cast<uint16_t>(hero->id);
    message.m_TargetKind = static_cast<uint8_t>(target->kind);
    message.m_TargetId = static_cast<uint16_t>(target->id);
    message.m_Index = choice;
    const CGameMessageRecord<SGCM_InteractByIndex::kSize> record = message.ToRecord();
    control->SendGameMessage(0, record.Data(), record.Size(), true, 0);
}

void C2BattleInteractionSelector::OnPadClose(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Hide();
}
