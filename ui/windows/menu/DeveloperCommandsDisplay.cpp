// Developer commands that switch displays and tools: the battle's overlays,
// the debug windows, the camera and its limits, the physics debug drawing and
// parameters, debug circles, the game speed, graphs, a height-map dump, the
// multiplayer log level, a hash calculator and a few placeholders.
#include "ui/windows/menu/DeveloperCommands.h"

#include "app/main/CMainCore.h"
#include "cameras/CCameraManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/HashName.h"
#include "foundation/SIDHolder.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "physics/C2PhysicsHandler.h"
#include "platform/Beep.h"
#include "render/device/RenderCoreCommands.h"
#include "ui/C2UI.h"
#include "ui/windows/debug/C2DebugWindow.h"
#include "ui/windows/debug/CMultiDebugWindow.h"
#include "units/hero/CHero.h"

#include <algorithm>
#include <cmath>

namespace developercommands
{
namespace
{
// Kinds run from 0 to 14. The listing and the range check in SetCameraTypeCommand both use this
// bound, so a kind beyond it is neither offered nor accepted.
constexpr int32_t kCameraKinds = 15;
// Parameter indices run from 0 to 10; PhysicsDebugCommand walks them for its help list and for its
// search by name.
constexpr int32_t kPhysicsParameters = 11;
// The camera limits are held in radians while the console speaks degrees, so SetCameraCommand
// converts with these two at its edge: 90 typed degrees times kToRadians gives 1.5708.
constexpr float kToDegrees = 57.295776f;
constexpr float kToRadians = 0.017453292f;

// A kind without a name gives an empty string instead of a null pointer, so callers can append the
// result without a test of their own.
C2String CameraName(int32_t kind)
{
    const char16_t* name = CameraTypeName(static_cast<uint32_t>(kind));
    return name != nullptr ? C2String(name) : C2String();
}

bool StartsWithNoCase(const C2String& text, const char16_t* prefix)
{
    return text.StartsWith(C2String(prefix), false);
}

// Shared by SoldierNumbers and CritterNumbers. Exactly one argument is read as a number, 0 for off
// and anything else for on; no argument, or more than one, means on. Without a battle core nothing
// changes, and the command still counts as done.
bool SetInfoFlag(EBATTLE_INFO_FLAG flag, Args& arguments)
{
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        battle->SetBattleInfoFlag(flag, arguments.GetCount() == 1 ? ReadInt(arguments[0]) != 0 : true);
    return true;
}

// Turns a channel of 0 to 1 into a byte, rounding to the nearest step: 0.5 gives 127.5 and so 128.
// The clamps come before the cast because a byte wraps: 1.5 would scale to 383 and end up as 127.
uint8_t PackChannel(float c)
{
    if (c <= 0.0f)
        return 0;
    if (c >= 1.0f)
        return 255;
    return static_cast<uint8_t>(std::lround(c * 255.0f));
}

// One colour word with its channels in the range 0 to 1, alpha last. PackChannel turns them into
// bytes when the colour is used.
struct SCircleColour
{
    const char16_t* word;
    float r, g, b, a;
};

// The window the active UI holds under the id, when it is of the class.
template <class TWindow>
TWindow* ActiveUIWindowOf(uint32_t windowId)
{
    CMainCore* core = CMainCore::FindInstance();
    C2UI* ui = core != nullptr ? core->GetActiveUI() : nullptr;
    // A missing core, a missing UI, an empty id and a window of another class all end as null, so
    // ToggleDebugWindow needs only one check.
    return ui != nullptr ? dynamic_cast<TWindow*>(ui->GetHandler(windowId)) : nullptr;
}

// Hides a shown debug window and shows a hidden one.
bool ToggleDebugWindow(C2Window* window, C2String& output)
{
    if (window == nullptr)
    {
        output = u"Debug Window not available!";
        return false;
    }
    // Visibility is asked of the window itself and not remembered here, so the toggle stays right
    // when the window was opened or closed by some other route.
    if (window->IsVisible())
    {
        window->Hide();
        output = u"Debug Window OFF";
    }
    else
    {
        window->Show(false);
        output = u"Debug Window ON";
    }
    return true;
}

// The order matters in one place: DebugCircleColour takes index 7, white, as its fallback. An
// entry put before white, or a reordering, has to move that index too.
constexpr SCircleColour kCircleColours[] = {
    {u"red", 1, 0, 0, 1},    {u"green", 0, 1, 0, 1}, {u"blue", 0, 0, 1, 1},  {u"yellow", 1, 1, 0, 1},
    {u"pink", 1, 0, 1, 1},   {u"cyan", 0, 1, 1, 1},  {u"black", 0, 0, 0, 1}, {u"white", 1, 1, 1, 1},
};
} // namespace

// Gives the colour as 0xAARRGGBB: "red" becomes 0xFFFF0000 and "pink" 0xFFFF00FF. The word is
// matched whatever its case, and an unknown word gives white, 0xFFFFFFFF, so this function has no
// failure to report.
uint32_t DebugCircleColour(const C2String& word)
{
    SCircleColour colour = kCircleColours[7];
    for (const SCircleColour& entry : kCircleColours)
        if (word.EqualsNoCase(entry.word))
            colour = entry;
    // The channels are widened to uint32_t before the shift. A byte on its own would be promoted
    // to a signed int, and 255 shifted by 24 does not fit in one.
    return (static_cast<uint32_t>(PackChannel(colour.a)) << 24) | (static_cast<uint32_t>(PackChannel(colour.r)) << 16) |
           (static_cast<uint32_t>(PackChannel(colour.g)) << 8) | PackChannel(colour.b);
}

bool GetCameraTypeCommand(const Desc&, Args&, C2String& output, bool help)
{
    // Help text is appended, so what the caller already has in output is kept, and the branch
    // returns before any game state is changed. The other commands in this namespace block follow
    // the same pattern, while their ordinary replies mostly replace output.
    if (help)
    {
        output += u"Usage: GetCameraType\nReturns the currently used camera type.";
        return true;
    }
    output = u"Actual camera type:" + CameraName(CCameraManager::GetInstance()->GetCameraType());
    return true;
}

bool SetCameraTypeCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: SetCameraType nCameraID\nSets the camera type. Use without a parameter to see the available "
                  u"types.";
        return true;
    }
    // A wrong count and a lone "?" both lead to the list of kinds, written as "0:name / 1:name"
    // and so on. It returns false because no camera was set.
    if (arguments.GetCount() != 1 || arguments[0].Equals(u"?"))
    {
        output = u"Useage: SetCameraType ";
        for (int32_t kind = 0; kind < kCameraKinds; ++kind)
        {
            if (kind > 0)
                output += u" / ";
            output += C2String::FromFormat(u"%d:", kind);
            output += CameraName(kind);
        }
        return false;
    }
    const int32_t kind = ReadInt(arguments[0]);
    // The number is checked before the manager is touched: -1 and 15 are refused, 0 and 14 are the
    // outermost accepted values.
    if (kind < 0 || kind >= kCameraKinds)
    {
        output = u"Invalid camera type!";
        return false;
    }
    CCameraManager* cameras = CCameraManager::GetInstance();
    cameras->SetCameraType(kind);
    // The name is read back from the manager and not taken from the request, so the reply shows
    // the camera that is really in force.
    output = u"Actual camera type:" + CameraName(cameras->GetCameraType());
    return true;
}

