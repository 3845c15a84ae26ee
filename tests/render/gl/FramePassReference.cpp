/*
 * Computes on the CPU what a set of frame passes should give: the final colour adjustment, a tone
 * curve, a blur, morphological anti-aliasing and a point light. Each function reads its input
 * pictures and returns a new one, and no state is kept between calls. The anti-aliasing runs in
 * four steps, each reading the picture made by the one before, with run lengths and end patterns
 * packed into byte values by Store and read back by Code. The point light rebuilds positions from
 * depth through PixelWorldPosition.
 */
#include "tests/render/gl/FramePassReference.h"

#include <algorithm>
#include <cmath>

namespace shader_rig
{
namespace
{
// NaN becomes 0. It needs its own test, since std::clamp would return NaN unchanged.
float Saturate(float f)
{
    return std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
}

// Returns a reference, so callers can write a channel by index. An index other than 0, 1 or 2
// means w.
float& Component(D3DXVECTOR4& v, int32_t c)
{
    return c == 0 ? v.x : c == 1 ? v.y : c == 2 ? v.z : v.w;
}

float Component(const D3DXVECTOR4& v, int32_t c)
{
    return c == 0 ? v.x : c == 1 ? v.y : c == 2 ? v.z : v.w;
}

// Outside the picture an anti-aliasing texel reads as zero.
D3DXVECTOR4 Fetch(const SPicture& p, int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= p.width || y >= p.height)
        return D3DXVECTOR4(0, 0, 0, 0);
    return p.At(x, y);
}

// Undoes Store. Adding 0.5 rounds to nearest: without it, a product just below 17 would be cut to
// 16 and corrupt the packed fields. The input must not be negative.
int32_t Code(float stored)
{
    return static_cast<int32_t>(stored * 255.0f + 0.5f);
}

float Store(int32_t code)
{
    return static_cast<float>(code) / 255.0f;
}

// Has to stay below 16: a length uses the low four bits of a code, and the bits above hold the
// mark of an open run or the end pattern.
constexpr int32_t kMaxRun = 12;
} // namespace

// The weights add up to 1, so a grey colour keeps its value.
float Luminance(const D3DXVECTOR4& c)
{
    return c.x * 0.2126f + c.y * 0.7152f + c.z * 0.0722f;
}

SPicture PresentReference(const SPicture& scene, const SPictureSettings& settings)
{
    SPicture out = scene;
    for (D3DXVECTOR4& t : out.texels)
    {
        const float grey = 0.299f * Saturate(t.x) + 0.587f * Saturate(t.y) + 0.114f * Saturate(t.z);
        // Alpha is 1 from the start; the scene's own alpha is not carried over.
        D3DXVECTOR4 shown(0.0f, 0.0f, 0.0f, 1.0f);
        for (int32_t c = 0; c < 3; ++c)
        {
            // Saturation 0 gives the grey, 1 leaves the channel as it is, and more pushes it away
            // from the grey until it clamps.
            float v = Saturate(grey + (Saturate(Component(t, c)) - grey) * settings.saturation);
            // Contrast turns about 0.5: a channel of 0.75 with contrast 2 becomes 1, and
            // brightness 0.5 then makes it 0.5. Brightness above 1 can leave the range, hence the
            // clamp before the power.
            v = Saturate((v - 0.5f) * settings.contrast + 0.5f) * settings.brightness;
            Component(shown, c) = std::pow(Saturate(v), settings.gamma);
        }
        t = shown;
    }
    return out;
}

// Looks each colour channel up in row 0 of the curve and blends the two nearest texels. With 5
// texels, start 0 and range 2, a value of 0.75 gives u = 0.375 and position 1.5, halfway between
// texels 1 and 2. Alpha stays as in the scene.
SPicture ToneCurveReference(const SPicture& scene, const SPicture& curve, float start, float range)
{
    SPicture out = scene;
    const int32_t last = curve.width - 1;
    for (D3DXVECTOR4& t : out.texels)
        for (int32_t c = 0; c < 3; ++c)
        {
            const float value = Component(t, c);
            // A range of zero or less cannot be divided by, so it reads the first texel.
            float u = range > 0.0f ? Saturate((value - start) / range) : 0.0f;
            u = std::isnan(u) ? 0.0f : u;
            const float position = u * static_cast<float>(last);
            // At u = 1 the position is the last texel itself; both this index and the one after it
            // are held there.
            const int32_t i = std::min(static_cast<int32_t>(std::floor(position)), last);
            const float f = position - static_cast<float>(i);
            const float a = Component(curve.At(i, 0), c), b = Component(curve.At(std::min(i + 1, last), 0), c);
            Component(t, c) = a + (b - a) * f;
        }
    return out;
}

