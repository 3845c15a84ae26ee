/*
 * Fixes the numbers shared by message handlers, element properties and look-ups, and packs a
 * window id and a control index into one 32-bit key. Messages and properties are separate sets
 * that overlap at 1, 18, 68, 69 and 71 to 74, so a bare number does not tell which of the two it
 * is. EUIMsgType is an unscoped enum and property ids are plain uint32_t, so a message converts
 * implicitly where a property id is expected. Within UIProp a set id and a reading id never share
 * a number.
 */
#pragma once
// The numbers the interface toolkit talks in: message kinds, element kinds,
// element property ids and font types. Windows and widgets use the names;
// the numbers are what handlers, properties and posted commands carry.
#include <cstdint>

enum EUIMsgType : int32_t
{
    UIMSG_NONE = 0,
    // Window requests and notices.
    UIMSG_WINDOW_SHOW = 1,     // request: value 0 hide, 1 show, 2 toggle (float: modal); notice: window opened
    UIMSG_WINDOW_CLOSED = 4,   // notice: window closed; request passed to the window's handlers
    UIMSG_WINDOW_MESSAGE = 5,  // passed to C2UIHandler::OnWindowMessage5
    UIMSG_WINDOW_MOVE = 18,    // value: pointer to a layout point
    UIMSG_FRAME_TICK = 44,     // float: frame time
    UIMSG_HANDLER_STATES = 45, // the manager's container states changed
    UIMSG_LAYOUT_REFRESHED = 46,
    UIMSG_VALUE_CHANGED = 49,
    // Mouse messages of the element update; their value points to the mouse info.
    UIMSG_MOUSE_ENTER = 54,
    UIMSG_MOUSE_OVER = 55,
    UIMSG_MOUSE_HOVER = 56,
    UIMSG_MOUSE_LEAVE = 57,
    UIMSG_MIDDLE_CLICK = 59,
    UIMSG_MIDDLE_DOUBLE_CLICK = 60,
    // The left button has a repeat message between down and click and the right button has none,
    // so no fixed offset maps one to the other: down is 61 and 65, click is 63 and 66.
    UIMSG_LEFT_DOWN = 61,
    UIMSG_PRESS_REPEAT = 62,
    UIMSG_LEFT_CLICK = 63,
    UIMSG_LEFT_DOUBLE_CLICK = 64,
    UIMSG_RIGHT_DOWN = 65,
    UIMSG_RIGHT_CLICK = 66,
    UIMSG_RIGHT_DOUBLE_CLICK = 67,
    // The direction is in the message number, 68 for a negative delta and 69 for a positive one,
    // the same numbers as UIProp::ScrollDown and UIProp::ScrollUp.
    UIMSG_WHEEL_DOWN = 68, // negative delta
    UIMSG_WHEEL_UP = 69,   // positive delta
    // Drag and drop, given only to an element's drag-drop functor.
    UIMSG_DRAG_BEGIN = 70,
    // The numbers 71 to 74 also exist as property ids, where 71 is a reading id and 72 to 74 are
    // set ids; 70 and 75 exist only as messages.
    UIMSG_DRAG_ACCEPTS = 71,
    UIMSG_DRAG_LEAVE = 72,
    UIMSG_DRAG_DROP = 73,
    UIMSG_DRAG_REFUSED = 74,
    UIMSG_DRAG_TAKEN = 75,
    UIMSG_TAB_CHANGING = 76,
    // Edit and list widgets.
    UIMSG_ENTER = 119,
    UIMSG_ESCAPE = 120,
    UIMSG_EDIT_KEY = 121,
    UIMSG_FOCUS_GAINED = 125,
    UIMSG_FOCUS_LOST = 126,
    UIMSG_LIST_CHANGED = 127,
    UIMSG_LIST_SELECTION = 128,
    UIMSG_VIDEO_FINISHED = 169,
    UIMSG_COLUMN_SORT = 174,
    UIMSG_WINDOW_MESSAGE_176 = 176, // passed to C2Window::OnMessage176
    UIMSG_APPLY_TEXTS = 177,
    // Gamepad buttons mapped to messages (GamepadButtonToUIMsgType).
    UIMSG_PAD_FIRST = 185,
    // Inclusive, so the range holds 199 - 185 + 1 = 15 messages, and a range test has to accept
    // both ends. The next number, 200, is a property id.
    UIMSG_PAD_LAST = 199,
    // Input messages, not bound.
    UIMSG_KEY_DOWN = 256,
    UIMSG_KEY_UP = 257,
    UIMSG_CHAR = 258,
    // The keyboard numbers equal the Windows messages WM_KEYDOWN to WM_SYSKEYUP, 0x100 to 0x105.
    // Windows sends the system variants for keys pressed while Alt is held, so code that wants
    // each key press has to look at 260 as well as 256.
    UIMSG_SYSKEY_DOWN = 260,
    UIMSG_SYSKEY_UP = 261,
    // ui/KeyText.cpp tests for pad messages with its own constants of 266 and 267, so a change
    // here has to be made there too.
    UIMSG_PAD_DOWN = 266,
    UIMSG_PAD_UP = 267,
};

