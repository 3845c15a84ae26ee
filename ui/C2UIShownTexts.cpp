// The words the interface shows, for a watcher outside the program: every
// effectively visible element of every shown window, its parts included, and
// the popups of the frame; and the pictures those elements draw, each with
// whether the texture folders hold it.
#include "ui/C2UI.h"

#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "platform/FileSystem.h"
#include "platform/InterfaceDump.h"
#include "render/deferred/C2GUIManager.h"
#include "render/device/resources/C2TextureLoader.h"
#include "ui/C2UIEditBox.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIHandler.h"
#include "ui/C2UIPopup.h"
#include "ui/C2UIText.h"
#include "ui/C2Window.h"

#include <set>
#include <string>
#include <utility>

namespace
{
// One line each: tabs and line breaks of the text become spaces.
void AddLine(std::string& out, uint32_t windowId, uint32_t index, int32_t kind, const std::u16string& text)
{
    if (text.empty())
        return;
    std::string words = platform::Utf16ToUtf8(text);
    for (char& c : words)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    out += std::to_string(windowId) + '\t' + std::to_string(index) + '\t' + std::to_string(kind) + '\t' + words +
           '\n';
}

std::u16string ShownText(C2UIElement& element)
{
    // A text element shows its words without their colour tags once drawn.
    if (auto* text = dynamic_cast<C2UIText*>(&element); text != nullptr && text->GetDisplayText().GetLength() > 0)
        return text->GetDisplayText().GetBuffer();
    // A password field shows its mask: the dump is read outside the program,
    // so it must not hold what the screen hides.
    if (auto* edit = dynamic_cast<C2UIEditBox*>(&element))
        return edit->GetShownText();
    const char16_t* words = element.GetText();
    return words != nullptr ? std::u16string(words) : std::u16string();
}

// The pictures of one writing, once per window: by the name their load was
// asked with, looked for as the graphics core's texture load looks.
struct SPictures
{
    std::set<std::pair<uint32_t, int32_t>> seen;
    std::string lines;

    void Add(uint32_t windowId, int32_t textureId)
    {
        if (textureId == 0 || !seen.insert({windowId, textureId}).second || !CMainCore::HasInstance())
            return;
        const C2String* name = CMainCore::GetInstance()->GetGUITextureNames().Find(static_cast<uint32_t>(textureId));
        // A picture set by number without a load asked for (an item's icon, a
        // frame of a picture strip) is the loader's to name.
        // The placeholder look's name is no file: the loader's white texture.
        if (name == nullptr || *name == C2GUIManager::kGUIWhiteTextureName)
            return;
        // The interface's path rule, then the loader's folder search.
        C2String found = IsAbsoluteGamePath(*name) ? *name : GetBaseDirectory() + *name;
        C2Archive archive;
        const bool held = OpenTextureFile(archive, found);
        lines += "picture\t" + std::to_string(windowId) + '\t' + (held ? "1" : "0") + '\t' +
                 platform::Utf16ToUtf8(name->GetBuffer()) + '\n';
    }
};

void AddElement(std::string& out, SPictures& pictures, uint32_t windowId, uint32_t index, C2UIElement& element,
                int32_t depth)
{
    if (!element.IsEffectivelyVisible() || depth > 16)
        return;
    AddLine(out, windowId, index, element.GetKind(), ShownText(element));
    pictures.Add(windowId, element.GetTextureId());
    for (int32_t i = 0; i < element.GetChildCount(); ++i)
        if (C2UIElement* child = element.GetChild(i))
            AddElement(out, pictures, windowId, index, *child, depth + 1);
}
} // namespace

std::string C2UI::DescribeShownTexts()
{
    static uint32_t writings = 0;
    std::string out;
    SPictures pictures;
    for (const SHandlerContainer* container : m_Containers)
    {
        auto* window = container != nullptr ? dynamic_cast<C2Window*>(container->handler) : nullptr;
        if (window == nullptr || !container->visible || !window->IsVisible())
            continue;
        const uint32_t windowId = window->GetWindowId();
        const A2Array<uint32_t> ids = window->GetElementIds();
        for (int32_t i = 0; i < ids.GetCount(); ++i)
        {
            C2UIElement* element = window->FindElement(ids[i]);
            if (element == nullptr)
                continue;
            const uint32_t key = GetElementKey(ids[i]);
            AddElement(out, pictures, windowId, key == kNoControlKey ? 0xFFFFu : key & 0xFFFFu, *element, 0);
        }
    }
    for (C2UIElement* element : m_Popups)
    {
        auto* popup = dynamic_cast<C2UIPopup*>(element);
        if (popup == nullptr)
            continue;
        for (const C2UIPopup::SPopupTextLineDesc& line : popup->GetTextLines())
            AddLine(out, 0, 0, popup->GetKind(), line.text.GetBuffer() != nullptr ? line.text.GetBuffer() : u"");
        if (C2UIElement* box = popup->GetTextBox())
            AddLine(out, 0, 0, box->GetKind(), ShownText(*box));
        pictures.Add(0, popup->GetTextureId());
    }
    out += pictures.lines;
    out += "end\t" + std::to_string(++writings) + '\n';
    return out;
}

void C2UI::AnswerShownTextsRequest()
{
    // Only the manager on screen answers: the other cores' stay silent.
    if (!CMainCore::HasInstance() || CMainCore::GetInstance()->GetActiveUI() != this)
        return;
    std::string path;
    if (platform::TakeInterfaceDumpRequest(path))
        platform::WriteInterfaceDump(path, DescribeShownTexts());
}
