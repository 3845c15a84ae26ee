#include "render/device/d3d/CDevice.h"

#include "platform/D3DXSurface.h"
#include "platform/D3DXTexture.h"

#include <cstdio>
#include <string>

platform::HRESULT CDevice::SaveBackBuffer(const C2String& path, int32_t width, int32_t height)
{
    using namespace platform;
    const int32_t dot = path.Find(u'.');
    const C2String extension = dot >= 0 ? path.Mid(dot) : C2String();
    const bool ownSize = (width == -1 && height == -1) ||
                         (width == m_anBackBufferSize[0] && height == m_anBackBufferSize[1]);
    if (extension.CompareNoCase(u".jpg") == 0 || !ownSize)
    {
        std::string name;
        for (int32_t i = 0; i < path.GetLength(); ++i)
            name += path.GetAt(i) < 0x100 ? static_cast<char>(path.GetAt(i)) : '?';
        std::fprintf(stderr, "Screenshot not saved (only BMP at the back buffer's size is written): %s\n",
                     name.c_str());
        return D3DERR_NOTAVAILABLE;
    }
    D3D9Surface* surface = m_d3d ? m_d3d->BackBuffer() : nullptr;
    if (!surface || path.GetLength() == 0)
        return E_FAIL;
    return D3DXSaveSurfaceToFile(ViewOf(path), D3DXIFF_BMP, surface, nullptr, nullptr);
}
