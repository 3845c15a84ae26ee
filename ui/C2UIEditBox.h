#pragma once
// The single-line text entry: a nine-part framed box with a blinking caret,
// a horizontally scrolled view, keyboard and mouse selection, the clipboard,
// a maximum length, a password mask and a character filter. The multi-line,
// chat and console boxes derive from it and reuse its editing core through
// the seven operations after the element's.
#include "platform/D3DXMath.h"
#include "ui/C2UIElement.h"

#include <cstdint>
#include <vector>
#include <string>

class C2FontHelper;
class C2UIImage;

class C2UIEditBox : public C2UIElement
{
public:
    static constexpr int32_t kSkinParts = 9;
    // Copies put at most this many units on the clipboard.
    static constexpr int32_t kMaxCopyLength = 255;

    C2UIEditBox();
    ~C2UIEditBox() override;

    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float frameTime, const C2MouseParams* mouse) override;
    bool DrawContent() override;
    bool HandleKey(int32_t message, uint64_t keyCode, int64_t value) override;
    void OnInputFocusGained() override;
    void OnInputFocusLost() override;
    void OnLayout(const C2Rect& rect) override;
    void ResetSize(const C2Rect& rect, uint32_t flags) override;
    using C2UIElement::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;
    const char16_t* GetText() override { return m_Text.c_str(); }

    // The edit box's own operations, in slot order.
    // 'c' or 'x' puts the text on the clipboard, 'v' replaces it by the clipboard's; true for those three.
    virtual bool DoClipboard(char16_t operation, std::u16string& text);
    virtual void OnTextChanged() {}
    virtual void DrawSelection();
    virtual void UpdateSelection(bool clear);
    virtual void ScrollToCaret();
    virtual int32_t CharIndexAtX(float x);
    virtual void SetCaret(int32_t position) { m_nCaret = position; }
    // The index under a point: a box of one line reads only the x.
    virtual int32_t CharIndexAtX(float x, float /*y*/) { return CharIndexAtX(x); }

    // The nine parts from the folder (null or empty: the default folder) with
    // corners of the size (null: 8 x 8); remembered for every later layout.
    void SetSkin(const char16_t* folder, const C2Size* cornerSize);
    // Remembered as the box's own font for every later layout.
    void SetFont(uint32_t size, uint32_t fontType, uint32_t flags, uint32_t weight) override;
    void SetSelection(int32_t start, int32_t end);
    void MoveCaretTo(int32_t index);
    void MoveCaretToMouse(const C2MouseParams& mouse);
    void MoveCaretToX(float x);
    void MoveHome();
    void MoveEnd();
    void MoveLeft();
    void MoveRight();
    void TypeChar(char16_t character);
    void InsertText(const char16_t* text);
    void Delete();
    void Backspace();
    void Copy();
    void Paste();
    int32_t FindWordStart() const;
    int32_t FindWordEnd() const;
    void RebuildDisplayText();
    void UpdateSelectionRect();

    void SetTextMargins(int32_t x, int32_t y)
    {
        m_nTextMarginX = x;
        m_nTextMarginY = y;
    }
    int32_t GetTextMarginX() const { return m_nTextMarginX; }
    int32_t GetTextMarginY() const { return m_nTextMarginY; }
    int32_t GetTextLength() const { return static_cast<int32_t>(m_Text.size()); }
    const std::u16string& GetTextUnits() const { return m_Text; }
    const std::u16string& GetDisplayText() const { return m_DisplayText; }
    // The whole text as the screen shows it: a masked box's as its mask.
    std::u16string GetShownText() const { return VisibleRun(0, GetTextLength()); }
    float GetTextX() const { return m_fTextX; }
    float GetCaretX() const { return m_fCaretX; }
    // How far left of the gap between two letters the caret's bar is drawn:
    // half the bar's own advance, so that its stroke stands in the gap. (A
    // fixed 4 pixels put the stroke of the project's fonts over the letter
    // before the gap.)
    static float CaretLead(C2FontHelper* font);
    int32_t GetCaret() const { return m_nCaret; }
    int32_t GetFirstVisible() const { return m_nFirstVisible; }
    int32_t GetAbsoluteCaret() const { return m_nFirstVisible + m_nCaret; }
    bool HasSelection() const { return m_bHasSelection; }
    int32_t GetSelectionStart() const { return m_nSelectionStart; }
    int32_t GetSelectionEnd() const { return m_nSelectionEnd; }
    float GetBlinkCountdown() const { return m_fBlinkCountdown; }
    C2UIImage* GetSkinPart(int32_t index) const { return m_pSkin[index]; }
    const D3DXMATRIX& GetSelectionTransform() const { return m_SelectionTransform; }

    // False: the filter lists the allowed characters; true: the forbidden ones.
    bool m_bFilterExcludes = false;

