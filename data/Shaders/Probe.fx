# The first start's timed workload (no device loads this group).
PERF
{
	VITX_P2_T1=ProbeVS,ProbePS
}
