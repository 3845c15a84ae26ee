// A copy of the game for the tests where copies meet: one headless game (the
// main core with the recording device, the real clock, dummy audio) in a
// process of its own, whose HOME and XDG folders the parent test gives. Its
// own arguments (not the game's switches) name its role and its results file:
//   test_play_peer --results <file> --role <role> [--script meet|fight] [--lan]
//                  [--service <socket folder> <data folder>] [--password <text>]
//                  [--character <name>] [--share-ticket <file>] [--replay-ticket <file>]
// The online back-end is chosen in code before the layer starts: the local
// service in the given folders, else none. The results file takes one line
// per event the copy saw ("map_loaded <name>", "window <id>") and, on request,
// a state dump of the current map's units ("unit ..." lines between
// "dump_begin" and "dump_end"). A watchdog ends a hung copy after ten minutes.
//
// Roles: "solo" starts a new character on the sample map, dumps its units and
// ends (exit code 0 when the map loaded with the hero on it). "coop-host"
// makes a character and hosts it through the main menu and the server
// creator; "coop-join" makes one, opens the game list, joins the first game
// listed and plays in the host's map. Both then play the co-op script (each
// walks to its ground point and waits for the other's hero at its own, each
// kills one stalker, the joiner opens the chest and takes its loot while the
// host watches its own copy of the chest; with "--script meet" nothing once
// both heroes stand), report "script_done", and
// wait for the parent's "<results>.go" before their quiet frames and the dump,
// and for "<results>.quit" before they end. With "--password" the host's game
// has that password and a joiner types it when asked. "hostile" joins as a
// third player once the parent's "<results>.join" comes and sends forged
// blocks (PlayPeerHostile.cpp).
// "dm-host" and "dm-join" play a deathmatch the same way (PlayPeerDeathmatch.h).
// "accounts" logs in to the online service, with "--character <name>" makes
// that character and <name>Cloud in the cloud, opens the main menu's
// Characters page and reports "profile <id>" and one "character <file>" line
// per character the page lists (local and cloud), then "listed", and ends at
// the parent's "<results>.quit".
#include "tests/app/main/play/PlayPeer.h"
#include "tests/app/main/play/PlayPeerHostile.h"
#include "tests/app/main/play/PlayPeerDeathmatch.h"

#include "app/core/GameCorePost.h"
#include "gamecontrol/CServerGameControl.h"
#include "net/CNetworkEnet.h"
#include "net/CNetworkSteam.h"
#include "net/CSteamHolder.h"
#include "profile/options/C2Options.h"
#include "gamecontrol/SUser.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLMenuCore.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CTreasureChest.h"
#include "platform/VirtualKeys.h"
#include "ui/C2Window.h"
#include "ui/WindowIds.h"
#include "ui/windows/menu/C2MenuMainWindow.h"
#include "ui/windows/menu/CMenuServerCreatorWindow.h"
#include "app/main/CMainCore.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "platform/OnlineBackend.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/app/main/MainCoreTestSupport.h"
#include "tests/gamecontrol/support/UnitStateDump.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using namespace playpeer;

namespace
{
struct SPeerArguments
{
    std::string results;
    std::string role;
    std::string socketFolder;
    std::string dataFolder;
    // "meet": the copies meet and rest; "fight": the whole co-op script.
    std::string script = "fight";
    // The LAN transport, forced in the constant table, with no online service.
    bool lan = false;
    // A file that takes one ticket of this copy's user (for the hostile copy to replay).
    std::string shareTicket;
    // The character the "accounts" role makes, empty for none.
    std::string character;
};

bool ParsePeerArguments(int argc, char** argv, SPeerArguments& out)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string word = argv[i];
        if (word == "--results" && i + 1 < argc)
            out.results = argv[++i];
        else if (word == "--role" && i + 1 < argc)
            out.role = argv[++i];
        else if (word == "--lan")
            out.lan = true;
        else if (word == "--script" && i + 1 < argc)
            out.script = argv[++i];
        else if (word == "--password" && i + 1 < argc)
            PeerPassword() = argv[++i];
        else if (word == "--character" && i + 1 < argc)
            out.character = argv[++i];
        else if (word == "--share-ticket" && i + 1 < argc)
            out.shareTicket = argv[++i];
        else if (word == "--replay-ticket" && i + 1 < argc)
            PeerReplayTicket() = argv[++i];
        else if (word == "--service" && i + 2 < argc)
        {
            out.socketFolder = argv[++i];
            out.dataFolder = argv[++i];
        }
        else
            return false;
    }
    return !out.results.empty() && !out.role.empty() && (out.script == "meet" || out.script == "fight");
}

