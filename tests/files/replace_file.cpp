// Replaces the file named by its first argument with the bytes of its
// second, as the score file is rewritten; exits 0 when it was replaced.
#include "platform/files.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  return kelvarin::ReplaceFile(argv[1], argv[2]) ? 0 : 1;
}
