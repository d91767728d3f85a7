/*
 * Turns drags into whole rows and keeps a list's first row in range.
 */
#include "services/ListScroll.h"

namespace services {

int dragSteps(float dy, float rowHeight) {
  if (rowHeight <= 0) return 0;
  return static_cast<int>(dy / rowHeight);
}

int scrollFirstRow(int first, int steps, int rowCount, int visible) {
  int next = first + steps;
  const int last = rowCount - visible + 1;
  if (next > last) next = last;
  // Applied last: 3 rows with 5 visible make last -1, raised to 0 here.
  if (next < 0) next = 0;
  return next;
}

}  // namespace services
