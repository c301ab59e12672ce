// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the module imports from the page (app.js, loadCore gives them): its clock and its measure of a line.
// Named here only so that the linker knows they come from the page.
mergeInto(LibraryManager.library, {
  now: function () {},
  advance: function (points) {},
});
