# The WebAssembly builds (emcmake): the page (kelvarin.js, .wasm, .data and
# index.html) and the harness alone under node (kelvarin-harness.js), for the
# test that it answers as the native harness does. The resource files come
# from a native build: KELVARIN_RESOURCES names its game folder.
set(KELVARIN_RESOURCES "" CACHE PATH "The folder of a native build's resource files")
if(NOT EXISTS "${KELVARIN_RESOURCES}/KELVARIN.OV0")
  message(FATAL_ERROR "KELVARIN_RESOURCES must name a native build's game folder (make web does)")
endif()

# The game stops inside its waits (Asyncify) and ends by unwinding to main.
set(web_link_flags -fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1)

kelvarin_library(kelvarin_hosts_web DIRS hosts/web LIBS kelvarin_hosts_common kelvarin_platform)
target_compile_options(kelvarin_hosts_web PRIVATE -Wno-dollar-in-identifier-extension)

add_executable(kelvarin_page page_main.cpp)
target_link_libraries(kelvarin_page PRIVATE kelvarin_run kelvarin_hosts_web)
set(page_link_flags ${web_link_flags} -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0 -sENVIRONMENT=web)
# The link packs the resource files into kelvarin.data, so a new resource
# file links the page again.
set(page_link_depends ${CMAKE_CURRENT_SOURCE_DIR}/hosts/web/page.js)
foreach(file IN LISTS KELVARIN_RESOURCE_FILES)
  list(APPEND page_link_flags "SHELL:--preload-file ${KELVARIN_RESOURCES}/${file}@/resources/${file}")
  list(APPEND page_link_depends ${KELVARIN_RESOURCES}/${file})
endforeach()
target_link_options(kelvarin_page PRIVATE ${page_link_flags})
set_target_properties(kelvarin_page PROPERTIES OUTPUT_NAME kelvarin RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                      LINK_DEPENDS "${page_link_depends}")
foreach(file page.js page.css)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/hosts/web/${file} ${CMAKE_BINARY_DIR}/${file} COPYONLY)
endforeach()
# The page names the version under the picture, and its table of keys is
# the game's (program/keys.txt).
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/hosts/web/index.html ${CMAKE_BINARY_DIR}/index.html @ONLY)

add_executable(kelvarin_harness main.cpp)
target_link_libraries(kelvarin_harness PRIVATE kelvarin_run kelvarin_hosts_headless kelvarin_program kelvarin_verify)
target_link_options(kelvarin_harness PRIVATE ${web_link_flags} -lnodefs.js -sENVIRONMENT=node
                    -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1
                    "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/hosts/web/node_files.js")
set_target_properties(kelvarin_harness PROPERTIES OUTPUT_NAME kelvarin-harness
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                      LINK_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/hosts/web/node_files.js")