// With only the side given it prints the three limits of that side; with one to three further
// numbers it changes them. The numbers go by position, so an angle cannot be given without
// something in the height's place.
bool SetCameraCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    static constexpr const char16_t* kShortUsage = u"Usage: SetCamera min/max [height] [angle] [fov]";
    if (help)
    {
        output += u"Usage: SetCamera min/max [height] [angle] [fov]\nSets the boundaries for height, angle and field of "
                  u"vision for the camera in use.";
        return true;
    }
    if (!CCameraManager::HasInstance())
    {
        output = u"Error: Cameramanager does not exist!";
        return false;
    }
    // Four is the side plus height, angle and field of view.
    if (arguments.GetCount() == 0 || arguments.GetCount() > 4)
    {
        output = kShortUsage;
        return false;
    }
    // This is a reference, so the assignments below change the manager's own limits at once. Any
    // first word other than "min" selects index 0, not just "max".
    CCameraManager::SCameraLimits& limits = CCameraManager::GetInstance()->GetLimits();
    // "min" chooses the second value of each pair.
    const int32_t side = arguments[0].EqualsNoCase(u"min") ? 1 : 0;
    if (arguments.GetCount() == 1)
    {
        // The angle is stored with its sign turned, so the factor is negative here: a stored
        // -0.5236 prints as 30.0. The values are cast because %f takes a double.
        output = C2String::FromFormat(u"height: %3.1f, angle: %3.1f, fov: %3.1f",
                                      static_cast<double>(limits.height[side]),
                                      static_cast<double>(limits.angle[side] * -kToDegrees),
                                      static_cast<double>(limits.fieldOfView[side] * kToDegrees));
        return true;
    }
    const float height = ReadFloat(arguments[1]);
    // A value that was not given becomes 0, and 0 means "leave this limit alone". "SetCamera max
    // 20 0 60" therefore changes height and field of view and keeps the angle; it also means that
    // no limit can be set to exactly 0 from here.
    const float angle = arguments.GetCount() >= 3 ? ReadFloat(arguments[2]) : 0.0f;
    const float fov = arguments.GetCount() >= 4 ? ReadFloat(arguments[3]) : 0.0f;
    if (height != 0.0f)
        limits.height[side] = height;
    // The sign is turned to match the stored form, so 45 typed degrees are kept as -0.7854. The
    // printing branch above undoes this, and the two must be changed together.
    if (angle != 0.0f)
        limits.angle[side] = -angle * kToRadians;
    if (fov != 0.0f)
        limits.fieldOfView[side] = fov * kToRadians;
    return true;
}

