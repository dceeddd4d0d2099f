/*
 * Runs a program to its end with its three standard streams tied to files in a scratch folder, and
 * lists a folder's tree as a set that can be compared before and after a run.
 */
#include "program_run.h"

#include "support/process.h"

namespace kelvarin::testing {

namespace fs = std::filesystem;

ProgramRun RunProgram(const fs::path& program, const std::vector<std::string>& args,
                      const fs::path& folder,
                      const std::vector<std::pair<std::string, std::string>>& environment,
                      const std::string& input, const fs::path& scratch) {
  WriteBytes(scratch / "stdin", input);
  ProcessStart start;
  start.program = program;
  start.arguments = args;
  start.folder = folder;
  start.environment = environment;
  start.input.file = scratch / "stdin";
  start.output.file = scratch / "stdout";
  start.error.file = scratch / "stderr";
  const pid_t pid = StartProcess(start);
  ProgramRun run;
  // The streams are read only after this wait, when the program has finished writing. If no
  // process started, code keeps its initial -1.
  if (pid > 0) run.code = WaitForExit(pid);
  run.out = FileBytes(scratch / "stdout");
  run.err = FileBytes(scratch / "stderr");
  return run;
}

std::set<std::string> Tree(const fs::path& root) {
  std::set<std::string> paths;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    paths.insert(fs::relative(entry.path(), root).string());
  return paths;
}

}  // namespace kelvarin::testing
