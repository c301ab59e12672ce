#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes the menu's first frame into the page: the built page is opened in headless Chromium, the menu the
core shows there is read back element by element, and written as plain markup and style rules, so that a
visitor's browser paints the menu with the page's first frame, before the core has loaded. The page's script
puts its own elements in their place once the core is up (app.js, `takeOver`).

Usage: first_frame.py SITE_DIR INDEX_IN STYLE_IN INDEX_OUT STYLE_OUT
SITE_DIR is the site built so far; INDEX_IN and STYLE_IN are the page and style sheet without the frame.

The frame is an image of what the page draws: each control's element with the same class, text and inline
style, a picture as an <img> of its drawing. A mirrored look is its drawing turned over by the style sheet,
within a few levels of anti-aliasing of the core's look of it (the page's tests compare the two frames).
"""
import asyncio
import html
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

# Where the menu's elements go in the page, and the class that marks them as the first frame's.
EMPTY_MENU = '<div id="menu" class="window" hidden></div>'
FIRST = "first"

READ_MENU = r"""
(() => {
  const pictures = window.porukami.pictures();
  const { Drawn, Mirror } = window.porukami.enums().Derivation;
  const menu = document.getElementById('menu');
  const children = [...menu.children].map((el) => {
    // Each property as the page wrote its text where it kept it (the browser gives numbers back rounded, as
    // the bold stroke's 0.958333px), the rest as the browser gives it; a shorthand written covers its
    // longhands (the font's line height among them).
    const written = Object.entries(el.written || {}).filter(([, value]) => typeof value === 'string');
    const kept = new Set(written.map(([name]) => name));
    const covered = (name) => kept.has(name) || [...kept].some((k) => name.startsWith(k + '-')) ||
      (kept.has('font') && name === 'line-height');
    const given = [...el.style].filter((name) => !covered(name));
    const style = written.map(([name, value]) => name + ': ' + value)
      .concat(given.map((name) => name + ': ' + el.style.getPropertyValue(name))).join('; ');
    const out = { tag: el.localName, cls: el.className, name: el.dataset.name, style,
                  text: el.localName === 'canvas' ? '' : el.textContent, disabled: !!el.disabled,
                  focused: document.activeElement === el, hidden: el.hidden };
    if (el.localName === 'canvas') {
      let info = pictures[el.model.picture];
      out.mirrored = info.derivation === Mirror;
      if (out.mirrored) info = pictures[info.base];
      if (info.derivation !== Drawn) throw new Error('no first-frame form for the look of ' + el.dataset.name);
      out.src = info.resource;
    }
    return out;
  });
  return { style: menu.style.cssText, children };
})()
"""


async def read_menu(site):
    server = cdp.Server(site)
    browser = await cdp.Browser().start()
    try:
        page = await browser.new_page()
        await page.navigate(server.url)
        await page.eval("window.porukami.ready.then(() => true)")
        return await page.eval(READ_MENU)
    finally:
        await browser.close()
        server.close()


def frame(menu):
    """The menu's elements as markup, and the rules that size the menu and place and dress them."""
    markup, rules = [], ["#menu.%s { %s }" % (FIRST, menu["style"])]
    for i, e in enumerate(menu["children"], 1):
        attrs = ' class="%s" data-name="%s"%s' % (html.escape(e["cls"]), html.escape(e["name"]),
                                               " hidden" if e["hidden"] else "")
        if e["tag"] == "canvas":
            markup.append('<img%s src="%s" alt="">' % (attrs, html.escape(e["src"])))
        elif e["tag"] == "button":
            markup.append('<button type="button"%s%s%s>%s</button>' % (
                attrs, " disabled" if e["disabled"] else "", " autofocus" if e["focused"] else "",
                html.escape(e["text"], quote=False)))
        else:
            markup.append("<%s%s>%s</%s>" % (e["tag"], attrs, html.escape(e["text"], quote=False), e["tag"]))
        e["declarations"] = declarations(e["style"]) + (["transform: scaleX(-1)"] if e.get("mirrored") else [])
    # What all elements of a class have is said once for the class.
    classes = {}
    for e in menu["children"]:
        classes.setdefault(e["cls"], []).append(e["declarations"])
    shared = {}
    for cls, lists in classes.items():
        shared[cls] = [d for d in lists[0] if all(d in other for other in lists[1:])] if len(lists) > 1 else []
        if shared[cls]:
            rules.append("#menu.%s > .%s { %s; }" % (FIRST, cls, "; ".join(shared[cls])))
    for i, e in enumerate(menu["children"], 1):
        own = [d for d in e["declarations"] if d not in shared[e["cls"]]]
        if own:
            rules.append("#menu.%s > :nth-child(%d) { %s; }" % (FIRST, i, "; ".join(own)))
    return "".join(markup), "\n".join(rules) + "\n"


def declarations(css_text):
    # An inline style's text, as the browser gives it back: "name: value; …", no ";" inside a value.
    return [d.strip() for d in css_text.split(";") if d.strip()]


def main(site, index_in, style_in, index_out, style_out):
    with tempfile.TemporaryDirectory() as tmp:
        # The site as built so far, with the page and style sheet that have no frame yet.
        for name in os.listdir(site):
            if name not in ("index.html", "style.css"):
                os.symlink(os.path.join(os.path.abspath(site), name), os.path.join(tmp, name))
        shutil.copy(index_in, os.path.join(tmp, "index.html"))
        shutil.copy(style_in, os.path.join(tmp, "style.css"))
        menu = asyncio.run(read_menu(tmp))
    if not menu["children"]:
        raise SystemExit("the page showed no menu")
    markup, rules = frame(menu)
    with open(index_in, encoding="utf-8") as f:
        page = f.read()
    if page.count(EMPTY_MENU) != 1:
        raise SystemExit("%s has no %s" % (index_in, EMPTY_MENU))
    page = page.replace(EMPTY_MENU, '<div id="menu" class="window %s">%s</div>' % (FIRST, markup))
    with open(style_in, encoding="utf-8") as f:
        style = f.read()
    style += "\n/* The menu's first frame, as the core showed it when the site was built. */\n" + rules
    for path, text in ((index_out, page), (style_out, style)):
        with open(path + ".tmp", "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main(*sys.argv[1:])
