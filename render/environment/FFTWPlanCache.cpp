/*
 * Hands out FFTW plans from a process-wide list keyed by direction, size and planner flags. Both
 * public Make calls end in one private Make, which searches, plans and stores under the planner
 * mutex, so two threads cannot plan the same shape twice.
 */
#include "render/environment/FFTWPlanCache.h"

#include <vector>

namespace
{
struct SCachedFFTWShape
{
    bool toComplex = false;
    int n0 = 0;
    int n1 = 0;
    unsigned flags = 0;
    fftwf_plan plan = nullptr;
};

// Guarded by the planner mutex; never destroyed, so no holder outlives its plan.
std::vector<SCachedFFTWShape>& CachedFFTWShapes()
{
    static auto* shapes = new std::vector<SCachedFFTWShape>();
    return *shapes;
}
} // namespace

std::mutex& GetFFTWPlannerMutex()
{
    static std::mutex mutex;
    return mutex;
}

bool C2FFTWPlan::MakeR2C(int n0, int n1, float* real, fftwf_complex* spectrum, unsigned flags)
{
    return Make(true, n0, n1, real, spectrum, flags);
}

bool C2FFTWPlan::MakeC2R(int n0, int n1, fftwf_complex* spectrum, float* real, unsigned flags)
{
    return Make(false, n0, n1, real, spectrum, flags);
}

bool C2FFTWPlan::Make(bool toComplex, int n0, int n1, float* real, fftwf_complex* spectrum, unsigned flags)
{
    // Must run before the lock is taken: Reset locks the same mutex for a plan of its own, and
    // std::mutex cannot be locked twice by one thread.
    Reset();
    if (n0 <= 0 || n1 <= 0 || real == nullptr || spectrum == nullptr)
        return false;
    std::lock_guard<std::mutex> guard(GetFFTWPlannerMutex());
    std::vector<SCachedFFTWShape>& shapes = CachedFFTWShapes();
    for (const SCachedFFTWShape& shape : shapes)
        if (shape.toComplex == toComplex && shape.n0 == n0 && shape.n1 == n1 && shape.flags == flags)
        {
            m_plan = shape.plan;
            return true;
        }
    m_plan = toComplex ? fftwf_plan_dft_r2c_2d(n0, n1, real, spectrum, flags)
                       : fftwf_plan_dft_c2r_2d(n0, n1, spectrum, real, flags);
    if (m_plan == nullptr)
        return false;
    // A stored plan stays unowned, so no holder's Reset can destroy it for the others.
    if (shapes.size() < kMaxCachedShapes)
        shapes.push_back({toComplex, n0, n1, flags, m_plan});
    else
        m_owned = true;
    return true;
}

void C2FFTWPlan::Reset()
{
    // Shared plans are only forgotten, which needs no lock.
    if (m_plan && m_owned)
    {
        std::lock_guard<std::mutex> guard(GetFFTWPlannerMutex());
        fftwf_destroy_plan(m_plan);
    }
    m_plan = nullptr;
    m_owned = false;
}