// Blurs along one direction with nine samples; the two steps, in texture coordinates, set that
// direction and the spacing.
SPicture GaussianBlurReference(const SPicture& scene, float stepU, float stepV)
{
    SPicture out(scene.width, scene.height);
    for (int32_t y = 0; y < scene.height; ++y)
        for (int32_t x = 0; x < scene.width; ++x)
        {
            // Half a texel is added to sample from the texel's centre.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(scene.width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(scene.height);
            D3DXVECTOR4 sum(0, 0, 0, 0);
            float total = 0.0f;
            for (int32_t k = -4; k <= 4; ++k)
            {
                // A Gaussian with a deviation of 2 samples: exp(-k² / (2 x 2²)). The outermost
                // weight is exp(-2), about 0.135.
                const float w = std::exp(-static_cast<float>(k * k) / 8.0f);
                sum = sum + scene.Linear(u + static_cast<float>(k) * stepU, v + static_cast<float>(k) * stepV) * w;
                total += w;
            }
            // Dividing by the sum of the weights keeps a flat picture at its own value.
            out.At(x, y) = sum * (1.0f / total);
        }
    return out;
}

SPicture MLAAReference(const SPicture& scene, const std::vector<uint8_t>& areaTable, int32_t tableSize)
{
    const int32_t w = scene.width, h = scene.height;
    // 1. Edge flags: red left, green top.
    SPicture mask(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
        {
            const float here = Luminance(scene.At(x, y));
            // An edge is stored once, on the pixel to its right or below it. The first column and
            // row have no neighbour there and get no flag.
            const bool left = x > 0 && std::fabs(here - Luminance(scene.At(x - 1, y))) > 0.1f;
            const bool top = y > 0 && std::fabs(here - Luminance(scene.At(x, y - 1))) > 0.1f;
            mask.At(x, y) = D3DXVECTOR4(left ? 1.0f : 0.0f, top ? 1.0f : 0.0f, 0, 0);
        }
    // 2. Distances to the run's ends (16 added for a run that goes on).
    auto flag = [](const SPicture& p, int32_t x, int32_t y, int32_t c) { return Component(Fetch(p, x, y), c) > 0.0f; };
    SPicture runs(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
        {
            // Counts flagged pixels in one direction, this one included: three more above give 4.
            // It stops at kMaxRun, and the run is open if the next pixel is flagged too.
            auto run = [&](int32_t dx, int32_t dy, int32_t c) {
                int32_t n = 1;
                while (n < kMaxRun && flag(mask, x + dx * n, y + dy * n, c))
                    ++n;
                const bool open = n == kMaxRun && flag(mask, x + dx * kMaxRun, y + dy * kMaxRun, c);
                return Store(n + (open ? 16 : 0));
            };
            D3DXVECTOR4 r(0, 0, 0, 0);
            // A left edge runs up and down, so its distances go to x (up) and z (down). Top edges
            // use y (left) and w (right).
            if (flag(mask, x, y, 0))
            {
                r.x = run(0, -1, 0);
                r.z = run(0, 1, 0);
            }
            if (flag(mask, x, y, 1))
            {
                r.y = run(-1, 0, 1);
                r.w = run(1, 0, 1);
            }
            runs.At(x, y) = r;
        }
    // 3. The crossing edges at the ends: 1 on the flagged pixel's side, 2 on the other, 0 none or both.
    auto pattern = [](bool own, bool other) { return own == other ? 0 : own ? 1 : 2; };
    SPicture ends(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
        {
            const D3DXVECTOR4 r = runs.At(x, y);
            D3DXVECTOR4 e(0, 0, 0, 0);
            if (r.x > 0.0f)
            {
                const int32_t up = Code(r.x), down = Code(r.z);
                // The length counts the pixel itself, hence the minus 1: y = 10 with length 4 ends
                // at row 7. The lower crossing is read one row further down, because edges are
                // stored as the top of a pixel.
                const int32_t top = y - ((up & 15) - 1), bottom = y + ((down & 15) - 1);
                // A run's length is at least 1, so the runs picture is positive exactly where the
                // mask was flagged and can be tested in its place. An open end has no known
                // crossing and gets 0.
                const int32_t atTop = up >= 16 ? 0 : pattern(flag(runs, x, top, 1), flag(runs, x - 1, top, 1));
                const int32_t atBottom =
                    down >= 16 ? 0 : pattern(flag(runs, x, bottom + 1, 1), flag(runs, x - 1, bottom + 1, 1));
                // Packs the length in the low four bits and the pattern above them: length 4 with
                // pattern 2 is 4 + 32 = 36.
                e.x = Store((up & 15) + 16 * atTop);
                e.z = Store((down & 15) + 16 * atBottom);
            }
            if (r.y > 0.0f)
            {
                const int32_t left = Code(r.y), right = Code(r.w);
                const int32_t first = x - ((left & 15) - 1), last = x + ((right & 15) - 1);
                const int32_t atLeft = left >= 16 ? 0 : pattern(flag(runs, first, y, 0), flag(runs, first, y - 1, 0));
                const int32_t atRight =
                    right >= 16 ? 0 : pattern(flag(runs, last + 1, y, 0), flag(runs, last + 1, y - 1, 0));
                e.y = Store((left & 15) + 16 * atLeft);
                e.w = Store((right & 15) + 16 * atRight);
            }
            ends.At(x, y) = e;
        }
    // 4. The blend.
    auto area = [&](int32_t i, int32_t j) {
        // Distances start at 1 and table rows at 0. Longer distances use the last row or column.
        const int32_t row = std::clamp(i - 1, 0, tableSize - 1), column = std::clamp(j - 1, 0, tableSize - 1);
        return static_cast<float>(areaTable[static_cast<size_t>(row) * tableSize + column]) / 255.0f;
    };
    // Gives the share of the pixel covered across one edge. Only a crossing at the nearer end
    // counts, and only if it lies on the asked side; at equal distances both ends can add. For
    // codes 36 (length 4, pattern 2) and 7, side 2 gets area(4, 7) and side 1 gets 0.
    auto coverage = [&](float first, float second, int32_t side) {
        const int32_t a = Code(first), b = Code(second);
        const int32_t i = a & 15, j = b & 15;
        if (i == 0 || j == 0)
            return 0.0f;
        float c = 0.0f;
        if ((a >> 4) == side && i <= j)
            c += area(i, j);
        if ((b >> 4) == side && j <= i)
            c += area(i, j);
        return c;
    };
    SPicture out(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
        {
            // A pixel's bottom edge is stored as the top of the pixel below, and its right edge as
            // the left of the one to the right. For those two this pixel is on the other side, so
            // side 2 is asked for.
            const D3DXVECTOR4 self = ends.At(x, y), below = Fetch(ends, x, y + 1), right = Fetch(ends, x + 1, y);
            const float weights[4] = {coverage(self.y, self.w, 1), coverage(self.x, self.z, 1),
                                      coverage(below.y, below.w, 2), coverage(right.x, right.z, 2)};
            // Same order as the weights: up, left, down, right.
            const int32_t across[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
            const float total = weights[0] + weights[1] + weights[2] + weights[3];
            // Keeps the centre's share from going negative: a total of 1.25 is scaled by 0.8,
            // which leaves 0 for the centre.
            const float scale = total > 1.0f ? 1.0f / total : 1.0f;
            D3DXVECTOR4 colour = scene.At(x, y) * (1.0f - total * scale);
            // A weight above 0 means there is an edge towards that neighbour, and the border has
            // none, so this test also keeps the reads inside the picture.
            for (int32_t k = 0; k < 4; ++k)
                if (weights[k] > 0.0f)
                    colour = colour + scene.At(x + across[k][0], y + across[k][1]) * (weights[k] * scale);
            out.At(x, y) = colour;
        }
    return out;
}

// Depth is the view-space z as a fraction of the far plane. The ray has z = 1, so multiplying it
// by d * farPlane gives the view position, which the inverse view then moves to world space.
D3DXVECTOR3 PixelWorldPosition(const SPicture& depth, int32_t x, int32_t y, const D3DXMATRIX& projection,
                               const D3DXMATRIX& inverseView, float farPlane)
{
    const float d = depth.At(x, y).x;
    const float ndcX = (static_cast<float>(x) + 0.5f) / static_cast<float>(depth.width) * 2.0f - 1.0f;
    // Flipped, because row 0 is the top of the picture while y points up here. The half finds the
    // pixel's centre: in a height of 16, row 0 gives 0.9375.
    const float ndcY = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(depth.height) * 2.0f;
    const D3DXVECTOR3 ray((ndcX - projection._31) / projection._11, (ndcY - projection._32) / projection._22, 1.0f);
    const D3DXVECTOR3 view = ray * (d * farPlane);
    D3DXVECTOR3 world;
    D3DXVec3TransformCoord(&world, &view, &inverseView);
    return world;
}

SPicture PointLightReference(const SPicture& depth, const SPointLightInputs& light)
{
    SPicture out(depth.width, depth.height);
    // The translation row of the inverse view is the camera's position.
    const D3DXVECTOR3 eye(light.inverseView._41, light.inverseView._42, light.inverseView._43);
    auto world = [&](int32_t x, int32_t y) {
        return PixelWorldPosition(depth, x, y, light.projection, light.inverseView, light.farPlane);
    };
    for (int32_t y = 0; y < depth.height; ++y)
        for (int32_t x = 0; x < depth.width; ++x)
        {
            const D3DXVECTOR3 p = world(x, y);
            // Differences are taken inside 2 x 2 blocks: columns 4 and 5 both use 5 minus 4. Width
            // and height have to be even, since x | 1 in the last column of an odd width lies
            // outside the picture.
            const D3DXVECTOR3 dx = world(x | 1, y) - world(x & ~1, y);
            const D3DXVECTOR3 dy = world(x, y | 1) - world(x, y & ~1);
            D3DXVECTOR3 n;
            D3DXVec3Cross(&n, &dx, &dy);
            // A block whose positions coincide has no normal, so a fixed one avoids a division by
            // zero.
            if (D3DXVec3Dot(&n, &n) > 0.0f)
                D3DXVec3Normalize(&n, &n);
            else
                n = D3DXVECTOR3(0, 0, 1);
            D3DXVECTOR3 toEye = eye - p;
            // The cross product may point either way; the normal is turned to face the eye.
            if (D3DXVec3Dot(&n, &toEye) < 0.0f)
                n = -n;
            const D3DXVECTOR3 toLight = light.position - p;
            const float d = D3DXVec3Length(&toLight);
            // A light exactly at the point has no direction, so the normal stands in.
            const D3DXVECTOR3 l = d > 0.0f ? toLight / d : n;
            D3DXVec3Normalize(&toEye, &toEye);
            D3DXVECTOR3 h = l + toEye;
            D3DXVec3Normalize(&h, &h);
            const float f = std::clamp(1.0f - d / light.range, 0.0f, 1.0f);
            // The lower limit keeps the exponent above 0: pow(0, 0) is 1 and would light
            // everything beyond the range. At half the range with attenuation 1 the result is 0.5²
            // = 0.25.
            const float a = std::pow(f, 2.0f * std::max(light.attenuation, 0.01f));
            const float t = light.translucency;
            // Translucency 0 is plain cosine lighting; 1 ignores the angle.
            const float diffuse = a * (t + (1.0f - t) * std::max(D3DXVec3Dot(&n, &l), 0.0f));
            const float specular = a * std::pow(std::max(D3DXVec3Dot(&n, &h), 0.0f), 32.0f);
            D3DXVECTOR4 c(light.diffuse.x * diffuse + light.specular.x * specular,
                          light.diffuse.y * diffuse + light.specular.y * specular,
                          light.diffuse.z * diffuse + light.specular.z * specular, 1.0f);
            const bool finite = std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z);
            // Depth 1 or more is background and gets no light; a result that is not finite is
            // written as black too.
            out.At(x, y) = depth.At(x, y).x >= 1.0f || !finite ? D3DXVECTOR4(0, 0, 0, 1) : c;
        }
    return out;
}
} // namespace shader_rig
