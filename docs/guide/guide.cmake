# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Japanese guides, 遊び方 and 先生・指導者向けの手引き. Their tables come from the core itself at
# build time (tools/guide_pages.cpp). The target `guides` writes them; the developer's build makes it
# with everything else, a player's build (`make run`) never:
#   guides/web/          play.html, teach.html, guide.css and img/, linked relatively (for the web edition)
#   guides/porukami-guide-VERSION.html   both guides in one file with its pictures inside (for dist/)
add_executable(guide_pages EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tools/guide_pages.cpp)
target_link_libraries(guide_pages PRIVATE porukami_core)
set_target_properties(guide_pages PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

set(PORUKAMI_GUIDE_WEB_DIR ${CMAKE_BINARY_DIR}/guides/web)
set(PORUKAMI_GUIDE_FILE ${CMAKE_BINARY_DIR}/guides/porukami-guide-${PROJECT_VERSION}.html)
set(guide_src ${CMAKE_CURRENT_LIST_DIR})
file(GLOB guide_inputs CONFIGURE_DEPENDS ${guide_src}/*.in ${guide_src}/*.css ${guide_src}/img/*.png)
list(APPEND guide_inputs ${PROJECT_SOURCE_DIR}/pictures/icon_mouse_face.svg)

add_custom_command(
  OUTPUT ${PORUKAMI_GUIDE_WEB_DIR}/play.html ${PORUKAMI_GUIDE_WEB_DIR}/teach.html ${PORUKAMI_GUIDE_FILE}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PORUKAMI_GUIDE_WEB_DIR}
  COMMAND $<TARGET_FILE:guide_pages> ${guide_src} ${PORUKAMI_GUIDE_WEB_DIR} ${PORUKAMI_GUIDE_FILE} ${PROJECT_VERSION}
  DEPENDS guide_pages ${guide_inputs}
  COMMENT "Writing the guides with the core's own numbers"
  VERBATIM)
if(PORUKAMI_BUILD_DEV_TOOLS)
  set(guide_all ALL)
endif()
add_custom_target(guides ${guide_all} DEPENDS ${PORUKAMI_GUIDE_WEB_DIR}/play.html ${PORUKAMI_GUIDE_FILE})
