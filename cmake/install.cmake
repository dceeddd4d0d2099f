# cmake --install (make install PREFIX=...) and make package: the program in
# bin/, its five resource files in share/kelvarin/, the desktop entry,
# icons, AppStream metadata, manual page and Debian documents.
include(GNUInstallDirs)

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(packaged ${CMAKE_BINARY_DIR}/packaging)
set(app_id org.kelvarin.Kelvarin)
set(resource_files ${KELVARIN_RESOURCE_FILES})

# The manual page and the AppStream release carry the project's version.
configure_file(${packaging}/kelvarin.6.in ${packaged}/kelvarin.6 @ONLY)
configure_file(${packaging}/${app_id}.metainfo.xml.in ${packaged}/${app_id}.metainfo.xml @ONLY)
# The Debian changelog's newest entry is the release the package is: a new
# version needs its entry there (HACKING.md, Releasing).
file(STRINGS ${packaging}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^kelvarin \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog's newest entry is not version ${PROJECT_VERSION}: "
                      "add an entry for it (HACKING.md, Releasing)")
endif()

# The manual page and the changelog go compressed, as Debian keeps them.
find_program(GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${packaged}/kelvarin.6.gz ${packaged}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${packaged}
  COMMAND sh -c "${GZIP} -9n -c \"$1\" > \"$2\"" sh ${packaged}/kelvarin.6 ${packaged}/kelvarin.6.gz
  COMMAND sh -c "${GZIP} -9n -c \"$1\" > \"$2\"" sh ${packaging}/changelog ${packaged}/changelog.gz
  DEPENDS ${packaged}/kelvarin.6 ${packaging}/changelog
  COMMENT "Compressing the manual page and the changelog"
  VERBATIM)
add_custom_target(kelvarin_packaging ALL DEPENDS ${packaged}/kelvarin.6.gz ${packaged}/changelog.gz)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS kelvarin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped program (make package) also loses the compiler's notes, as
# Debian's own packages do.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment --remove-section=.note
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kelvarin\")
endif()")
list(TRANSFORM resource_files PREPEND ${KELVARIN_GAME_DIR}/ OUTPUT_VARIABLE resource_paths)
install(FILES ${resource_paths} DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvarin)
install(FILES ${packaging}/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaged}/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${KELVARIN_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${packaged}/kelvarin.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${packaging}/copyright ${packaged}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvarin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kelvarin maintainers <maintainers@users.noreply.c-seed-706be17b.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pipe-laying puzzle and action game")
set(CPACK_PACKAGE_DESCRIPTION "Water starts to flow from a well when the countdown runs out; lay pipe
pieces on the board ahead of it so that it keeps flowing as long as
possible. A single-player game for a 640 x 350, 16-colour PC screen,
played with the mouse and a few keys.")
# Debian keeps the programs of its games section in /usr/games; this one
# is in /usr/bin like any other program, with the same layout as every
# other install of it (README.md, Install, says why), and so in misc.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the program links against, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL's message box, which shows the missing-files message without a
# terminal, draws its text with the X core fonts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xfonts-base)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