// The ground point a hero walks to first: 16 units from the stalker it
// fights, on the side where the heroes came in. A hero stops a few units
// short of its point, still within a blow's reach of the stalker, and the
// stalker's of it, so the first blows land without a walk.
struct SPeerStand
{
    float x = 0.0f;
    float y = 0.0f;
};
constexpr float kStandFromTheStalker = 16.0f;
// How near a hero comes to its point: a click a few units ahead of the hero
// does not move it.
constexpr float kStandSpread = 8.0f;
bool StandBeside(const char16_t* stalker, const D3DXVECTOR3& cameIn, SPeerStand& out)
{
    CSoldier* enemy = PeerSoldierNamed(stalker);
    if (enemy == nullptr)
        return false;
    const D3DXVECTOR3 at = enemy->GetPosition();
    const float length = std::hypot(cameIn.x - at.x, cameIn.y - at.y);
    if (!(length > kStandFromTheStalker))
        return false;
    out.x = at.x + (cameIn.x - at.x) * kStandFromTheStalker / length;
    out.y = at.y + (cameIn.y - at.y) * kStandFromTheStalker / length;
    return true;
}

// Walks to the own point, waits until the other copy's hero has come to its
// point too, then for the parent's "<results>.fight", which both copies get
// at once: a stalker struck first calls the other to help, and the other
// would walk to its mate's attacker unless its own hero strikes it too.
// The joiner sets off once the host's hero has walked clear of the start
// (afterTheOther), as two players rarely click in one frame: two heroes that
// leave one point together push each other apart, and each copy's own hero,
// whose walk starts a frame before the other copy's, comes out ahead by some
// ten units there, below what a copy corrects of a remote unit.
constexpr float kClearOfTheStart = 30.0f;

bool WalkToTheStand(const std::string& results, const char16_t* mine, const char16_t* theOthers,
                    bool afterTheOther = false)
{
    // Both heroes came in at the map's start point, where this one stands.
    const D3DXVECTOR3 cameIn = PeerLocalHero()->GetPosition();
    SPeerStand own;
    SPeerStand other;
    if (!StandBeside(mine, cameIn, own) || !StandBeside(theOthers, cameIn, other))
    {
        PeerReport("error no stalkers to stand beside");
        return false;
    }
    if (afterTheOther && !PeerFramesUntil([&] {
            CSoldier* hero = PeerOtherHeroUnit();
            return hero != nullptr &&
                   std::hypot(hero->GetPosition().x - cameIn.x, hero->GetPosition().y - cameIn.y) > kClearOfTheStart;
        }))
    {
        PeerReport("error the other hero never left the start");
        return false;
    }
    const bool came = PeerWalkNear(own.x, own.y, kStandSpread);
    const D3DXVECTOR3 at = PeerLocalHero() != nullptr ? PeerLocalHero()->GetPosition() : D3DXVECTOR3(0, 0, 0);
    PeerReport(std::string(came ? "stands " : "error the walk to the ground point ended at ") + std::to_string(at.x) +
               " " + std::to_string(at.y));
    if (!came)
        return false;
    // Its copy here stops it a little apart from where its own copy did.
    if (!PeerFramesUntil([&] { return PeerOtherHeroStandsAt(other.x, other.y, kStandSpread * 2.0f); }))
    {
        PeerReport("error the other hero never came to its point");
        return false;
    }
    PeerReport("other_stands");
    return PeerWaitForTheParent(results, ".fight");
}

// The joiner's chest as the host's copy shows it: the click reached the
// realm, which opened the chest here and dropped the joiner's charm; once the
// joiner took it, the charm is gone from the ground here too.
bool HostSeesTheChestLooted()
{
    CGameObjectManager* objects = PeerBattle()->GetGameObjectManager();
    const auto charmOnTheGround = [objects] {
        const uint32_t other = PeerOtherHero();
        for (CLootObject* loot : objects->GetLoot())
            if (loot->GetOwner() == 0 || loot->GetOwner() == other)
                return true;
        return false;
    };
    const bool dropped = PeerFramesUntil([&] {
        return objects->GetChests().GetCount() == 1 &&
               objects->GetChests()[0]->GetState() == CTreasureChest::STATE_OPENED && charmOnTheGround();
    });
    PeerReport(std::string("host_chest ") + (dropped ? "opened" : "closed"));
    const bool gone = dropped && PeerFramesUntil([&] { return !charmOnTheGround(); });
    PeerReport(std::string("host_loot ") + (gone ? "gone" : "lies"));
    return gone;
}

