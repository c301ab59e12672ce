# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The web edition, configured with emcmake: the core and its binding in WebAssembly, and the site around it
# (page, fonts cut to the game's texts, pictures, icons, service worker) in ${CMAKE_BINARY_DIR}/site.
set(web_dir ${CMAKE_CURRENT_LIST_DIR})
set(PORUKAMI_SITE ${CMAKE_BINARY_DIR}/site)
# Debian's Python: fontTools and the test's websockets come from its packages.
set(PORUKAMI_PYTHON /usr/bin/python3 CACHE FILEPATH "Python with fontTools for the site's build")
find_program(PORUKAMI_NODE NAMES node nodejs REQUIRED)
# Debian's em++ runs its optimiser on Node with Debian's acorn, at every link, however the build is started.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# No run-time type information, in the core and all that uses it here: nothing of the game asks for it, and
# its tables are a part of the module.
target_compile_options(porukami_core PUBLIC -fno-rtti)
add_executable(porukami_web ${web_dir}/binding.cpp)
target_link_libraries(porukami_web PRIVATE porukami_core)
set_target_properties(porukami_web PROPERTIES OUTPUT_NAME porukami SUFFIX .wasm
  RUNTIME_OUTPUT_DIRECTORY ${PORUKAMI_SITE})
# The module alone, no generated glue: the page instantiates it itself with the few imports it names
# (app.js, loadCore), so nothing of the page needs eval and no runtime registers types at start-up.
# emmalloc: the game allocates little, and dlmalloc is a fifth of the module.
target_link_options(porukami_web PRIVATE -sSTANDALONE_WASM --no-entry -sFILESYSTEM=0 -sMALLOC=emmalloc
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=4MB -sTOTAL_STACK=256KB --js-library ${web_dir}/page_imports.js)
set_property(TARGET porukami_web APPEND PROPERTY LINK_DEPENDS ${web_dir}/page_imports.js)

# Every text the game shows, from the core itself, for cutting the fonts; it runs on Node at build time.
add_executable(dump_texts ${web_dir}/tools/dump_texts.cpp)
target_link_libraries(dump_texts PRIVATE porukami_core)
target_link_options(dump_texts PRIVATE -sENVIRONMENT=node -sFILESYSTEM=0 -sWASM_ASYNC_COMPILATION=0)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/texts.tsv
  COMMAND ${PORUKAMI_NODE} $<TARGET_FILE:dump_texts> > ${CMAKE_BINARY_DIR}/texts.tsv
  DEPENDS dump_texts
  COMMENT "Listing every text the game shows")

set(font_files pgothic.woff2 gothic.woff2 sans-bold.woff2)
list(TRANSFORM font_files PREPEND ${PORUKAMI_SITE}/fonts/)
add_custom_command(OUTPUT ${font_files}
  COMMAND ${PORUKAMI_PYTHON} ${web_dir}/tools/make_fonts.py ${CMAKE_BINARY_DIR}/texts.tsv
          ${web_dir}/site/index.html ${PORUKAMI_SITE}/fonts
  DEPENDS ${CMAKE_BINARY_DIR}/texts.tsv ${web_dir}/site/index.html ${web_dir}/tools/make_fonts.py
  COMMENT "Cutting the web fonts down to the game's texts"
  VERBATIM)

set(icon_files ${PORUKAMI_SITE}/icons/icon-192.png ${PORUKAMI_SITE}/icons/icon-512.png
  ${PORUKAMI_SITE}/icons/icon-maskable-512.png)
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${PORUKAMI_PYTHON} ${web_dir}/tools/render_icons.py ${PROJECT_SOURCE_DIR}/pictures/icon_mouse_face.svg
          ${PORUKAMI_SITE}/icons 192 512 --maskable "#ffffc0" 512
  DEPENDS ${PROJECT_SOURCE_DIR}/pictures/icon_mouse_face.svg ${web_dir}/tools/render_icons.py
  COMMENT "Rendering the web app's icons"
  VERBATIM)