bool DebugModeCommand(const Desc&, Args&, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: DebugMode\nSwitches the Debug Window on/off. Further debug options are available through "
                  u"that window.";
        return true;
    }
    // No window factory builds it: only a developer's own code (or a test) puts one there.
    return ToggleDebugWindow(ActiveUIWindowOf<C2DebugWindow>(C2DebugWindow::kWindowId), output);
}

bool MultiDebugModeCommand(const Desc&, Args&, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: MultiDebugMode\nSwitches the Debug Window on/off. Further debug options are available "
                  u"through that window.";
        return true;
    }
    // The class is looked at along with the id, so another kind of window held under the same id
    // is reported as not available and is left as it was.
    return ToggleDebugWindow(ActiveUIWindowOf<CMultiDebugWindow>(CMultiDebugWindow::kWindowId), output);
}

bool SoldierNumbersCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: SoldierNumbers [0/1]\nSwitches the ID numbers above the monsters' heads.\n0- Off\n1 - On\n"
                  u"With no parameters, On is used.";
        return true;
    }
    // This is the same flag BInfo sets for "soldiernumbers", so either command can undo the other.
    return SetInfoFlag(EBATTLE_INFO_FLAG(1), arguments);
}

bool CritterNumbersCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: CritterNumbers [0/1]\nSwitches the ID numbers above the critters' heads.\n0- Off\n1 - On\n"
                  u"With no parameters, On is used.";
        return true;
    }
    // BInfo reaches the same flag through its "crinum" and "critternum" prefixes, although its
    // help does not list them.
    return SetInfoFlag(EBATTLE_INFO_FLAG(11), arguments);
}

bool BInfoCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: BInfo soldiernumbers|squadobstacles|bbox [on|off]";
        output += u"You can switch several informational functions on or off. Available options:\n";
        output += u"soldiernumbers - displays the ID of the monsters\n";
        output += u"squadobstacles - displays the obstacles you can't walk into\n";
        output += u"bbox - displays the bounding box of the actors\n";
        return true;
    }
    // Unlike SetInfoFlag, this command fails when there is no battle core, and it does so without
    // writing a reply.
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle == nullptr)
        return false;
    if (arguments.GetCount() == 0)
    {
        output = u"Usage: BInfo soldiernumbers|squadobstacles|bbox [on|off]";
        return false;
    }
    // On is the default, and only the word "off" turns an option off. A "0" as second argument
    // leaves it on, which differs from SoldierNumbers and CritterNumbers.
    const bool on = arguments.GetCount() < 2 || !arguments[1].EqualsNoCase(u"off");
    struct SPrefix
    {
        const char16_t* prefix;
        int32_t flag;
    };
    // The search below takes the first entry the typed word begins with: "soldiernumbers" is
    // caught by "soldiernum" and sets flag 1. No entry here is the beginning of another, so their
    // order does not matter now; a shorter prefix such as "sol" would have to come after the
    // longer ones.
    static constexpr SPrefix kPrefixes[] = {
        {u"solnum", 1}, {u"soldiernum", 1}, {u"crinum", 11}, {u"critternum", 11},
        {u"sqob", 3},   {u"squadob", 3},    {u"bbox", 8},    {u"size", 9},
    };
    for (const SPrefix& entry : kPrefixes)
    {
        if (StartsWithNoCase(arguments[0], entry.prefix))
        {
            battle->SetBattleInfoFlag(EBATTLE_INFO_FLAG(entry.flag), on);
            return true;
        }
    }
    output = u"Unknown info flag";
    return false;
}

