/*
 * Shows a main menu of fixed save slots with a Start and a Join button, built either for the mouse
 * or for a gamepad. With the mouse, a click on a slot stores the selection that both buttons then
 * act on; with a gamepad, the focused slot is the selection and nothing is stored. Both kinds of
 * input end in OnButton, which passes the slot to StartSave or JoinWithSave. The first visible
 * update does the work of OnShow and may queue the introduction message.
 */
#include "ui/windows/menu/CMenuMainWindow_GC.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/GetText.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UI_XBOXButton.h"
#include "ui/windows/menu/CMenuMsgBoxWindow.h"
#include "ui/windows/menu/MenuWindowParts.h"

namespace
{
using GCHandler = C2FuncPostHFSpec<CMenuMainWindow_GC>;
constexpr uint32_t kGCWindowGameList = 11;
constexpr uint32_t kGCWindowMessageQueue = 17;
constexpr EUIMsgType kGCPadStart = static_cast<EUIMsgType>(187);
constexpr EUIMsgType kGCPadJoin = static_cast<EUIMsgType>(185);
constexpr int32_t kGCSelectedLook = 2;
constexpr int32_t kGCGlyphStart = 17;
constexpr int32_t kGCGlyphJoin = 18;

SIconLabelStyle GCCaptionStyle(uint32_t colour)
{
    SIconLabelStyle style = menuparts::CaptionStyle(13, 2, colour);
    style.shadowColour = menuparts::kCaptionOutline;
    return style;
}
} // namespace

// The slot is not checked here, so callers must pass 0 to kSaveCount - 1. The name serves both as
// the save's name and as the stem of the slot's pictures: slot 1 uses "E3_idle.tga",
// "E3_rollover.tga" and "E3_pressed.tga", so renaming a save also needs new picture files.
const C2String& CMenuMainWindow_GC::GetSaveName(int32_t slot)
{
    static const C2String kSaves[kSaveCount] = {C2String(u"Teto"), C2String(u"E3"), C2String(u"Csatorna")};
    return kSaves[slot];
}

