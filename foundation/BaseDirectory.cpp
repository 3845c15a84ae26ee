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

bool IsAbsoluteGamePath(const C2String& path)
{
    // A drive, a share, or the root of this file system.
    return path.Find(u':') >= 0 || (path.GetAt(0) == u'\\' && path.GetAt(1) == u'\\') || path.GetAt(0) == u'/';
}

} // namespace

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
    WorkingDirectory& working = Working();
    return working.set ? working.path : GetBaseDirectory();
}

void SetThreadDirectory(const C2String& path)
{
    C2String absolute(path);
    if (!IsAbsoluteGamePath(absolute))
    {
        if (absolute.GetAt(0) == u'.' && (absolute.GetAt(1) == u'\\' || absolute.GetAt(1) == u'/'))
            absolute.Delete(0, 2);
        absolute.Insert(0, GetBaseDirectory());
    }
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
