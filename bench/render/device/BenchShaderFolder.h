#pragma once
// A benchmark's own base directory: a fresh temporary folder with the
// project's shaders built into it. The earlier base directory comes back and
// the folder is removed when it ends, so it is declared before the device
// that reads it.
//
// The build runs once a process, into a folder of the process's own, and
// each benchmark's folder gets a copy of what it wrote: the same files as a
// build of its own, so every benchmark still reads and may change only its
// own folder, whatever ran before it. Built again for each of some fifty
// benchmarks' set-ups, it was the largest share of the render benchmarks'
// run once under the sanitizers.
#include "foundation/BaseDirectory.h"
#include "foundation/C2String.h"
#include "render/device/shaders/ShaderBuild.h"
#include "GameSourceDir.h"
#include "tests/support/HostGamePath.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// The process's one build of the project's shaders, removed at exit.
class CBuiltShaders
{
public:
    static CBuiltShaders& Get()
    {
        static CBuiltShaders built;
        return built;
    }
    // Empty when no folder could be made.
    const std::string& Root() const { return m_root; }

private:
    CBuiltShaders()
    {
        std::string folder = (std::filesystem::temp_directory_path() / "builtshadersXXXXXX").string();
        m_root = mkdtemp(folder.data()) != nullptr ? folder : std::string();
        if (!m_root.empty())
            BuildShaders(GamePath(GAME_SOURCE_DIR "/data/Shaders") + u"\\",
                         GamePath(m_root) + u"\\CgShaders\\DX9\\", nullptr);
    }
    ~CBuiltShaders()
    {
        std::error_code ec;
        if (!m_root.empty())
            std::filesystem::remove_all(m_root, ec);
    }
    static C2String GamePath(const std::filesystem::path& path) { return HostGamePath(path.string()); }

    std::string m_root;
};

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
        if (!CopyBuiltShaders())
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
    // False when there is no build to copy or the copy failed: the folder is then built itself.
    bool CopyBuiltShaders() const
    {
        const std::string& built = CBuiltShaders::Get().Root();
        if (m_root.empty() || built.empty())
            return false;
        std::error_code ec;
        std::filesystem::copy(std::filesystem::path(built) / "CgShaders", std::filesystem::path(m_root) / "CgShaders",
                              std::filesystem::copy_options::recursive, ec);
        return !ec;
    }

    std::string m_root;
    C2String m_saved;
    C2String m_shaders;
};
