// The harness alone (kelvarin-headless): it needs no window system, and it
// answers as `kelvarin --headless` does, which keeps working for players.
#include <elf.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/harness_client.h"

namespace kelvarin::testing {
namespace {

// The libraries a program's dynamic section names (DT_NEEDED); empty when
// the file is no 64-bit ELF program of this machine's byte order.
std::vector<std::string> NeededLibraries(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  const auto fits = [&](std::uint64_t offset, std::uint64_t size) {
    return offset <= bytes.size() && size <= bytes.size() - offset;
  };
  Elf64_Ehdr header{};
  if (!fits(0, sizeof header)) return {};
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
    return {};
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (!fits(header.e_shoff, sections.size() * sizeof(Elf64_Shdr))) return {};
  std::memcpy(sections.data(), bytes.data() + header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
  std::vector<std::string> needed;
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_type != SHT_DYNAMIC || section.sh_link >= sections.size()) continue;
    const Elf64_Shdr& strings = sections[section.sh_link];
    if (!fits(section.sh_offset, section.sh_size) || !fits(strings.sh_offset, strings.sh_size))
      return {};
    for (std::uint64_t at = 0; at + sizeof(Elf64_Dyn) <= section.sh_size; at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry{};
      std::memcpy(&entry, bytes.data() + section.sh_offset + at, sizeof entry);
      if (entry.d_tag == DT_NEEDED && entry.d_un.d_val < strings.sh_size)
        needed.emplace_back(bytes.data() + strings.sh_offset + entry.d_un.d_val);
    }
  }
  return needed;
}

bool NamesSdl(const std::vector<std::string>& libraries) {
  return std::any_of(libraries.begin(), libraries.end(),
                     [](const std::string& name) { return name.starts_with("libSDL"); });
}

TEST(HeadlessProgram, ItsDynamicSectionNamesNoSdlLibrary) {
  const std::vector<std::string> headless = NeededLibraries(KELVARIN_HEADLESS_BINARY);
  ASSERT_FALSE(headless.empty()) << "no libraries read from " << KELVARIN_HEADLESS_BINARY;
  EXPECT_FALSE(NamesSdl(headless));
  // The window program's, read the same way, does.
  EXPECT_TRUE(NamesSdl(NeededLibraries(KELVARIN_BINARY)));
}

// What a short game answers: the title, the prompt, a key, the countdown's
// start, the state and both pages.
std::vector<std::string> Answers(const std::string& binary) {
  HarnessOptions options;
  options.binary = binary;
  HarnessClient game(options);
  std::vector<std::string> answers;
  for (const char* command : {"run 5000", "key Enter", "run 3000", "state", "tones"})
    answers.push_back(game.Send(command));
  answers.push_back(game.PageDigests());
  answers.push_back(game.Send("quit"));
  return answers;
}

TEST(HeadlessProgram, AnswersAsTheWindowProgramHeadlessDoes) {
  const std::vector<std::string> answers = Answers(KELVARIN_HEADLESS_BINARY);
  EXPECT_EQ(answers.back(), "exit 0");
  EXPECT_EQ(answers, Answers(KELVARIN_BINARY));
}

TEST(HeadlessProgram, RunsHeadlessWithoutBeingToldAndRefusesTheWindowsOptions) {
  const std::string program = "cd '" + ::testing::TempDir() + "' && " + KELVARIN_HEADLESS_BINARY;
  EXPECT_EQ(std::system(("echo quit | " + program + " >/dev/null").c_str()), 0);
  for (const char* option : {"--fullscreen", "--windowed", "--scale sharp", "--replay x.rec"}) {
    const int status =
        std::system((program + " " + option + " </dev/null >/dev/null 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << option;
  }
}

}  // namespace
}  // namespace kelvarin::testing
