# The Windows build: one kelvarin.exe that needs no DLL (libgcc, libstdc++,
# winpthread, zlib and SDL2 linked in), with the game's icon, its version
# and its manifest (per-monitor DPI awareness, UTF-8 as the process's code
# page), and the zip that ships it. scripts/build-windows drives it.
set(KELVARIN_RESOURCES "" CACHE PATH "The folder of a native build's resource files")
set(KELVARIN_ICONS "" CACHE PATH "The folder of a native build's icons (kelvarin_icons)")
set(KELVARIN_ZIP_FOLDER ${CMAKE_BINARY_DIR} CACHE PATH "Where the zip goes")
foreach(needed KELVARIN_RESOURCES/KELVARIN.OV0 KELVARIN_ICONS/kelvarin.ico KELVARIN_ICONS/window_icon.inc)
  string(REPLACE "/" ";" parts ${needed})
  list(GET parts 0 variable)
  list(GET parts 1 file)
  if(NOT EXISTS "${${variable}}/${file}")
    message(FATAL_ERROR "${variable} must name a native build's folder holding ${file} (make windows does)")
  endif()
endforeach()
set(KELVARIN_ICON_DIR ${KELVARIN_ICONS})
set(KELVARIN_GAME_DIR ${CMAKE_BINARY_DIR}/game)

# Windows 10's calls; wide names by default; std::min and std::max as they
# are; the C library's localtime_r.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE NOMINMAX
  _POSIX_THREAD_SAFE_FUNCTIONS)
# g++ 12 warns of overlapping copies in std::string's own code at -O2,
# where there are none.
add_compile_options(-Wno-restrict)
find_package(SDL2 CONFIG REQUIRED)
set(KELVARIN_SDL2 SDL2::SDL2-static)
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)

add_subdirectory(src)

set(windows_folder ${CMAKE_CURRENT_LIST_DIR}/windows)
string(REPLACE "." "," KELVARIN_VERSION_COMMAS "${PROJECT_VERSION}.0")
configure_file(${windows_folder}/kelvarin.rc.in ${CMAKE_BINARY_DIR}/kelvarin.rc @ONLY)
target_sources(kelvarin PRIVATE ${CMAKE_BINARY_DIR}/kelvarin.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/kelvarin.rc PROPERTIES
  OBJECT_DEPENDS "${windows_folder}/kelvarin.manifest;${KELVARIN_ICONS}/kelvarin.ico")
target_link_options(kelvarin PRIVATE -static -static-libgcc -static-libstdc++ -s)

# The zip: kelvarin.exe, the five resource files, README.txt and LICENSE,
# side by side, as the game is played from its own folder.
set(zip_name kelvarin-${PROJECT_VERSION}-windows-x64)
set(zip_stage ${CMAKE_BINARY_DIR}/${zip_name})
set(zip_file ${KELVARIN_ZIP_FOLDER}/${zip_name}.zip)
configure_file(${windows_folder}/README.txt.in ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
# The licence from the source's LICENSE file when there is one.
set(license_file ${PROJECT_SOURCE_DIR}/LICENSE)
if(NOT EXISTS ${license_file})
  set(license_file ${windows_folder}/LICENSE.txt)
endif()
set(zip_files kelvarin.exe ${KELVARIN_RESOURCE_FILES} README.txt LICENSE)
set(stage_commands)
foreach(file IN LISTS KELVARIN_RESOURCE_FILES)
  list(APPEND stage_commands COMMAND ${CMAKE_COMMAND} -E copy ${KELVARIN_RESOURCES}/${file} ${zip_stage}/${file})
endforeach()
add_custom_command(
  OUTPUT ${zip_file}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_stage}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:kelvarin> ${zip_stage}/kelvarin.exe
  ${stage_commands}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/README.txt ${zip_stage}/README.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${license_file} ${zip_stage}/LICENSE
  COMMAND ${CMAKE_COMMAND} -E rm -f ${zip_file}
  COMMAND ${CMAKE_COMMAND} -E chdir ${zip_stage} ${CMAKE_COMMAND} -E tar cf ${zip_file} --format=zip ${zip_files}
  DEPENDS kelvarin ${CMAKE_BINARY_DIR}/README.txt ${license_file}
  COMMENT "Packing ${zip_name}.zip"
  VERBATIM)
add_custom_target(kelvarin_windows_zip ALL DEPENDS ${zip_file})