bool RenderGraphsOnCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: RenderGraphsOn [0|1]\nThis apparently doesn't do anything, but it should display some "
                  u"graphs on rendering performance.";
        return true;
    }
    if (CMainCore::FindInstance() == nullptr)
    {
        output = u"Error: Maincore does not exist!";
        return false;
    }
    // Without an argument the graphs are switched on. Arguments after the first are not looked at.
    const C2String value = arguments.GetCount() > 0 ? arguments[0] : C2String(u"1");
    // The text itself is compared, not a number read from it, so "01" or "on" gets the usage line.
    if (!value.Equals(u"0") && !value.Equals(u"1"))
    {
        output = u"Usage: RenderGraphsOn [0|1]";
        return false;
    }
    // The command object is created here and handed over by pointer; this function neither keeps
    // nor deletes it afterwards.
    CMainCore::PostRenderCommand(new CCTID_RC_EnableDataGraphs(value.Equals(u"1") ? 1 : 0));
    return true;
}

bool HighlightedInfoOnCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: HighlightedInfoOn [0|1]\nNo longer used for anything.";
        return true;
    }
    if (!C2Selector::HasInstance())
    {
        output = u"Error: Selector does not exist!";
        return false;
    }
    // The argument is required here, while RenderGraphsOn fills in a missing one with "1". The
    // count is tested first, so arguments[0] is read only when it exists.
    if (arguments.GetCount() != 1 || (!arguments[0].Equals(u"0") && !arguments[0].Equals(u"1")))
    {
        output = u"Use: HighlitedInfoOn [0|1]";
        return false;
    }
    C2Selector::GetInstance()->SetHighlightedInfo(arguments[0].Equals(u"1"));
    return true;
}

bool SetTimeMultiplierCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: SetTimeMultiplier fMultiplier\nSets the time multiplier to the given value, making the game "
                  u"faster or slower.";
        return true;
    }
    if (CMainCore::FindInstance() == nullptr)
    {
        output = u"Error: Maincore does not exist!";
        return false;
    }
    if (arguments.GetCount() != 1)
    {
        output = u"Usage: SetMultiplier multiplier";
        return false;
    }
    // The parsed number goes straight to the battle's game speed. With a core but no battle there
    // is nothing to set, and the command still returns true.
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        battle->SetGameSpeedValue(ReadFloat(arguments[0]));
    return true;
}

bool SetFixFrameTimeCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    static constexpr const char16_t* kShortUsage = u"Use: SetFixFrameTime [on|off] [frametime]";
    if (help)
    {
        output += u"Usage: SetFixFrameTime\nCurrently this does nothing, the actual command is commented out, so don't "
                  u"let it fool you!";
        return true;
    }
    if (arguments.GetCount() == 0 || arguments[0].Equals(u"?"))
    {
        output = kShortUsage;
        return false;
    }
    if (arguments[0].EqualsNoCase(u"on"))
    {
        if (arguments.GetCount() < 2)
        {
            output = kShortUsage;
            return false;
        }
        output = u"Fix frame time enabled.";
        return true;
    }
    output = u"Fix frame time disabled.";
    return true;
}

bool ShootModeCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: ShootMode on|off\nDoes nothing at the moment. I guess it should clear the interface and the "
                  u"game area to allow for better screenshots.";
        return true;
    }
    if (arguments.GetCount() != 1)
    {
        output = u"Use: CHShotMode on|off ";
        return false;
    }
    return true;
}

