/*
 * Keeps a grid of colour indices and edits it one cell at a time while holding the painted cells
 * together as one connected shape. A build fills the grid and counts the painted cells; each draw
 * then tests the change against neighbouring cells and the allowance before writing, and moves
 * that count along with the cells. Erasing is tried on a copy by a flood fill, so a refused erase
 * leaves the grid untouched. Export crops the grid to its painted part.
 */
#include "hair/HairCanvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace hair {

namespace {

constexpr int kEdges[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
constexpr int kCorners[4][2] = {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}};

}  // namespace

// The allowance and the diagonal rule survive a reset, and so also a rebuild.
void HairCanvas::reset() {
  width_ = 0;
  height_ = 0;
  cells_.clear();
  used_ = 0;
}

void HairCanvas::build(int width, int height, const PixmanHair* own, int paletteSize) {
  reset();
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  cells_.assign(static_cast<std::size_t>(width_ * height_), 0);
  for (int r = 0; r < height_; ++r) {
    for (int c = 0; c < width_; ++c) {
      int v = 1;
      if (own != nullptr) {
        v = own->pixelAt(c - own->x, r - own->y);
        if (v < 1 || v > paletteSize) v = 0;
      }
      cells_[index(c, r)] = v;
      // Counts without looking at the allowance, so a built grid may already exceed it; draw()
      // then refuses new cells until enough are erased.
      if (v != 0) ++used_;
    }
  }
}

bool HairCanvas::checkContinuousAdd(int column, int row) const {
  if (used_ == 0) return true;
  for (const auto& d : kEdges) {
    if (filled(column + d[0], row + d[1])) return true;
  }
  if (!diagonal_) return false;
  for (const auto& d : kCorners) {
    if (filled(column + d[0], row + d[1])) return true;
  }
  return false;
}

// Only the filled neighbours of the erased cell need checking: in a connected drawing, any path
// through that cell enters and leaves by them, so if they still reach one another nothing is split
// off.
bool HairCanvas::checkContinuousErase(int column, int row) const {
  if (!inside(column, row)) return true;
  std::vector<int> copy = cells_;
  copy[index(column, row)] = 0;
  std::set<int> targets;
  auto collect = [&](const int(&dirs)[4][2]) {
    for (const auto& d : dirs) {
      const int c = column + d[0], r = row + d[1];
      if (inside(c, r) && copy[index(c, r)] != 0) targets.insert(static_cast<int>(index(c, r)));
    }
  };
  collect(kEdges);
  if (diagonal_) collect(kCorners);
  // A cell without filled neighbours can go, which lets the last one be erased.
  if (targets.empty()) return true;
  const int s = *targets.begin();
  // Undoes index(): with width 5, index 13 is column 3, row 2.
  return checkConnectCount(s % width_, s / width_, copy, targets);
}

bool HairCanvas::checkConnectCount(int column, int row, std::vector<int>& cells, std::set<int>& targets) const {
  // An explicit stack in place of recursion: the same cells are reached, in the same order.
  if (!inside(column, row) || cells[index(column, row)] == 0) return false;
  std::vector<std::pair<int, int>> stack{{column, row}};
  while (!stack.empty()) {
    const auto [c, r] = stack.back();
    stack.pop_back();
    const std::size_t i = index(c, r);
    // A cell can be pushed by several neighbours before its turn comes; later visits find it
    // already cleared.
    if (cells[i] == 0) continue;
    cells[i] = 0;
    targets.erase(static_cast<int>(i));
    if (targets.empty()) return true;
    std::vector<std::pair<int, int>> next;
    for (const auto& d : kEdges) next.emplace_back(c + d[0], r + d[1]);
    if (diagonal_) {
      for (const auto& d : {std::pair{-1, -1}, {1, 1}, {-1, 1}, {1, -1}}) next.emplace_back(c + d.first, r + d.second);
    }
    // Pushed in reverse so the first neighbour is visited first.
    for (auto it = next.rbegin(); it != next.rend(); ++it) {
      if (inside(it->first, it->second) && cells[index(it->first, it->second)] != 0) stack.push_back(*it);
    }
  }
  return false;
}

HairCanvas::Result HairCanvas::draw(int column, int row, int color) {
  if (!inside(column, row)) return kSameColor;
  const std::size_t i = index(column, row);
  const int d = cells_[i];
  if (color < 0) color = 0;  // every eraser value is 0: erasing an empty cell changes nothing
  if (d == color) return kSameColor;
  if (color <= 0) {
    if (!checkContinuousErase(column, row)) return kWouldSplit;
    cells_[i] = 0;
    --used_;
    return kDone;
  }
  // Recolouring a filled cell skips both checks, since neither the shape nor the count changes.
  if (d == 0) {
    if (!checkContinuousAdd(column, row)) return kNotConnected;
    if (used_ >= allowance_) return kNoGridLeft;
    ++used_;
  }
  cells_[i] = color;
  return kDone;
}

engine::RefPtr<PixmanHair> HairCanvas::toHair(int level) const {
  auto hair = PixmanHair::create();
  hair->id = PixmanHair::kUnsentId;
  hair->level = level;
  // Starts inverted, so the first painted cell sets all four bounds and maxC stays -1 if there is
  // none.
  int minC = width_, minR = height_, maxC = -1, maxR = -1;
  for (int r = 0; r < height_; ++r) {
    for (int c = 0; c < width_; ++c) {
      if (cells_[index(c, r)] == 0) continue;
      minC = std::min(minC, c);
      maxC = std::max(maxC, c);
      minR = std::min(minR, r);
      maxR = std::max(maxR, r);
    }
  }
  if (maxC < 0) return hair;  // nothing painted
  hair->x = minC;
  hair->y = minR;
  hair->width = maxC - minC + 1;
  hair->height = maxR - minR + 1;
  for (int r = minR; r <= maxR; ++r) {
    // Gaps inside the box are stored as 0. Cells (2,1) and (3,2) painted 7 give x 2, y 1, size 2 ×
    // 2 and pixels 7, 0, 0, 7.
    for (int c = minC; c <= maxC; ++c) hair->pixels.push_back(cells_[index(c, r)]);
  }
  return hair;
}

void cellAt(float px, float py, int width, int height, float cellSize, int& column, int& row) {
  if (cellSize > 0.0f && px >= 0.0f && py >= 0.0f && px < width * cellSize && py < height * cellSize) {
    column = static_cast<int>(std::floor(px / cellSize));
    row = static_cast<int>(std::floor(py / cellSize));
    // A point just below the edge can round onto it in single precision.
    column = std::min(column, width - 1);
    row = std::min(row, height - 1);
    return;
  }
  column = -1;
  row = -1;
}

}  // namespace hair
