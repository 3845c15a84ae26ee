#pragma once
// The loot labels over the items on the ground (window 46).
#include "foundation/A2Map.h"
#include "foundation/C2Rect.h"
#include "foundation/SIDHolder.h"
#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"

#include <cstdint>
#include <vector>

class C2UI_LootLabel;

class CBattleLootLabel : public C2Window, public ILootLabelWindow
{
public:
    // Control keys are (window id << 16) + index: an index stays within 16 bits.
    static constexpr uint32_t kFirstIndex = 1;
    static constexpr uint32_t kLastIndex = 65535;

    CBattleLootLabel(C2UI* manager, uint32_t windowId);
    ~CBattleLootLabel() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;

    SIDHolder GetHoveredLoot() const override { return m_HoveredLoot; }
    const A2Map<uint32_t, C2UI_LootLabel*>& GetLabels() const { return m_Labels; }
    C2UI_LootLabel* FindLabelOf(uint32_t lootId) const;

    // Makes a label for the loot under a free index and enters it in the map;
    // null when every index is in use.
    C2UI_LootLabel* AddLabel(uint32_t lootId);
    // Takes the label of the index off the map and out of the window.
    void RemoveLabel(uint32_t controlIndex);

private:
    struct SPlaced
    {
        C2UI_LootLabel* label;
        C2Rect rect;
    };

    void OnLabelPressed(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnLabelEntered(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnLabelLeft(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void SetHoverOf(uint32_t controlKey, bool on);
    uint32_t TakeIndex();
    void Separate(SPlaced& placed);
    void InsertPlaced(uint32_t index);

    A2Map<uint32_t, C2UI_LootLabel*> m_Labels; // by control index; the window owns the labels
    uint32_t m_nNextIndex = kFirstIndex;
    // Indices of removed labels, taken again before new ones: a long level
    // would otherwise run past 16 bits and reach other windows' keys.
    std::vector<uint32_t> m_FreeIndices;
    SIDHolder m_HoveredLoot;
    // Scratch kept between frames so that a frame whose wanted set did not
    // change allocates nothing.
    std::vector<uint32_t> m_Wanted;
    std::vector<uint32_t> m_Doomed;
    std::vector<SPlaced> m_Placed;
    // Indices into m_Placed of the labels already placed this frame, by top
    // ascending and by bottom descending: separation walks them in order.
    std::vector<uint32_t> m_ByTop;
    std::vector<uint32_t> m_ByBottom;
    int32_t m_nTallest = 0; // of the rectangles in m_ByTop
    std::vector<uint32_t> m_WantedSorted;
    std::vector<uint32_t> m_Labelled; // loot ids of the labels kept this frame, sorted
    // What a label's screen rectangle depends on besides its own position;
    // a change relays every label out.
    struct SLayoutKey
    {
        int32_t width = -1;
        int32_t height = -1;
        float screenX = 0.0f;
        float screenY = 0.0f;
        bool operator==(const SLayoutKey&) const = default;
    };
    SLayoutKey m_LastLayout;
};
