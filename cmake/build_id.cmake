# Run at every build (cmake -P): writes OUTPUT, the source of the version
# and the build's id, and touches it only when its text changes, so that an
# unchanged id builds nothing again.
#   VERSION  the project's version
#   SOURCE   the source folder
#   OUTPUT   the file to write
#
# The build's id is `git describe --always --dirty` of the source folder when
# that folder is a git work tree of its own; a source tarball (no git, or
# unpacked inside some other repository) is "unknown".
set(build_id unknown)
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE} rev-parse --show-toplevel
                  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE top_result ERROR_QUIET)
  if(top_result EQUAL 0)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE}" source)
  endif()
  if(top_result EQUAL 0 AND top STREQUAL source)
    execute_process(COMMAND ${GIT} -C ${SOURCE} describe --always --dirty
                    OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE described_result ERROR_QUIET)
    # Only what a tag and a hash are made of: the id goes into a C++ string
    # and a recording's header.
    if(described_result EQUAL 0 AND described MATCHES "^[A-Za-z0-9._+-]+$")
      set(build_id ${described})
    endif()
  endif()
endif()

set(text "// Written by cmake/build_id.cmake at every build.
#include \"hosts/common/version.h\"

namespace kelvarin {

const char* const KelvarinVersion = \"${VERSION}\";
const char* const KelvarinBuild = \"${build_id}\";

}  // namespace kelvarin
")
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
