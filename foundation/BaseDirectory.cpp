#include "foundation/BaseDirectory.h"

#include "platform/FileSystem.h"

namespace
{

C2String& BaseDirectoryString()
{
    static C2String base;
    return base;
}

// One value for the whole process: the original keyed it by a thread handle
// that is the same constant on every thread.
struct WorkingDirectory
{
    C2String path;
    bool set = false;
};

WorkingDirectory& Working()
{
    static WorkingDirectory working;
    return working;
}

// The folder of the innermost CScopedThreadDirectory of this thread.
thread_local WorkingDirectory t_scoped;

} // namespace

bool IsAbsoluteGamePath(const C2String& path)
{
    // A drive, a share, or the root of this file system.
    return path.Find(u':') >= 0 || (path.GetAt(0) == u'\\' && path.GetAt(1) == u'\\') || path.GetAt(0) == u'/';
}

C2String& GetBaseDirectory()
{
    C2String& base = BaseDirectoryString();
    if (base.GetBuffer() == nullptr || base.GetLength() == 0)
    {
        const std::u16string& current = platform::GetProcessDirectory();
        base.Assign(current.c_str());
        // The root already ends with a separator.
        if (base.GetLength() == 0 || base.GetAt(base.GetLength() - 1) != u'/')
            base.AppendChar(u'\\');
    }
    return base;
}

C2String& GetThreadDirectory()
{
    if (t_scoped.set)
        return t_scoped.path;
    WorkingDirectory& working = Working();
    return working.set ? working.path : GetBaseDirectory();
}

namespace
{
C2String AbsoluteGamePath(const C2String& path, const C2String& below)
{
    C2String absolute(path);
    if (!IsAbsoluteGamePath(absolute))
    {
        if (absolute.GetAt(0) == u'.' && (absolute.GetAt(1) == u'\\' || absolute.GetAt(1) == u'/'))
            absolute.Delete(0, 2);
        absolute.Insert(0, below);
    }
    return absolute;
}
} // namespace

CScopedThreadDirectory::CScopedThreadDirectory(const C2String& folder)
{
    // Relative to where this thread's relative paths point now, as the file layer resolves them.
    C2String below(platform::GetWorkingDirectory().c_str());
    if (below.GetLength() == 0 || below.GetAt(below.GetLength() - 1) != u'/')
        below.AppendChar(u'/');
    const C2String absolute = AbsoluteGamePath(folder, below);
    m_hadReported = t_scoped.set;
    m_previousReported = t_scoped.path;
    m_previousOverride = platform::SetThreadWorkingDirectoryOverride(absolute.GetBuffer() ? absolute.GetBuffer() : u"");
    t_scoped.path = absolute;
    t_scoped.set = true;
}

CScopedThreadDirectory::~CScopedThreadDirectory()
{
    platform::SetThreadWorkingDirectoryOverride(m_previousOverride);
    t_scoped.path = m_previousReported;
    t_scoped.set = m_hadReported;
}

void SetThreadDirectory(const C2String& path)
{
    C2String absolute = AbsoluteGamePath(path, GetBaseDirectory());
    WorkingDirectory& working = Working();
    working.path = absolute;
    working.set = true;
    platform::SetWorkingDirectory(absolute.GetBuffer());
}

bool C2String::SetAsCurrentDirectory() const
{
    if (!platform::DirectoryExists(m_pText ? m_pText : u""))
        return false;
    platform::SetWorkingDirectory(m_pText);
    return true;
}

void FreeBaseDirectory()
{
    BaseDirectoryString().Free();
}
