/*
 * Tries the readers in a fixed order and hands the first that opens to the caller, who then owns
 * it; null means that none did. A result of 0 or more from Open counts as success.
 */
#include "audio/AudioFileOpen.h"

#include "audio/CAudioOggFile.h"
#include "audio/CAudioWaveFile.h"
#include "audio/CAudioXWMAFile.h"
#include "foundation/PathUtils.h"

namespace
{
C2String WithExtension(const C2String& base, const char16_t* extension)
{
    C2String name(base);
    name += extension;
    return name;
}
} // namespace

std::unique_ptr<CAudioFileBase> OpenAudioFile(const C2String& name, bool allowPackage,
                                              const char16_t* xwmaExtension, bool& isOgg)
{
    isOgg = false;
    C2String base(name);
    StripExtension(base);

    auto ogg = std::make_unique<CAudioOggFile>();
    if (ogg->Open(WithExtension(base, u".ogg"), nullptr, allowPackage) >= 0)
    {
        isOgg = true;
        return ogg;
    }
    ogg.reset();

    auto xwma = std::make_unique<CAudioXWMAFile>();
    if (xwma->Open(WithExtension(base, xwmaExtension), nullptr, allowPackage) >= 0)
        return xwma;
    xwma.reset();

    auto wave = std::make_unique<CAudioWaveFile>();
    if (wave->Open(WithExtension(base, u".wav"), nullptr, allowPackage) >= 0)
        return wave;
    // The given name comes last, with its own extension: for "theme.mp3" and u".xwm" the tries are
    // theme.ogg, theme.xwm, theme.wav, theme.mp3.
    if (wave->Open(name, nullptr, allowPackage) >= 0)
        return wave;
    return nullptr;
}
