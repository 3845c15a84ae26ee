#pragma once
// The artifact forge (window 40): three magic or rare items, and optionally an
// item fixing the kind and one fixing the enchantment count, become one new
// item of their rarity. The items put in are held by id and stay where they
// lie until forged; the result belongs to the forge until it is handed out.
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2Window.h"
#include "ui/UIIds.h"

#include <cstdint>

class CArtifact;
class C2UIElement;
class C2UIImage;

class CBattleArtifactForgeWindow : public C2Window, public CEventHandler
{
public:
    static constexpr int32_t kSlotCount = 6;
    static constexpr int32_t kResultSlot = 5;

    CBattleArtifactForgeWindow(C2UI* manager, uint32_t windowId);
    ~CBattleArtifactForgeWindow() override;

    bool OnEscape() override;
    void UpdateVisible(float frameTime) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    bool CanPutArtifact(CArtifact* artifact, int32_t slot);
    void ClearSlot(int32_t slot);
    bool PutArtifact(CArtifact* artifact, int32_t slot);
    bool Contains(CArtifact* artifact);
    int32_t FindSlot(CArtifact* artifact);
    void Refresh();
    void Forge();
    // The item of slot 0-5, looked up again; null when empty or gone.
    CArtifact* GetSlotArtifact(int32_t slot) const;

    bool OnSlotDragDrop(uint32_t key, EUIMsgType type, SDragDropInfo& info);
    void OnSlotRightClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCloseClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnForgeClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

private:
    // Slots 3 and 4 serve only while their lair upgrade is built.
    static bool IsSlotShown(int32_t slot);
    bool AcceptsInSlot(CArtifact* artifact, int32_t slot);
    // Hands the result to the inventory (dropWhenFull: else the ground); true when it left the forge.
    bool HandOutResult(bool toCompanion, bool dropWhenFull);
    // The frame's picture for an item of the cells (2 x 2 when empty); the plate's background pictures.
    void SetFrameShape(C2UIImage& frame, int32_t slot, int32_t width, int32_t height);
    void SetPlateStem(C2UIElement& plate, int32_t slot, const C2String& stem);

    uint32_t m_SlotIds[kResultSlot] = {};
    CArtifact* m_pResult = nullptr; // owned until handed out; listed by the entity manager
    uint32_t m_nResultId = 0;
    uint32_t m_nHoveredId = 0;
    // What each slot's frame and plate were last given: a redraw sets a
    // picture only when it changes (each set is a texture and hit-mask request).
    int32_t m_FrameShape[kSlotCount] = {}; // cells wide * 256 + high; 0 when never set
    C2String m_PlateStem[kSlotCount];
    bool m_PlateSet[kSlotCount] = {};
};
