#pragma once
// Offline texture preparation: a curve-driven blur of cube maps, an FFT filter
// of a mip chain that adds frequency-dependent noise and fades the small
// levels towards the texture's mean colour, a builder of a compressed cube map
// and a mixed-bump texture from six face images, an FFT filter of a float
// image, and the spreading of visible colours into transparent pixels. They
// use the graphics device, read image files and write DDS or TGA files;
// nothing in the game calls them.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "foundation/S2SampleTables.h"

#include <cstdint>

class CAnimCurve;

// The table at t, clamped: the first sample for t not above 0 (or not a
// number), the last from 1 on, else the blend at (count - 1) t.
float SampleToolTable(const S2FloatTable& table, float t);

// Four passes, one per byte channel of the W x H texels: forward FFT, each
// coefficient scaled by the amplitude table and turned by a random phase from
// the phase table (rand()'s sequence from the seed, the same for every
// channel: the calling thread's rand() is seeded with it), inverse FFT, clamp.
void FFTFilterTextureChannels(uint8_t* texels, int32_t width, int32_t height, const S2FloatTable& amplitude,
                              const S2FloatTable& phase, uint32_t seed);
// Every coefficient of the N x C image scaled by the table at its radial frequency.
void FFTFilterImage(float* image, int32_t rows, int32_t columns, const S2FloatTable& table);

// False when the source cannot be loaded or is not 32 bits per texel, or the
// target cannot be made, locked or saved.
bool BlurCubeMap(const C2String& source, const C2String& destination, const CAnimCurve& curve);
bool FilterMipChainFFT(const C2String& source, const C2String& destination, const S2FloatTable& amplitude,
                       const S2FloatTable& phase, const S2FloatTable& keep);
bool MakeCubeMapAndMixedBump(A2Array<C2String> paths, const C2String& destination);
// The mixed-bump file beside the cube: "_MixedBump" before the file name's last ".".
C2String MixedBumpPath(const C2String& destination);
// True when the image was processed and its save attempted.
bool AlphaBleedTexture(const C2String& source, const C2String& target);
