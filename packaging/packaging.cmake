# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Install rules and the Debian package: the program, its desktop entry, its icons in the hicolor theme,
# its AppStream metainfo, its manual page, copyright file and changelog; `cpack -G DEB` (target
# `package`) builds porukami_<version>_<arch>.deb.
include(GNUInstallDirs)

# A plain install puts the program beside the others, in bin, which every PATH has; the Debian package
# moves it to /usr/games, where Debian keeps games (deb_layout.cmake).
set(PORUKAMI_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
  "Folder under the prefix for the program (the Debian package always uses games)")
install(TARGETS porukami RUNTIME DESTINATION ${PORUKAMI_INSTALL_BINDIR})

# Built as Debian builds its packages: relocations bound at start-up and then read-only, and (where
# optimised, which the checks need) checked buffer functions.
target_link_options(porukami PRIVATE LINKER:-z,relro,-z,now)
foreach(t IN ITEMS porukami_core porukami_ui porukami)
  target_compile_options(${t} PRIVATE "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endforeach()

set(PORUKAMI_APP_ID io.github.porukami.Porukami)
set(PORUKAMI_HOMEPAGE "" CACHE STRING "https address of the project's home page (metainfo and package)")
set(PORUKAMI_SCREENSHOT_URL "" CACHE STRING
  "https address under which docs/menu.png and docs/stage-click.png are served (metainfo screenshots)")
set(PORUKAMI_PACKAGE_MAINTAINER "Porukami developers <maintainer@porukami.invalid>" CACHE STRING
  "Maintainer field of the Debian package")

# The PNG icons come from the program's own drawing, rendered by the program's own picture code.
add_executable(render_icon ${CMAKE_CURRENT_LIST_DIR}/render_icon.cpp)
target_link_libraries(render_icon PRIVATE porukami_ui)

set(porukami_icon_sizes 32 48 64 128 256)
set(porukami_icon_dir ${CMAKE_BINARY_DIR}/packaging/icons/hicolor)
set(porukami_icon_pngs "")
foreach(n IN LISTS porukami_icon_sizes)
  list(APPEND porukami_icon_pngs ${porukami_icon_dir}/${n}x${n}/apps/porukami.png)
endforeach()
# No display at build time; leaks of Qt's singletons at exit are no reason to fail a sanitizer build.
add_custom_command(OUTPUT ${porukami_icon_pngs}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:render_icon> ${porukami_icon_dir} ${porukami_icon_sizes}
  DEPENDS render_icon ${CMAKE_SOURCE_DIR}/pictures/icon_mouse_face.svg
  COMMENT "Rendering the program icon at ${porukami_icon_sizes} px"
  VERBATIM)
add_custom_target(porukami_icons ALL DEPENDS ${porukami_icon_pngs})
# The same renderings as raw pixels go into the program for its window icons: at start-up it then
# neither draws the face nor loads the image plugins to decode a PNG.
set(porukami_icon_raw_dir ${CMAKE_BINARY_DIR}/packaging/icons/raw)
set(porukami_icon_raws "")
foreach(n IN LISTS porukami_icon_sizes)
  list(APPEND porukami_icon_raws ${porukami_icon_raw_dir}/${n}.argb32)
endforeach()
add_custom_command(OUTPUT ${porukami_icon_raws}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:render_icon> --raw ${porukami_icon_raw_dir} ${porukami_icon_sizes}
  DEPENDS render_icon ${CMAKE_SOURCE_DIR}/pictures/icon_mouse_face.svg
  COMMENT "Rendering the window icon's pixels at ${porukami_icon_sizes} px"
  VERBATIM)
qt_add_resources(porukami porukami_icons_rc PREFIX /icons BASE ${porukami_icon_raw_dir}
  OPTIONS --no-compress --format-version 1  # format 1 keeps no file times
  FILES ${porukami_icon_raws})

include(${CMAKE_CURRENT_LIST_DIR}/metainfo.cmake)
porukami_write_metainfo(${CMAKE_CURRENT_LIST_DIR}/${PORUKAMI_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/${PORUKAMI_APP_ID}.metainfo.xml
  "${PORUKAMI_HOMEPAGE}" "${PORUKAMI_SCREENSHOT_URL}")

# The manual page and the changelog go compressed as Debian ships them; -n keeps name and time out of
# the gzip header, so that the same sources make the same files.
find_program(PORUKAMI_GZIP gzip REQUIRED)
set(porukami_doc_dir ${CMAKE_BINARY_DIR}/packaging/doc)
set(porukami_gzipped "")
foreach(doc IN ITEMS porukami.6 changelog)
  add_custom_command(OUTPUT ${porukami_doc_dir}/${doc}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/${doc} ${porukami_doc_dir}/${doc}
    COMMAND ${PORUKAMI_GZIP} -9nf ${porukami_doc_dir}/${doc}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${doc}
    COMMENT "Compressing ${doc}"
    VERBATIM)
  list(APPEND porukami_gzipped ${porukami_doc_dir}/${doc}.gz)
endforeach()
add_custom_target(porukami_docs ALL DEPENDS ${porukami_gzipped})

# The machine-readable copyright file carries the full text of every licence that Debian's
# common-licenses lacks, taken from LICENSES/ and laid out as the format wants: each line indented,
# blank lines as " .".
set(porukami_cc_by_sa ${CMAKE_SOURCE_DIR}/LICENSES/CC-BY-SA-4.0.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${porukami_cc_by_sa})
file(READ ${porukami_cc_by_sa} porukami_dep5_text)
string(REGEX REPLACE "[ \t\r]+\n" "\n" porukami_dep5_text "${porukami_dep5_text}")
string(STRIP "${porukami_dep5_text}" porukami_dep5_text)
string(REPLACE "\n" "\n " porukami_dep5_text " ${porukami_dep5_text}")
# Twice: a run of blank lines overlaps.
string(REPLACE "\n \n" "\n .\n" porukami_dep5_text "${porukami_dep5_text}")
string(REPLACE "\n \n" "\n .\n" porukami_dep5_text "${porukami_dep5_text}")
set(PORUKAMI_CC_BY_SA_4_0_TEXT "${porukami_dep5_text}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${porukami_doc_dir}/copyright @ONLY)

install(FILES ${porukami_doc_dir}/porukami.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${porukami_doc_dir}/copyright ${porukami_doc_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${PORUKAMI_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${PORUKAMI_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(n IN LISTS porukami_icon_sizes)
  install(FILES ${porukami_icon_dir}/${n}x${n}/apps/porukami.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${n}x${n}/apps)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/pictures/icon_mouse_face.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME porukami.svg)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME porukami)
set(CPACK_PACKAGE_VENDOR "Porukami developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mouse practice game for beginners")
# Lines as the package's extended description shows them (at most 80 columns).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Porukami (ポルカミ) teaches beginners the four basic mouse operations, with"
  "one small timed game for each: click a clay figure while it is out of the"
  "ground, double-click the fish that appear, drag a prize into the exit tube as"
  "in a crane game, and raise the white and the red flag with the left and the"
  "right button. Its interface is in Japanese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_layout.cmake)
set(CPACK_PORUKAMI_BINDIR ${PORUKAMI_INSTALL_BINDIR})
set(CPACK_PORUKAMI_STRIP ${CMAKE_STRIP})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PORUKAMI_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(PORUKAMI_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PORUKAMI_HOMEPAGE}")
endif()
# Written out rather than computed with dpkg-shlibdeps, so that the Qt floors say 6.4 (Debian 12)
# and the fonts, which nothing links, are named too; the packaging tests check this list against
# what dpkg-shlibdeps finds in the binary.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 11), libqt6core6 (>= 6.4.0), libqt6gui6 (>= 6.4.0), libqt6widgets6 (>= 6.4.0), libqt6svg6 (>= 6.4.0), libxcb1 (>= 1.12), libfontconfig1 (>= 2.12.6), fonts-ipafont-gothic, fonts-liberation")
include(CPack)
