/*
 * Runs one delayed action of the local player: Start records it, notes the time and shows the bar,
 * Update compares the clock with the duration on its calls, and RunAction carries the action out
 * once the time has passed. Cancel and a damage event end the wait early. m_ActionKind steers all
 * of this, selecting the text, what a cancel undoes and what is finally sent. Identifying is done
 * on the local artifact, while resurrecting and the teleports go out through the game control or
 * the profile. A teleport also holds the hero from TakeAction until ReleaseHero, so a path that
 * drops a pending teleport has to pass through ReleaseHero.
 */
#include "ui/windows/battle/C2BattleIdentifyProgressWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "foundation/SIDHolder.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIProgressBar.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <cfloat>

namespace
{
using ProgressHandler = C2FuncPostHFSpec<C2BattleIdentifyProgressWindow>;
constexpr auto kProgressEventDamaged = static_cast<E2Event>(10);
constexpr auto kProgressEventInventory = static_cast<E2Event>(6);
constexpr uint32_t kProgressPropertyPopup = 61;
constexpr float kProgressTeleportDelay = 1000.0f;
// RunTeleport picks one of these two fades; SendTeleportFade multiplies it by 1000 before it is
// sent.
constexpr float kProgressShortFade = 1000.0f;
constexpr float kProgressLongFade = 5000.0f;
constexpr int32_t kProgressSoldierFade = 18;
constexpr uint8_t kProgressResurrectEvent = 11;
// The kind a damage event's holder must carry before its id is compared with the hero's.
constexpr uint32_t kProgressSoldierHolder = 3;

// The catcher covers the whole screen around the window's anchor point.
constexpr int32_t kProgressCatcherLeft = -1920;
constexpr int32_t kProgressCatcherTop = -1080;
constexpr int32_t kProgressCatcherRight = 3840;
constexpr int32_t kProgressCatcherBottom = 2160;

CClientGameControl* ProgressControl()
{
    return CMainCore::FindGameControl();
}

// Without a game control the message is dropped and the caller is not told.
void ProgressSend(const uint8_t* block, uint32_t length)
{
    if (CClientGameControl* control = ProgressControl())
        control->SendGameMessage(0, block, length, true, 0);
}

// The realm's machine sets the flag for everyone; elsewhere the hold is this
// machine's own, where the player steers the hero.
void ProgressSetFlag(CHero* unit, ESOLDIERFLAG flag, bool on)
{
    unit->SetSoldierFlag(flag, on, -1.0f, GetLocalRealmControl() == nullptr);
}

// Splits at a semicolon: "north;gate" gives the map "north" and the waypoint "gate". Text without
// one is taken whole as the map, and the waypoint is emptied.
void ProgressSplit(const C2String& text, C2String& map, C2String& waypoint)
{
    const int32_t at = text.Find(u';');
    map = at >= 0 ? text.Left(at) : text;
    waypoint = at >= 0 ? text.Mid(at + 1) : C2String();
}
} // namespace

C2BattleIdentifyProgressWindow::C2BattleIdentifyProgressWindow(C2UI* manager, uint32_t windowId)
    : C2Window(manager, windowId)
{
    // OnEvent relies on this registration; without it damage would not interrupt the wait.
    CEventHandler::Register(this, kProgressEventDamaged);
    auto* catcher = new C2UIDummy();
    AddElement(catcher, kCatcher);
    // With the window at 960, 860 this rectangle runs from -960 to 4800 across and from -220 to
    // 3020 down, so it spans a 1920 by 1080 layout completely.
    catcher->SetRect(
        C2Rect(kProgressCatcherLeft, kProgressCatcherTop, kProgressCatcherRight, kProgressCatcherBottom));
    catcher->SetMessageHandler(UIMSG_LEFT_CLICK,
                               new ProgressHandler(this, &C2BattleIdentifyProgressWindow::OnCatcherClick));
    catcher->SetMessageHandler(UIMSG_RIGHT_CLICK,
                               new ProgressHandler(this, &C2BattleIdentifyProgressWindow::OnCatcherClick));
    auto* frame = new C2UIImage();
    AddElement(frame, kFrame);
    frame->SetRect(C2Rect(-151, -58, 152, 58));
    frame->SetImage(u"UI\\BATTLE_UI\\Pause\\Start_battle_idle.tga", false);
    auto* text = new C2UIText();
    AddElement(text, kText);
    text->SetRect(C2Rect(-130, -20, 130, 5));
    text->SetFont(12, 0, 1, 3);
    text->SetAlignment(20);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(141));
    auto* bar = new C2UIProgressBar();
    AddElement(bar, kBar);
    bar->SetRect(C2Rect(-100, 10, 100, 20));
    bar->SetBackgroundImage(C2Rect(0, 0, 200, 10), u"UI\\Alap_UI\\BattleMsgBox\\hatter.tga");
    bar->AddBar(C2Rect(0, 0, 200, 10), u"UI\\Alap_UI\\BattleMsgBox\\skala.tga");
    // Update writes whole percents, so the range has to stay 0 to 100.
    bar->SetRange(0, 100);
    bar->SetBarValue(0, 0);
    // With kNone the ApplyTexts call below finds no key and leaves the text element as it is;
    // Start fills it once a kind is known.
    m_ActionKind = kNone;
    ApplyTexts();
    SetAnchor(36);
    SetPosition(960.0f, 860.0f);
    C2Window::Hide();
}