// The number of arguments selects the action: none toggles the debug drawing, a name alone prints
// that parameter, and a name with a value sets it.
bool PhysicsDebugCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: PhysicsDebug [paramtype]=[paramvalue]\nIf no parameteres supplied, switches the physics "
                  u"debug rendering on/off. Else, it changes the parameters of the physics simulation.";
        // The list is built from the handler's own names, the same ones the search below compares
        // with, so help and accepted words cannot drift apart.
        output += u"\nUsable parameters: ";
        for (int32_t i = 0; i < kPhysicsParameters; ++i)
        {
            if (i > 0)
                output += u", ";
            output += C2PhysicsHandler::GetParameterName(i);
        }
        return true;
    }
    C2PhysicsHandler* physics = C2PhysicsHandler::GetInstance();
    if (arguments.GetCount() == 0)
    {
        physics->SetDebugRender(!physics->GetDebugRender());
        return true;
    }
    // The value -1 stands for "not found yet" and also keeps the loop going, so the search ends at
    // the first matching name.
    int32_t index = -1;
    for (int32_t i = 0; i < kPhysicsParameters && index < 0; ++i)
        if (arguments[0].EqualsNoCase(C2PhysicsHandler::GetParameterName(i)))
            index = i;
    if (index < 0)
    {
        output = u"Invalid parameter!";
        return false;
    }
    // Reading a parameter writes it to output with two decimals; setting one leaves output as it
    // was.
    if (arguments.GetCount() == 1)
        output = C2String::FromFormat(u"%.2f", static_cast<double>(physics->GetParameter(index)));
    else
        physics->SetParameter(index, ReadFloat(arguments[1]));
    return true;
}

// Takes a name, a radius and a colour, then optionally a unit, then optionally x and y. The name
// is what SetDebugCircleRadius later uses to reach the circle.
bool AddDebugCircleCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: AddDebugCircle [ID radius color soldierid [position]\nDraws a circle around a position, or "
                  u"a soldier.";
        output += u"\nID: the name of the circle, used to find it later.";
        output += u"\nradius: a number, or the name of a ConstArray value.";
        output += u"\ncolor: red, green, blue, yellow, pink, cyan, black or white.";
        output += u"\nsoldierid: hero, pet or the ID of a soldier; 0 for none.";
        output += u"\nposition: x y, used when no soldier is given.";
        return true;
    }
    if (arguments.GetCount() < 3)
    {
        output = u"Not enough parameters";
        return false;
    }
    float radius = 0.0f;
    // A ConstArray name wins over a number: the text is read as a plain radius only when no value
    // of that name exists.
    if (C2ConstArray::Exists(arguments[1]))
    {
        // Only two kinds of value can serve as a radius: kind 0 is fetched as a float and kind 3
        // as an integer. Another kind is refused before any circle is added.
        const int32_t kind = C2ConstArray::GetTypeByName(arguments[1]);
        if (kind == 0)
            radius = C2ConstArray::GetFloatByName(arguments[1]);
        else if (kind == 3)
            radius = static_cast<float>(C2ConstArray::GetIntByName(arguments[1]));
        else
        {
            output = u"something went wrong with the constarray...";
            return false;
        }
    }
    else
    {
        radius = ReadFloat(arguments[1]);
    }
    const uint32_t colour = DebugCircleColour(arguments[2]);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* local = battle != nullptr ? battle->GetLocalHero() : nullptr;
    // An id of 0 means that no unit is given. "hero" without a local hero and "pet" without a
    // companion end up here too, and the circle is then added with the position alone.
    uint32_t unit = 0;
    if (arguments.GetCount() >= 4)
    {
        if (arguments[3].EqualsNoCase(u"hero"))
            unit = local != nullptr ? local->id : 0;
        else if (arguments[3].EqualsNoCase(u"pet"))
        {
            CHero* companion = local != nullptr ? local->GetCompanion() : nullptr;
            unit = companion != nullptr ? companion->id : 0;
        }
        else
            unit = static_cast<uint32_t>(ReadInt(arguments[3]));
    }
    D3DXVECTOR2 position(0.0f, 0.0f);
    // The position is read only when both coordinates are there, which makes exactly six
    // arguments. With five, the lone x is ignored and the position stays at 0, 0.
    if (arguments.GetCount() == 6)
        position = D3DXVECTOR2(ReadFloat(arguments[4]), ReadFloat(arguments[5]));
    // The holder is marked EID_SOLDIER for heroes and companions as well, since their ids come
    // through the same argument as a soldier's.
    if (battle != nullptr)
        battle->AddDebugCircle(arguments[0], radius, colour, SIDHolder(EID_SOLDIER, unit), position);
    return true;
}

bool SetDebugCircleRadiusCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: SetDebugCircleRadius [ID radius\nChanges a created debug circle's radius.";
        return true;
    }
    if (arguments.GetCount() != 2)
    {
        output = u"Not enough parameters";
        return false;
    }
    // The radius is read as a plain number here. A ConstArray name is looked up only by
    // AddDebugCircle, when the circle is made.
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        battle->SetDebugCircleRadius(arguments[0], ReadFloat(arguments[1]));
    return true;
}

