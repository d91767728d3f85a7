// The erase rule on the largest canvas (15 × 15), checked against a plain breadth-first reference
// over thousands of random drawings: scattered noise (often in several pieces) and drawings grown
// cell by cell as a player paints them (always in one piece), with the diagonal rule on and off.
// Also a long random paint-and-erase session through draw(): the result codes match the reference
// and a drawing that starts in one piece never falls apart.
#include "hair/HairCanvas.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

using namespace hair;

namespace {

constexpr int kW = 15;
constexpr int kH = 15;
constexpr int kPalette = 9;

// --- The reference: breadth-first search over a plain grid -----------------------------------

struct Grid {
  std::vector<int> cells = std::vector<int>(kW * kH, 0);
  bool filled(int c, int r) const {
    return c >= 0 && r >= 0 && c < kW && r < kH && cells[static_cast<std::size_t>(c + kW * r)] != 0;
  }
};

std::vector<std::pair<int, int>> neighbours(int c, int r, bool diagonal) {
  std::vector<std::pair<int, int>> n = {{c, r - 1}, {c, r + 1}, {c - 1, r}, {c + 1, r}};
  if (diagonal) n.insert(n.end(), {{c - 1, r - 1}, {c + 1, r + 1}, {c - 1, r + 1}, {c + 1, r - 1}});
  return n;
}

// Every filled cell reachable from (c, r), marked in `seen`.
void flood(const Grid& g, int c, int r, bool diagonal, std::vector<bool>& seen) {
  std::deque<std::pair<int, int>> queue{{c, r}};
  seen[static_cast<std::size_t>(c + kW * r)] = true;
  while (!queue.empty()) {
    auto [x, y] = queue.front();
    queue.pop_front();
    for (auto [nx, ny] : neighbours(x, y, diagonal)) {
      if (!g.filled(nx, ny) || seen[static_cast<std::size_t>(nx + kW * ny)]) continue;
      seen[static_cast<std::size_t>(nx + kW * ny)] = true;
      queue.emplace_back(nx, ny);
    }
  }
}

// May (c, r) be erased: its filled neighbours must still be joined to one another without it.
bool referenceErase(Grid g, int c, int r, bool diagonal) {
  g.cells[static_cast<std::size_t>(c + kW * r)] = 0;
  std::vector<std::pair<int, int>> targets;
  for (auto [nx, ny] : neighbours(c, r, diagonal)) {
    if (g.filled(nx, ny)) targets.emplace_back(nx, ny);
  }
  if (targets.empty()) return true;
  std::vector<bool> seen(kW * kH, false);
  flood(g, targets[0].first, targets[0].second, diagonal, seen);
  for (auto [x, y] : targets) {
    if (!seen[static_cast<std::size_t>(x + kW * y)]) return false;
  }
  return true;
}

int pieces(const Grid& g, bool diagonal) {
  std::vector<bool> seen(kW * kH, false);
  int n = 0;
  for (int r = 0; r < kH; ++r) {
    for (int c = 0; c < kW; ++c) {
      if (g.filled(c, r) && !seen[static_cast<std::size_t>(c + kW * r)]) {
        ++n;
        flood(g, c, r, diagonal, seen);
      }
    }
  }
  return n;
}

// --- Drawings ---------------------------------------------------------------------------------

Grid noise(std::mt19937& rng, double density) {
  std::bernoulli_distribution on(density);
  std::uniform_int_distribution<int> colour(1, kPalette);
  Grid g;
  for (int& v : g.cells) v = on(rng) ? colour(rng) : 0;
  return g;
}

// A drawing grown one touching cell at a time from a random first cell.
Grid grown(std::mt19937& rng, int size, bool diagonal) {
  std::uniform_int_distribution<int> col(0, kW - 1), row(0, kH - 1), colour(1, kPalette);
  Grid g;
  g.cells[static_cast<std::size_t>(col(rng) + kW * row(rng))] = colour(rng);
  for (int n = 1; n < size;) {
    const int c = col(rng), r = row(rng);
    if (g.filled(c, r)) continue;
    bool touches = false;
    for (auto [nx, ny] : neighbours(c, r, diagonal)) touches = touches || g.filled(nx, ny);
    if (!touches) continue;
    g.cells[static_cast<std::size_t>(c + kW * r)] = colour(rng);
    ++n;
  }
  return g;
}

HairCanvas canvasFrom(const Grid& g, bool diagonal) {
  auto own = PixmanHair::create();
  own->width = kW;
  own->height = kH;
  own->pixels = g.cells;
  HairCanvas canvas;
  canvas.setGridAllowance(kW * kH);
  canvas.setDiagonal(diagonal);
  canvas.build(kW, kH, own.get(), kPalette);
  return canvas;
}

Grid gridOf(const HairCanvas& canvas) {
  Grid g;
  g.cells = canvas.cells();
  return g;
}

}  // namespace

