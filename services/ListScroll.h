// The row arithmetic the screens' scrolling lists share: how many whole rows a drag moves, and
// where the first visible row ends up after moving. Plain functions; they own nothing.
#pragma once

namespace services {

// Whole rows a drag of dy points moves (toward zero); none for rows without a height.
int dragSteps(float dy, float rowHeight);
// The first visible row after moving `steps` rows: at least 0, at most one past the last page
// (rowCount − visible + 1).
int scrollFirstRow(int first, int steps, int rowCount, int visible);

}  // namespace services
