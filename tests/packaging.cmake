# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Packaging: the installed tree, the desktop entry and metainfo as the desktop's tools read them,
# the Debian package as Debian's lintian reads it, and the source's licences as `reuse lint` reads
# them. Installs and packages go into this build folder, never into the system.
set(pkg_dir ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(pkg_work ${CMAKE_CURRENT_BINARY_DIR}/packaging)
set(pkg_root ${pkg_work}/root)

add_test(NAME packaging.install_into_destdir
  COMMAND bash ${pkg_dir}/install_tree_test.sh setup ${CMAKE_BINARY_DIR} ${pkg_root})
# Every install writes the build folder's install_manifest.txt.
set_tests_properties(packaging.install_into_destdir PROPERTIES
  FIXTURES_SETUP packaging_tree RESOURCE_LOCK packaging_install_manifest)

add_test(NAME packaging.install_tree_holds_exactly_program_entry_icons_metainfo_and_docs
  COMMAND bash ${pkg_dir}/install_tree_test.sh tree ${pkg_root} ${CMAKE_SOURCE_DIR})
add_test(NAME packaging.desktop_entry_is_valid_and_names_the_installed_program_and_icon
  COMMAND bash ${pkg_dir}/desktop_entry_test.sh ${pkg_root})
add_test(NAME packaging.metainfo_is_valid_and_launches_the_installed_entry
  COMMAND bash ${pkg_dir}/metainfo_test.sh installed ${pkg_root})
set_tests_properties(
  packaging.install_tree_holds_exactly_program_entry_icons_metainfo_and_docs
  packaging.desktop_entry_is_valid_and_names_the_installed_program_and_icon
  packaging.metainfo_is_valid_and_launches_the_installed_entry
  PROPERTIES FIXTURES_REQUIRED packaging_tree)

add_executable(packaging_icon_tests ${pkg_dir}/icons_test.cpp)
target_link_libraries(packaging_icon_tests PRIVATE porukami_ui GTest::gtest)
gtest_discover_tests(packaging_icon_tests DISCOVERY_TIMEOUT 60 TEST_PREFIX packaging.
  PROPERTIES FIXTURES_REQUIRED packaging_tree LABELS packaging ENVIRONMENT PORUKAMI_INSTALL_ROOT=${pkg_root})

add_test(NAME packaging.metainfo_links_only_known_https_addresses
  COMMAND bash ${pkg_dir}/metainfo_test.sh links ${CMAKE_SOURCE_DIR} ${pkg_work}/metainfo-links)
add_test(NAME packaging.make_install_honours_prefix_and_destdir
  COMMAND bash ${pkg_dir}/make_install_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${pkg_work}/make-install)
add_test(NAME packaging.make_uninstall_removes_exactly_what_make_install_put_there
  COMMAND bash ${pkg_dir}/uninstall_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${pkg_work}/uninstall)
set_tests_properties(packaging.make_install_honours_prefix_and_destdir
  packaging.make_uninstall_removes_exactly_what_make_install_put_there PROPERTIES
  RESOURCE_LOCK packaging_install_manifest)

# A package is made from the normal build: a sanitized program links the sanitizer runtimes.
if(NOT PORUKAMI_SANITIZE)
  set(pkg_out ${pkg_work}/deb)
  add_test(NAME packaging.deb_builds
    COMMAND bash ${pkg_dir}/deb_test.sh setup ${CMAKE_BINARY_DIR} ${pkg_out})
  set_tests_properties(packaging.deb_builds PROPERTIES FIXTURES_SETUP packaging_deb TIMEOUT 300)
  add_test(NAME packaging.deb_control_fields_name_package_section_maintainer_and_dependencies
    COMMAND bash ${pkg_dir}/deb_test.sh fields ${pkg_out} ${PROJECT_VERSION})
  add_test(NAME packaging.deb_holds_the_installed_tree_with_a_stripped_program
    COMMAND bash ${pkg_dir}/deb_test.sh files ${pkg_out})
  add_test(NAME packaging.deb_depends_covers_every_linked_library_and_installs_here
    COMMAND bash ${pkg_dir}/deb_test.sh depends ${pkg_out} ${pkg_work}/deb-depends)
  add_test(NAME packaging.deb_program_starts_from_the_extracted_package
    COMMAND bash ${pkg_dir}/deb_test.sh runs ${pkg_out} ${pkg_work}/deb-run)
  add_test(NAME packaging.deb_passes_lintian_without_errors_or_warnings
    COMMAND bash ${pkg_dir}/deb_test.sh lintian ${pkg_out})
  add_test(NAME packaging.deb_changelog_and_metainfo_name_the_project_version
    COMMAND bash ${pkg_dir}/deb_test.sh versions ${pkg_out} ${PROJECT_VERSION})
  add_test(NAME packaging.deb_copyright_is_machine_readable_with_every_licence
    COMMAND bash ${pkg_dir}/deb_test.sh copyright ${pkg_out} ${CMAKE_SOURCE_DIR})
  set_tests_properties(
    packaging.deb_control_fields_name_package_section_maintainer_and_dependencies
    packaging.deb_holds_the_installed_tree_with_a_stripped_program
    packaging.deb_depends_covers_every_linked_library_and_installs_here
    packaging.deb_program_starts_from_the_extracted_package
    packaging.deb_passes_lintian_without_errors_or_warnings
    packaging.deb_changelog_and_metainfo_name_the_project_version
    packaging.deb_copyright_is_machine_readable_with_every_licence
    PROPERTIES FIXTURES_REQUIRED packaging_deb)

  # The source's licences do not depend on the build: checked once, in the normal build.
  add_test(NAME packaging.source_is_reuse_compliant
    COMMAND bash ${pkg_dir}/licence_test.sh reuse ${CMAKE_SOURCE_DIR} ${pkg_work}/reuse-source)
  add_test(NAME packaging.spdx_header_tool_adds_each_kind_of_header_once
    COMMAND bash ${pkg_dir}/licence_test.sh headers ${CMAKE_SOURCE_DIR} ${pkg_work}/spdx-headers)
endif()

add_test(NAME packaging.make_run_installs_and_builds_only_what_the_program_needs
  COMMAND bash ${pkg_dir}/lean_run_test.sh ${CMAKE_SOURCE_DIR} ${pkg_work}/lean-run)

get_property(pkg_tests DIRECTORY PROPERTY TESTS)
list(FILTER pkg_tests INCLUDE REGEX "^packaging\\.")
set_tests_properties(${pkg_tests} PROPERTIES LABELS packaging)
