// Replays the checked-in fuzz corpora (tests/net/corpus/<target>/: inputs minimised from the
// libFuzzer runs, plus every reproducer of a fault they found) through the same checks the fuzz
// targets run, with the normal compiler, so the cases stay covered without clang.
// To refresh a corpus after a fuzz run (scripts/fuzz), merge into an empty folder:
//   build-fuzz/fuzz/fuzz_<target> -set_cover_merge=1 <new folder> build-fuzz/corpus/fuzz_<target>
// and keep every reproducer of a fault alongside.
#include "fuzz/DeserializerCheck.h"
#include "fuzz/UnsealCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct CorpusCase {
  std::string target;
  bool (*holds)(const std::uint8_t*, std::size_t);
};

void PrintTo(const CorpusCase& c, std::ostream* os) {
  *os << c.target;
}

std::vector<fs::path> corpusFiles(const std::string& target) {
  const fs::path dir = fs::path(TILVANE_SOURCE_DIR) / "tests/net/corpus" / target;
  std::vector<fs::path> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::uint8_t> contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FuzzCorpus : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(FuzzCorpus, EveryInputKeepsTheTargetsProperties) {
  const std::vector<fs::path> files = corpusFiles(GetParam().target);
  ASSERT_FALSE(files.empty()) << "no corpus for " << GetParam().target;
  for (const fs::path& file : files) {
    const std::vector<std::uint8_t> bytes = contents(file);
    EXPECT_TRUE(GetParam().holds(bytes.data(), bytes.size())) << file.filename().string();
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus,
                         ::testing::Values(CorpusCase{"deserializer", fuzzcheck::deserializerInputHolds},
                                           CorpusCase{"unseal", fuzzcheck::unsealInputHolds}),
                         [](const ::testing::TestParamInfo<CorpusCase>& info) { return info.param.target; });

}  // namespace
