# The game's keys, from src/program/keys.txt (a key, a tab, what it does, a
# line each): a C++ table for --help, in program/keys_table.h under
# KELVARIN_GENERATED_DIR, and the rows of the page's table in
# KELVARIN_KEYS_HTML_ROWS.
set(keys_file ${PROJECT_SOURCE_DIR}/src/program/keys.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${keys_file})
file(STRINGS ${keys_file} key_lines REGEX "^[^#]")
set(keys_cpp "")
set(KELVARIN_KEYS_HTML_ROWS "")
foreach(line IN LISTS key_lines)
  string(FIND "${line}" "\t" tab)
  if(tab LESS 1)
    message(FATAL_ERROR "${keys_file}: no tab after the key in: ${line}")
  endif()
  string(SUBSTRING "${line}" 0 ${tab} key)
  math(EXPR after "${tab} + 1")
  string(SUBSTRING "${line}" ${after} -1 does)
  foreach(text key does)
    string(REPLACE "\\" "\\\\" ${text}_cpp "${${text}}")
    string(REPLACE "\"" "\\\"" ${text}_cpp "${${text}_cpp}")
    string(REPLACE "&" "&amp;" ${text}_html "${${text}}")
    string(REPLACE "<" "&lt;" ${text}_html "${${text}_html}")
    string(REPLACE ">" "&gt;" ${text}_html "${${text}_html}")
  endforeach()
  string(APPEND keys_cpp "    {\"${key_cpp}\", \"${does_cpp}\"},\n")
  string(APPEND KELVARIN_KEYS_HTML_ROWS "    <tr><td>${key_html}</td><td>${does_html}</td></tr>\n")
endforeach()
set(KELVARIN_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${KELVARIN_GENERATED_DIR}/program/keys_table.h @ONLY CONTENT
"// Made by the build from src/program/keys.txt: the game's keys and what
// they do, as --help lists them.
#pragma once

namespace kelvarin {

struct KeyHelp {
  const char* key;
  const char* does;
};

constexpr KeyHelp KeysTable[] = {
${keys_cpp}};

}  // namespace kelvarin
")
