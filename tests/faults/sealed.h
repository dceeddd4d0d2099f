// Writes that fail for any user, root too: a folder in which no name can
// be made, a file that cannot be opened for writing.
#pragma once

#include <sys/types.h>

#include <string>

namespace kelvarin::testing {

// Takes the write permission from a folder or a file and, where that does
// not stop this user (root), sets its immutable attribute as well. Both
// are given back when the object goes, which must be before the folder is
// removed.
class Sealed {
 public:
  explicit Sealed(std::string path);
  ~Sealed();
  Sealed(const Sealed&) = delete;
  Sealed& operator=(const Sealed&) = delete;

  // Writes really fail now; when not, the test has no way to make them.
  bool Holds() const { return holds_; }

 private:
  std::string path_;
  mode_t mode_ = 0;
  bool folder_ = false;
  bool immutable_ = false;
  bool holds_ = false;

  bool RefusesWrites() const;
};

}  // namespace kelvarin::testing
