#pragma once
// The tutorial popup as the tutorial manager sees it: the window that fills
// itself from an item and opens. The window stands above the quests, so the
// manager reaches it through this face of it.
class CTutorialItem;

class ITutorialPopup
{
public:
    virtual void ShowTutorial(const CTutorialItem& item) = 0;

protected:
    ~ITutorialPopup() = default;
};
