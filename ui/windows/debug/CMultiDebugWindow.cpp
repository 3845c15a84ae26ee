/*
 * Fills a fixed set of text boxes with the state of the network game. The constructor creates the
 * boxes from a table, and Update rebuilds their texts from the game control on each call, taking
 * the server, the realm and the network only if they are present. SetLine writes text and
 * visibility together, so sections without data are blanked instead of keeping what they showed
 * before.
 */
#include "ui/windows/debug/CMultiDebugWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/C2String.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/SUser.h"
#include "net/CNetworkSteam.h"
#include "ui/C2UIText.h"

namespace
{
struct SMultiDebugLine
{
    uint32_t index;
    C2Rect rect;
    uint32_t size;
};

// The upper boxes start 20 apart but are 400 high, so they overlap: a text that runs past its
// first row reaches into the next box. The indices must match the line constants of the class,
// because SetLine finds the boxes by them.
const SMultiDebugLine kMultiDebugLines[] = {
    {0, {10, 100, 1010, 500}, 12},   {1, {10, 120, 1010, 520}, 12},  {2, {10, 140, 1010, 540}, 12},
    {3, {10, 160, 1010, 560}, 12},   {4, {10, 180, 1010, 580}, 12},  {7, {10, 200, 1010, 600}, 12},
    {8, {10, 220, 1010, 620}, 12},   {10, {1720, 100, 1920, 500}, 8}, {6, {10, 500, 200, 880}, 8},
    {9, {210, 500, 410, 880}, 8},
};

// The user's name, or the notice for an id the client does not know, and the id.
C2String MultiDebugUserName(CClientGameControl& control, uint32_t userId)
{
    SUser* user = control.FindUser(userId);
    C2String text = user != nullptr ? user->m_Name : C2String(u"User does not exist!!!");
    text += C2String::FromFormat(u"(%d)", static_cast<int32_t>(userId));
    return text;
}
} // namespace

CMultiDebugWindow::CMultiDebugWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    for (const SMultiDebugLine& line : kMultiDebugLines)
    {
        auto* text = new C2UITextBox(0);
        AddElement(text, line.index);
        text->SetRect(line.rect);
        text->SetFont(line.size, 4, 16, 1);
        text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFCEC68Fu);
        // The boxes cover much of the screen, so they must not take the mouse from what lies
        // beneath.
        text->SetMouseEnabled(false);
    }
    SetAnchor(17);
    SetPosition(0.0f, 0.0f);
    Hide();
}

CMultiDebugWindow::~CMultiDebugWindow() = default;

// An index without a box is ignored. Callers hide a line by passing an empty text and false.
void CMultiDebugWindow::SetLine(uint32_t index, const C2String& text, bool shown)
{
    if (C2UIElement* element = ElementAt(index))
    {
        element->SetProperty(UIProp::Text, 0.0f, text.GetBuffer(), 0);
        element->SetProperty(UIProp::Visible, 0.0f, nullptr, shown ? 1 : 0);
    }
}

void CMultiDebugWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    // Without a game control the boxes keep their last texts, since the method returns before
    // touching them.
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr)
        return;
    CServerGameControl* server = control->GetLocalServer();
    CRealmControl* realm = control->GetLocalRealm();

    // 1. This machine's role.
    C2String summary;
    // A machine without a server counts as online, and a host does so from its second user on. A
    // host alone with its realm and user id 3 reads "Server Realm Master ( 3 )".
    if (server == nullptr || server->GetUsers().GetCount() > 1)
        summary += u"Online ";
    summary += server != nullptr ? u"Server " : u"Client ";
    if (realm != nullptr)
        summary += u"Realm Master";
    summary += C2String::FromFormat(u" ( %d )", static_cast<int32_t>(control->GetOwnUserId()));
    SetLine(kSummary, summary, true);

    // 2. The client game control's own text.
    SetLine(kClientText, control->GetDebugText(), true);

    // 3. One line per user, up to the four lines there are: a fifth user's
    // line would overwrite the realm texts below.
    CMainCore* core = CMainCore::FindInstance();
    // Stays null if there is no core or the network is of another kind; the user lines then carry
    // no peer-to-peer note.
    auto* steam = core != nullptr ? dynamic_cast<CNetworkSteam*>(core->GetNetwork()) : nullptr;
    uint32_t line = kFirstUserLine;
    for (auto& [id, user] : control->GetUsers())
    {
        if (line > kLastUserLine)
            break;
        C2String text = user.m_Name;
        text += C2String::FromFormat(u"(%d)", static_cast<int32_t>(id));
        if (user.m_UserState == SUser::kStateJoined)
            text += u" Connecting";
        else if (user.m_UserState == SUser::kStateChangingMap)
            text += u" Loading";
        else if (user.m_UserState == SUser::kStatePlaying)
            text += u" Ready";
        if (user.m_HeroId != 0)
            text += C2String::FromFormat(u" HeroID: %d CompanionID: %d", user.m_HeroId, user.m_CompanionId);
        // Asked with false, HasPeer decides whether a link is mentioned at all; asked with true,
        // it chooses between connected and connecting.
        if (steam != nullptr && steam->HasPeer(id, false))
        {
            text += u" - ";
            text += steam->HasPeer(id, true) ? u"P2P Connected" : u"P2P Connecting";
        }
        SetLine(line++, text, true);
    }
    for (; line <= kLastUserLine; ++line)
        SetLine(line, C2String(), false);

    // 4. The realm master.
    SetLine(kRealmMaster,
            C2String::FromFormat(u"Realm MasterID: %d", static_cast<int32_t>(control->GetRealmMasterId())), true);

    // 5. The realms a hosting machine runs.
    if (server != nullptr)
    {
        C2String realms;
        for (auto& [realmId, hosted] : server->GetRealms())
        {
            if (hosted == nullptr)
                continue;
            // Tests the text and not a counter, so a realm skipped above leaves no empty gap at
            // the start.
            if (realms.GetLength() != 0)
                realms += u"\n\n";
            realms += C2String::FromFormat(u"Realm( %d ): Map: %s", static_cast<int32_t>(realmId), hosted->GetMap());
            realms += u"\n";
            realms += u"Users: ";
            const A2Array<uint32_t>& users = hosted->GetUsers();
            for (int32_t i = 0; i < users.GetCount(); ++i)
            {
                if (i != 0)
                    realms += u", ";
                realms += MultiDebugUserName(*control, users[i]);
            }
        }
        SetLine(kServerRealms, realms, true);
    }
    else
    {
        SetLine(kServerRealms, C2String(), false);
    }

    // 6. The users of the local realm.
    if (realm != nullptr)
    {
        SetLine(kRealmText, realm->GetDebugText(), true);
        C2String users(u"Users: ");
        const A2Array<uint32_t>& ids = realm->GetUsers();
        for (int32_t i = 0; i < ids.GetCount(); ++i)
        {
            if (i != 0)
                users += u", ";
            users += C2String::FromFormat(u"%d", static_cast<int32_t>(ids[i]));
        }
        SetLine(kRealmUsers, users, true);
    }
    else
    {
        // Both boxes are cleared together, otherwise the texts of a realm that is gone would
        // remain.
        SetLine(kRealmText, C2String(), false);
        SetLine(kRealmUsers, C2String(), false);
    }
}
