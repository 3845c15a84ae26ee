#pragma once
// The interface's own pictures: every picture the windows and the loading
// screen name, and the renderer's few textures of fixed names, drawn by fixed recipes with integer arithmetic only (no clock,
// no random numbers, no fonts), so that two runs give the same bytes. The
// name's extension decides the file: ".tga" a 32-bit TGA, ".dds" a DDS (DXT1
// when the recipe is opaque, else A8R8G8B8), ".bmp" a 32-bit BMP, all written
// by the engine's own writers; ".cur" a cursor of one 32-bit image and ".ani"
// an animated cursor of two such frames, the second 20 % brighter.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace UiArt
{
// How a picture is drawn.
enum class Recipe : uint8_t
{
    Panel,      // vertical gradient with a two-pixel bevel
    Button,     // a raised button; sunken in its "_in" state
    Gear,       // a toothed disc with alpha
    Bar,        // a horizontal bar with a rim
    Coin,       // a round coin with alpha
    ArrowRight, // triangles pointing to one side, with alpha
    ArrowLeft,
    ArrowUp,
    ArrowDown,
    Slot,       // a sunken, framed box
    Checked,    // a sunken box with a cross
    Mixed,      // a sunken box with a bar
    Icon,       // a glyph on a tile tinted by the name's hash
    Backdrop,   // a full-screen picture: layered bands, no black
    Shade,      // black, clear in the middle and darker to the edges
    Mask,       // an ellipse of the colour, its alpha in the colour's top byte
    Solid,      // one colour
    Pointer,    // the mouse pointer: an outlined arrow, its tip the hotspot
    Spinner,    // a frame of a turning ring: a bright arc, turned on by the frame number
    Sweep,      // a frame of a light sweep: a see-through band, moved on by the frame number
    Callout,    // a tutorial frame: a panel with an arrow to the side its name says, clear around them
    Tab,        // a page tab: a button with its page's mark; sunken in its "_in" state
};

// The state a picture shows; idle and plain pictures are drawn as they are.
enum class State : uint8_t
{
    Plain,
    Idle,
    Rollover, // 20 % brighter
    Pressed,  // 20 % darker
    In,       // pushed in: a button sunken, anything else 10 % darker
    Off,      // greyed
};

struct Picture
{
    const char* name; // the game path below the data folder, as the code names it
    uint16_t width;   // the rectangle the element gives it (the layout's for loading screens)
    uint16_t height;
    Recipe recipe;
    State state;
    uint32_t colour; // 0xAARRGGBB; the alpha is read by the recipes that use one
};

// Animations are numbered files: the frame number is the name's last three
// digits ("circle_anim007.tga"), and kAnimationFrames make one turn or sweep.
inline constexpr int kAnimationFrames = 21;

// The one table of pictures, in a fixed order.
const std::vector<Picture>& Pictures();
// The table's entry of that name (compared without regard to case); null when none.
const Picture* FindPicture(std::string_view name);

// The size a picture is drawn at. The interface stretches a picture over its
// element, so a large one is drawn at its rectangle halved (each side on its
// own) until the side is at most kMaxDrawnSide; the loading screen places its
// pictures by their pixel sizes, so DDS pictures keep theirs, as do cursors.
inline constexpr int kMaxDrawnSide = 128;
void DrawnSize(const Picture& picture, int& width, int& height);

// The file bytes of one picture; empty when its extension names no format the tool writes.
std::vector<uint8_t> DrawPicture(const Picture& picture);
// The bytes of the hit mask beside a picture whose clear parts let the pointer
// through (the file the picture's name plus "SMap" names); empty for the others.
std::vector<uint8_t> DrawSenseMap(const Picture& picture);

// Writes every picture below the data folder, creating the folders it needs.
// False, with the reason in error, when a file could not be written.
bool WritePictures(const std::filesystem::path& dataFolder, std::string& error);
} // namespace UiArt