int RunCoopHost(const std::string& results, bool fight)
{
    if (!PeerToTheMultiplayerPage(u"Ann"))
        return 1;
    // Host: the server creator, as it opens (co-op, public, no password); Create.
    if (!PeerClickMenuElement(WindowId::MenuMain, 84))
        return 1;
    PeerReport("window " + std::to_string(WindowId::MenuServerCreator));
    // A password: its box ticked, the text typed into its field.
    if (!PeerPassword().empty() &&
        (!PeerClickMenuElement(WindowId::MenuServerCreator, CMenuServerCreatorWindow::kPasswordBox) ||
         !PeerClickMenuElement(WindowId::MenuServerCreator, CMenuServerCreatorWindow::kPassword) ||
         !PeerType(PeerPassword())))
        return 1;
    if (!PeerClickMenuElement(WindowId::MenuServerCreator, CMenuServerCreatorWindow::kCreate))
        return 1;
    if (!PeerPlaysInTheMap("host"))
        return 1;
    CClientGameControl* control = CMainCore::GetInstance(false)->GetGameControl();
    PeerReport(std::string("hosting ") + (control != nullptr && control->GetLocalServer() != nullptr ? "yes" : "no"));
    if (!PeerFramesUntil(&PeerBothHeroesStand) && !PeerFramesUntil(&PeerBothHeroesStand))
    {
        PeerReport("error the second hero never came");
        return 1;
    }
    PeerReport("user_joined 2");
    if (!fight)
        return PeerQuietAndDump(results, 300);
    if (!WalkToTheStand(results, u"stalker_left", u"stalker_right"))
        return 1;
    const bool killed = PeerKill(u"stalker_left");
    PeerReport(std::string("killed stalker_left ") + (killed ? "yes" : "no"));
    const bool looted = killed && HostSeesTheChestLooted();
    return PeerQuietAndDump(results, 300) == 0 && killed && looted ? 0 : 1;
}

// Both stalkers beaten end the map's quest: its reward window shows in the
// middle of the screen, over the ground, until Escape closes it, as a player
// closes it before walking on.
bool PeerCloseTheQuestReward()
{
    constexpr uint32_t kQuestRewardWindow = 51;
    C2Window* reward = PeerBattle()->FindWindow(kQuestRewardWindow);
    const auto down = [](const char16_t* name) {
        CSoldier* stalker = PeerSoldierNamed(name);
        return stalker == nullptr || !stalker->IsAlive();
    };
    if (reward == nullptr ||
        !PeerFramesUntil([&] { return down(u"stalker_left") && down(u"stalker_right") && reward->IsVisible(); }))
    {
        PeerReport("error no quest reward");
        return false;
    }
    PeerReport("quest_reward shown");
    PeerPressKey(platform::VK_ESCAPE);
    const bool closed = PeerFramesUntil([reward] { return !reward->IsVisible(); });
    PeerReport(std::string("quest_reward ") + (closed ? "closed" : "open"));
    return closed;
}

int RunCoopJoin(const std::string& results, bool fight)
{
    if (!PeerToTheMultiplayerPage(u"Bo"))
        return 1;
    if (!PeerJoinTheFirstListedGame())
        return 1;
    if (!PeerPlaysInTheMap("join"))
        return 1;
    CClientGameControl* control = CMainCore::GetInstance(false)->GetGameControl();
    PeerReport("own_user " + std::to_string(control != nullptr ? control->GetOwnUserId() : 0));
    if (!PeerFramesUntil(&PeerBothHeroesStand))
    {
        PeerReport("error the host's hero is not here");
        return 1;
    }
    PeerReport("both_heroes");
    if (!fight)
        return PeerQuietAndDump(results, 300);
    if (!WalkToTheStand(results, u"stalker_right", u"stalker_left", true))
        return 1;
    const bool killed = PeerKill(u"stalker_right");
    PeerReport(std::string("killed stalker_right ") + (killed ? "yes" : "no"));
    const bool looted = killed && PeerCloseTheQuestReward() && PeerOpenTheChestAndTakeTheLoot();
    return PeerQuietAndDump(results, 300) == 0 && killed && looted ? 0 : 1;
}

