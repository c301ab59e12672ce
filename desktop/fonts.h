// Maps the font names the windows ask for onto faces Debian installs, where the originals are missing.
#pragma once

namespace porukami {

void register_font_substitutes();

}  // namespace porukami