CMenuMainWindow_GC::CMenuMainWindow_GC(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    // Decides which elements and handlers are made. OnButton asks again on each event, so the
    // answer has to stay the same for as long as this window lives.
    const bool gamepad = IsGamepadLayout();
    menuparts::AddImage(this, kBackground, C2Rect(0, 0, 1920, 1080), u"UI\\MainMenu\\GC\\Main_menu_hatter.tga");
    const bool threeSlots = C2ConstArray::GetInt(ConstId::IS_3_PALYAS_BUILD) != 0;
    for (int32_t i = 0; i < kSaveCount; ++i)
    {
        auto* slot = new C2UIIcon(false);
        AddElement(slot, kFirstSlot + static_cast<uint32_t>(i));
        // Both layouts are centred on the 1920 wide background. Three slots start at 114, 714 and
        // 1314 and end at 1806, leaving 114 on each side; two start at 414 and 1014 and end at
        // 1506, leaving 414. The third slot is still made in the narrow layout, but hidden, so its
        // index remains valid.
        const int32_t left = (threeSlots ? 114 : 414) + 600 * i;
        slot->SetRect(C2Rect(left, 510, left + 492, 794));
        const C2String stem = C2String(u"UI\\MainMenu\\GC\\") + GetSaveName(i);
        slot->SetIconImages((stem + u"_idle.tga").GetBuffer(), (stem + u"_rollover.tga").GetBuffer(),
                            (stem + u"_pressed.tga").GetBuffer(), false);
        slot->SetTooltip(0, 17, nullptr);
        slot->SetGamepadFocusable(true);
        // Gamepad slots get no handler of their own: they only take the focus, which OnButton
        // reads when a pad button is pressed.
        if (!gamepad)
        {
            slot->SetMessageHandler(UIMSG_LEFT_CLICK, new GCHandler(this, &CMenuMainWindow_GC::OnButton));
            slot->SetMessageHandler(UIMSG_LEFT_DOUBLE_CLICK, new GCHandler(this, &CMenuMainWindow_GC::OnButton));
        }
        if (!threeSlots && i == 2)
            slot->SetVisible(false);
    }
    for (uint32_t index : {kStart, kJoin})
    {
        const int32_t left = index == kStart ? 738 : 1038;
        const C2Rect rect(left, 950, left + 154, 996);
        C2UIElement* button = nullptr;
        if (gamepad)
        {
            auto* glyph = new C2UI_XBOXButton();
            AddElement(glyph, index);
            glyph->SetRect(rect);
            ApplyGlyphButtonStyle(glyph, 13);
            glyph->SetGlyph(index == kStart ? kGCGlyphStart : kGCGlyphJoin);
            // Each glyph listens for its own pad message, and OnButton tells Start from Join by
            // that message type. With the mouse, both send the same click and are told apart by
            // their index.
            glyph->SetMessageHandler(index == kStart ? kGCPadStart : kGCPadJoin,
                                     new GCHandler(this, &CMenuMainWindow_GC::OnButton));
            button = glyph;
        }
        else
        {
            C2UIIcon* icon = menuparts::AddCaptionButton(
                this, index, rect, menuparts::kButtonIdle, menuparts::kButtonRollover, menuparts::kButtonPressed,
                GCCaptionStyle(0xFFA7A788u), GCCaptionStyle(0xFFEEEEEEu), GCCaptionStyle(0xFFA7A788u));
            icon->SetMessageHandler(UIMSG_LEFT_CLICK, new GCHandler(this, &CMenuMainWindow_GC::OnButton));
            button = icon;
        }
        button->SetTooltip(0, 17, nullptr);
        if (index == kJoin && C2ConstArray::GetInt(ConstId::IS_MULTIPLAYER_ENABLED) == 0)
            button->SetVisible(false);
    }

    ApplyTexts();
    SetAnchor(17);
    Show(false);
    SetPosition(0.0f, 0.0f);
    m_nSelectedSave = -1;
    m_bFirstUpdatePending = true;
}

CMenuMainWindow_GC::~CMenuMainWindow_GC() = default;

// Both the build constant and the runtime flag must be on; otherwise the mouse layout is used.
bool CMenuMainWindow_GC::IsGamepadLayout() const
{
    return C2ConstArray::GetInt(ConstId::CONTROLLER_ENABLED) != 0 && g_bGamepadEnabled;
}

// The click sound is still heard, because OnButton plays it before it looks at the key.
bool CMenuMainWindow_GC::OnEscape()
{
    // Control 0 with message 4 matches no button: Escape keeps the menu.
    OnButton(MakeControlKey(GetWindowId(), 0), UIMSG_WINDOW_CLOSED, 0.0f, nullptr, 0);
    return true;
}

void CMenuMainWindow_GC::ApplyTexts()
{
    menuparts::SetText(this, kStart, GetText(u"menu.GC_Menu.Start"));
    menuparts::SetText(this, kJoin, GetText(u"menu.GC_Menu.Join"));
}

// Marks at most one slot: with a selection of -1 no index matches and all slots return to the
// plain look. The gamepad layout stops early, as it never stores a selection.
void CMenuMainWindow_GC::RefreshButtons()
{
    if (C2UIElement* join = menuparts::Find(this, kJoin))
        join->SetVisible(C2ConstArray::GetInt(ConstId::IS_MULTIPLAYER_ENABLED) != 0);
    if (IsGamepadLayout())
        return;
    for (int32_t i = 0; i < kSaveCount; ++i)
        menuparts::SetInt(this, kFirstSlot + static_cast<uint32_t>(i), UIProp::State,
                          i == m_nSelectedSave ? kGCSelectedLook : 0);
}