// A player who starts the game and looks at the characters page: what it
// lists is the account's, wherever the service placed it.
int RunAccounts(const std::string& results, const std::string& character)
{
    if (!PeerFramesUntil([] {
            C2Window* main = PeerMenuWindow(WindowId::MenuMain);
            CGLMenuCore* core = CMainCore::GetInstance(false)->GetMenuCore();
            return main != nullptr && main->IsVisible() && core->GetFadeTime() <= 0.0f;
        }))
    {
        PeerReport("error no main menu");
        return 1;
    }
    PeerReport(std::string("steam ") + (CSteamHolder::GetInstance()->IsSteamRunning() ? "running" : "absent"));
    PeerReport("profile " + NarrowText(C2Options::GetInstance()->GetSelectedProfileId()));
    CCharacterProfile* profile = CMainCore::GetInstance(false)->GetProfile();
    if (!character.empty())
    {
        const auto wide = [](const std::string& text) {
            const std::u16string units(text.begin(), text.end());
            return C2String(units.c_str());
        };
        const C2String local = wide(character);
        const C2String cloud = wide(character + "Cloud");
        if (profile == nullptr || !profile->CreateNewCharacter(local, DIFFICULTY_NORMAL, false, false) ||
            !profile->CreateNewCharacter(cloud, DIFFICULTY_NORMAL, false, true))
        {
            PeerReport("error new character");
            return 1;
        }
    }
    auto* menu = dynamic_cast<C2MenuMainWindow*>(PeerMenuWindow(WindowId::MenuMain));
    if (menu == nullptr)
    {
        PeerReport("error no characters page");
        return 1;
    }
    // The menu lists what was on disk when it was built, and again after its
    // own Create: the characters made here behind its back are read again.
    if (!character.empty())
        menu->ReloadCharacters();
    PeerCloseTheMenuNews();
    if (!PeerClickMenuElement(WindowId::MenuMain, 2))
        return 1;
    for (const auto* list : {&menu->GetCharacterList(), &menu->GetOtherCharacterList()})
        for (const C2MenuMainWindow::SSavedCharacterData& entry : *list)
            PeerReport("character " + NarrowText(entry.fileName));
    PeerReport("listed");
    return PeerWaitForTheParent(results, ".quit") ? 0 : 1;
}

int RunSolo()
{
    CCharacterProfile* profile = CMainCore::GetInstance(false)->GetProfile();
    if (profile == nullptr || !profile->CreateNewCharacter(u"Wren", DIFFICULTY_NORMAL, false, false) ||
        !profile->StartGame(u"Wren", C2String(), false, false))
    {
        PeerReport("error new character");
        return 1;
    }
    if (!PeerFramesUntil([] { return PeerLocalHero() != nullptr && PeerBattle()->IsLevelLoaded(); }))
    {
        PeerReport("error the level did not load");
        return 1;
    }
    PeerReport("map_loaded " + unitdump::NarrowName(profile->GetCurrentMapPath()));
    PeerDump();
    return 0;
}
} // namespace


int main(int argc, char** argv)
{
    SPeerArguments arguments;
    if (!ParsePeerArguments(argc, argv, arguments))
    {
        std::fprintf(stderr, "usage: test_play_peer --results <file> --role <role> [--script meet|fight] [--lan] [--service <socket> <data>] [--password <text>] [--character <name>] [--share-ticket <file>] [--replay-ticket <file>]\n");
        return 2;
    }
    if (!PeerOpenResults(arguments.results))
        return 2;
    if (!PeerStartTheGame(PeerGameFolder(std::string(GAME_SOURCE_DIR) + "/data"), arguments.socketFolder,
                          arguments.dataFolder, arguments.lan))
    {
        PeerReport("error no main core");
        return 1;
    }
    INetworkBase* transport = CMainCore::GetInstance(false)->GetNetwork();
    PeerReport("started " + arguments.role + " transport " +
               (dynamic_cast<CNetworkSteam*>(transport) != nullptr  ? "steam"
                : dynamic_cast<CNetworkEnet*>(transport) != nullptr ? "lan"
                                                                     : "none"));

    if (!arguments.shareTicket.empty())
        PeerShareTicket(arguments.shareTicket);

    int result = 2;
    if (arguments.role == "solo")
        result = RunSolo();
    else if (arguments.role == "coop-host")
        result = RunCoopHost(arguments.results, arguments.script == "fight");
    else if (arguments.role == "coop-join")
        result = RunCoopJoin(arguments.results, arguments.script == "fight");
    else if (arguments.role == "hostile")
        result = RunHostile(arguments.results);
    else if (arguments.role == "dm-host")
        result = RunDeathmatchHost(arguments.results);
    else if (arguments.role == "dm-join")
        result = RunDeathmatchJoin(arguments.results);
    else if (arguments.role == "accounts")
        result = RunAccounts(arguments.results, arguments.character);
    else
        PeerReport("error unknown role " + arguments.role);

    CGameCoreThread::RequestQuit();
    CGameCoreThread::Tick();
    maincoretest::RunGraphicsTick();
    SetGameCorePoster(nullptr);
    PeerReport(result == 0 ? "done" : "failed");
    PeerCloseResults();
    return result;
}
