#pragma once
// The sampler states of the global effect file ("Shaders\DX9\Globals.fx"):
// every "sampler_state" block of a sampler declaration becomes one sampler
// description of "Globals.QZSD", through which the device links a shader's
// sampler variable to its texture parameter and states.
//
// The text is the project's own, but the scan meets any bytes safely: a
// declaration without its closing "};" is passed over, and nothing is
// limited in length.
#include "render/device/shaders/C2QZSDDataIO.h"

#include <string_view>
#include <vector>

std::vector<SShaderSamplerDesc> ScanGlobalSamplers(std::string_view text);

// One "BorderColor" value: "float4(r, g, b, a)" with components 0..1 gives
// the ARGB bits of its values, "0x..." a hexadecimal number, anything else a
// decimal one (0 when none can be read).
int32_t ParseBorderColor(std::string_view value);
