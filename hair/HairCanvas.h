// The drawing grid of the current hair level as plain data, with the rules that decide whether a
// cell may be painted or erased: the first cell anywhere, then only cells touching the drawing
// (at an edge, or with the diagonal rule at a corner); no erase that splits the drawing in two;
// no new cell once the grid allowance is used up. PixmanMgr keeps one beside the cell sprites.
//
// Cells are colour indices (0 empty), index = column + width × row, row 0 at the bottom.
// Owns nothing else. Main thread only.
#pragma once

#include "hair/PixmanHair.h"

#include <set>
#include <vector>

namespace hair {

class HairCanvas {
public:
  // Result codes of draw().
  enum Result { kDone = 0, kNotConnected = 1, kWouldSplit = 2, kNoGridLeft = 3, kSameColor = 5 };

  // Empties the grid (no cells at all, nothing used).
  void reset();
  // A width × height grid: every cell colour 1 without an own hair, else the own hair's pixels
  // where its rectangle lies (pixels that are not a colour 1 … paletteSize count as empty).
  void build(int width, int height, const PixmanHair* ownHair, int paletteSize);

  bool inside(int column, int row) const { return column >= 0 && row >= 0 && column < width_ && row < height_; }
  bool filled(int column, int row) const { return inside(column, row) && cells_[index(column, row)] != 0; }
  int cell(int column, int row) const { return inside(column, row) ? cells_[index(column, row)] : 0; }

  bool checkContinuousAdd(int column, int row) const;
  bool checkContinuousErase(int column, int row) const;
  // Depth-first flood over filled cells of `cells` from (column, row), consuming them; true once
  // every index of `targets` has been reached.
  bool checkConnectCount(int column, int row, std::vector<int>& cells, std::set<int>& targets) const;

  // Paints `color` (0 or less erases) into a cell under the rules; the cell is left as it was
  // unless the result is kDone. A cell outside the grid gives kSameColor (nothing to do).
  Result draw(int column, int row, int color);

  // The own hair the grid shows now: the bounding box of the painted cells (an empty grid gives
  // an empty 0 × 0 shape), id 99999.
  engine::RefPtr<PixmanHair> toHair(int level) const;

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<int>& cells() const { return cells_; }
  int usedCount() const { return used_; }
  int gridAllowance() const { return allowance_; }
  void setGridAllowance(int allowance) { allowance_ = allowance; }
  bool diagonal() const { return diagonal_; }
  void setDiagonal(bool on) { diagonal_ = on; }

private:
  std::size_t index(int column, int row) const { return static_cast<std::size_t>(column + width_ * row); }

  int width_ = 0;
  int height_ = 0;
  std::vector<int> cells_;
  int used_ = 0;
  int allowance_ = 1;
  bool diagonal_ = true;
};

// The cell under a point given in the canvas node's space, or (−1, −1) when it is outside the
// width × height grid of `cellSize` points.
void cellAt(float px, float py, int width, int height, float cellSize, int& column, int& row);

}  // namespace hair
