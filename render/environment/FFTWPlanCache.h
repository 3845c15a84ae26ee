#pragma once
// FFTW plans kept by shape for the whole process. Planning (FFTW_PATIENT
// above all) costs far more than the transforms it plans, and the ocean, the
// wave field and the texture tools meet the same few shapes again and again:
// after a load, level after level, call after call.
#include <fftw3.h>

#include <cstddef>
#include <mutex>

// The one lock of FFTW's planner: plans are made and destroyed only under it,
// as the planner is not thread-safe and later FFTW users may plan elsewhere.
std::mutex& GetFFTWPlannerMutex();

// A plan found in the cache or made for its holder. Cached plans are shared
// and live for the process; one made while the cache is full belongs to its
// holder. A plan remembers the arrays it was made on, which may belong to
// another holder and be freed by now, so it is only ever run on the holder's
// own buffers through the new-array interface (allowed from any thread); the
// buffers must come from fftwf_malloc, aligned as the planning ones were.
class C2FFTWPlan
{
public:
    // At most this many shapes are kept; beyond them each holder plans alone.
    static constexpr size_t kMaxCachedShapes = 64;

    C2FFTWPlan() = default;
    C2FFTWPlan(const C2FFTWPlan&) = delete;
    C2FFTWPlan& operator=(const C2FFTWPlan&) = delete;
    ~C2FFTWPlan() { Reset(); }

    // An n0 x n1 real-to-complex or complex-to-real 2D transform with the
    // planner flags. When the shape has to be planned the buffers are written
    // (measuring runs transforms on them): fill them only afterwards. False
    // when FFTW cannot plan it.
    bool MakeR2C(int n0, int n1, float* real, fftwf_complex* spectrum, unsigned flags);
    bool MakeC2R(int n0, int n1, fftwf_complex* spectrum, float* real, unsigned flags);
    // Forgets the plan; destroys it (under the planner lock) only if it is the holder's own.
    void Reset();

    bool Ready() const { return m_plan != nullptr; }
    fftwf_plan Get() const { return m_plan; }
    void ExecuteR2C(float* real, fftwf_complex* spectrum) const { fftwf_execute_dft_r2c(m_plan, real, spectrum); }
    // A complex-to-real transform destroys its spectrum.
    void ExecuteC2R(fftwf_complex* spectrum, float* real) const { fftwf_execute_dft_c2r(m_plan, spectrum, real); }

private:
    bool Make(bool toComplex, int n0, int n1, float* real, fftwf_complex* spectrum, unsigned flags);

    fftwf_plan m_plan = nullptr;
    bool m_owned = false;
};
