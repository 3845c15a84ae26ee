#include "ui/UISettings.h"

#include "render/device/COptionParams.h"

namespace
{
// The values of a settings record before anything is read: the toolkit's
// while no store exists.
class CDefaultUISettings final : public IUISettings
{
public:
    uint32_t GetHoverTime() const override { return m_record.HoverTime; }
    const C2String& GetLanguage() const override { return m_record.Language; }
    const KeyBindingMap& GetKeyBindings() const override { return m_bindings; }
    SCmdKeyReg FindCommandKey(int32_t, int32_t) const override { return SCmdKeyReg(); }

private:
    COptionParams m_record;
    KeyBindingMap m_bindings;
};

const IUISettings* g_settings = nullptr;
} // namespace

void SetUISettings(const IUISettings* settings)
{
    g_settings = settings;
}

const IUISettings& GetUISettings()
{
    if (g_settings != nullptr)
        return *g_settings;
    static const CDefaultUISettings defaults;
    return defaults;
}