TEST(HairCanvasRandomTest, EraseRuleMatchesTheReferenceOnRandomDrawings) {
  std::mt19937 rng(20261223);
  std::uniform_int_distribution<int> col(0, kW - 1), row(0, kH - 1);
  int drawings = 0, checked = 0, refused = 0;
  for (bool diagonal : {true, false}) {
    for (int i = 0; i < 1500; ++i) {
      const bool connected = i % 2 == 1;
      const Grid g = connected ? grown(rng, 2 + static_cast<int>(rng() % (kW * kH - 2)), diagonal)
                               : noise(rng, 0.2 + 0.7 * static_cast<double>(rng() % 1000) / 1000.0);
      const HairCanvas canvas = canvasFrom(g, diagonal);
      ASSERT_EQ(canvas.cells(), g.cells);
      ++drawings;
      for (int k = 0; k < 8; ++k) {
        const int c = col(rng), r = row(rng);
        if (!g.filled(c, r)) continue;
        const bool expected = referenceErase(g, c, r, diagonal);
        ASSERT_EQ(canvas.checkContinuousErase(c, r), expected)
            << (diagonal ? "8" : "4") << "-connected drawing " << i << " at " << c << "," << r;
        if (connected) {
          // For a drawing in one piece the rule means: still in one piece afterwards.
          Grid after = g;
          after.cells[static_cast<std::size_t>(c + kW * r)] = 0;
          EXPECT_EQ(expected, pieces(after, diagonal) <= 1);
        }
        ++checked;
        refused += expected ? 0 : 1;
      }
    }
  }
  EXPECT_EQ(drawings, 3000);
  // Both answers must have been exercised for the comparison to mean anything.
  EXPECT_GT(refused, checked / 20);
  EXPECT_LT(refused, checked - checked / 20);
}

TEST(HairCanvasRandomTest, RandomStrokesKeepTheDrawingInOnePiece) {
  std::mt19937 rng(77);
  std::uniform_int_distribution<int> col(0, kW - 1), row(0, kH - 1), colour(0, kPalette);
  for (bool diagonal : {true, false}) {
    // A new canvas without own hair: every cell painted.
    HairCanvas canvas;
    canvas.setGridAllowance(kW * kH);
    canvas.setDiagonal(diagonal);
    canvas.build(kW, kH, nullptr, kPalette);
    int done = 0, split = 0;
    for (int stroke = 0; stroke < 20000; ++stroke) {
      const int c = col(rng), r = row(rng);
      // Mostly erase, so the drawing thins out into shapes where the rule matters.
      const int k = rng() % 3 == 0 ? colour(rng) : 0;
      const Grid before = gridOf(canvas);
      const int old = canvas.cell(c, r);
      const HairCanvas::Result result = canvas.draw(c, r, k);
      if (old == k) {
        ASSERT_EQ(result, HairCanvas::kSameColor);
      } else if (k == 0) {
        const bool allowed = referenceErase(before, c, r, diagonal);
        ASSERT_EQ(result, allowed ? HairCanvas::kDone : HairCanvas::kWouldSplit) << c << "," << r;
        split += allowed ? 0 : 1;
      } else if (old == 0) {
        bool touches = before.cells == std::vector<int>(kW * kH, 0);
        for (auto [nx, ny] : neighbours(c, r, diagonal)) touches = touches || before.filled(nx, ny);
        ASSERT_EQ(result, touches ? HairCanvas::kDone : HairCanvas::kNotConnected) << c << "," << r;
      } else {
        ASSERT_EQ(result, HairCanvas::kDone);  // re-colouring
      }
      if (result == HairCanvas::kDone) {
        ++done;
        EXPECT_EQ(canvas.cell(c, r), k);
      } else {
        ASSERT_EQ(canvas.cells(), before.cells) << "a refused stroke changed the canvas";
      }
      const Grid now = gridOf(canvas);
      ASSERT_LE(pieces(now, diagonal), 1) << "the drawing fell apart at stroke " << stroke;
      int used = 0;
      for (int v : now.cells) used += v != 0;
      ASSERT_EQ(canvas.usedCount(), used);
    }
    EXPECT_GT(done, 1000);
    EXPECT_GT(split, 100);
  }
}
