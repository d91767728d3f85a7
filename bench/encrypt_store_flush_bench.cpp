// libs: zkextension
// The encrypted store's flush of a 2,000-key document beside the cost of its parts: compact
// serialisation of the document, encryption of that text with the desktop host's cipher, and the
// atomic replace (temporary file, fsync, backup link, rename, folder fsync) of the cipher text.
// BM_FlushVersusParts times a flush and the three parts back to back in every iteration and
// reports their sums and the ratio flush / (serialise + encrypt + write).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/AtomicFileWriter.h"
#include "engine/UserDefault.h"
#include "host/DesktopHost.h"
#include "zkextension/EncryptMgr.h"

namespace {

// A scratch folder under $TMPDIR (or /tmp), removed at exit.
class Scratch {
public:
  Scratch() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tilvane-bench-XXXXXX";
    if (char* made = ::mkdtemp(pattern.data())) path_ = made;
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

private:
  std::string path_;
};

// A store of 2,000 keys named as the managers name theirs ("s12_3"), mixed kinds.
struct Fixture {
  Scratch dir;
  std::unique_ptr<host::DesktopHost> desktop;
  std::unique_ptr<engine::UserDefault> engineStore;
  zkextension::EncryptMgr mgr;
  std::string otherFile;  // where the write part writes, beside the store

  Fixture() {
    std::filesystem::create_directories(dir.path() + "/host");
    desktop = std::make_unique<host::DesktopHost>(dir.path() + "/host");
    host::install(desktop.get());
    engineStore = std::make_unique<engine::UserDefault>(dir.path());
    mgr.setEnabled(true);
    mgr.setEngineStore(engineStore.get());
    mgr.setKey("0123456789abcdef0123456789abcdef");
    mgr.init();
    for (int i = 0; i < 2000; ++i) {
      std::string key = "s" + std::to_string(i / 8) + "_" + std::to_string(i % 8);
      switch (i % 5) {
        case 0:
          mgr.setIntegerForKey(key, i * 37);
          break;
        case 1:
          mgr.setDoubleForKey(key, i * 1234.5678 + 0.1);
          break;
        case 2:
          mgr.setBoolForKey(key, i % 2 == 0);
          break;
        case 3:
          mgr.setFloatForKey(key, static_cast<float>(i) / 3.0f);
          break;
        default:
          mgr.setStringForKey(key, "name" + std::to_string(i));
          break;
      }
    }
    otherFile = dir.path() + "/parts.txt";
  }
  ~Fixture() { host::install(nullptr); }

  std::string encryptText(const std::string& text) {
    return desktop->encrypt(mgr.getKey(), host::Bytes(text.begin(), text.end()), {}).value_or("");
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_Flush(benchmark::State& state) {
  Fixture& f = fixture();
  int n = 0;
  for (auto _ : state) {
    f.mgr.setIntegerForKey("s0_0", ++n);
    if (!f.mgr.flush()) state.SkipWithError("flush failed");
  }
}

void BM_Serialise(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(f.mgr.serialise());
  state.counters["bytes"] = static_cast<double>(f.mgr.serialise().size());
}

void BM_Encrypt(benchmark::State& state) {
  Fixture& f = fixture();
  const std::string text = f.mgr.serialise();
  for (auto _ : state) benchmark::DoNotOptimize(f.encryptText(text));
}

void BM_AtomicWrite(benchmark::State& state) {
  Fixture& f = fixture();
  const std::string cipherText = f.encryptText(f.mgr.serialise());
  engine::AtomicFileWriter writer;
  for (auto _ : state) {
    if (!writer.write(f.otherFile, cipherText, true).ok) state.SkipWithError("write failed");
  }
  state.counters["bytes"] = static_cast<double>(cipherText.size());
}

void BM_FlushVersusParts(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Fixture& f = fixture();
  engine::AtomicFileWriter writer;
  double flushTime = 0, serialiseTime = 0, encryptTime = 0, writeTime = 0;
  int n = 0;
  for (auto _ : state) {
    f.mgr.setIntegerForKey("s0_0", ++n);
    auto t0 = Clock::now();
    if (!f.mgr.flush()) state.SkipWithError("flush failed");
    auto t1 = Clock::now();
    std::string text = f.mgr.serialise();
    auto t2 = Clock::now();
    std::string cipherText = f.encryptText(text);
    auto t3 = Clock::now();
    if (!writer.write(f.otherFile, cipherText, true).ok) state.SkipWithError("write failed");
    auto t4 = Clock::now();
    flushTime += std::chrono::duration<double>(t1 - t0).count();
    serialiseTime += std::chrono::duration<double>(t2 - t1).count();
    encryptTime += std::chrono::duration<double>(t3 - t2).count();
    writeTime += std::chrono::duration<double>(t4 - t3).count();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["flush_us"] = flushTime / iterations * 1e6;
  state.counters["serialise_us"] = serialiseTime / iterations * 1e6;
  state.counters["encrypt_us"] = encryptTime / iterations * 1e6;
  state.counters["write_us"] = writeTime / iterations * 1e6;
  state.counters["ratio"] = flushTime / (serialiseTime + encryptTime + writeTime);
}

BENCHMARK(BM_Flush)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Serialise)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Encrypt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AtomicWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlushVersusParts)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
