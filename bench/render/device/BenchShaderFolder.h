#pragma once
// A benchmark's own base directory: a fresh temporary folder with the
// project's shaders built into it. The earlier base directory comes back and
// the folder is removed when it ends, so it is declared before the device
// that reads it.
#include "foundation/BaseDirectory.h"
#include "foundation/C2String.h"
#include "render/device/shaders/ShaderBuild.h"
#include "GameSourceDir.h"
#include "tests/support/HostGamePath.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class CBenchShaderFolder
{
public:
    explicit CBenchShaderFolder(const char* name)
    {
        std::string folder = (std::filesystem::temp_directory_path() / (std::string(name) + "XXXXXX")).string();
        m_root = mkdtemp(folder.data()) != nullptr ? folder : std::string();
        m_saved = GetBaseDirectory();
        GetBaseDirectory() = GamePath(m_root) + u"\\";
        m_shaders = GetBaseDirectory() + u"CgShaders\\DX9\\";
        BuildShaders(GamePath(GAME_SOURCE_DIR "/data/Shaders") + u"\\", m_shaders, nullptr);
    }
    ~CBenchShaderFolder()
    {
        GetBaseDirectory() = m_saved;
        std::error_code ec;
        if (!m_root.empty())
            std::filesystem::remove_all(m_root, ec);
    }
    CBenchShaderFolder(const CBenchShaderFolder&) = delete;
    CBenchShaderFolder& operator=(const CBenchShaderFolder&) = delete;

    // The folder on disk (the base directory).
    const std::string& Root() const { return m_root; }
    // Where the shaders were built.
    const C2String& ShaderFolder() const { return m_shaders; }

    // A disk path as a game path (backslashes after the leading root).
    static C2String GamePath(const std::filesystem::path& path)
    {
        return HostGamePath(path.string());
    }

private:
    std::string m_root;
    C2String m_saved;
    C2String m_shaders;
};
