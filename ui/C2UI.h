#pragma once
// The interface manager of one game-logic core: the registry of windows with
// their handler containers (input, visibility, layer, modal), the control
// keys of their elements, the modal machinery, the open windows and groups,
// its own window handlers, the routing of messages and properties that other
// code sends to windows, the command keys of the settings, fonts, sense maps
// and the mapping between the 1600 x 1080 layout space and the screen. It
// runs on the game thread; PostWindowMessage and PostElementProperty may be
// called from any thread.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "ui/C2UIFunctors.h"
#include "ui/UIIds.h"

#include <cstdint>
#include <set>
#include <string>
#include <functional>
#include <unordered_map>
#include <vector>

class C2Rect;
class C2SenseMapRegistry;
class C2UIElement;
class C2UIHandler;
class C2Window;
class CGameToGraphicsInterchangeData;
struct C2MouseParams;
struct SCmdKeyReg;
struct SCmdKeyRegType;
struct SCommandKey;

// What a command key calls: (message, key, lParam, alt, shift, ctrl).
using CommandKeyCallback = std::function<void(int32_t message, uint64_t key, int64_t lParam, bool alt, bool shift,
                                              bool ctrl)>;

// One entry of the manager's command-key map.
struct SCommandKey
{
    int32_t message = 256; // 256 key down, 257 key up, 266/267 pad key down/up
    uint64_t keyCode = 0;
    bool alt = false;
    bool shift = false;
    bool ctrl = false;
    bool repeat = false; // also fires on auto-repeat (lParam bit 30)
    CommandKeyCallback callback;
    bool anyModifiers = false;
};

// The callback of every command key: finds the binding again in the settings
// and hands its command to the game's command handler.
void OnCommandKey(int32_t message, uint64_t key, int64_t lParam, bool alt, bool shift, bool ctrl);
// The game's command handler stands above the toolkit: it is handed over at
// start-up (ui/windows/WindowFactory.h); until then commands go nowhere.
using GameCommandHandler = void (*)(int32_t message, int32_t command);
void SetGameCommandHandler(GameCommandHandler handler);

// Key code in bits 0-15, Shift bit 16, Ctrl bit 17, Alt bit 18.
uint32_t MakeHotKey(uint64_t keyCode, bool ctrl, bool alt, bool shift);
uint64_t SplitHotKey(uint32_t value, bool& ctrl, bool& alt, bool& shift);

// True while the pointer is over an interface element; cameras, picking and
// the battle core read it. Game thread only.
extern bool PointerOverUI;

