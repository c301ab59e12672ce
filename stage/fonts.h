// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Font names as the windows ask for them; the toolkit layer maps them to installed faces.
#pragma once

namespace porukami {

inline constexpr const char* kFontPGothic = "ＭＳ Ｐゴシック";
inline constexpr const char* kFontGothic = "ＭＳ ゴシック";
inline constexpr const char* kFontArial = "Arial";

}  // namespace porukami