// The kind an element's constructor sets; code tests it instead of the type.
enum EUIElementKind : int32_t
{
    // An image is kind 0, so a zeroed kind reads as an image and not as unset.
    UIKIND_IMAGE = 0,
    UIKIND_IMAGE_ARRAY = 1,
    UIKIND_ICON = 2,
    UIKIND_ICON_ARRAY = 3,
    UIKIND_SLIDER = 4,
    UIKIND_TEXT = 5,
    UIKIND_TEXT_BOX = 6,
    UIKIND_LIST_BOX = 7,
    UIKIND_CHECK_BOX = 8,
    UIKIND_INDICATOR = 9,
    UIKIND_POPUP = 10,
    UIKIND_MULTI_LINE_EDIT_BOX = 12,
    UIKIND_COMBO_BOX = 13,
    UIKIND_HOT_KEY_CTRL = 14,
    UIKIND_RADIO_GROUP = 15,
    UIKIND_PROGRESS_BAR = 16,
    UIKIND_ANIMATED_IMAGE = 17,
    UIKIND_ALPHA_ANIMATED_IMAGE = 18,
    UIKIND_MAGIC_BULB = 19,
    UIKIND_ANIMATED_ICON = 20,
    // The array kinds are 1, 3, 21 and 22, so a test for arrays has to name each of them; no
    // single range holds just these.
    UIKIND_ANIMATED_IMAGE_ARRAY = 21,
    UIKIND_ANIMATED_ICON_ARRAY = 22,
    UIKIND_VIDEO = 23,
    UIKIND_GRID = 24,
    UIKIND_MINIMAP = 26,
    UIKIND_TAB = 27,
    UIKIND_DUMMY = 28,
    UIKIND_SOLDIER_INFO = 29,
    UIKIND_LOOT_LABEL = 30,
    UIKIND_GAMEPAD_BUTTON = 31,
    UIKIND_SCROLLABLE_PANE = 32,
    UIKIND_INVENTORY = 33,
    UIKIND_CHAT_EDIT_BOX = 35,
    // Several classes can carry this kind, so it alone does not justify a cast to anything more
    // derived than the base.
    UIKIND_ELEMENT = 36, // the base, and the kinds whose constructors leave it
};

