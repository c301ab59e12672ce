// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Maps the font names the windows ask for onto faces Debian installs, where the originals are missing.
#pragma once

#include <QString>
#include <string>
#include <thread>

namespace porukami {

// Reads the system's font configuration (fontconfig's files and caches, about a fifth of the start-up) on a
// thread of its own, while the toolkit connects to the display. Join it before the first font is looked up.
std::jthread read_font_configuration_ahead();

void register_font_substitutes();

// Whether any installed font can draw Japanese: where none can, every text is drawn as empty boxes.
bool japanese_font_available();

// The family to ask the toolkit for: the wanted one where it is installed, else its first installed
// substitute. A family fontconfig does not know would make every lookup sort a fallback list first.
QString installed_family(const std::string& wanted);

}  // namespace porukami
