# Makes the page's folder to publish: the page's files alone (no build
# files, no harness), the icons from the game's own icon set, and sw.js with
# the files' digest as its version, so that a new build is a new offline copy.
#
#   cmake -DSOURCE=<hosts/web> -DBUILD=<web build> -DICONS=<icon folder> -DSITE=<site folder> -P site.cmake
#
# index.html comes from the build, made with the version and the keys.
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/icons)
set(files page.js page.css manifest.webmanifest)
foreach(file IN LISTS files)
  file(COPY ${SOURCE}/${file} DESTINATION ${SITE})
endforeach()
foreach(file index.html kelvarin.js kelvarin.wasm kelvarin.data)
  file(COPY ${BUILD}/${file} DESTINATION ${SITE})
  list(APPEND files ${file})
endforeach()
foreach(size 32 192 512)
  file(COPY_FILE ${ICONS}/hicolor/${size}x${size}/apps/kelvarin.png ${SITE}/icons/kelvarin-${size}.png)
  list(APPEND files icons/kelvarin-${size}.png)
endforeach()

set(digests "")
set(names "'./'")
foreach(file IN LISTS files)
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests "${digest} ${file}\n")
  string(APPEND names ", '${file}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 KELVARIN_SITE_VERSION)
set(KELVARIN_SITE_FILES ${names})
configure_file(${SOURCE}/sw.js ${SITE}/sw.js @ONLY)