# The guides, 遊び方 and 先生・指導者向けの手引き, in the site's guides/ folder, which the page links from a
# corner: written by the same program as the desktop build's (docs/guide/guide.cmake), here on Node.
set(guide_src ${PROJECT_SOURCE_DIR}/docs/guide)
file(GLOB guide_inputs CONFIGURE_DEPENDS ${guide_src}/*.in ${guide_src}/*.css ${guide_src}/img/*.png)
list(APPEND guide_inputs ${PROJECT_SOURCE_DIR}/pictures/icon_mouse_face.svg)
add_executable(guide_pages ${PROJECT_SOURCE_DIR}/tools/guide_pages.cpp)
target_link_libraries(guide_pages PRIVATE porukami_core)
target_link_options(guide_pages PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0
  -sALLOW_MEMORY_GROWTH=1)
set(guide_files ${PORUKAMI_SITE}/guides/play.html ${PORUKAMI_SITE}/guides/teach.html)
add_custom_command(OUTPUT ${guide_files}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PORUKAMI_SITE}/guides
  COMMAND ${PORUKAMI_NODE} $<TARGET_FILE:guide_pages> ${guide_src} ${PORUKAMI_SITE}/guides
          ${CMAKE_BINARY_DIR}/guides/porukami-guide-${PROJECT_VERSION}.html ${PROJECT_VERSION}
  DEPENDS guide_pages ${guide_inputs}
  COMMENT "Writing the guides into the site"
  VERBATIM)

# The page's own files and the drawings, copied as they are; the scripts minified.
file(GLOB picture_files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/pictures/*.svg)
set(copied_files "")
foreach(file IN ITEMS manifest.webmanifest)
  add_custom_command(OUTPUT ${PORUKAMI_SITE}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${web_dir}/site/${file} ${PORUKAMI_SITE}/${file}
    DEPENDS ${web_dir}/site/${file} VERBATIM)
  list(APPEND copied_files ${PORUKAMI_SITE}/${file})
endforeach()
# The page's messages name the single-file edition of this version.
configure_file(${web_dir}/site/notice.js ${CMAKE_BINARY_DIR}/scripts/notice.js @ONLY)
foreach(script IN ITEMS ${web_dir}/site/app.js ${CMAKE_BINARY_DIR}/scripts/notice.js)
  get_filename_component(name ${script} NAME)
  add_custom_command(OUTPUT ${PORUKAMI_SITE}/${name}
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
            ${PORUKAMI_NODE} ${web_dir}/tools/minify.js ${script} ${PORUKAMI_SITE}/${name}
    DEPENDS ${script} ${web_dir}/tools/minify.js
    COMMENT "Minifying ${name}"
    VERBATIM)
  list(APPEND copied_files ${PORUKAMI_SITE}/${name})
endforeach()
foreach(file IN LISTS picture_files)
  add_custom_command(OUTPUT ${PORUKAMI_SITE}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${file} ${PORUKAMI_SITE}/${file}
    DEPENDS ${PROJECT_SOURCE_DIR}/${file} VERBATIM)
  list(APPEND copied_files ${PORUKAMI_SITE}/${file})
endforeach()

# The page and its style sheet with the menu's first frame in them, read from the page built so far.
set(page_files ${PORUKAMI_SITE}/index.html ${PORUKAMI_SITE}/style.css)
add_custom_command(OUTPUT ${page_files}
  COMMAND ${PORUKAMI_PYTHON} ${web_dir}/tools/first_frame.py ${PORUKAMI_SITE} ${web_dir}/site/index.html
          ${web_dir}/site/style.css ${page_files}
  DEPENDS ${web_dir}/tools/first_frame.py ${web_dir}/tools/cdp.py ${web_dir}/site/index.html
          ${web_dir}/site/style.css porukami_web ${copied_files} ${font_files}
  COMMENT "Writing the menu's first frame into the page"
  VERBATIM)
list(APPEND copied_files ${page_files})

# The manifest's screenshots, of the page as built.
set(screenshot_files ${PORUKAMI_SITE}/screenshots/menu.png ${PORUKAMI_SITE}/screenshots/practice-crane.png)
add_custom_command(OUTPUT ${screenshot_files}
  COMMAND ${PORUKAMI_PYTHON} ${web_dir}/tools/take_screenshots.py ${PORUKAMI_SITE} ${PORUKAMI_SITE}/screenshots
  DEPENDS ${web_dir}/tools/take_screenshots.py ${web_dir}/tools/cdp.py porukami_web ${copied_files} ${font_files}
  COMMENT "Taking the web app's screenshots"
  VERBATIM)

# The service worker lists the finished site, so it is written last.
add_custom_command(OUTPUT ${PORUKAMI_SITE}/sw.js
  COMMAND ${PORUKAMI_PYTHON} ${web_dir}/tools/make_sw.py ${web_dir}/site/sw.js.in ${PORUKAMI_SITE}
  DEPENDS ${web_dir}/site/sw.js.in ${web_dir}/tools/make_sw.py porukami_web ${copied_files} ${font_files} ${icon_files}
          ${screenshot_files} ${guide_files}
  COMMENT "Writing the service worker"
  VERBATIM)
add_custom_target(site ALL DEPENDS ${PORUKAMI_SITE}/sw.js)

# The page on 127.0.0.1 only, its own files and no folder listings (`make web-serve ADDRESS=0.0.0.0` serves
# the network).
add_custom_target(serve
  COMMAND ${PORUKAMI_PYTHON} ${web_dir}/tools/serve.py ${PORUKAMI_SITE} 127.0.0.1 8014
  DEPENDS site
  USES_TERMINAL VERBATIM)

include(CTest)
if(BUILD_TESTING)
  # The page in headless Chromium and in headless Firefox, played through real mouse input.
  add_test(NAME web.chromium COMMAND ${PORUKAMI_PYTHON} ${web_dir}/tests/run.py ${PORUKAMI_SITE})
  add_test(NAME web.firefox COMMAND ${PORUKAMI_PYTHON} ${web_dir}/tests/firefox.py ${PORUKAMI_SITE})
  # One browser at a time: the timing tests measure milliseconds, which a second browser's work disturbs.
  set_tests_properties(web.chromium web.firefox PROPERTIES LABELS web TIMEOUT 1800 RESOURCE_LOCK browser)
  # The class server: the site's own files only.
  add_test(NAME web.serve_only_the_sites_files COMMAND ${PORUKAMI_PYTHON} ${web_dir}/tests/serve_test.py)
  set_tests_properties(web.serve_only_the_sites_files PROPERTIES LABELS web TIMEOUT 60)
endif()

if(BUILD_TESTING)
  # The desktop and the page look the same, control by control. The desktop's side is the dev build's
  # parity_desktop, which `make test` builds before the web tests run.
  set(PORUKAMI_PARITY_DESKTOP ${PROJECT_SOURCE_DIR}/build/tests/parity_desktop CACHE FILEPATH
    "The desktop's parity harness (the dev preset's tests/parity_desktop)")
  add_test(NAME web.parity COMMAND ${PORUKAMI_PYTHON} ${PROJECT_SOURCE_DIR}/tests/parity/parity.py
    ${PORUKAMI_PARITY_DESKTOP} ${PORUKAMI_SITE} ${CMAKE_BINARY_DIR}/parity)
  set_tests_properties(web.parity PROPERTIES LABELS web TIMEOUT 900)
endif()