// Post a window message or an element property to the game thread's active
// manager (command 104); any thread.
void PostWindowMessage(uint32_t windowId, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
void PostElementProperty(uint32_t windowId, uint32_t controlKey, uint32_t propertyId, float value, const char16_t* text,
                         uint64_t intValue);

bool IsAltKeyDown();
bool IsCtrlKeyDown();
bool IsShiftKeyDown();

class C2UISoldierInfo;
class CActor;

class C2UI
{
public:
    // One registered window: what the manager lets it do.
    struct SHandlerContainer
    {
        C2UIHandler* handler = nullptr;
        bool enabled = false; // takes input
        bool visible = false;
        int32_t layer = 0; // 0 drawn before the popups, 1 after
        bool modal = false;
    };

    C2UI();
    C2UI(const C2UI&) = delete;
    C2UI& operator=(const C2UI&) = delete;
    // Deletes the windows, the images, the sense maps and the own handlers.
    virtual ~C2UI();

    // A label panel for a world object that has one; null otherwise.
    static C2UISoldierInfo* CreateSoldierInfoPanel(C2UI* ui, CActor* object);

    // Registration and look-up.
    // A new window starts closed: input off, hidden, layer 0, not modal.
    void AddHandler(C2UIHandler* handler);
    void RemoveHandler(C2UIHandler* handler);
    C2UIHandler* GetHandler(uint32_t windowId) const { return m_Handlers.FindValue(windowId); }
    void RegisterElementKey(uint32_t controlKey, uint32_t elementId);
    void RemoveElementKey(uint32_t controlKey);
    // Erases every control key that names the element id.
    void RemoveElementKeys(uint32_t elementId);
    // True while the window has a container here.
    bool HoldsHandler(const C2UIHandler* handler) const;
    // The element id of a control key, kNoElementId when none.
    uint32_t GetElementId(uint32_t controlKey) const;
    // The lowest control key of an element id, kNoControlKey when none.
    uint32_t GetElementKey(uint32_t elementId) const;
    // Changes whenever a control key is registered or erased.
    uint64_t GetElementKeysVersion() const { return m_nElementKeysVersion; }
    void RegisterElement(C2UIElement* popup);
    void ClearHandlerContainers();
    const A2Array<SHandlerContainer*>& GetHandlerContainers() const { return m_Containers; }

    // Handler states.
    void GetHandlerState(C2UIHandler* handler, bool& enabled, bool& visible, int32_t& layer, bool& modal) const;
    void SetHandlerState(C2UIHandler* handler, bool enabled, bool visible, int32_t layer, bool modal);
    void ApplyHandlerStates();
    void SetModal(C2UIHandler* window, bool modal);
    void DisableInputForModal();
    void PushModalState();
    void PopModalState();
    const A2Array<A2Array<SHandlerContainer>>& GetModalStack() const { return m_ModalStack; }
    void BlockInputExceptWindow(uint32_t windowId);
    void UnblockInput();
    // Sends message 45 to every window that binds it.
    void NotifyHandlerStates();
    bool IsModalActive() const { return m_bModalActive; }
    bool IsBlocked(uint32_t windowId) const;

    // Open windows and groups.
    void AddOpenWindow(C2UIHandler* window);
    void RemoveOpenWindow(C2UIHandler* window);
    void CloseWindowGroup(int32_t group);
    bool IsWindowGroupOpen(int32_t group) const;
    void HideAllWindowsExcept(uint32_t windowId);
    void NotifyAllWindows();
    void SetShowBypass(bool bypass) { m_bShowBypass = bypass; }
    bool GetShowBypass() const { return m_bShowBypass; }
    // Replaces (and deletes) the manager's own functor of the type.
    void SetMessageHandler(EUIMsgType type, C2FunctorWindow* functor);
    // Calls the manager's own functor of the type with (window id, flag).
    void OnWindowEvent(EUIMsgType type, uint32_t windowId, bool flag);
    const A2Array<C2UIHandler*>& GetOpenWindows() const { return m_OpenWindows; }

    // Messages and properties.
    void SendWindowMessage(uint32_t windowId, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void SetElementPropertyByKey(uint32_t windowId, uint32_t controlKey, uint32_t propertyId, float value,
                                 const char16_t* text, uint64_t intValue);
    void NotifyVideoFinished(uint32_t elementId);

    // Message boxes (window 1).
    void ShowMessageBox(const char16_t* text, C2FunctorMsgBox* functor, uint64_t value, int32_t kind);
    void ShowMessage(const char16_t* text);
    void ShowMessage(const char16_t* text, C2FunctorMsgBox* functor, uint64_t value);
    void AskYesNo(const char16_t* text, C2FunctorMsgBox* functor, uint64_t value);

    // Popup frame and layout space.
    void LoadPopupImages();
    const A2Array<C2UIElement*>& GetPopupImages() const { return m_PopupImages; }
    static void LayoutToScreen(float& x, float& y, uint32_t anchorFlags);
    static void ScreenToLayout(float& x, float& y, uint32_t anchorFlags);
    static void RectLayoutToScreen(C2Rect& rect, uint32_t anchorFlags);
    static void RectScreenToLayout(C2Rect& rect, uint32_t anchorFlags);

    // Input, the frame and drawing.
    // A key or character that comes after a button change of the frame's
    // mouse history, which the frame's Update has not routed yet, waits for
    // it: the windows get the player's events in the order they were made
    // (the letters typed after the click that opens their box reach it).
    // A held key answers false; the modifiers are those of its arrival.
    bool HandleInput(int32_t message, uint64_t wParam, int64_t lParam, const bool* alt, const bool* ctrl,
                     const bool* shift);
    // Hands the held keys on now, in their order.
    void DeliverHeldInput();
    int32_t GetHeldInputCount() const { return static_cast<int32_t>(m_HeldInput.size()); }
    void Update(float frameTime, bool drawNow);
    // One line per text the shown windows and popups show: window id, control
    // index (65535 for a part without a key of its own), the element's kind and
    // its words; then one line per picture they draw ("picture", window id, 1
    // when the texture folders hold it or 0, the name it was asked by); a last
    // line counts the writings.
    std::string DescribeShownTexts();
    // Writes them when a watcher asked (platform/InterfaceDump.h); the frame calls it last.
    void AnswerShownTextsRequest();
    void UpdateWhenActive();
    void RouteMouse(float stepTime, const C2MouseParams& current, const C2MouseParams& previous);
    void Draw();
    void SetFocus(C2UIElement* element);
    C2UIElement* GetFocus() const { return m_pFocusElement; }
    C2UIElement* GetPressedElement() const { return m_pPressedElement; }
    void SetPressedElement(C2UIElement* element) { m_pPressedElement = element; }
    C2UIElement* GetDragCandidate() const { return m_pDragCandidate; }
    void SetDragCandidate(C2UIElement* element) { m_pDragCandidate = element; }
    // Drops every pointer the manager keeps to an element that is going away,
    // its own and those of the running drag's record.
    void ForgetElement(const C2UIElement* element);
    // An element removed from its window: besides the manager's pointers, every
    // reference to it (focus, drag handles, linked elements, tab pages,
    // drag-along and attached lists, window members) is cleared.
    void ForgetRemovedElement(C2UIElement* element);
    bool CaptureElement(C2UIElement* element);
    void ReleaseCapture() { m_pCapturedElement = nullptr; }
    C2UIElement* GetCapturedElement() const { return m_pCapturedElement; }
    void StartDrag(const SDragDropInfo& info);
    void CancelDragFrom(C2Window* window);
    // Ends the running drag and tells the element (its source) with 74. The
    // record leaves the manager first: a handler that removes the source again
    // or starts a new drag finds no old drag to end.
    void CancelDragWith(C2UIElement* source);
    // Marks a drop being delivered to its target and source: removing the
    // source meanwhile neither cancels the drag nor empties its record.
    class DropDelivery
    {
    public:
        explicit DropDelivery(C2UI* manager);
        ~DropDelivery();
        DropDelivery(const DropDelivery&) = delete;
        DropDelivery& operator=(const DropDelivery&) = delete;

    private:
        C2UI* m_pManager;
    };
    bool IsDeliveringDrop() const { return m_nDropDeliveries > 0; }
    void ClearDrag();
    void SetDragTarget(C2Window* window, int32_t elementId);
    bool IsDragActive() const { return m_bDragActive; }
    const SDragDropInfo& GetDragInfo() const { return m_DragInfo; }
    SDragDropInfo& GetDragInfo() { return m_DragInfo; }
    // The element the running drag started from; null when none.
    C2UIElement* FindDragSource() const;
    C2Window* GetDropWindow() const { return m_pDropWindow; }
    int32_t GetDropElement() const { return m_nDropElement; }
    void SetLastPress(C2UIHandler* window, uint32_t elementId);
    void SwallowKeyRelease(uint32_t keyCode);
    bool UnswallowKeyRelease(uint32_t keyCode);
    void SetFrameData(CGameToGraphicsInterchangeData* frame) { m_pFrameData = frame; }
    CGameToGraphicsInterchangeData* GetFrameData() const { return m_pFrameData; }

    // Fonts.
    void LoadFonts();
    C2String GetFont(int32_t fontType) const;
    bool IsUppercaseFontType(int32_t fontType) const;

    // Command keys.
    // Registers the binding for the key's message and, when it fires on
    // release, a second entry for the release message.
    void AddCommandKey(const SCmdKeyReg& key, const SCmdKeyRegType& value);
    void ClearCommandKeys() { m_commandKeys.Clear(); }
    uint32_t InsertCommandKey(const SCommandKey& entry);
    void RemoveCommandKey(uint32_t id)
    {
        m_commandKeys.Erase(id);
        m_stashedCommandKeys.Erase(id);
    }
    // Registers every binding of the settings, in key order.
    void LoadCommandKeys();
    void StashCommandKeys();
    void RestoreCommandKeys();
    const A2Map<uint32_t, SCommandKey>& GetCommandKeys() const { return m_commandKeys; }
    const A2Map<uint32_t, SCommandKey>& GetStashedCommandKeys() const { return m_stashedCommandKeys; }
    // The command key being fired, null between keys.
    const SCommandKey* GetRunningCommandKey() const { return m_pRunningCommandKey; }
    const A2Array<C2String>& GetFontFiles() const { return m_FontFiles; }
    const A2Array<C2UIElement*>& GetFramePopups() const { return m_Popups; }
    C2UIHandler* GetLastPressWindow() const { return m_pLastPressWindow; }
    uint32_t GetLastPressElement() const { return m_nLastPressElement; }

    C2SenseMapRegistry* GetSenseMapRegistry() const { return m_pSenseMaps; }
    int32_t GetElementKeyCount() const { return static_cast<int32_t>(m_ElementKeys.size()); }

private:
    // Input may reach the container's window: not blocked, enabled, visible,
    // and modal while a modal window is open.
    bool IsEligible(const SHandlerContainer* container) const;
    bool HandleInputNow(int32_t message, uint64_t wParam, int64_t lParam, bool alt, bool ctrl, bool shift);
    // Hands on the held keys that came after the records up to this one of
    // the mouse history of that frame, and every key held in an earlier frame.
    void DeliverHeldInputUpTo(uint32_t frame, int32_t routedRecord);
    void FireCommandKeys(int32_t message, uint64_t wParam, int64_t lParam, bool alt, bool shift, bool ctrl,
                         bool& used);
    void RouteMouseGamepad(float stepTime, C2MouseParams& current, const C2MouseParams& previous);
    // One mouse step of a running drag: the drag images follow, targets are told, the drop ends it.
    void StepDrag(float stepTime, C2MouseParams& current, const C2MouseParams& previous);
    void DrawLayer(int32_t layer);
    void DrawPopups();
    // Ends the drag and deletes the copies made for it.
    void EndDrag();
    // Deletes the drag copies of a record (deferred while a dispatch runs) and empties its lists.
    static void DeleteRecordCopies(SDragDropInfo& info);

    A2Map<EUIMsgType, C2FunctorWindow*> m_OwnHandlers; // owned
    A2Array<SHandlerContainer*> m_Containers;          // owned, registration (stacking) order
    A2Map<uint32_t, C2UIHandler*> m_Handlers;          // by window id
    A2Array<uint32_t> m_BlockedWindows;
    bool m_bModalActive = false;
    bool m_bDeferredDraw = true;
    SDragDropInfo m_DragInfo;
    bool m_bDragActive = false;
    bool m_bShowBypass = false;
    C2Window* m_pDropWindow = nullptr;
    int32_t m_nDropElement = 0;
    C2Window* m_pPreviousDropWindow = nullptr;
    int32_t m_nPreviousDropElement = 0;
    int32_t m_nAcceptedDropTarget = 0;
    int32_t m_nDropDeliveries = 0;
    C2UIElement* m_pCapturedElement = nullptr;
    C2UIElement* m_pFocusElement = nullptr;
    C2UIElement* m_pPressedElement = nullptr;
    C2UIElement* m_pDragCandidate = nullptr;
    A2Array<A2Array<SHandlerContainer>> m_ModalStack;
    A2Map<uint32_t, SCommandKey> m_commandKeys;
    uint32_t m_nNextCommandKeyId = 0;
    A2Map<uint32_t, SCommandKey> m_stashedCommandKeys;
    const SCommandKey* m_pRunningCommandKey = nullptr;
    A2Array<C2UIElement*> m_Popups;
    A2Array<C2UIElement*> m_PopupImages; // owned: the nine images of the popup frame
    A2Array<C2String> m_FontFiles;
    C2String m_FontNames[5];
    A2Array<EUIFontType> m_UppercaseFontTypes;
    // Control key -> element id. Every window looks its children up by key
    // many times a frame, and only single keys are ever asked for: hashed.
    std::unordered_map<uint32_t, uint32_t> m_ElementKeys;
    uint64_t m_nElementKeysVersion = 0;
    // The same pairs ordered by element id, then key ((id << 32) | key): every
    // element asks for its key when it fires a handler, each frame.
    std::set<uint64_t> m_KeysByElement;
    CGameToGraphicsInterchangeData* m_pFrameData = nullptr;
    C2SenseMapRegistry* m_pSenseMaps = nullptr; // owned
    A2Array<C2UIHandler*> m_OpenWindows;
    A2Array<uint32_t> m_SwallowedKeyReleases;
    struct SHeldInput
    {
        int32_t message = 0;
        uint64_t wParam = 0;
        int64_t lParam = 0;
        bool alt = false;
        bool ctrl = false;
        bool shift = false;
        // The mouse's frame and the last record of its history at the arrival.
        uint32_t frame = 0;
        int32_t afterRecord = 0;
    };
    std::vector<SHeldInput> m_HeldInput;
    // How far the frame's Update has routed the mouse history: the frame's
    // number and the last record routed.
    uint32_t m_nRoutedFrame = 0;
    int32_t m_nRoutedRecord = -1;
    C2UIHandler* m_pLastPressWindow = nullptr;
    uint32_t m_nLastPressElement = 0;
};