// Element property ids: set ids first, then the ids that only read.
namespace UIProp
{
// Set.
inline constexpr uint32_t Visible = 1;
inline constexpr uint32_t AutoHideTime = 2;
inline constexpr uint32_t ClearText = 3;
// The reading id is not always the set id plus one. Enabled is 7 and 8, but Visible is 1 and 9,
// Text is 12 and 10, Rect is 36 and 35, and Minimum is 81 and 83, so take the id by name from the
// Get group.
inline constexpr uint32_t Enabled = 7;
inline constexpr uint32_t Text = 12;
inline constexpr uint32_t TextEx = 13;
inline constexpr uint32_t SecondaryText = 14;
inline constexpr uint32_t Value = 15;
inline constexpr uint32_t TertiaryText = 17;
inline constexpr uint32_t Position = 18;
inline constexpr uint32_t PositionAlt = 20;
inline constexpr uint32_t ForegroundColour = 22;
inline constexpr uint32_t SecondForegroundColour = 24;
inline constexpr uint32_t Colour = 26;
inline constexpr uint32_t DisabledColour = 28;
inline constexpr uint32_t DimmedColour = 30;
inline constexpr uint32_t ClearTooltip = 32;
inline constexpr uint32_t AddTooltipLine = 33;
inline constexpr uint32_t TooltipText = 34;
inline constexpr uint32_t Rect = 36;
inline constexpr uint32_t KeyText = 37;
inline constexpr uint32_t ShowArrayText = 39;
inline constexpr uint32_t SetArrayText = 41;
inline constexpr uint32_t Marked = 42;
inline constexpr uint32_t ShowItem = 47;
inline constexpr uint32_t FontSize = 50;
inline constexpr uint32_t FontFlags = 52;
inline constexpr uint32_t ScrollDown = 68;
inline constexpr uint32_t ScrollUp = 69;
inline constexpr uint32_t DragLeave = 72;
inline constexpr uint32_t DragDrop = 73;
inline constexpr uint32_t DragCancel = 74;
inline constexpr uint32_t SelectPage = 77;
inline constexpr uint32_t PageEnabled = 79;
inline constexpr uint32_t Minimum = 81;
inline constexpr uint32_t Maximum = 82;
inline constexpr uint32_t State = 85;
inline constexpr uint32_t Step = 87;
inline constexpr uint32_t Span = 89;
inline constexpr uint32_t PageStep = 91;
inline constexpr uint32_t StepUp = 93;
inline constexpr uint32_t StepDown = 94;
inline constexpr uint32_t PageUp = 95;
inline constexpr uint32_t PageDown = 96;
inline constexpr uint32_t ToMinimum = 97;
inline constexpr uint32_t ToMaximum = 98;
inline constexpr uint32_t Alpha = 99;
inline constexpr uint32_t MaskCharacter = 100;
inline constexpr uint32_t CheckMode = 102;
inline constexpr uint32_t CheckSecondFlag = 104;
inline constexpr uint32_t Caret = 106;
inline constexpr uint32_t CharacterFilter = 108;
inline constexpr uint32_t FrameShown = 109;
inline constexpr uint32_t Cut = 110;
inline constexpr uint32_t Copy = 111;
inline constexpr uint32_t Paste = 112;
inline constexpr uint32_t DeleteSelection = 113;
inline constexpr uint32_t Select = 116;
inline constexpr uint32_t InsertCharacter = 117;
inline constexpr uint32_t InsertText = 118;
inline constexpr uint32_t TakeInputFocus = 122;
inline constexpr uint32_t ReleaseInputFocus = 123;
inline constexpr uint32_t FocusedSelectionColour = 129;
inline constexpr uint32_t UnfocusedSelectionColour = 130;
inline constexpr uint32_t AddRow = 133;
inline constexpr uint32_t AddRowWithValue = 134;
inline constexpr uint32_t SetRow = 135;
inline constexpr uint32_t RemoveRow = 136;
inline constexpr uint32_t ClearRows = 137;
inline constexpr uint32_t RowValue = 141;
inline constexpr uint32_t HotKey = 145;
inline constexpr uint32_t CloseDropDown = 148;
inline constexpr uint32_t OptionEnabledByKey = 150;
inline constexpr uint32_t OptionEnabledByElement = 151;
inline constexpr uint32_t OptionAvailableByKey = 152;
inline constexpr uint32_t OptionAvailableByElement = 153;
inline constexpr uint32_t Refill = 154;
inline constexpr uint32_t SkinShown = 156;
inline constexpr uint32_t FractionLeft = 157;
inline constexpr uint32_t FractionRight = 158;
inline constexpr uint32_t FractionTop = 159;
inline constexpr uint32_t FractionBottom = 160;
inline constexpr uint32_t FractionReset = 161;
inline constexpr uint32_t PlayMode = 162;
inline constexpr uint32_t FramesPerSecond = 163;
inline constexpr uint32_t StartDelay = 164;
inline constexpr uint32_t RestartDelay = 165;
inline constexpr uint32_t PlayVideo = 166;
inline constexpr uint32_t StopVideo = 167;
inline constexpr uint32_t AdditiveColour = 170;
// Also the value of LastBaseSetId. A new set id with a base action above this one needs that limit
// raised as well.
inline constexpr uint32_t RenderFactor = 172;
// From here to 201 the set ids lie above LastBaseSetId, so an element that supports them has to
// handle them in SetPropertyEx.
inline constexpr uint32_t SortColumn = 175;
inline constexpr uint32_t MaskRangeStart = 178;
inline constexpr uint32_t MaskRangeEnd = 179;
inline constexpr uint32_t Rotation = 180;
inline constexpr uint32_t AddRotation = 181;
inline constexpr uint32_t LineHeightFactor = 182;
inline constexpr uint32_t ArrayFlag = 183;
inline constexpr uint32_t PaneSteps = 200;
inline constexpr uint32_t PaneBackground = 201;
// The last id with a base action; higher ids reach only SetPropertyEx.
inline constexpr uint32_t LastBaseSetId = 172;

// Get.
inline constexpr uint32_t IsEnabled = 8;
inline constexpr uint32_t IsVisible = 9;
inline constexpr uint32_t GetText = 10;
inline constexpr uint32_t TextLength = 11;
inline constexpr uint32_t GetValue = 16;
inline constexpr uint32_t GetPosition = 19;
inline constexpr uint32_t GetPositionAlt = 21;
inline constexpr uint32_t GetForegroundColour = 23;
inline constexpr uint32_t GetSecondForegroundColour = 25;
inline constexpr uint32_t GetColour = 27;
inline constexpr uint32_t GetDisabledColour = 29;
inline constexpr uint32_t GetDimmedColour = 31;
inline constexpr uint32_t GetRect = 35;
inline constexpr uint32_t GetKeyText = 38;
inline constexpr uint32_t ShownArrayText = 40;
inline constexpr uint32_t IsMarked = 43;
inline constexpr uint32_t ShownItem = 48;
inline constexpr uint32_t GetFontSize = 51;
inline constexpr uint32_t GetFontFlags = 53;
inline constexpr uint32_t DragAccepts = 71;
inline constexpr uint32_t SelectedPage = 78;
inline constexpr uint32_t IsPageEnabled = 80;
inline constexpr uint32_t GetMinimum = 83;
inline constexpr uint32_t GetMaximum = 84;
inline constexpr uint32_t GetState = 86;
inline constexpr uint32_t GetStep = 88;
inline constexpr uint32_t GetSpan = 90;
inline constexpr uint32_t GetPageStep = 92;
inline constexpr uint32_t GetMaskCharacter = 101;
inline constexpr uint32_t GetCheckMode = 103;
inline constexpr uint32_t GetCheckSecondFlag = 105;
inline constexpr uint32_t GetCaret = 107;
inline constexpr uint32_t Selected = 114;
inline constexpr uint32_t SelectionLength = 115;
inline constexpr uint32_t HasInputFocus = 124;
inline constexpr uint32_t GetFocusedSelectionColour = 131;
inline constexpr uint32_t GetUnfocusedSelectionColour = 132;
inline constexpr uint32_t RowText = 138;
inline constexpr uint32_t FindRow = 139;
inline constexpr uint32_t FindRowSecond = 140;
inline constexpr uint32_t GetRowValue = 142;
inline constexpr uint32_t RowCount = 143;
inline constexpr uint32_t SecondaryRow = 144;
inline constexpr uint32_t GetHotKey = 146;
inline constexpr uint32_t SecondKeyText = 147;
inline constexpr uint32_t DropDownOpen = 149;
inline constexpr uint32_t SourceExtra = 155;
inline constexpr uint32_t VideoPlaying = 168;
inline constexpr uint32_t GetAdditiveColour = 171;
inline constexpr uint32_t GetRenderFactor = 173;
inline constexpr uint32_t GetArrayFlag = 184;
} // namespace UIProp

