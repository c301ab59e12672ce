# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Writes the AppStream metainfo from its template. The links to the project's web pages go in only
# when their addresses are known; a made-up address would show as a broken page in software centres.
# Also runs as a script (cmake -DTEMPLATE=… -DOUTPUT=… [-DHOMEPAGE=…] [-DSCREENSHOTS=…] -P metainfo.cmake).

function(porukami_write_metainfo template output homepage screenshots)
  set(links "")
  foreach(url IN ITEMS "${homepage}" "${screenshots}")
    if(NOT url STREQUAL "" AND NOT url MATCHES "^https://[^/ ]+")
      message(FATAL_ERROR "Porukami metainfo: '${url}' is not an https address")
    endif()
  endforeach()
  if(NOT homepage STREQUAL "")
    string(APPEND links "  <url type=\"homepage\">${homepage}</url>\n")
  endif()
  if(NOT screenshots STREQUAL "")
    string(REGEX REPLACE "/+$" "" base "${screenshots}")
    string(APPEND links
      "  <screenshots>\n"
      "    <screenshot type=\"default\">\n"
      "      <caption>The menu of the four practices</caption>\n"
      "      <image>${base}/docs/menu.png</image>\n"
      "    </screenshot>\n"
      "    <screenshot>\n"
      "      <caption>The click practice during a game</caption>\n"
      "      <image>${base}/docs/stage-click.png</image>\n"
      "    </screenshot>\n"
      "  </screenshots>\n")
  endif()
  set(PORUKAMI_METAINFO_LINKS "${links}")
  configure_file("${template}" "${output}" @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  porukami_write_metainfo("${TEMPLATE}" "${OUTPUT}" "${HOMEPAGE}" "${SCREENSHOTS}")
endif()
