/*
 * Prints what list operations make of short lists, for a reader to compare, and asserts nothing.
 * The inputs are fixed, so the draws go unused and each loop starts from the same lists.
 */
#include "Mod/ZazOvuLibrary/testcase/Print.h"
#include "Mod/ZazOvuLibrary/testcase/Suits.h"
#include "Mod/ZazOvuLibrary/utils/tableext.h"

namespace tovimar::cad::testcase {
namespace {

std::vector<int> OneTo(int last) {
  std::vector<int> numbers;
  for (int number = 1; number <= last; ++number) numbers.push_back(number);
  return numbers;
}

void PrintJoined(std::string caption, const List& list) {
  // The first item is known by its address, so the loop must go by reference. Caption "x = " with
  // 7 and 8 gives "x = 7,8"; an empty list leaves the caption alone.
  for (const Value& item : list) caption += (&item == list.data() ? "" : ",") + item.ToString();
  Print(caption);
}

void Clear(Draws&) {
  std::vector<int> list = OneTo(10);
  Print(list.size());
  list.clear();
  Print(list.size());
}

void Reverse(Draws&) {
  for (const int added : {0, 1}) {
    // Covers an even and an odd length, since only the odd one has a middle item.
    for (const int length : {10, 9}) {
      std::vector<int> list = OneTo(length);
      Print(list);
      Print(tableext::Reverse(list, [added](int number) { return number + added; }));
    }
  }
}

void Table(Draws&) { PrintTableOperations(); }

}  // namespace

void PrintTableOperations() {
  List a{"1", 2, "4"};
  List b{"5", 8, "9"};
  const List both = tableext::Concat(a, b);
  PrintJoined("tableext.concat({'1',2,'4'},{'5',8,'9'})=,", both);
  PrintJoined("tableext.splice = ", tableext::Splice(a, 2, 0, {7, 8}));
  // Differs from the call above only in the third argument, 1 instead of 0, so the two printed
  // lines show its effect.
  PrintJoined("tableext.splice = ", tableext::Splice(a, 2, 1, {7, 8}));
  PrintJoined("tableext.slice = ", tableext::Slice(b, 1, 2));
  PrintJoined("tableext.slice = ", tableext::Slice(both));
  PrintJoined("tableext.reverse = ", tableext::Reverse(b));
}

Suit TestTableExt() {
  return {{"test_clear", Clear}, {"test_reverse", Reverse}, {"test_table", Table}};
}

}  // namespace tovimar::cad::testcase
