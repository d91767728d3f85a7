// StripPager: the paging of a horizontally scrolled strip of columns (the palette's brushes, the
// traded hairs' cards) as plain numbers. A drag becomes a scroll once it has gone further than
// one drag step from where it started; while scrolling, every whole step moves the page by one
// column (the start point following along), kept within 0 … columns − visible. A drag that never
// scrolled is a tap. Owns nothing; the screen moves its container to containerX().
#pragma once

namespace hair {

class StripPager {
public:
  // A strip of `columns` columns showing `visible` at once, `step` points of drag per column,
  // `columnWidth` points per column; back on page 0.
  void reset(int columns, int visible, float step, float columnWidth);

  void beginDrag(float startX);
  // The drag is at x now; true when the page changed.
  bool dragTo(float x);
  bool isScrolling() const { return scrolling_; }

  int getPage() const { return page_; }
  int getColumns() const { return columns_; }
  int getVisible() const { return visible_; }
  int lastPage() const { return columns_ > visible_ ? columns_ - visible_ : 0; }
  bool showsLeftArrow() const { return page_ > 0; }
  bool showsRightArrow() const { return page_ < columns_ - visible_; }
  float containerX() const { return -static_cast<float>(page_) * columnWidth_; }

private:
  int columns_ = 0;
  int visible_ = 0;
  float step_ = 1.0f;
  float columnWidth_ = 0.0f;
  int page_ = 0;
  float startX_ = 0.0f;
  bool scrolling_ = false;
};

}  // namespace hair
