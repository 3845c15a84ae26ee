#pragma once
// The graphics device for the read paths that run only with one (an old
// animation set's picture, a mesh's old skin texture, the level's lightmaps):
// the recording back-end over the repository's shaders, made once per process
// as the game makes its one device. What an input made on it goes when the
// input ends, so that no input reaches the next one.
#include "foundation/BaseDirectory.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/C2TextureLoader.h"
#include "tests/support/HostGamePath.h"

#include <cstdint>

#include "GameSourceDir.h"

inline CDevice* FuzzRenderDevice()
{
    // Kept for the whole process: a device per input would cost more than most
    // inputs. The base folder names the shaders only while the device loads
    // them; the inputs' own names resolve as before.
    static CDevice* const device = [] {
        const C2String saved = GetBaseDirectory();
        GetBaseDirectory() = HostGamePath(GAME_SOURCE_DIR "/data/");
        auto* made =
            new CDevice(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr, C2Size(64, 64), true, false);
        GetBaseDirectory() = saved;
        return made;
    }();
    return device;
}

// Declared first in an input's run: the device exists for everything the input
// makes, and the textures the loader keeps and the call record are released
// after everything else of the input.
class CFuzzDeviceScope
{
public:
    CFuzzDeviceScope() { FuzzRenderDevice(); }
    ~CFuzzDeviceScope()
    {
        C2TextureLoader::DestroyInstance();
        FuzzRenderDevice()->GetD3D()->ClearCallRecord();
    }
    CFuzzDeviceScope(const CFuzzDeviceScope&) = delete;
    CFuzzDeviceScope& operator=(const CFuzzDeviceScope&) = delete;
};
