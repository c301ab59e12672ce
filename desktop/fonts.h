// Maps the font names the windows ask for onto faces Debian installs, where the originals are missing.
#pragma once

namespace porukami {

void register_font_substitutes();

// Whether any installed font can draw Japanese: where none can, every text is drawn as empty boxes.
bool japanese_font_available();

}  // namespace porukami
