#pragma once
// The news window (window 16): news items of content versions the player has
// not seen, each a picture with a title and a text, shown one after the other
// and dismissed with one button. Modal while open: the input state is saved
// once on opening and restored once when the queue runs empty.
#include "foundation/A2Array.h"
#include "foundation/C2Rect.h"
#include "foundation/C2String.h"
#include "ui/C2Window.h"

#include <cstdint>

class CMenuNewsWindow : public C2Window
{
public:
    static constexpr uint32_t kPicture = 0;
    static constexpr uint32_t kOkButton = 1;
    static constexpr uint32_t kTitle = 2;
    static constexpr uint32_t kText = 3;

    // One item, made from its content version: its name keys its picture and
    // texts; an id without an item gives an empty name and empty rectangles.
    struct SNewsQueueElement
    {
        explicit SNewsQueueElement(int32_t newsId);

        int32_t id = 0;
        C2String name;
        C2Rect pictureRect{0, 0, 0, 0};
        C2Rect titleRect{0, 0, 0, 0};
        C2Rect textRect{0, 0, 0, 0};
        C2Rect buttonRect{0, 0, 0, 0};
    };

    CMenuNewsWindow(C2UI* manager, uint32_t windowId);
    ~CMenuNewsWindow() override;

    // Escape and Enter dismiss the item shown; the keys are used.
    bool OnEscape() override;
    bool OnEnter() override;
    void ApplyTexts() override;

    // Queues the item of the id; a closed window opens with it.
    void AddNews(int32_t newsId);
    // Shows the first item, or closes the window when none is left.
    void ShowNext();
    // Drops the item shown and moves on; nothing when the queue is empty.
    void Dismiss();
    void OnOkClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    const A2Array<SNewsQueueElement>& GetQueue() const { return m_Queue; }

private:
    A2Array<SNewsQueueElement> m_Queue;
};
