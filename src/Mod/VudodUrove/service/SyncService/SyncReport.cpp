/*
 * Flattens a report into the flag and payload that a filter passes on; the flag is true for Closed
 * alone, so even Finished arrives with false.
 */
#include "Mod/VudodUrove/service/SyncService/SyncReport.h"

namespace tovimar::vudod {

List ToArguments(const SyncReport& report) {
  using enum SyncReport::Kind;
  switch (report.kind) {
    case Progress:
      return {false, Record{{"method", "UPDATE-PROGRESS"},
                            {"current", report.current},
                            {"total", report.total},
                            {"msg", report.msg}}};
    case FileFailed:
      return {false, Record{{"method", "UPDATE-PROGRESS-FAIL"}, {"msg", report.msg}}};
    case Finished:
      return {false, Record{{"method", "UPDATE-PROGRESS-FINISH"}}};
    case ReEntry:
      return {false, "RE-ENTRY"};
    case NewWorld:
      return {false, "NEWWORLD"};
    case Closed:
      return {true, "success"};
    case Failed:
      break;
  }
  // Failed lands here: its reason travels as bare text, in the same place as "RE-ENTRY".
  return {false, report.msg};
}

}  // namespace tovimar::vudod
