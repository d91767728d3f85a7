/*
 * Checks the rule that a folder may include from its own tier or below, first on the project's
 * real source tree and then on the helpers behind the scan. folderOf maps a path to a known
 * folder, whyNot judges a pair of folders, and findUpwardIncludes applies both to the quoted
 * includes it finds.
 */
#include "layout/support/IncludeTiers.h"

#include "engine/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// One line per finding, so a failing test names the file, line, header and reason.
std::string describe(const std::vector<layout::UpwardInclude>& found) {
  std::ostringstream out;
  for (const auto& f : found)
    out << f.file << ":" << f.line << " includes \"" << f.included << "\": " << f.reason << "\n";
  return out.str();
}

TEST(IncludeTiers, NoFileOfTheTreeIncludesFromAboveItsTier) {
  const auto found = layout::findUpwardIncludes(TILVANE_SOURCE_DIR);
  EXPECT_TRUE(found.empty()) << describe(found);
}

TEST(IncludeTiers, FoldersAreMatchedByTheirLongestPrefix) {
  struct Case {
    const char* path;
    const char* folder;
  };
  // "net/protocol" wins over "net" because it is longer. "netty/X.h" begins with "net" but has no
  // slash after it, so it belongs to no known folder.
  for (const Case& c : {Case{"net/protocol/Sealing.h", "net/protocol"}, Case{"net/ServerMgr.h", "net"},
                        Case{"screens/clan/UIGuildLayer.h", "screens/clan"}, Case{"screens/UILayer.h", "screens"},
                        Case{"engine/text/Label.h", "engine"}, Case{"Foo.h", ""}, Case{"netty/X.h", ""}}) {
    EXPECT_EQ(layout::folderOf(c.path), c.folder) << c.path;
  }
}

TEST(IncludeTiers, DirectionDecidesAndTheServerNamesWhatItMayUse) {
  struct Case {
    const char* from;
    const char* included;
    bool allowed;
  };
  // Equal tiers are allowed, as with clan and war. Server and content follow lists of their own
  // instead of tiers, and game folders may not include them.
  for (const Case& c : {
           Case{"screens", "simulation", true},
           Case{"simulation", "screens", false},
           Case{"engine", "core", true},
           Case{"core", "engine", false},
           Case{"net/protocol", "net", false},
           Case{"net", "net/protocol", true},
           Case{"screens/war", "screens", true},
           Case{"screens", "screens/war", false},
           Case{"clan", "war", true},
           Case{"app", "screens/hair", true},
           Case{"server", "net/protocol", true},
           Case{"server", "engine", false},
           Case{"server", "net", false},
           Case{"engine", "server", false},
           Case{"content", "engine", true},
           Case{"simulation", "content", false},
       }) {
    EXPECT_EQ(layout::whyNot(c.from, c.included).empty(), c.allowed) << c.from << " -> " << c.included;
  }
  // One header of an out-of-reach folder can be named on its own: the host's cipher for the server.
  EXPECT_TRUE(layout::whyNot("server", "host", "host/Cipher.h").empty());
  // The exception covers one header and does not open the rest of its folder.
  EXPECT_FALSE(layout::whyNot("server", "host", "host/Host.h").empty());
}

TEST(IncludeTiers, APlantedUpwardIncludeIsFoundWithItsFileAndLine) {
  testsupport::ScratchDir root;
  namespace fs = std::filesystem;
  fs::create_directories(fs::path(root.path()) / "engine");
  fs::create_directories(fs::path(root.path()) / "screens");
  std::ofstream(root.file("engine/Node.cpp")) << "#include \"engine/Node.h\"\n#include <vector>\n"
                                              << "  #include \"screens/UILayer.h\"\n";
  // A downward include, which must not be reported; the single finding expected below depends on
  // it.
  std::ofstream(root.file("screens/UILayer.cpp")) << "#include \"engine/Node.h\"\n";
  const auto found = layout::findUpwardIncludes(root.path());
  ASSERT_EQ(found.size(), 1u) << describe(found);
  EXPECT_EQ(found[0].file, "engine/Node.cpp");
  EXPECT_EQ(found[0].line, 3);
  EXPECT_EQ(found[0].included, "screens/UILayer.h");
}

}  // namespace