bool SaveHeightMapCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: SaveHeightMap [filename]";
        return true;
    }
    // Anything but exactly one argument leaves the name empty. An empty name skips the file name
    // check and is passed on as it is, so the choice of a name is left to the render command.
    const C2String name = arguments.GetCount() == 1 ? arguments[0] : C2String();
    if (name.GetLength() != 0 && !CheckFileName(name, output))
        return false;
    CMainCore::PostRenderCommand(new CCTID_RC_SaveHeightMap(name));
    return true;
}

bool BeepCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: Beep freq duration\nThis is a stupid command with no practical use whatsoever. You can make "
                  u"the PC Speaker beep for a period of time with a given frequency.";
        return true;
    }
    if (arguments.GetCount() != 2)
    {
        output = u"Usage: Beep freq duration";
        return false;
    }
    // Both values are raised to at least 1 before the cast. Without that a typed -5 would turn
    // into 4294967291 as an unsigned number.
    platform::Beep(static_cast<uint32_t>(std::max(1, ReadInt(arguments[0]))),
                   static_cast<uint32_t>(std::max(1, ReadInt(arguments[1]))));
    return true;
}

bool ConstCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: Const constname[=val]\nUsed to change ConstArray values mid-game. Specify the name of the "
                  u"variable and the new value you want.WARNING! Don't use in multiplayer because it might lead to "
                  u"out-of-synch issues!";
        return true;
    }
    output = arguments.GetCount() == 0 ? u"Usage: Const constname[=val]" : u"Invalid const name!";
    return false;
}

bool CreateHashCodeCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: CreateHashCode string \nGenerates the HashCode of the given string, which can be helpful "
                  u"for debugging.";
        return true;
    }
    if (arguments.GetCount() == 0)
    {
        output = u"I need a string to generate a HashCode!";
        return false;
    }
    // The text is hashed exactly as typed. QuestSetStage and LearnSkill lower-case their names
    // first, so type the name in lower case here to get the id those two look up; CheckLootChances
    // hashes as typed, like this command.
    output = C2String::FromFormat(u"HashCode of %s: %u", arguments[0], HashName(UnitsOf(arguments[0])));
    return true;
}

bool SetMultiplayerLogCommand(const Desc& command, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: SetMultiplayerLog loglevel \nSets the log level for multiplayer. Possible values: "
                  u"none/error/warning/all";
        return true;
    }
    if (arguments.GetCount() == 0)
        return UsageAndFalse(command, arguments, output);
    // The levels are 0 for none, 1 for error, 2 for warning and 3 for all. An unknown word keeps
    // the 0, so it acts like "none" and is not reported.
    int32_t level = 0;
    if (arguments[0].EqualsNoCase(u"error"))
        level = 1;
    else if (arguments[0].EqualsNoCase(u"warning"))
        level = 2;
    else if (arguments[0].EqualsNoCase(u"all"))
        level = 3;
    if (CClientGameControl* control = CMainCore::FindGameControl())
        control->SetMultiplayerLogLevel(level);
    return true;
}

bool PlaceholderCommand1(const Desc&, Args&, C2String& output, bool help)
{
    if (help)
        output += u"Not in use. Maybe later.";
    // This placeholder and the second one count as done whether or not help was asked for.
    return true;
}

bool PlaceholderCommand2(const Desc&, Args&, C2String& output, bool help)
{
    if (help)
        output += u"Not in use. Maybe later.";
    return true;
}

bool PlaceholderCommand3(const Desc&, Args&, C2String& output, bool help)
{
    if (help)
        output += u"Does nothing right now. Could later on be used to show enemies off-screen or something.";
    // Returns true only for a help request, so an ordinary call is reported as failed. The fourth
    // placeholder does the same, unlike the first two and the fifth.
    return help;
}

bool PlaceholderCommand4(const Desc&, Args&, C2String& output, bool help)
{
    if (help)
        output += u"It turned one unit type into another in a completely different game. No longer used.";
    return help;
}

bool PlaceholderCommand5(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Does nothing, so it's even worse than Beep.";
        return true;
    }
    // The argument is parsed and the result dropped, so an ordinary call changes nothing here and
    // writes no reply.
    if (arguments.GetCount() > 0)
        static_cast<void>(ReadInt(arguments[0]));
    return true;
}
} // namespace developercommands
