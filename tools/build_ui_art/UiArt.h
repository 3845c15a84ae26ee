#pragma once
// The interface's own pictures: every picture the windows and the loading
// screen name, drawn by fixed recipes with integer arithmetic only (no clock,
// no random numbers, no fonts), so that two runs give the same bytes. The
// name's extension decides the file: ".tga" a 32-bit TGA, ".dds" an A8R8G8B8
// DDS, both through the engine's own writers.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace UiArt
{
// How a picture is drawn.
enum class Recipe : uint8_t
{
    Panel,         // vertical gradient with a two-pixel bevel
    ButtonIdle,    // a raised button
    ButtonOver,    // the idle button 20 % brighter
    ButtonPressed, // the idle button 20 % darker
    ButtonIn,      // the button's pushed-in state ("_in")
    Gear,          // a toothed disc with alpha
    Bar,           // a horizontal bar with a rim
    Coin,          // a round coin with alpha
    ArrowRight,    // triangles pointing to one side, with alpha
    ArrowLeft,
    ArrowUp,
    ArrowDown,
    CheckBox,      // a framed box; the "checked" form carries a mark
    CheckBoxOn,
    Icon,          // a glyph on a tile tinted by the name's hash
    Cursor,        // an arrow pointer with alpha
    Backdrop,      // a full-screen picture: layered gradient bands
};

struct Picture
{
    const char* name; // the game path below the data folder, as the code names it
    uint16_t width;
    uint16_t height;
    Recipe recipe;
    uint32_t colour; // the base colour, 0xRRGGBB
};

// The one table of pictures, in a fixed order.
const std::vector<Picture>& Pictures();

// The file bytes of one picture; empty when its extension is neither ".tga" nor ".dds".
std::vector<uint8_t> DrawPicture(const Picture& picture);

// Writes every picture below the data folder, creating the folders it needs.
// False, with the reason in error, when a file could not be written.
bool WritePictures(const std::filesystem::path& dataFolder, std::string& error);
} // namespace UiArt
