#pragma once
// The item rows of the gamepad item lists (the inventories, the vendor and
// the stash draw them alike): seven rows 98 units apart, each with the item's
// cell frame, background, picture, name, three property lines, enchantment
// marks, kind, alchemy line, price and inserted items; and the tooltip column
// of the focused item with the items it would replace.
//
// A window holds its rows under consecutive control ranges that start at the
// row background of row 0 (the first control); every other part of the row
// stands at a fixed distance from it. Items are passed by id and looked up
// each time, so a list may outlive an item it names.
#include "foundation/A2Array.h"
#include "foundation/C2Point.h"

#include <cstdint>

class C2Window;
class CArtifact;
class CHero;

namespace gamepadrows
{
inline constexpr int32_t kRowCount = 7;
inline constexpr int32_t kRowHeight = 98;

// Offsets from the first control (row 0's background) of each part's row 0.
inline constexpr uint32_t kBackground = 0;
inline constexpr uint32_t kFrame = 7;
inline constexpr uint32_t kItemBackground = 14;
inline constexpr uint32_t kPicture = 21;
inline constexpr uint32_t kName = 28;
inline constexpr uint32_t kPropertyLines = 35; // + 3r + k
inline constexpr uint32_t kPlusMarks = 56;     // + 10r + k
inline constexpr uint32_t kKind = 126;
inline constexpr uint32_t kAlchemy = 133;
inline constexpr uint32_t kPriceLabel = 140;
inline constexpr uint32_t kPrice = 147;
inline constexpr uint32_t kCoin = 154;
inline constexpr uint32_t kSockets = 161; // + 6r + k
// One past the last row part: the list's scroll bar stands here.
inline constexpr uint32_t kEnd = 203;

inline constexpr int32_t kPropertyLineCount = 3;
inline constexpr int32_t kPlusMarkCount = 10;
inline constexpr int32_t kSocketCount = 6;

// The price a row shows.
enum class EPrice
{
    Sell,
    Buy
};

struct SRowsView
{
    uint32_t firstControl = 0;
    int32_t firstVisible = 0; // the list index on row 0
    bool active = true;       // rows may take the gamepad focus
    EPrice price = EPrice::Sell;
    // Buying: a row whose price is above the gold shows at half opacity with a red price.
    bool dimUnaffordable = false;
    int64_t gold = 0;
    CHero* viewer = nullptr; // whose view the item texts take
};

// Builds the rows' elements in creation order; the row backgrounds are
// focusable and the caller binds their messages. The price label's text is
// written by the caller's ApplyTexts.
void AddItemRows(C2Window* window, uint32_t firstControl);

// Redraws the rows from the list: hides every part, then fills the rows of the
// visible items. An id that no longer names an item leaves its row empty.
void DrawItemRows(C2Window* window, const A2Array<uint32_t>& itemIds, const SRowsView& view);

// After DrawItemRows, for a list of count items: the window's background
// (the control that binds the pad's up and down) is focusable only while an
// active list is empty and then takes the focus; with items, an active list
// gives the focus to focusRow when nothing or the background holds it. The
// scroll bar shows a list longer than the rows, at the first visible index.
void PlaceRowsFocus(C2Window* window, uint32_t backgroundControl, uint32_t scrollBarControl, int32_t count,
                    const SRowsView& view, int32_t focusRow);

// The control of this window that holds the pad focus (the key's low half),
// -1 when the focus is elsewhere.
int32_t FocusedControl(const C2Window* window);
// One step up or down from a focused row of a list of count items: past the
// first or the last row shown the rows scroll by one, and wrap round at either
// end of the list. Answers the row to focus, or -1 where the rows stay as they
// are (a step within the rows moves the focus by itself).
int32_t StepRows(bool up, int32_t row, int32_t count, int32_t& firstVisible);

// The item of a list at a focused row's control, null outside the list.
CArtifact* ItemAtRow(const A2Array<uint32_t>& itemIds, const SRowsView& view, uint32_t control);

// Opens property popups 61.. for the focused item and the items it is compared
// with (at most three in all), filled for this window and placed at the base
// point, then stacks them in a column above the first whose top never goes
// above y 145. The popups show the value the caller trades at.
struct STooltipValue
{
    int32_t sourceKind = 1;        // the caller's kind, as the popups tell their sources apart
    bool valueOnFirstOnly = false; // the compared items' popups without a price
    bool sellValue = true;         // else the buy value
};
void ShowItemTooltips(C2Window* window, CHero* owner, const A2Array<CArtifact*>& items, const C2Point& base,
                      bool openLeft, const STooltipValue& value = STooltipValue());
// Appends the items the hero's tooltip column compares the item with: both
// worn rings for a ring, else what the slot the item would take holds; none
// for a worn item.
void AddComparedItems(CHero* hero, CArtifact* item, A2Array<CArtifact*>& items);
// Closes the property popups this window filled.
void HideItemTooltips(const C2Window* window);
} // namespace gamepadrows
