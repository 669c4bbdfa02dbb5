#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The Python line of each emitted line, written at the end of the script text, so that an error
// anywhere in the program is told at the program's own line.

namespace tovimar::py2zem {

class LineMap {
 public:
  /// The next `count` emitted lines come from the Python line `pythonLine`.
  void Note(int pythonLine, std::size_t count);
  /// The last line of the script text: kLineMapMark (Transpile.h) and the lines, comma-separated.
  std::string Comment() const;

 private:
  std::vector<int> lines_;
};

}  // namespace tovimar::py2zem
