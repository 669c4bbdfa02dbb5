/*
 * Keeps one Python line number per emitted line, so notes must come in output order, and writes
 * them as one comma-separated line.
 */
#include "plugins/py2zem/LineMap.h"

#include "plugins/py2zem/Transpile.h"

namespace tovimar::py2zem {

void LineMap::Note(int pythonLine, std::size_t count) {
  lines_.insert(lines_.end(), count, pythonLine);
}

std::string LineMap::Comment() const {
  std::string comment(kLineMapMark);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    comment += (i ? "," : "") + std::to_string(lines_[i]);
  }
  return comment + "\n";
}

}  // namespace tovimar::py2zem
