// The built game as a process started the way a desktop starts it: from a
// folder of the test's choosing, with an environment of its choosing.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/files.h"

namespace kelvarin::testing {

struct ProgramRun {
  int code = -1;
  std::string out, err;
};

// Runs program with args in folder, standard input from input, the
// environment's variables set or (empty value) unset; the output is kept
// in scratch, outside any folder the test watches.
ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& folder,
                      const std::vector<std::pair<std::string, std::string>>& environment,
                      const std::string& input, const std::filesystem::path& scratch);

// Every file and folder under root, as paths relative to it.
std::set<std::string> Tree(const std::filesystem::path& root);

}  // namespace kelvarin::testing
