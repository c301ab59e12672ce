find_package(Qt6 REQUIRED COMPONENTS Test)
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
