#pragma once
// The loaders' search for a sound or music file: base name + ".ogg", then the
// xWMA extension, then ".wav", then the name as given read as RIFF WAVE. The
// first reader that opens is kept.
#include "audio/CAudioFileBase.h"

#include <memory>

// xwmaExtension: u".xwma" for sounds, u".xwm" for music. isOgg tells the
// caller whether the Ogg reader opened (its format is PCM by construction).
std::unique_ptr<CAudioFileBase> OpenAudioFile(const C2String& name, bool allowPackage,
                                              const char16_t* xwmaExtension, bool& isOgg);