protected:
    // The available text width W: the screen width less both margins.
    float AvailableWidth() const;
    float MeasureWidth(const std::u16string& run, float* height = nullptr);
    // Keeps the summed widths for the run from first: they are cut back to the
    // units that still match the text (dropped for another start, font or mask).
    void SyncRunWidths(C2FontHelper* font, int32_t first);
    // The width of the first count units of the run SyncRunWidths last kept
    // (at most the units left after its start); the text as it was kept.
    float RunWidth(C2FontHelper* font, int32_t count);
    // Cuts the kept units back to those that still match the text and keeps
    // only those from first on (first within the text).
    void SyncUnits(size_t first);
    // Measures the steps of the units from the kept ones up to end.
    void MeasureUnits(C2FontHelper* font, size_t end);
    // The units from..from+count (masked when masked).
    std::u16string VisibleRun(int32_t from, int32_t count) const;
    // The alignment shift of a run of the given width inside W.
    float AlignmentShift(float width) const;
    void KeepPrevious();
    // Allowed as a typed character: not a refused control code and through the filter.
    bool PassesCharacterCheck(char16_t character) const;
    void NotifyTextChanged();
    // Pre-handler then post-handler; true when a bound post-handler ran.
    bool FireEditMessage(EUIMsgType type, uint64_t intValue);
    void ApplyShiftRule();
    // Sets the given font (or the default) and makes the given skin (or the default) again.
    void ApplyFontAndSkin();
    void BuildSkin();

    static constexpr int32_t kDefaultSkinCorner = 8;

    std::u16string m_Text;
    std::u16string m_DisplayText;
    float m_fTextX = 0.0f, m_fTextY = 0.0f;
    float m_fCaretX = 0.0f, m_fCaretY = 0.0f;
    float m_fBlinkCountdown = 1000.0f;
    uint32_t m_nBlinkClock = 0;
    int32_t m_nCaret = 0;
    int32_t m_nFirstVisible = 0;
    int32_t m_nPrevCaret = 0;
    int32_t m_nPrevFirstVisible = 0;
    int32_t m_nSelectionStart = 0;
    int32_t m_nSelectionEnd = 0;
    bool m_bHasSelection = false;
    int32_t m_nMaxLength = 0;
    bool m_bMasked = false;
    char16_t m_cMask = u'*';
    CUIElementRef<C2UIImage> m_pSkin[kSkinParts]; // owned
    bool m_bSkinGiven = false;
    std::u16string m_SkinFolder;
    C2Size m_SkinCorner{kDefaultSkinCorner, kDefaultSkinCorner};
    bool m_bFontGiven = false;
    // The widths of the prefixes of the run from m_nRunFirst, by length, summed
    // step by step from the kept steps of the units below and kept across
    // edits: an edit cuts them back to the first unit it changed, so that
    // typing sums only what changed. The summing state after nCount of them
    // (the width of the lines before the last unit's line, the widest of
    // those lines) is where summing goes on.
    std::vector<float> m_RunWidths;
    struct SRunState
    {
        size_t nCount = 0;
        float fLine = 0.0f;
        float fWidest = 0.0f;
    };
    SRunState m_RunState;
    // The font's steps of the units of the text from m_nUnitBase (the run's
    // start) on (after the unit before it; before none), measured once for
    // the units in m_UnitSource (and m_cUnitPrevious before them): a run from
    // a start one further, as typing past the end of the box gives, sums them
    // again in the same order without measuring. Their one copy of the text
    // is what the run's prefixes are checked against; dropped with the run's
    // for another font or mask.
    struct SUnitSteps
    {
        float fAfterPrevious = 0.0f;
        float fTail = 0.0f;
    };
    std::vector<SUnitSteps> m_UnitSteps;
    std::u16string m_UnitSource;
    size_t m_nUnitBase = 0;
    char16_t m_cUnitPrevious = 0;
    int32_t m_nRunFirst = -1;
    const C2FontHelper* m_pRunFont = nullptr;
    uint64_t m_nRunFontKey = 0;
    uint32_t m_nRunFontRevision = 0;
    bool m_bRunMasked = false;
    char16_t m_cRunMask = 0;
    uint32_t m_nRunGeneration = 0; // counts the times they were dropped
    size_t m_nRunKeptSinceBuild = 0; // the fewest units kept by a cut since the last build
    // What the shown run was last built from: a rebuild from the same inputs
    // is skipped, so that the steps of one edit build it once.
    struct SDisplayInputs
    {
        int32_t nFirst = -1;
        int32_t nCaret = 0;
        int32_t nLength = 0;
        C2Rect rect;
        int32_t nMarginX = 0;
        uint32_t nAlignment = 0;
        uint32_t nRunGeneration = 0;
        bool operator==(const SDisplayInputs&) const = default;
    };
    SDisplayInputs m_DisplayInputs;
    bool m_bDisplayBuilt = false;
    int32_t m_nTextMarginX = 0;
    int32_t m_nTextMarginY = 0;
    D3DXMATRIX m_SelectionTransform;
    std::u16string m_Filter;
    // The newest mouse snapshot the box saw; the selection rules read it.
    bool m_bMouseHeld = false;
    bool m_bMouseDragging = false;
    float m_fMouseDx = 0.0f;
};
