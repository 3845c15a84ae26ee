#pragma once
// A row of up to eight tab headers drawn from a nine-piece skin, with one
// page of elements behind each header. Elements of a page are drawn and hit
// only while their page is selected; a change of page is offered to the
// window as message 76, whose pre-handler may refuse it.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "ui/C2UIElement.h"

#include <cstdint>

class C2UIImage;

class C2UITab : public C2UIElement
{
public:
    enum ETabGadgets : int32_t
    {
        TG_LEFT_PASSIVE = 0,
        TG_LEFT_ACTIVE = 1,
        TG_RIGHT_PASSIVE = 2,
        TG_RIGHT_ACTIVE = 3,
        TG_JOINT_PASSIVE = 4,
        TG_JOINT_LEFT_ACTIVE = 5,
        TG_JOINT_RIGHT_ACTIVE = 6,
        TG_REPEAT_PASSIVE = 7,
        TG_REPEAT_ACTIVE = 8,
        TG_COUNT = 9,
    };
    static constexpr int32_t kMaxPages = 8;
    static constexpr uint8_t kNoPage = 255;

    struct STabPage
    {
        uint8_t index = kNoPage;
        A2Array<C2UIElement*> elements; // not owned
        C2String name;
        int32_t textX = 0;
        int32_t headerLeft = 0;
        int32_t headerRight = 0;
        uint32_t textColour = 0xFFFFFFFFu;
        bool hovered = false;
        bool enabled = true;
        bool selected = false;
        // What the page's elements read: visible while selected, enabled while the page is.
        C2UIDummy state;
    };

    C2UITab();
    ~C2UITab() override;

    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float frameTime, const C2MouseParams* mouse) override;
    bool DrawContent() override;
    void Refresh() override;
    using C2UIElement::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;
    // The new page's number; 255 and nothing added once eight pages exist.
    int32_t AddPage(const char16_t* name) override;
    void AddToPage(int32_t page, C2UIElement* element) override;

    void SetSkinFolder(const C2String& folder) { m_SkinFolder = folder; }
    // Pages that do not exist are left alone and answer false.
    void SetPageEnabled(int32_t page, bool enabled);
    bool IsPageEnabled(int32_t page) const;
    bool IsPageSelected(int32_t page) const;
    void SelectPage(int32_t page);

    int32_t GetPageCount() const { return m_nPageCount; }
    int32_t GetSelectedPage() const { return m_nSelectedPage; }
    const STabPage& GetPage(int32_t page) const { return m_Pages[page]; }
    const A2Array<ETabGadgets>& GetPieces() const { return m_Pieces; }
    bool HasRemainder() const { return m_bHasRemainder; }
    int32_t GetRemainderWidth() const { return m_nRemainderWidth; }
    C2UIImage* GetPieceImage(ETabGadgets piece) const;

private:
    void Layout();
    int32_t PieceWidth(ETabGadgets piece) const;
    int32_t NameWidth(int32_t page);
    void PlacePiece(C2UIImage* image, int32_t screenX, int32_t screenY);

    STabPage m_Pages[kMaxPages];
    uint8_t m_nPageCount = 0;
    int32_t m_nSelectedPage = -1;
    int32_t m_nHeaderTop = 2;
    int32_t m_nHeaderBottom = 0;
    C2String m_SkinFolder;
    A2Array<ETabGadgets> m_Pieces;
    bool m_bHasRemainder = false;
    int32_t m_nRemainderWidth = 0;
    int32_t m_nTextTop = 0;
    bool m_bPendingReset = true;
    A2Array<C2UIImage*> m_PieceImages; // owned, also children
};
