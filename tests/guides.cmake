# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The guides as a release ships them, read back; the developer's build writes them.
if(PORUKAMI_BUILD_DEV_TOOLS)
  add_test(NAME guides.pages_link_only_their_own_files_and_say_the_games_numbers
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/guides/check_guides.py ${CMAKE_SOURCE_DIR}
            ${PORUKAMI_GUIDE_WEB_DIR} ${PORUKAMI_GUIDE_FILE} ${PROJECT_VERSION})
  set_tests_properties(guides.pages_link_only_their_own_files_and_say_the_games_numbers PROPERTIES LABELS guides)
endif()
