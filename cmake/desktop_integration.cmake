# Installing the program as a desktop program: the executable, its desktop
# entry, its icon in the hicolor theme and its AppStream metadata, named
# after the application identifier, in their XDG places under the prefix:
#
#   bin/quib-companion
#   share/applications/app.quib.companion.desktop
#   share/icons/hicolor/<n>x<n>/apps/app.quib.companion.png
#   share/metainfo/app.quib.companion.metainfo.xml
#
# The identity comes from the program's compiled configuration, so the
# desktop entry, the window class and the notifications' desktop-entry hint
# carry the same name.
include(GNUInstallDirs)

file(READ "${PROJECT_SOURCE_DIR}/src/settings/config.h" quib_config_text)
foreach(constant ApplicationId ProductName PackageName)
  if(NOT quib_config_text MATCHES "k${constant} = \"([^\"]+)\"")
    message(FATAL_ERROR "src/settings/config.h has no k${constant}")
  endif()
  set(quib_${constant} "${CMAKE_MATCH_1}")
endforeach()
set(QUIB_APPLICATION_ID "${quib_ApplicationId}")
set(QUIB_PRODUCT_NAME "${quib_ProductName}")
set(QUIB_EXECUTABLE "${quib_PackageName}")

# The metadata's release date: the day of the build, or of SOURCE_DATE_EPOCH
# when a reproducible build sets it.
string(TIMESTAMP QUIB_RELEASE_DATE "%Y-%m-%d" UTC)

set(quib_desktop_out "${CMAKE_BINARY_DIR}/desktop")
set(QUIB_DESKTOP_ENTRY "${quib_desktop_out}/${QUIB_APPLICATION_ID}.desktop")
set(QUIB_METAINFO "${quib_desktop_out}/${QUIB_APPLICATION_ID}.metainfo.xml")
configure_file("${PROJECT_SOURCE_DIR}/data/app.quib.companion.desktop.in" "${QUIB_DESKTOP_ENTRY}" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/data/app.quib.companion.metainfo.xml.in" "${QUIB_METAINFO}"
               @ONLY)

# The theme icons, scaled from the page's 128-pixel icon by ImageMagick
# (without time stamps, so the same source gives the same files).
find_program(QUIB_IMAGEMAGICK_CONVERT convert)
set(quib_icon_source "${PROJECT_SOURCE_DIR}/panel/icon.png")
set(quib_icons)
foreach(size 16 24 32 48 64 128 256)
  set(icon "${quib_desktop_out}/icons/${size}x${size}/${QUIB_APPLICATION_ID}.png")
  if(QUIB_IMAGEMAGICK_CONVERT)
    set(scale "${QUIB_IMAGEMAGICK_CONVERT}" "${quib_icon_source}" -strip -filter Lanczos
              -resize ${size}x${size} -define png:exclude-chunks=date,time "PNG32:${icon}")
  else()
    set(scale "${CMAKE_COMMAND}" -E echo "the icons need ImageMagick's convert (scripts/install-deps.sh)"
              COMMAND "${CMAKE_COMMAND}" -E false)
  endif()
  add_custom_command(
    OUTPUT "${icon}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${quib_desktop_out}/icons/${size}x${size}"
    COMMAND ${scale}
    DEPENDS "${quib_icon_source}"
    VERBATIM)
  list(APPEND quib_icons "${icon}")
  install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
add_custom_target(quib_desktop_files ALL DEPENDS ${quib_icons})

install(TARGETS quib-companion RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${QUIB_DESKTOP_ENTRY}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${QUIB_METAINFO}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# `cmake --build <dir> --target uninstall` removes what the last
# `cmake --install` of this build put in place.
add_custom_target(uninstall
  COMMAND "${CMAKE_COMMAND}" -D "MANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt"
          -P "${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake"
  VERBATIM)

if(QUIB_BUILD_TESTS)
  add_test(NAME install.desktop_entry_valid COMMAND desktop-file-validate "${QUIB_DESKTOP_ENTRY}")
  add_test(NAME install.metainfo_valid COMMAND appstreamcli validate --no-net "${QUIB_METAINFO}")
  set_tests_properties(install.desktop_entry_valid install.metainfo_valid PROPERTIES LABELS install)
endif()