C2BattleIdentifyProgressWindow::~C2BattleIdentifyProgressWindow() = default;

// The result is Cancel's: false for kResurrected and kNone, where the window stays as it is.
bool C2BattleIdentifyProgressWindow::OnEscape()
{
    return Cancel();
}

void C2BattleIdentifyProgressWindow::OnCatcherClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    OnEscape();
}

// The text depends on m_ActionKind alone, so it must run after the kind has changed. All five
// teleports share one text, and a kind without a key keeps the text shown before.
void C2BattleIdentifyProgressWindow::ApplyTexts()
{
    const char16_t* key = nullptr;
    if (m_ActionKind == kIdentify)
        key = u"Battle.GUI.Progress.Identify";
    else if (IsTeleport(m_ActionKind))
        key = u"Battle.GUI.Progress.Portal";
    else if (m_ActionKind == kResurrect)
        key = u"Battle.GUI.Progress.Resurrect";
    else if (m_ActionKind == kResurrected)
        key = u"Battle.GUI.Progress.Resurrected";
    if (key != nullptr)
        if (C2UIElement* text = ElementAt(kText))
            text->SetProperty(UIProp::Text, 0.0f, GetText(key), 0);
}

// Stores the action for Start and SetAction alike. The value means different things by kind: the
// artifact for kIdentify, the target for the resurrect kinds and kToUser. The other teleports use
// the text or nothing. Going from one teleport to another keeps the hold in place.
void C2BattleIdentifyProgressWindow::TakeAction(int32_t kind, int32_t value, const C2String& text)
{
    // A new action that is not a teleport lets go of a hero a pending one held.
    if (IsTeleport(m_ActionKind) && !IsTeleport(kind))
        ReleaseHero();
    // This must come after the check above, which needs the previous kind. The kind is not reset
    // when the window hides, so it still names the last action afterwards.
    m_ActionKind = kind;
    m_ActionValue = value;
    m_ActionText = text;
    if (kind == kIdentify)
    {
        m_ArtifactId = value;
        return;
    }
    if (kind == kResurrect || kind == kResurrected)
    {
        m_TargetId = value;
        return;
    }
    if (!IsTeleport(kind))
        return;
    // Only the hero is held here, though ReleaseHero also frees the companion and clears the
    // invisible flag.
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        if (CHero* hero = battle->GetLocalHero())
            ProgressSetFlag(hero, SOLDIERFLAG_HOLD, true);
    if (kind == kToUser)
        m_TargetId = value;
}

// Starting again while an action is pending replaces it and restarts the clock. The action is
// taken first because ApplyTexts reads the new kind.
void C2BattleIdentifyProgressWindow::Start(int32_t kind, uint32_t durationMs, int32_t value, const C2String& text)
{
    TakeAction(kind, value, text);
    // A zero value for kResurrected closes the window instead of starting a wait.
    if (kind == kResurrected && value == 0)
    {
        Hide();
        return;
    }
    m_DurationMs = durationMs;
    m_StartTime = platform::TimeGetTime();
    ApplyTexts();
    Show(true);
}

