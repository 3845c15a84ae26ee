// The one table of the interface's pictures: each name as the code that loads
// it spells it, each size the rectangle its element gives it.
#include "tools/build_ui_art/UiArt.h"

namespace UiArt
{
const std::vector<Picture>& Pictures()
{
    static const std::vector<Picture> table = {
    };
    return table;
}
} // namespace UiArt
