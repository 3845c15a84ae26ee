#pragma once
// The item tooltip (windows 61 to 63).
#include "foundation/C2Point.h"
#include "foundation/C2Rect.h"
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "foundation/A2Array.h"
#include "ui/C2Window.h"

#include <cstdint>

class CArtifact;
class CHero;

class CBattlePropertyPopup : public C2Window, public CEventHandler
{
public:
    CBattlePropertyPopup(C2UI* manager, uint32_t windowId);
    ~CBattlePropertyPopup() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void OnHide() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Forgets the artifact and the owner, so the next request rebuilds.
    void Clear();
    // Fills and shows the tooltip of an artifact for its owner, starting at a
    // position; callerWindowId is the caller's window id or its owner key.
    void ShowArtifact(CHero* owner, CArtifact* artifact, const C2Point& position, uint32_t callerWindowId,
                      int32_t sourceKind, bool placeLeft, bool showPrice, bool sellMode);
    // The position to give ShowArtifact beside an element: its left or right
    // edge at half its height, in layout units. Callers know their elements
    // by screen rectangle; given as it is, that point is off the element's
    // side on any screen but the layout's size, and the popup may cover the
    // element it describes.
    static C2Point PositionBeside(const C2UIElement& element, bool leftEdge);
    // The owner key of the caller that filled the popup; 0 when none.
    uint32_t GetOwnerKey() const { return m_nOwnerKey; }

    // Read access for the callers and the tests.
    CHero* GetOwner() const { return owner; }
    CArtifact* GetArtifact() const { return artifact; }
    const C2Rect& GetFrame() const { return frame; }
    bool IsCtrlHeld() const { return ctrlHeld; }
    // How many times the texts were built (a repeated request only shows again).
    int32_t GetBuildCount() const { return m_nBuildCount; }
    // The mouse-action lines of the last build.
    const A2Array<C2String>& GetMouseLines() const { return m_MouseLines; }
    // The slot the last comparison used; 12 when none was made.
    int32_t GetComparedSlot() const { return m_nComparedSlot; }
    // The layout point the popup was placed at by the last build.
    const C2Point& GetPlacedAt() const { return m_PlacedAt; }
    // The vertical scale of the background body after the last build.
    float GetBodyScale() const { return m_fBodyScale; }

    // The coloured number of a comparison row, false when the change is too small
    // to show; perThousand values are shown with two decimals.
    static bool FormatStatChange(int32_t before, int32_t after, bool perThousand, C2String& out);

private:
    // The window part of a caller: an owner key carries the window id in its upper half.
    static uint32_t CallerWindowOf(uint32_t callerWindowId);
    void BuildMouseLines();
    void AddMouseLine(const char16_t* mouseKey, const char16_t* actionKey);
    bool IsWindowOpen(uint32_t windowId) const;
    // Shows the element of the index at (x, y) keeping its size; returns its bottom.
    int32_t PlaceAt(uint32_t index, int32_t x, int32_t y);
    void SetShown(uint32_t index, bool shown);
    void SetTextOf(uint32_t index, const C2String& text);
    void HideRange(uint32_t first, uint32_t last);
    int32_t FillRows(const C2String& text, uint32_t first, uint32_t count, int32_t& height, bool listRows);
    int32_t BuildComparison(int32_t height);
    int32_t PlacePriceBlock(int32_t height, bool unidentified);

    bool showPrice = false;
    bool sellMode = false;
    uint32_t callerWindowId = 0;
    CHero* owner = nullptr;       // not owned
    CArtifact* artifact = nullptr; // not owned
    // The shown item's id: a change event is matched against it, as the item
    // may be gone by the time the event arrives.
    uint32_t m_nArtifactId = 0;
    C2Point position;
    C2Rect frame;
    bool ctrlHeld = false;
    int32_t sourceKind = 0;
    bool placeLeft = false;

    uint32_t m_nOwnerKey = 0;
    int32_t m_nBuildCount = 0;
    int32_t m_nComparedSlot = 12;
    float m_fBodyScale = 1.0f;
    C2Point m_PlacedAt;
    A2Array<C2String> m_MouseLines;
};

// Hides the three item popups (61-63) of the active interface, else of the
// caller's manager: a popup left open by a window never outlives it, whoever
// opened the popup.
void HideItemPopups(const C2UIHandler& caller);

