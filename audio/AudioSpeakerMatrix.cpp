/*
 * Turns side gains into the levels of each output, and a listener-space position into those gains.
 * A build function zeroes the matrix, picks a layout and hands it to Fill, which writes one row
 * per output, squaring the product of amplitude and gain. Whatever the layout does not name stays
 * at 0.
 */
#include "audio/AudioSpeakerMatrix.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{
enum class ESide : uint8_t
{
    None, // always 0 (LFE, or an output the layout leaves out)
    Left,
    Right,
    Centre,
};

struct SOutput
{
    ESide side;
    float amplitude;
};

using Layout = std::initializer_list<SOutput>;

constexpr SOutput kFrontLeft = {ESide::Left, 1.0f};
constexpr SOutput kFrontRight = {ESide::Right, 1.0f};
constexpr SOutput kSilent = {ESide::None, 0.0f};
// 0.5 x 0.51: the centre carries half of each side at the side pair's level.
constexpr SOutput kCentre = {ESide::Centre, 0.255f};
constexpr SOutput kLeft71 = {ESide::Left, 0.71f};
constexpr SOutput kRight71 = {ESide::Right, 0.71f};
constexpr SOutput kLeft51 = {ESide::Left, 0.51f};
constexpr SOutput kRight51 = {ESide::Right, 0.51f};

struct SMaskLayout
{
    uint32_t mask;
    Layout outputs;
};

// Each list has one entry per bit set in its mask: 0x33 has four bits and names four outputs. Its
// length is also the least output count the row is used for.
const SMaskLayout kMaskLayouts[] = {
    {0x4, {{ESide::Centre, 0.5f}}},
    {0x3, {kFrontLeft, kFrontRight}},
    {0xB, {kFrontLeft, kFrontRight, kSilent}},
    {0x107, {kFrontLeft, kFrontRight, kCentre, kSilent}},
    {0x33, {kFrontLeft, kFrontRight, kLeft71, kRight71}},
    {0x3B, {kFrontLeft, kFrontRight, kSilent, kLeft71, kRight71}},
    {0x3F, {kFrontLeft, kFrontRight, kCentre, kSilent, kLeft71, kRight71}},
    {0x60F, {kFrontLeft, kFrontRight, kCentre, kSilent, kLeft71, kRight71}},
    {0xFF, {kFrontLeft, kFrontRight, kCentre, kSilent, kLeft51, kRight51, kLeft71, kRight71}},
    {0x63F, {kFrontLeft, kFrontRight, kCentre, kSilent, kLeft71, kRight71, kLeft51, kRight51}},
};

// Used when no mask row fits. kFour serves 3 and 4 outputs, the fourth staying 0; above six
// outputs kSix leaves the rest at 0.
Layout LayoutByCount(uint32_t outputs)
{
    static const Layout kOne = {kFrontLeft};
    static const Layout kTwo = {kFrontLeft, kFrontRight};
    static const Layout kFour = {kFrontLeft, kFrontRight, kCentre};
    static const Layout kFive = {kFrontLeft, kFrontRight, kCentre, kSilent, kLeft71};
    static const Layout kSix = {kFrontLeft, kFrontRight, kCentre, kSilent, kLeft71, kRight71};
    if (outputs == 1)
        return kOne;
    if (outputs == 2)
        return kTwo;
    if (outputs <= 4)
        return kFour;
    if (outputs == 5)
        return kFive;
    return kSix;
}

float Square(float value)
{
    return value * value;
}

// Fills the first outputs of the matrix from the layout: a mono source feeds
// every output, a stereo source feeds the left side from its left channel,
// the right side from its right channel and the centre from both.
void Fill(Layout layout, uint32_t sources, uint32_t outputs, float left, float right, std::vector<float>& matrix)
{
    uint32_t o = 0;
    for (const SOutput& output : layout)
    {
        // The music layout has six entries whatever the device offers; with 2 outputs this stops
        // the writes at the matrix's end.
        if (o >= outputs)
            break;
        float* row = matrix.data() + static_cast<size_t>(o) * sources;
        ++o;
        const float k = output.amplitude;
        switch (output.side)
        {
        case ESide::None:
            break;
        case ESide::Left:
            row[0] = Square(k * left);
            break;
        case ESide::Right:
            // Column 0 for mono and 1 for stereo, which holds only while sources is 1 or 2.
            row[sources - 1] = Square(k * right);
            break;
        case ESide::Centre:
            if (sources == 1)
            {
                // With both gains at 1 this is 0.51 squared, about 0.26, the same level as a side
                // output at 0.51.
                row[0] = Square(k * (left + right));
            }
            else
            {
                row[0] = Square(k * left);
                row[1] = Square(k * right);
            }
            break;
        }
    }
}
} // namespace

bool BuildSoundSpeakerMatrix(uint32_t sources, uint32_t outputs, uint32_t mask, float left, float right,
                             std::vector<float>& matrix)
{
    if (sources == 0 || outputs == 0)
        return false;
    matrix.assign(static_cast<size_t>(sources) * outputs, 0.0f);
    // Fill knows columns 0 and 1 only, so wider sources leave here with the zeroed matrix, as a
    // success.
    if (sources > 2)
        return true;
    for (const SMaskLayout& candidate : kMaskLayouts)
    {
        // Mask 0x3F needs six outputs; with 2 it is passed over and LayoutByCount gives the front
        // pair.
        if (candidate.mask == mask && outputs >= candidate.outputs.size())
        {
            Fill(candidate.outputs, sources, outputs, left, right, matrix);
            return true;
        }
    }
    Fill(LayoutByCount(outputs), sources, outputs, left, right, matrix);
    return true;
}

bool BuildMusicSpeakerMatrix(uint32_t sources, uint32_t outputs, float left, float right,
                             std::vector<float>& matrix)
{
    if (sources == 0 || outputs == 0 || sources > 2)
        return false;
    static const Layout kMusic = {kFrontLeft, kFrontRight, kSilent, kSilent, {ESide::Left, 0.8f},
                                  {ESide::Right, 0.8f}};
    matrix.assign(static_cast<size_t>(sources) * outputs, 0.0f);
    Fill(kMusic, sources, outputs, left, right, matrix);
    return true;
}

S3DPan Compute3DPan(const D3DXVECTOR3& p, float minimumDistance, float maximumDistance)
{
    S3DPan pan;
    // At x = 200 the left gain is 0.5 and the right one 1.5, cut to 1: panning only lowers the far
    // side.
    pan.fLeft = std::clamp((400.0f - p.x) * 0.0025f, 0.0f, 1.0f);
    pan.fRight = std::clamp((400.0f + p.x) * 0.0025f, 0.0f, 1.0f);
    // Between limits of 100 and 1000, a distance of 325 gives 1 - 225 / 900 = 0.75. The negated
    // test below also silences a NaN distance.
    const float d = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    // d > minimum and d < maximum imply maximum > minimum: no division by 0.
    if (!(d < maximumDistance))
        pan.fVolumeFactor = 0.0f;
    else if (d > minimumDistance)
        pan.fVolumeFactor = 1.0f - (d - minimumDistance) / (maximumDistance - minimumDistance);
    return pan;
}
