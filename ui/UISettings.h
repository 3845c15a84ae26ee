#pragma once
// The few settings the toolkit reads: the hover time, the language of its
// fonts and the key bindings. The settings store keeps them on the game's
// floor above the toolkit, so it hands itself over when it is made; until
// then the toolkit reads the stored record's defaults and no bindings.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "ui/CommandKeys.h"

#include <cstdint>

class IUISettings
{
public:
    using KeyBindingMap = A2Map<SCmdKeyReg, SCmdKeyRegType>;

    virtual uint32_t GetHoverTime() const = 0;
    virtual const C2String& GetLanguage() const = 0;
    virtual const KeyBindingMap& GetKeyBindings() const = 0;
    // The first key bound to the command; with a message other than 0, the
    // first of that message. The empty key when none is.
    virtual SCmdKeyReg FindCommandKey(int32_t command, int32_t message) const = 0;

protected:
    ~IUISettings() = default;
};

// The store hands itself over when it is made and null when it goes.
void SetUISettings(const IUISettings* settings);
const IUISettings& GetUISettings();
