# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Qt layer: widgets that mirror the core's model, the pictures as resources, and the program.
# Test is part of qt6-base-dev; the GUI tests and benchmarks use it.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets Svg Test)
set(CMAKE_AUTOMOC ON)

add_library(porukami_ui STATIC
  desktop/fonts.cpp
  desktop/picture_cache.cpp
  desktop/qt_mouse_timer.cpp
  desktop/control_widgets.cpp
  desktop/stage_view.cpp
  desktop/menu_view.cpp
  desktop/shell.cpp
  desktop/window_placement.cpp
  desktop/startup.cpp
)
# libxcb: whether the X display can be reached is asked before Qt starts (desktop/startup.cpp).
# fontconfig, which Qt uses for its fonts: its configuration is read while Qt starts (desktop/fonts.cpp).
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_link_libraries(porukami_ui PUBLIC porukami_core Qt6::Widgets Qt6::Svg PRIVATE PkgConfig::XCB PkgConfig::FONTCONFIG)

file(GLOB picture_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/pictures/*.svg)
# Format 1 keeps no file times: the same sources make the same program, whenever they were checked out.
qt_add_resources(porukami_ui pictures PREFIX / OPTIONS --format-version 1 FILES ${picture_files})

qt_add_executable(porukami desktop/main.cpp)
target_link_libraries(porukami PRIVATE porukami_ui)
