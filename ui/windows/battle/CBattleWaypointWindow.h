#pragma once
// The waypoint window (window 38): fast travel to the known waypoints, to the
// other players and back through the town portal. The list is rebuilt each
// time the window opens; a choice hides it and starts the delayed teleport.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleWaypointWindow : public C2Window, public CEventHandler
{
public:
    struct SWaypoint
    {
        // 0 a known waypoint, 2 another player, 3 back through the town portal.
        int32_t kind = 0;
        C2String text;
        // Kind 0: the map name and the waypoint name joined by ';'.
        C2String location;
        // Kind 2: the other player's user id.
        uint32_t userId = 0;
    };
    static constexpr int32_t kKindWaypoint = 0;
    static constexpr int32_t kKindUser = 2;
    static constexpr int32_t kKindPortal = 3;

    // Control indices of the children.
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kTitle = 1;
    static constexpr uint32_t kClose = 2;
    static constexpr uint32_t kFirstButton = 3;
    static constexpr int32_t kButtonCount = 10;
    static constexpr uint32_t kSlider = 13;
    static constexpr uint32_t kCurrentLabel = 14;
    static constexpr uint32_t kCurrentLocation = 15;

    CBattleWaypointWindow(C2UI* manager, uint32_t windowId);
    ~CBattleWaypointWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Shows the entries from the scroll offset on the ten buttons.
    void UpdateList();
    // Carries out the choice of an entry; an index outside the list does nothing.
    void UseEntry(int32_t index);

    const A2Array<SWaypoint>& GetEntries() const { return m_Entries; }
    int32_t GetScrollOffset() const { return m_nScrollOffset; }

    // The icon base path of an entry (without "_idle.tga" and its siblings):
    // its own image for a waypoint or the remembered portal, the generic
    // waypoint icon otherwise. portalMap: the remembered portal's map path,
    // null when none is remembered.
    static C2String GetIconStem(const SWaypoint& entry, const C2String* portalMap);
    // "%s (%s)" of the map's and the waypoint's display names of a location text.
    static C2String GetLocationText(const C2String& location);

private:
    void OnCloseClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnEntryClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnWheel(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnSliderChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnGamepadMove(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void SetButtonWidth(bool narrow);

    A2Array<SWaypoint> m_Entries;
    int32_t m_nScrollOffset = 0;
};
