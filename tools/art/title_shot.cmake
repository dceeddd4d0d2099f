# Saves the title screen as the game shows it: runs the game headless in a
# scratch copy of the game folder (so no score file is left in the real
# one) and keeps a shot taken while the finished title is up.
#
#   cmake -DGAME=<kelvarin> -DGAME_DIR=<game folder> -DSCRATCH=<folder> -DOUT=<png> -P title_shot.cmake
#
# Start-up shows the bare title picture from page 0, draws the panel and its
# texts a second later, then shows the copy on page 1 while it builds the
# play screen on page 0; so the first shot taken while page 1 is shown is
# the finished title.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
file(GLOB resources ${GAME_DIR}/KELVARIN.OV0 ${GAME_DIR}/KELVARIN.OV1 ${GAME_DIR}/*.JFT)
file(COPY ${resources} DESTINATION ${SCRATCH})

set(steps 60)
set(script "run 900\n")
foreach(step RANGE 1 ${steps})
  string(APPEND script "run 5\nshown\nshot shot${step}.png\n")
endforeach()
string(APPEND script "quit\n")
file(WRITE ${SCRATCH}/title.script "${script}")
execute_process(COMMAND ${GAME} --headless --script title.script
                WORKING_DIRECTORY ${SCRATCH} OUTPUT_VARIABLE replies RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the game failed (${result}):\n${replies}")
endif()

# Replies: one for the first run, then three for each step (run, shown, shot).
string(REPLACE "\n" ";" lines "${replies}")
foreach(step RANGE 1 ${steps})
  math(EXPR at "3 * ${step} - 1")
  list(GET lines ${at} shown)
  if(shown STREQUAL "ok 1")
    file(COPY_FILE ${SCRATCH}/shot${step}.png ${OUT})
    return()
  endif()
endforeach()
message(FATAL_ERROR "the title never came up on page 1:\n${replies}")