enum EUIFontType : int32_t
{
    UIFONT_TITLES = 0,
    UIFONT_GENERAL = 1,
    UIFONT_POPUPS = 2,
    UIFONT_TEXT = 3,
    UIFONT_DEBUG = 4,
    // The faces are 0 to 4, so this value is one past the end of a table with one entry per face
    // and must be tested before indexing.
    UIFONT_NONE = 5, // no face matched
};

// Control key of an element: (window id << 16) + control index, both below 65536.
inline constexpr uint32_t MakeControlKey(uint32_t windowId, uint32_t index)
{
    // The shift clears the low 16 bits, so the sum cannot carry: window 3 and index 2 give 196608
    // + 2 = 196610, and key >> 16 and key & 0xFFFF give the parts back. A larger index wraps
    // within its window, 65537 becoming 1. Window id bits above the low sixteen are lost, so
    // window 65536 yields the keys of window 0.
    return (windowId << 16) + (index & 0xFFFF);
}
// Equals MakeControlKey(65535, 65535), so that pair cannot name a real control. Cast to int32_t it
// is -1.
inline constexpr uint32_t kNoControlKey = 0xFFFFFFFFu;
// Same bits as kNoControlKey but in another number space: element ids order CUIElementStore, while
// control keys come from MakeControlKey.
inline constexpr uint32_t kNoElementId = 0xFFFFFFFFu;
// Window id that SendWindowMessage takes as "every window".
inline constexpr uint32_t kAllWindows = 0xFFFFFFFEu;
