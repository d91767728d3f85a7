// libs: server_core
// What logging a refusal costs the server's worker that refused it (server/RefusalLog), with a
// logger that writes nowhere (spdlog's null sink), so the log's own sink is not what is measured:
//   BM_HeldBackRefusal  a flood's steady state: the reason has spent its lines, so each refusal is
//                       only counted; with 1 and 8 threads refusing at once (one shared budget).
//   BM_WrittenRefusal   a refusal whose line is written (the reason never runs out of lines).
#include "server/RefusalLog.h"

#include <benchmark/benchmark.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <memory>

namespace {

void useNullLogger() {
  static const bool done = [] {
    spdlog::set_default_logger(
        std::make_shared<spdlog::logger>("bench", std::make_shared<spdlog::sinks::null_sink_mt>()));
    spdlog::set_level(spdlog::level::info);
    return true;
  }();
  (void)done;
}

void BM_HeldBackRefusal(benchmark::State& state) {
  useNullLogger();
  static server::RefusalLog log({1e-9, 1});  // one line, then none for as long as this runs
  const server::RefusalNote note{72, "a payload of the wrong shape", false, 0};
  for (auto _ : state) log.request(note, 7);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeldBackRefusal)->Threads(1)->Threads(8)->UseRealTime();

void BM_WrittenRefusal(benchmark::State& state) {
  useNullLogger();
  server::RefusalLog log({1e12, 1e12});
  const server::RefusalNote note{72, "a payload of the wrong shape", false, 0};
  for (auto _ : state) log.request(note, 7);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WrittenRefusal);

}  // namespace
