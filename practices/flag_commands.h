// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The flag commands: which text the boy is told for each pose and kind of command.
#pragma once

namespace porukami {

// Pose: 1 for a raised white flag plus 2 for a raised red flag. Kind: 0 to 5.
const char* flag_command_text(int pose, int kind);

// The range a command's kind is drawn from, by how many commands came before it.
struct KindRange {
    int first;
    int count;
};
KindRange flag_kind_range(int commands_before);

}  // namespace porukami
