#pragma once
// The starter shaders below a temporary folder that is the base directory
// while it lives, so that a device can load its shaders.
#include "foundation/BaseDirectory.h"
#include "render/device/shaders/StarterShaders.h"
#include "tests/foundation/TempFolder.h"

class ScopedShaderBase
{
public:
    ScopedShaderBase() : m_saved(GetBaseDirectory())
    {
        WriteStarterShaders(m_folder.GamePath(u"CgShaders\\DX9\\"));
        GetBaseDirectory() = m_folder.GamePath(u"");
    }
    ~ScopedShaderBase() { GetBaseDirectory() = m_saved; }
    ScopedShaderBase(const ScopedShaderBase&) = delete;
    ScopedShaderBase& operator=(const ScopedShaderBase&) = delete;

    const TempFolder& Folder() const { return m_folder; }
    C2String ShaderRoot() const { return m_folder.GamePath(u"CgShaders\\DX9\\"); }

private:
    TempFolder m_folder;
    C2String m_saved;
};
