#pragma once
// The trap slots window (window 42): the learned trap types on the left, the
// lair plan on the right with the built traps, the siege gates and, for the
// chosen type, the free emplacements. Builds and dismantles only through the
// profile's lair trap grid.
#include "foundation/A2Array.h"
#include "foundation/C2Rect.h"
#include "foundation/CEventHandler.h"
#include "gamelogic/GameWindows.h"
#include "platform/D3DXMath.h"
#include "ui/C2Window.h"

#include <cstdint>
#include <utility>

class C2UIMinimap;

class CBattleTrapSlotsWindow : public C2Window, public CEventHandler, public IRefreshWindow, public ITrapSlotsWindow
{
public:
    // Control indices of the fixed children.
    static constexpr uint32_t kListBackground = 0;
    static constexpr uint32_t kListTitle = 1;
    static constexpr uint32_t kListClose = 2;
    static constexpr uint32_t kPlanClose = 3;
    static constexpr uint32_t kCapacityLabel = 4;
    static constexpr uint32_t kCapacity = 5;
    static constexpr uint32_t kPartsLabel = 6;
    static constexpr uint32_t kParts = 7;
    static constexpr uint32_t kRowFrame = 8;  // + row
    static constexpr uint32_t kRowIcon = 14;  // + row
    static constexpr uint32_t kRowName = 20;  // + row
    static constexpr uint32_t kRowCapacity = 26; // + row
    static constexpr uint32_t kRowParts = 32; // + row
    static constexpr uint32_t kSlider = 44;
    static constexpr uint32_t kLairGate = 45;    // + gate 0-2
    static constexpr uint32_t kMonsterGate = 48; // + gate 0-3
    static constexpr uint32_t kClickArea = 52;
    static constexpr uint32_t kPlan = 53;
    static constexpr uint32_t kPlanTitle = 54;
    static constexpr uint32_t kMinimap = 55;
    static constexpr uint32_t kArrowUp = 56;    // direction 1
    static constexpr uint32_t kArrowDown = 57;  // direction 4
    static constexpr uint32_t kArrowRight = 58; // direction 2
    static constexpr uint32_t kArrowLeft = 59;  // direction 8
    static constexpr uint32_t kFirstMapIcon = 60;
    static constexpr int32_t kRows = 6;

    using Cell = std::pair<int32_t, int32_t>;

    CBattleTrapSlotsWindow(C2UI* manager, uint32_t windowId);
    ~CBattleTrapSlotsWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    bool CanShow(bool modal) override;
    void OnShow() override;
    // A hook for layouts built on this window; nothing here.
    virtual void OnTrapSlotsHook() {}

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    void Refresh() override;
    void FillEmplacementIcons();
    void FillBuiltTrapIcons();
    void RemoveEmplacementIcons();
    void RemoveBuiltTrapIcons();
    bool BuildSelectedTrap(uint32_t trapTypeId);
    // The element id of a direction's arrow; 0 for anything but 1, 2, 4 and 8.
    uint32_t GetArrowElementId(int32_t direction) const;
    void PlaceArrow(const D3DXVECTOR2& worldPoint, int32_t direction);

    // The siege scripts replace both gate lists when a wave starts; the window only reads them.
    void SetActiveLairGates(const A2Array<int32_t>& gates) override { m_ActiveLairGates = gates; }
    void SetActiveMonsterGates(const A2Array<int32_t>& gates) override { m_ActiveMonsterGates = gates; }

    // The state, for the tests and the gamepad layouts.
    C2UIMinimap* GetMinimap() const { return m_pMinimap; }
    int32_t GetScrollOffset() const { return m_nScrollOffset; }
    int32_t GetSelectedType() const { return m_nSelectedType; }
    int32_t GetSelectedEmplacement() const { return m_nSelectedEmplacement; }
    int32_t GetChosenDirection() const { return m_nChosenDirection; }
    int32_t GetHoveredTrap() const { return m_nHoveredTrap; }
    const A2Array<Cell>& GetEmplacements() const { return m_Emplacements; }
    const A2Array<uint32_t>& GetBuiltTraps() const { return m_BuiltTraps; }
    const C2Point& GetAnchor() const { return m_Anchor; }
    const A2Array<int32_t>& GetAllowedDirections() const { return m_AllowedDirections; }
    bool IsRebuildPending() const { return m_bRebuild; }

    // Message handlers.
    void OnCloseClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnWheel(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnSliderChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnTrapRowClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnEmplacementClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnArrowClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnMapClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnMapRightClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnTrapRightClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnTrapHoverEnter(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnTrapHoverLeave(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

private:
    // Forgets the emplacement and the facing being pointed out.
    void ClearFacingChoice();
    // The learned type ids, empty without a campaign state.
    const A2Array<uint32_t>* LearnedTypes() const;
    int32_t LearnedCount() const;
    // The facing the mouse points out from the anchor (0 when it stands on it).
    int32_t DirectionFromMouse() const;
    // Makes the emplacement and built-trap icons again and refreshes.
    void RebuildPlan();
    static uint64_t TrapsRevision();

    CUIElementRef<C2UIMinimap> m_pMinimap; // a child
    int32_t m_nScrollOffset = 0;
    int32_t m_nSelectedType = -1;
    int32_t m_nSelectedEmplacement = -1;
    int32_t m_nChosenDirection = 0;
    int32_t m_nHoveredTrap = -1;
    A2Array<Cell> m_Emplacements;
    A2Array<uint32_t> m_BuiltTraps;
    C2Point m_Anchor{-1, -1};
    A2Array<int32_t> m_AllowedDirections;
    bool m_bRebuild = false;
    A2Array<int32_t> m_ActiveLairGates;
    A2Array<int32_t> m_ActiveMonsterGates;
    // The facing Update last refreshed the plan for; -1 after any other change
    // of the choice. A frame whose facing stayed the same leaves the plan as it is.
    int32_t m_nUpdateRefreshed = -1;
    // The trap list's revision the plan was last made from.
    uint64_t m_nShownTrapsRevision = 0;
};
