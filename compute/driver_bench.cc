// Recalculation times on returns of three sizes: Form 1040 alone, Form 1040
// with one W-2, and the largest return the instance table holds (100
// instances). The chain from a W-2 runs at every redraw of the editor, so on
// the largest return it has to stay well under a millisecond. The program runs
// on the fake terminal and clock over the real file services, with its work
// file in a fresh temporary directory.
#include <benchmark/benchmark.h>

#include "compute/test_bench_return.h"

namespace orvika {
namespace {

void report(benchmark::State& state, BenchReturn& r) {
  state.counters["instances"] = r.instances();
}

void BM_RecalculateChain(benchmark::State& state) {
  BenchReturn r(static_cast<ReturnSize>(state.range(0)));
  if (!r.ok()) {
    state.SkipWithError("the return could not be built");
    return;
  }
  int start = r.w2_instance();
  for (auto _ : state) r.driver().recalculate_chain(start);
  report(state, r);
}

void BM_RecalculateAll(benchmark::State& state) {
  BenchReturn r(static_cast<ReturnSize>(state.range(0)));
  if (!r.ok()) {
    state.SkipWithError("the return could not be built");
    return;
  }
  for (auto _ : state) r.driver().recalculate_all();
  report(state, r);
}

// Right after an edit: one line of the W-2 (of Form 1040 when there is
// none) changes before each recalculation, so that it runs a second pass.
void BM_RecalculateChainAfterEdit(benchmark::State& state) {
  BenchReturn r(static_cast<ReturnSize>(state.range(0)));
  if (!r.ok()) {
    state.SkipWithError("the return could not be built");
    return;
  }
  int start = r.w2_instance();
  int32_t wages = 30'000'00;
  for (auto _ : state) {
    r.edit_wages(wages ^= 1);
    r.driver().recalculate_chain(start);
  }
  report(state, r);
}

void BM_RecalculateAllAfterEdit(benchmark::State& state) {
  BenchReturn r(static_cast<ReturnSize>(state.range(0)));
  if (!r.ok()) {
    state.SkipWithError("the return could not be built");
    return;
  }
  int32_t wages = 30'000'00;
  for (auto _ : state) {
    r.edit_wages(wages ^= 1);
    r.driver().recalculate_all();
  }
  report(state, r);
}

// Argument: 0 Form 1040 only, 1 with one W-2, 2 the largest return.
BENCHMARK(BM_RecalculateChain)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecalculateAll)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecalculateChainAfterEdit)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecalculateAllAfterEdit)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvika
