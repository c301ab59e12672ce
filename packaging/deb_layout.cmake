# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Run by CPack on the staged package, before it is packed: the program goes where Debian keeps games,
# without the sections that Debian's own builds strip as well.
set(usr ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(program ${usr}/games/porukami)
if(NOT CPACK_PORUKAMI_BINDIR STREQUAL "games")
  file(MAKE_DIRECTORY ${usr}/games)
  file(RENAME ${usr}/${CPACK_PORUKAMI_BINDIR}/porukami ${program})
  file(GLOB left ${usr}/${CPACK_PORUKAMI_BINDIR}/*)
  if(NOT left)
    file(REMOVE_RECURSE ${usr}/${CPACK_PORUKAMI_BINDIR})
  endif()
endif()
execute_process(COMMAND ${CPACK_PORUKAMI_STRIP} --remove-section=.comment --remove-section=.note ${program}
  COMMAND_ERROR_IS_FATAL ANY)