// Swaps the action without touching the clock, the duration, the text or the visibility. If a bar
// is running, it goes on and ends in the new action.
void C2BattleIdentifyProgressWindow::SetAction(int32_t kind, int32_t value, const C2String& text)
{
    TakeAction(kind, value, text);
}

// Clears both flags whether or not they were set, so calling it twice does no harm. Cancel,
// OnEvent, TakeAction and RunAction share it.
void C2BattleIdentifyProgressWindow::ReleaseHero()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (hero == nullptr)
        return;
    ProgressSetFlag(hero, SOLDIERFLAG_HOLD, false);
    ProgressSetFlag(hero, SOLDIERFLAG_INVISIBLE, false);
    CHero* companion = hero->GetCompanion();
    // A companion on an errand keeps its flags. The cast gives null for a null companion or one of
    // another class; the latter counts as not on an errand and is released.
    auto* errand = dynamic_cast<CCompanion*>(companion);
    if (companion != nullptr && (errand == nullptr || !errand->IsOnErrand()))
    {
        ProgressSetFlag(companion, SOLDIERFLAG_HOLD, false);
        ProgressSetFlag(companion, SOLDIERFLAG_INVISIBLE, false);
    }
}

// Returns true if there was something to cancel. Identifying needs no undoing, since the artifact
// is changed only in RunAction, while a teleport must give the hero back before the window closes.
bool C2BattleIdentifyProgressWindow::Cancel()
{
    if (m_ActionKind == kIdentify)
    {
        Hide();
        return true;
    }
    if (IsTeleport(m_ActionKind))
    {
        ReleaseHero();
        Hide();
        return true;
    }
    if (m_ActionKind == kResurrect)
    {
        // Giving up a resurrection is reported with the target's id, unlike the other cancels,
        // which send nothing.
        CGameMessageRecord<12> record(EGCM_EVENT);
        record.Put<4>(kProgressResurrectEvent);
        record.Put<8>(m_TargetId);
        ProgressSend(record.Data(), record.Size());
        Hide();
        return true;
    }
    return false;
}

void C2BattleIdentifyProgressWindow::OnEvent(E2Event event, uint64_t, void* pointer)
{
    // While the window is hidden nothing is pending, so damage is ignored then.
    if (event != kProgressEventDamaged || !IsVisible() || pointer == nullptr)
        return;
    const auto* holder = static_cast<const SIDHolder*>(pointer);
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    const CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (hero == nullptr || static_cast<uint32_t>(holder->kind) != kProgressSoldierHolder || holder->id != hero->id)
        return;
    // Damage skips Cancel: it closes the window for every kind, including kResurrected, and sends
    // no message for kResurrect.
    ReleaseHero();
    Hide();
}

void C2BattleIdentifyProgressWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    // Unsigned subtraction stays right when the millisecond counter wraps: a start at 0xFFFFFF00
    // and a clock of 0x100 give 512.
    const uint32_t elapsed = platform::TimeGetTime() - m_StartTime;
    if (elapsed > m_DurationMs)
    {
        // Hiding comes before the action, so damage raised while it runs finds the window hidden
        // and OnEvent ignores it.
        Hide();
        RunAction();
    }
    // The division is done in double, as whole numbers would give 0 until the end: 1500 of 3000 ms
    // gives 0.5 and a bar value of 50. A zero duration counts as full and avoids dividing by zero.
    const double share = m_DurationMs == 0 ? 1.0 : static_cast<double>(elapsed) / m_DurationMs;
    if (auto* bar = dynamic_cast<C2UIProgressBar*>(ElementAt(kBar)))
        bar->SetBarValue(static_cast<int32_t>(share * 100.0), 0);
}

