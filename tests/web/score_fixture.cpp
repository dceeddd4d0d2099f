// The score tables of the page's tests, as the game writes and reads them,
// in KELVARIN.SCR of the current folder:
//   kelvarin_score_fixture        writes a known table;
//   kelvarin_score_fixture names  prints the names of the table there and their
//                                 dates, one record a line.
#include <iostream>
#include <string>

#include "scores/score_file.h"

int main(int argc, char** argv) {
  using kelvarin::ScoreRecord;
  if (argc > 1 && std::string(argv[1]) == "names") {
    for (const ScoreRecord& record : kelvarin::ReadScoreFile())
      std::cout << record.name << " " << record.date << "\n";
    return 0;
  }
  kelvarin::TopTen table = {
      ScoreRecord{"ADA", "9120", "7", "03-14-1995"}, ScoreRecord{"BOB", "7450", "6", "02-01-1995"},
      ScoreRecord{"CEZ", "6010", "5", "12-24-1994"}, ScoreRecord{"DOT", "4800", "4", "11-11-1994"},
      ScoreRecord{"EVE", "3370", "3", "10-09-1994"}, ScoreRecord{"FLO", "2200", "3", "09-08-1994"},
      ScoreRecord{"GUS", "1500", "2", "08-07-1994"}, ScoreRecord{"HAL", "900", "2", "07-06-1994"},
      ScoreRecord{"IDA", "480", "1", "06-05-1994"},  ScoreRecord{"JON", "210", "1", "05-04-1994"},
  };
  kelvarin::WriteScoreFile(table);
  return 0;
}
