#pragma once
// Leaves the level for the main menu and continues from there, as a player
// does through the game menu's Exit and the main menu's Continue, plays as
// long again and ends the game: for runs without a display, which otherwise
// never make the core switches of that path (the exit to the menu,
// Continue's level load) beside the graphics core. Its steps run on the game
// core's thread between frames, posted to the game core's queue; each says
// what it did on stderr, so a run can tell that it went the whole way.
// The "menuafter=" switch starts it; it lives while the scheduler runs.
#include <cstdint>
#include <memory>

class CMenuRoundTrip
{
public:
    // Leaves the level that many milliseconds after it is first played, and
    // plays as long again after Continue.
    explicit CMenuRoundTrip(uint32_t milliseconds);
    ~CMenuRoundTrip();
    CMenuRoundTrip(const CMenuRoundTrip&) = delete;
    CMenuRoundTrip& operator=(const CMenuRoundTrip&) = delete;

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_pImpl;
};