void C2BattleIdentifyProgressWindow::RunAction()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (m_ActionKind == kIdentify)
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        CArtifact* artifact = entities != nullptr ? entities->GetArtifact(static_cast<uint32_t>(m_ArtifactId)) : nullptr;
        // An item that went meanwhile is skipped.
        if (artifact == nullptr)
            return;
        // The flag is set before the popup is cleared and the inventory event posted, so whatever
        // is rebuilt because of them reads the item as identified.
        artifact->identified = true;
        if (C2UI* manager = GetManager())
            if (auto* popup = dynamic_cast<CBattlePropertyPopup*>(manager->GetHandler(kProgressPropertyPopup)))
                popup->Clear();
        CEventHandler::PostEvent(kProgressEventInventory);
        return;
    }
    if (m_ActionKind == kResurrect)
    {
        CGameMessageRecord<6> record(EGCM_RESURRECT_HERO);
        // Both ids are narrowed to two bytes to fit the six-byte record; without a battle the hero
        // id goes out as 0.
        record.Put<2>(static_cast<int16_t>(battle != nullptr ? battle->GetLocalHeroId() : 0));
        record.Put<4>(static_cast<int16_t>(m_TargetId));
        ProgressSend(record.Data(), record.Size());
        return;
    }
    // kResurrected ends here: when its time is up the window has closed and nothing more is done.
    if (!IsTeleport(m_ActionKind))
        return;
    // The release does not wait for RunTeleport's result, because a teleport that turns out
    // impossible would otherwise leave the hero held.
    ReleaseHero();
    const float fade = RunTeleport();
    if (fade > 0.0f)
        SendTeleportFade(fade);
}

// Asks for the teleport; the fade its players see, 0 when none is asked for.
float C2BattleIdentifyProgressWindow::RunTeleport()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    CClientGameControl* control = ProgressControl();
    C2String map;
    C2String waypoint;
    switch (m_ActionKind)
    {
    case kToLair:
        if (profile != nullptr)
            profile->TeleportToLair(kProgressTeleportDelay);
        return kProgressLongFade;
    case kToUser: {
        if (control == nullptr)
            return 0.0f;
        control->RequestTeleportToUser(static_cast<uint32_t>(m_TargetId), kProgressTeleportDelay);
        // A known user whose hero id is 0 gets the long fade; a user with a hero, or one that is
        // not found, gets the short one.
        const SUser* user = control->FindUser(static_cast<uint32_t>(m_TargetId));
        return user != nullptr && user->m_HeroId == 0 ? kProgressLongFade : kProgressShortFade;
    }
    case kToWaypoint:
        ProgressSplit(m_ActionText, map, waypoint);
        if (control != nullptr)
            control->RequestTeleportToWaypoint(map, waypoint, kProgressTeleportDelay);
        // A waypoint on the current map gets the short fade, and the map paths are compared
        // without regard to case. Without a profile the long fade is used.
        return profile != nullptr && profile->GetCurrentMapPath().EqualsNoCase(map) ? kProgressShortFade
                                                                                   : kProgressLongFade;
    case kToReturnPoint: {
        C2GameStateData* state = profile != nullptr ? profile->GameState : nullptr;
        if (state == nullptr || !state->returnPoint)
            return 0.0f;
        // Both values are copied out first, because the reset below destroys the return point they
        // live in. The point serves one teleport; a second try finds it empty and returns 0.
        const C2String portalMap = state->returnPoint->mapName;
        const D3DXVECTOR2 position = state->returnPoint->position;
        state->returnPoint.reset();
        if (control != nullptr)
            control->ChangeMap(portalMap, C2String(), position, kProgressTeleportDelay);
        return kProgressLongFade;
    }
    case kToMapWaypoint:
        ProgressSplit(m_ActionText, map, waypoint);
        // Here the waypoint names the destination and the position is only FLT_MAX, the reverse of
        // kToReturnPoint, which passes a position and an empty waypoint.
        if (control != nullptr)
            control->ChangeMap(map, waypoint, D3DXVECTOR2(FLT_MAX, FLT_MAX), kProgressTeleportDelay);
        return kProgressLongFade;
    default:
        return 0.0f;
    }
}

void C2BattleIdentifyProgressWindow::SendTeleportFade(float fade)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (hero == nullptr)
        return;
    // The fade is sent as a whole number, a thousand times larger: 5000.0 becomes 5000000, which
    // fits an int32_t.
    const int32_t value = static_cast<int32_t>(fade * 1000.0f);
    // Hero and companion each get a record of their own; a missing companion is skipped.
    for (CHero* unit : {hero, hero->GetCompanion()})
    {
        if (unit == nullptr)
            continue;
        const CGameMessageRecord<20> record =
            PackSoldierEventInt(kProgressSoldierFade, static_cast<uint16_t>(unit->id & 0xFFFF), 0, value, 0);
        ProgressSend(record.Data(), record.Size());
    }
}
