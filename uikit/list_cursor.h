#ifndef ZELK_UIKIT_LIST_CURSOR_H_
#define ZELK_UIKIT_LIST_CURSOR_H_

namespace zelk::uikit {

// The highlight bar of a list shown `rows` entries at a time: which entry is highlighted and
// which entry is shown on the first row. Entries are numbered from 0. Every move keeps the
// highlighted entry on view.
class ListCursor {
 public:
  // `wrap`: Up on the first entry goes to the last and Down on the last to the first.
  ListCursor(int count, int rows, bool wrap);

  int count() const { return count_; }
  int rows() const { return rows_; }
  int current() const { return current_; }
  int top() const { return top_; }

  // Puts the highlight on `index` (clamped to the list).
  void Set(int index);
  void Up();
  void Down();
  void Home() { Set(0); }
  void End() { Set(count_ - 1); }
  // A page up or down; on the first (last) page the first (last) entry.
  void PageUp();
  void PageDown();
  // The entry shown on view row `row` (0-based), or -1 when that row is empty.
  int EntryAtRow(int row) const;

 private:
  void Show();
  int count_;
  int rows_;
  bool wrap_;
  int current_ = 0;
  int top_ = 0;
};

}  // namespace zelk::uikit

#endif  // ZELK_UIKIT_LIST_CURSOR_H_
