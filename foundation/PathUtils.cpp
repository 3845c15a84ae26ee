/*
 * Edits, checks and splits path texts, and creates chains of folders. The edits change the text in
 * place, and the checks look only at the characters, so they say nothing about whether a file
 * exists. CreateDirectoryPath alone calls the file system.
 */
#include "foundation/PathUtils.h"

#include "platform/FileSystem.h"

void StripExtension(C2String& path)
{
    const int32_t dot = path.ReverseFind(u'.');
    if (dot >= 0)
        path.Truncate(dot);
}

void NormalizePath(C2String& path)
{
    path.MakeUpper();
    path.ReplaceChar(u'\\', u'/');
    // Repeated until nothing is replaced, because folding a long run can leave a new pair: "////"
    // may first become "//".
    while (path.Replace(u"//", u"/") > 0)
    {
    }
}

bool IsPlainFileName(const C2String& name)
{
    return name.GetLength() > 0 && name.FindOneOf(u"\\/:") < 0 && !name.Equals(u".") && !name.Equals(u"..");
}

bool IsSafeGamePath(const C2String& name)
{
    const int32_t length = name.GetLength();
    const char16_t* text = name.GetBuffer();
    if (length == 0 || text == nullptr || text[0] == u'/')
        return false;
    int32_t componentStart = 0;
    // Runs one step past the end, where a zero unit closes the last component, so a trailing ".."
    // is tested too.
    for (int32_t i = 0; i <= length; ++i)
    {
        const char16_t unit = i < length ? text[i] : u'\0';
        if (unit == u':')
            return false;
        if (unit == u'\\' || unit == u'/' || unit == u'\0')
        {
            // In "a/../b" the separator at 4 closes the component that starts at 2: two units,
            // both dots, refused. "..." has three units and passes.
            if (i - componentStart == 2 && text[componentStart] == u'.' && text[componentStart + 1] == u'.')
                return false;
            componentStart = i + 1;
        }
    }
    return true;
}

bool IsHostPath(const C2String& path)
{
    return path.GetAt(0) == u'/' || path.Find(u':') >= 0;
}

C2String GetDirectoryPart(const C2String& path)
{
    const int32_t end = path.ReverseFindOneOf(u"\\/");
    return end < 0 ? C2String() : path.Left(end);
}

void SplitPath(const C2String& path, C2String& folder, C2String& name)
{
    const int32_t end = path.ReverseFindOneOf(u"\\/");
    if (end < 0)
    {
        folder.Clear();
        name = path;
        return;
    }
    // The same end cuts both halves, so folder followed by name gives the whole path again.
    folder = path.Left(end);
    name = path.Mid(end);
}

void SplitPath(const char16_t* path, C2String& folder, C2String& name)
{
    SplitPath(C2String(path), folder, name);
}

void SplitPathList(const char16_t* list, A2Array<C2String>& out)
{
    if (!list || !*list)
        return;
    const C2String first(list);
    // Steps over the first text and its zero. The texts "D", "a", "b" and the closing empty one
    // give "D\a" and "D\b".
    const char16_t* next = list + first.GetLength() + 1;
    if (!*next)
    {
        out.Add(first);
        return;
    }
    for (; *next; next += C2String(next).GetLength() + 1)
        out.Add(first + u"\\" + C2String(next));
}

bool CreateDirectoryPath(const C2String& path, bool lastIsFile)
{
    C2String p(path);
    p.ReplaceChar(u'/', u'\\');
    while (p.Replace(u"\\\\", u"\\") > 0)
    {
    }
    A2Array<C2String> parts;
    for (int32_t start = 0; start < p.GetLength();)
    {
        int32_t end = p.Find(u'\\', start);
        if (end < 0)
            end = p.GetLength();
        // A leading separator would give an empty part, which is skipped.
        if (end > start)
            parts.Add(p.Mid(start, end - start));
        start = end + 1;
    }
    if (parts.GetCount() == 0)
        return false;
    if (lastIsFile && parts[parts.GetCount() - 1].Find(u'.') >= 0)
        parts.RemoveAt(parts.GetCount() - 1);
    // The first part is a drive or a folder that exists; on this file system a
    // path from the root keeps its leading separator.
    C2String d = p.GetAt(0) == u'\\' ? C2String(u"\\") + parts[0] : parts[0];
    for (int32_t i = 1; i < parts.GetCount(); ++i)
    {
        d += u"\\";
        d += parts[i];
        // Any result but Failed lets the walk go on; folders made before a failure stay.
        if (platform::CreateDirectory(d.GetBuffer()) == platform::CreateDirResult::Failed)
            return false;
    }
    return true;
}
