#include "ui/C2UIImage.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"

C2UIImage::C2UIImage()
{
    m_nKind = UIKIND_IMAGE;
}

void C2UIImage::SetImage(const char16_t* path, bool /*makeCompanion*/)
{
    if (path == nullptr || path[0] == u'\0')
    {
        m_nTextureId = 0;
        return;
    }
    m_nTextureId = static_cast<int32_t>(HashName(path));
    // Images that have a hit mask beside them react only on its pixels.
    RequestSenseMap(path);
    CMainCore::LoadGUITexture(static_cast<uint32_t>(m_nTextureId), C2String(path));
}

bool C2UIImage::SetPropertyEx(uint32_t id, float /*value*/, const char16_t* /*text*/, uint64_t /*intValue*/)
{
    // All four visible fractions back to 1: the whole image is what is drawn here.
    return id == UIProp::FractionReset;
}
