// The pieces of a test copy of the game (test_play_peer) that every role
// plays with: the results file, the frame on the real clock, the state dump,
// and the player's hands on the mouse and in the menus.
#pragma once

#include "foundation/SIDHolder.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <functional>
#include <string>

class C2String;
class CActor;
class C2UIElement;
class C2Window;
class CGLBattleCore;
class CHero;
class CSoldier;

namespace playpeer
{
// Frames a wait may take before it gives up: a hang guard. Most waits are for
// the other copy (its level load, its answer), whose pace this copy's frames
// do not count, so the guard is some twenty times a level load under the
// sanitizers on two quiet cores, and still well inside the watchdog.
constexpr int32_t kPeerMaxFrames = 12000;
// The program's frame on the real clock.
constexpr uint32_t kPeerFrameMs = 16;
// Frames a cursor may rest on an object before the selector shows it (a second).
constexpr int32_t kPeerHoverFrames = 60;

// Opens the results file and starts the clock of its stamps and the watchdog,
// which ends a hung copy after ten minutes.
bool PeerOpenResults(const std::string& path);
void PeerCloseResults();
// One line in the results file (stamped with the copy's milliseconds and frames).
void PeerReport(const std::string& line);

CGLBattleCore* PeerBattle();
// The local hero while a level is played, else null.
CHero* PeerLocalHero();
// One frame's work, unpaced; PeerFrame paces it to the program's 16 ms.
void PeerFrameWork();
void PeerFrame();
// Called in each frame after the game core's tick, before the graphics core
// takes the frame's commands (a benchmark reads what the frame posted); null
// for none.
void PeerSetGameTickObserver(void (*observer)());
bool PeerFramesUntil(const std::function<bool()>& done);
// The users, the heroes' teams, the battle chat's last lines, and every unit
// of the current map between "dump_begin" and "dump_end".
void PeerDump();
// Printable ASCII, '?' for any other unit.
std::string NarrowText(const C2String& text);
// The folder the copy takes as the game's: see PlayPeerSupport.cpp.
std::string PeerGameFolder(const std::string& data);
// The copy's start as the program's entry point makes it: SDL's dummy video
// and audio; the online back-end, chosen before the layer exists (the local
// service in the folders given, none over LAN or without folders); the
// switches, LAN forced with lan; the game's folder; the game core started
// and ticked once. False when that made no main core.
bool PeerStartTheGame(const std::string& gameFolder, const std::string& socketFolder, const std::string& dataFolder,
                      bool lan);

// The cursor as the selector reads it.
void PeerCursor(float& x, float& y);
void PeerMouseOnScreen(float x, float y, bool left);
void PeerClickAt(float x, float y);
void PeerClickElement(const C2UIElement& element);
void PeerMouseAtWorld(const D3DXVECTOR3& world, bool left);
float PeerGroundHeight(float x, float y);
void PeerClickWorld(D3DXVECTOR3 world);
// The cursor rests on the object, the button up, until the selector shows
// the object under it, as a player waits for the highlight before pressing;
// false, reported, when it never does. A press made in the frame the cursor
// arrives sometimes picks nothing there: such a press walks the hero to the
// ground point instead (short of a charm beside the chest, which it never
// takes), and a held press stays a walk (the hero never strikes).
bool PeerHoverOn(const SIDHolder& object, const std::function<D3DXVECTOR3()>& aim);
// A hover on the object's pick box, then a click there.
bool PeerClickObject(CActor& object);
C2Window* PeerMenuWindow(uint32_t id);
bool PeerClickMenuElement(uint32_t window, uint32_t index);
bool PeerWalkNear(float x, float y, float distance);
CSoldier* PeerSoldierNamed(const char16_t* name);
bool PeerKill(const char16_t* name);
bool PeerOpenTheChestAndTakeTheLoot();
void PeerCloseTheMenuNews();
bool PeerToTheMultiplayerPage(const char16_t* character);
// From the multiplayer page: the game list, its first game, Join.
bool PeerJoinTheFirstListedGame();
// The heroes standing in this copy's map with their users (0 while no level is played).
int32_t PeerHeroesStanding();
bool PeerBothHeroesStand();
// The hero of the other user in this copy's map has stopped within the
// distance of the point: what a player sees before moving on together.
bool PeerOtherHeroStandsAt(float x, float y, float distance);
// The other user's hero id in this copy's map, 0 while there is none.
uint32_t PeerOtherHero();
// That hero's unit, null while there is none.
CSoldier* PeerOtherHeroUnit();
bool PeerFileExists(const std::string& path);
// Frames until the parent test writes "<results><suffix>"; false, reported,
// when it never does.
bool PeerWaitForTheParent(const std::string& results, const char* suffix);
// "script_done", then the parent's "<results>.go", the quiet frames,
// "quiet_done", the parent's "<results>.dump", the dump, and the parent's
// "<results>.quit".
int PeerQuietAndDump(const std::string& results, int32_t quietFrames);
// Waits until the local hero stands in a loaded level; a password given to
// the copy is typed once its box shows.
bool PeerPlaysInTheMap(const char* what);
// The password the copy hosts with or answers with (its --password), else empty.
std::string& PeerPassword();
// Text typed and keys pressed as the base core hands them on.
bool PeerType(const std::string& text);
void PeerPressKey(uint32_t virtualKey);
// The password's input window shows: opened with the join of a game listed
// with a password, or by the host's question.
bool PeerPasswordBoxShows();
// The host asked for the password, and its input window shows.
bool PeerAskedForThePassword();
void PeerAnswerThePassword();
} // namespace playpeer
