#include "quests/CTutorialItem.h"

namespace
{
// The tutorials that the advanced-tutorial setting governs.
constexpr int32_t kTutorialItemAdvancedTypes[] = {16, 17, 18, 19, 20, 30, 32, 33, 34, 37};
} // namespace

CTutorialItem::CTutorialItem(int32_t tutorialType) : type(tutorialType)
{
    for (int32_t advancedType : kTutorialItemAdvancedTypes)
        if (advancedType == tutorialType)
            advanced = true;
}