// Also called directly by the first UpdateVisible, so it must bear being run more than once.
void CMenuMainWindow_GC::OnShow()
{
    RefreshButtons();
    CMainCore* core = CMainCore::FindInstance();
    if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
        audio->PlayMusic(C2String(u"Sounds\\Music\\gameplay.ogg"), true, true, -1);
}

void CMenuMainWindow_GC::OnHide() {}

void CMenuMainWindow_GC::UpdateVisible(float)
{
    if (m_bFirstUpdatePending)
    {
        OnShow();
        CMainCore* core = CMainCore::FindInstance();
        C2UI* ui = GetManager();
        auto* queue = ui != nullptr ? dynamic_cast<CMenuMsgBoxWindow*>(ui->GetHandler(kGCWindowMessageQueue)) : nullptr;
        // The flag is taken only when the queue can show the message.
        if (core != nullptr && queue != nullptr && core->TakeIntroductionFlag())
            queue->AddMessage(CMenuMsgBoxWindow::kKindAgreement, C2String(GetText(u"Menu.Introduction.Title")),
                              C2String(GetText(u"Menu.Introduction.Desc")));
        // Cleared even when no message was queued, so this window tries only once. If the queue
        // was absent, the core's introduction flag has not been taken.
        m_bFirstUpdatePending = false;
    }
    if (!IsGamepadLayout())
    {
        // Start and Join stay disabled until a slot is chosen. Gamepad buttons are left alone,
        // because there OnButton checks the focus itself.
        const uint64_t enabled = m_nSelectedSave >= 0 ? 1 : 0;
        menuparts::SetInt(this, kStart, UIProp::Enabled, enabled);
        menuparts::SetInt(this, kJoin, UIProp::Enabled, enabled);
    }
}

void CMenuMainWindow_GC::StartSave(int32_t slot)
{
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->StartGame(GetSaveName(slot), C2String(), false, false);
}

// The save has to load before the game list opens; if there is no profile or the load fails, the
// player stays in this menu.
void CMenuMainWindow_GC::JoinWithSave(int32_t slot)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr || !profile->LoadGame(GetSaveName(slot), false))
        return;
    PostElementProperty(kGCWindowGameList, kNoControlKey, UIMSG_WINDOW_SHOW, 1.0f, nullptr, 1);
}

void CMenuMainWindow_GC::OnButton(uint32_t key, EUIMsgType type, float, const char16_t*, uint64_t)
{
    menuparts::PlayClick();
    // The low 16 bits of a key are the element's index within its window.
    const uint32_t control = key & 0xFFFFu;
    if (IsGamepadLayout())
    {
        int32_t slot = -1;
        if (C2UIElement* focus = GetFocusElement())
        {
            const uint32_t index = focus->GetKey() & 0xFFFFu;
            if (index >= kFirstSlot && index < kFirstSlot + kSaveCount)
                slot = static_cast<int32_t>(index - kFirstSlot);
        }
        // With the focus on anything but a save slot, there is no save to act on.
        if (slot < 0)
            return;
        if (type == kGCPadStart)
            StartSave(slot);
        else if (type == kGCPadJoin)
            JoinWithSave(slot);
        return;
    }
    // A single click on slot 1 stores 1, highlights it and returns; a later click on Start then
    // runs StartSave(1), the save "E3". A double click stores the slot and starts it at once.
    bool start = control == kStart;
    if (control >= kFirstSlot && control < kFirstSlot + kSaveCount)
    {
        m_nSelectedSave = static_cast<int32_t>(control - kFirstSlot);
        RefreshButtons();
        if (type != UIMSG_LEFT_DOUBLE_CLICK)
            return;
        start = true;
    }
    // GetSaveName would be indexed with -1 if a button got through before any slot was chosen.
    if (m_nSelectedSave < 0)
        return;
    if (start)
        StartSave(m_nSelectedSave);
    else if (control == kJoin)
        JoinWithSave(m_nSelectedSave);
}
