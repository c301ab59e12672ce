# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

file(GLOB gui_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/gui/*_test.cpp)
add_executable(gui_tests gui/gui_main.cpp ${gui_test_sources})
target_include_directories(gui_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(gui_tests PRIVATE porukami_ui Qt6::Test GTest::gtest)
gtest_discover_tests(gui_tests DISCOVERY_TIMEOUT 60
  PROPERTIES LABELS gui ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

add_test(NAME smoke_menu_under_xvfb
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/smoke/menu_smoke.sh $<TARGET_FILE:porukami>)
set_tests_properties(smoke_menu_under_xvfb PROPERTIES LABELS smoke TIMEOUT 120)

# The windows' frames on a real X server: centred, fixed, maximised, on small screens and with no window manager.
foreach(case IN ITEMS 1280x800:openbox 1024x769:openbox 801x590:openbox 320x240:openbox 1024x768:none 320x240:none)
  string(REPLACE ":" ";" parts ${case})
  list(GET parts 0 screen)
  list(GET parts 1 wm)
  add_test(NAME smoke_windows_${screen}_${wm}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/smoke/window_smoke.sh $<TARGET_FILE:porukami> ${screen} ${wm})
  set_tests_properties(smoke_windows_${screen}_${wm} PROPERTIES LABELS smoke TIMEOUT 120)
endforeach()

# The menu entry's larger display, as its action starts the program, on a laptop's and a desktop's screen.
foreach(screen IN ITEMS 1366x768 1920x1080)
  add_test(NAME smoke_larger_display_fits_and_plays_${screen}
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/smoke/larger_display_smoke.sh $<TARGET_FILE:porukami>
            ${PROJECT_SOURCE_DIR}/packaging/io.github.porukami.Porukami.desktop ${screen})
  set_tests_properties(smoke_larger_display_fits_and_plays_${screen} PROPERTIES LABELS smoke TIMEOUT 120)
endforeach()

# The real program under Xvfb against hostile input and environments. Each starts an X server of
# its own (tests/smoke/lib.sh), so they need no display and may run side by side.
set(smoke_dir ${CMAKE_CURRENT_SOURCE_DIR}/smoke)
add_test(NAME smoke_menu_click_bursts_act_as_their_first_click
  COMMAND bash ${smoke_dir}/menu_burst_smoke.sh $<TARGET_FILE:porukami>)
add_test(NAME smoke_command_line_is_ignored
  COMMAND bash ${smoke_dir}/command_line_smoke.sh $<TARGET_FILE:porukami>)
add_test(NAME smoke_no_japanese_font_and_offscreen
  COMMAND bash ${smoke_dir}/environment_smoke.sh $<TARGET_FILE:porukami>)
set_tests_properties(
  smoke_menu_click_bursts_act_as_their_first_click
  smoke_command_line_is_ignored
  smoke_no_japanese_font_and_offscreen
  PROPERTIES LABELS smoke TIMEOUT 240)

# Without any display the program says so in one line and ends with status 1. Not labelled smoke:
# under ASan it is the leak check of that way out.
add_test(NAME exits_in_one_line_without_a_display
  COMMAND bash ${smoke_dir}/no_display_smoke.sh $<TARGET_FILE:porukami>)
set_tests_properties(exits_in_one_line_without_a_display PROPERTIES TIMEOUT 240)

# Every exit of the real program is clean without a D-Bus session bus. Not labelled smoke: under
# ASan (make test-sanitize, which leaves out the smoke tests) it is the leak check of whole runs.
add_test(NAME xvfb_exits_cleanly_without_a_session_bus
  COMMAND bash ${smoke_dir}/clean_exit_smoke.sh $<TARGET_FILE:porukami> ${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp)
set_tests_properties(xvfb_exits_cleanly_without_a_session_bus PROPERTIES LABELS xvfb TIMEOUT 240)

# The desktop's side of the parity test (tests/parity/parity.py, run with the web tests).
add_executable(parity_desktop parity/parity_desktop.cpp)
target_link_libraries(parity_desktop PRIVATE porukami_ui Qt6::Test)
