// ValueCounts: how often each value 0 to N-1 stands in a window of records,
// and which values stand there at all, so that a window's values are read
// in as many steps as it has distinct values, not N.
#ifndef D88CUT_D88INFO_VALUE_COUNTS_H
#define D88CUT_D88INFO_VALUE_COUNTS_H

template <int N>
class ValueCounts {
 public:
  void add(int value) {
    if (counts[value]++ == 0) {
      place[value] = present;
      values[present++] = value;
    }
  }
  // REQUIRES: value was added more often than removed.
  void remove(int value) {
    if (--counts[value] != 0) return;
    const int last = values[--present];
    values[place[value]] = last;
    place[last] = place[value];
  }
  // Every count to 0, in as many steps as values stand in the window.
  void clear() {
    for (int i = 0; i < present; ++i) counts[values[i]] = 0;
    present = 0;
  }

  int count(int value) const { return counts[value]; }
  // The values whose count is not 0, in no particular order.
  int distinct() const { return present; }
  int value(int i) const { return values[i]; }

 private:
  int counts[N] = {};
  int place[N] = {};   // where each value present stands in values
  int values[N] = {};  // the values present, [0, present)
  int present = 0;
};

#endif
