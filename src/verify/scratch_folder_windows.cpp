#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/utf16.h"
#include "verify/scratch_folder.h"

namespace kelvarin {

// A name of this process's id and a count, taken only by the one call whose
// CreateDirectoryW makes it.
std::string MakeScratchFolder() {
  std::error_code error;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
  if (error) return "";
  for (unsigned tries = 0; tries < 1000; ++tries) {
    const std::filesystem::path folder =
        temporary / (L"kelvarin-verify-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                     std::to_wstring(GetTickCount64() + tries));
    if (CreateDirectoryW(folder.c_str(), nullptr)) return Utf8(folder.wstring());
    if (GetLastError() != ERROR_ALREADY_EXISTS) return "";
  }
  return "";
}

}  // namespace kelvarin
