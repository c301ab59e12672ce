// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the Japanese guides. Every number in their tables, every score text they quote and the unlocking
// rule come from playing the game's own core on a virtual clock, so the pages cannot drift from the game;
// what the prose claims about unlocking is checked the same way, and a claim that no longer holds stops
// the build.
//
// usage: guide_pages --tables
//        guide_pages TEMPLATES OUT_DIR SINGLE_FILE VERSION
// TEMPLATES holds page.html.in (the frame), play.html.in and teach.html.in (the pages' bodies), guide.css
// and img/*.png. OUT_DIR receives play.html, teach.html, guide.css and img/ with relative links, for the
// web edition; SINGLE_FILE receives both guides in one page with its style and pictures inside it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/program.h"

namespace fs = std::filesystem;
using namespace porukami;

namespace {

constexpr int kPractices = 4;
constexpr int kLevels = 5;
// A client area like a maximised window on a 1024 × 768 screen; the numbers do not depend on it.
constexpr int kClientWidth = 1024;
constexpr int kClientHeight = 705;

[[noreturn]] void fail(const std::string& why) { throw std::runtime_error(why); }

// The whole program on a clock that moves only when told to.
struct Game {
    VirtualTimer timer;
    StdRandom random;
    Program program{timer, random};

    Stage& open(int practice) {
        program.Command1_Click(practice);
        if (!program.stage) fail("the menu did not open the practice window");
        program.stage->Form_Resize(kClientWidth, kClientHeight);
        return *program.stage;
    }
    Stage& stage() { return *program.stage; }
    StageRecord& rec() { return program.stage_record; }
    void close() {
        stage().Command_End_Click(1);
        program.settle();
    }
    bool running() const { return timer.enabled(); }
};

// What of a round is on show, as the player sees it: the round's number while its target is out.
std::optional<int> target_on_show(Game& g, int practice) {
    Stage& s = g.stage();
    const StageRecord& r = g.rec();
    switch (practice) {
        case 0:
            if (s.Image_P1[0].visible && r.Stage_State == 3) return r.Round_No + 1;
            return std::nullopt;
        case 1:
            if (s.Image_P2[static_cast<std::size_t>(r.Item_No)].visible) return r.Round_No;
            return std::nullopt;
        case 2:
            if (s.Image_P3[0].visible) return r.Round_No;
            return std::nullopt;
        default:
            if (s.Label_P4.visible && !s.Label_P4.text.empty()) return r.Round_No;
            return std::nullopt;
    }
}

// The player who never misses: acts on what is on show, as a real player's click or drag would.
void play_perfectly(Game& g, int practice) {
    Stage& s = g.stage();
    StageRecord& r = g.rec();
    switch (practice) {
        case 0:
            if (s.Image_P1[0].visible && r.Stage_State == 3) s.Image_P1_Click(0);
            break;
        case 1:
            if (r.Stage_State == 3 && s.Image_P2[static_cast<std::size_t>(r.Item_No)].visible)
                s.Image_P2_DblClick(r.Item_No);
            break;
        case 2:
            if (s.Image_P3[0].visible && r.Mode_No != 1) {
                const Control& prize = s.Image_P3[0];
                const Control& hole = s.Image_P3_Hole;
                s.Image_P3_MouseDown(0, kLeftButton, 0, 1, 1);
                // Grabbed 1 pixel in; moved so that its corner lies 10 pixels inside the tube.
                s.Image_P3_MouseMove(0, kLeftButton, 0, 1 + hole.left + 10 - prize.left, 1 + hole.top + 10 - prize.top);
                s.Image_P3_MouseUp(0, kLeftButton, 0, 0, 0);
            }
            break;
        default:
            if (r.Stage_State == 4) {
                if (r.Mode_No == 0 || r.Mode_No == 3) s.Image_P4_MouseDown(0, kLeftButton, 0, 0, 0);
                if (r.Mode_No == 1 || r.Mode_No == 2) s.Image_P4_MouseDown(0, kRightButton, 0, 0, 0);
            }
            break;
    }
}

struct GameRun {
    std::int64_t ready_ms = 0;      // "Ready..." on screen
    std::int64_t go_ms = 0;         // "Go!!" on screen
    std::int64_t target_ms = 0;     // the first round's target out, with no input
    std::int64_t whole_ms = 0;      // level button to the result
    std::string start_score;        // the score box when the level button is pressed
    std::string first_score;        // the score box once the first round is under way
    std::string result;             // the caption at the end
    std::string last_score;
};

// One game at `level`, with the perfect player or with nobody at the mouse.
GameRun play(Game& g, int practice, int level, bool perfect) {
    Stage& s = g.stage();
    GameRun run;
    const std::int64_t start = g.timer.now();
    s.Command_Level_Click(level);
    if (!g.running()) fail("a level button did not start a game");
    run.start_score = s.Label_Score.text;
    g.timer.step();
    run.ready_ms = g.timer.now() - start;
    if (s.Label_Stage.text != "Go!!") fail("the lead-in did not show Go!!");
    const std::int64_t go = g.timer.now();
    g.timer.step();
    run.go_ms = g.timer.now() - go;

    std::optional<int> shown;
    std::int64_t shown_at = 0;
    bool first_closed = false;
    while (g.running()) {
        if (!g.timer.step()) break;
        const std::optional<int> now_shown = target_on_show(g, practice);
        if (now_shown != shown) {
            if (shown && *shown == 1 && !first_closed) {
                run.target_ms = g.timer.now() - shown_at;
                first_closed = true;
            }
            if (now_shown) shown_at = g.timer.now();
            if (now_shown && *now_shown == 1) run.first_score = s.Label_Score.text;
            shown = now_shown;
        }
        if (perfect) play_perfectly(g, practice);
        if (g.timer.now() - start > 10 * 60 * 1000) fail("a game did not end within ten minutes");
    }
    run.whole_ms = g.timer.now() - start;
    run.result = s.Label_Stage.text;
    run.last_score = s.Label_Score.text;
    return run;
}

std::vector<std::string> visible_levels(Stage& s) {
    std::vector<std::string> out;
    for (const Control& b : s.Command_Level)
        if (b.visible) out.push_back(b.text);
    return out;
}

std::string join(const std::vector<std::string>& v, const std::string& sep) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? sep : "") + v[i];
    return out;
}

// 3800 → "3.8秒", 1250 → "1.25秒", 78000 → "78秒": exact, with at least one decimal under ten seconds.
std::string seconds(std::int64_t ms) {
    std::string whole = std::to_string(ms / 1000);
    if (ms % 1000 == 0 && ms >= 10000) return whole + "秒";
    char frac[8];
    std::snprintf(frac, sizeof frac, "%03d", static_cast<int>(ms % 1000));
    std::string f = frac;
    while (f.size() > 1 && f.back() == '0') f.pop_back();
    return whole + "." + f + "秒";
}

// 78000 → "1分18秒"
std::string minutes(std::int64_t ms) {
    const long long s = (ms + 999) / 1000;
    if (s < 60) return std::to_string(s) + "秒";
    return std::to_string(s / 60) + "分" + (s % 60 ? std::to_string(s % 60) + "秒" : "");
}

// The menu's button text without its padding: "練習１　　　クリック　　　" → "練習１ クリック".
std::string tidy(const std::string& text) {
    const std::string wide_space = "\u3000";
    std::string out;
    bool gap = false;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, wide_space.size(), wide_space) == 0) {
            gap = true;
            i += wide_space.size();
        } else if (text[i] == ' ') {
            gap = true;
            ++i;
        } else {
            if (gap && !out.empty()) out += ' ';
            gap = false;
            out += text[i++];
        }
    }
    return out;
}

struct Facts {
    std::vector<std::string> practice_names;  // from the menu
    std::vector<std::string> practice_titles; // the practice window's title
    std::vector<std::string> level_names;
    std::vector<int> rounds;
    std::vector<int> base_ms;
    std::vector<std::int64_t> ready_ms, go_ms;
    std::vector<std::vector<std::int64_t>> target_ms;  // [practice][level]
    std::vector<std::vector<std::int64_t>> whole_ms;   // [practice][level], nobody at the mouse
    std::vector<std::vector<std::string>> unlock_after;     // [level]: the buttons shown after a perfect game there
    std::vector<std::vector<std::string>> unlock_replaces;  // [level]: the buttons that give way to them
    std::vector<std::string> shown_at_open;
    std::map<std::string, std::string> words;          // quoted texts: scores and captions
};

Facts gather() {
    Facts f;
    Game g;
    for (int p = 0; p < kPractices; ++p) f.practice_names.push_back(tidy(g.program.menu.Command1[p].text));

    f.target_ms.assign(kPractices, std::vector<std::int64_t>(kLevels));
    f.whole_ms.assign(kPractices, std::vector<std::int64_t>(kLevels));
    for (int p = 0; p < kPractices; ++p) {
        Stage& s = g.open(p);
        f.practice_titles.push_back(s.Label_Title1.text);
        if (p == 0) {
            f.shown_at_open = visible_levels(s);
            for (int l = 0; l < kLevels; ++l) {
                f.level_names.push_back(s.Command_Level[l].text);
                f.base_ms.push_back(g.rec().Level_Speed[l]);
            }
        }
        for (int l = 0; l < kLevels; ++l) {
            const GameRun idle = play(g, p, l, false);
            f.target_ms[p][l] = idle.target_ms;
            f.whole_ms[p][l] = idle.whole_ms;
            if (p == 0) {
                f.rounds.push_back(g.rec().Round_Max);
                f.ready_ms.push_back(idle.ready_ms);
                f.go_ms.push_back(idle.go_ms);
            }
            if (idle.result != "Game Over") fail("a game with nobody at the mouse did not end in Game Over");
        }
        g.close();
    }

    // Unlocking: a perfect game at each level in a freshly opened window.
    for (int l = 0; l < kLevels; ++l) {
        Stage& s = g.open(0);
        // The harder levels are reached the way a player reaches them.
        for (int k = 2; k < l; ++k) play(g, 0, k, true);
        const std::vector<std::string> ready = visible_levels(s);
        if (l >= 3 && std::find(ready.begin(), ready.end(), f.level_names[l]) == ready.end())
            fail("perfect games below " + f.level_names[l] + " did not make it playable");
        const GameRun run = play(g, 0, l, true);
        if (run.result != Stage::kPerfectText) fail("the perfect player did not reach Perfect!!");
        const std::vector<std::string> after = visible_levels(s);
        std::vector<std::string> added, gone;
        for (const std::string& b : after)
            if (std::find(ready.begin(), ready.end(), b) == ready.end()) added.push_back(b);
        for (const std::string& b : ready)
            if (std::find(after.begin(), after.end(), b) == after.end()) gone.push_back(b);
        f.unlock_after.push_back(added);
        f.unlock_replaces.push_back(gone);
        if (l == 0) {
            f.words["score_start"] = run.start_score;
            f.words["score_perfect"] = run.last_score;
            f.words["score_first"] = run.first_score;
        }
        g.close();
    }

    // What the prose says of unlocking: it outlasts an abort and further games in the same window, and
    // closing the window takes it away.
    {
        Stage& s = g.open(0);
        play(g, 0, 2, true);
        const std::vector<std::string> unlocked = visible_levels(s);
        s.Command_Level_Click(0);
        g.timer.step();
        s.Command_End_Click(0);  // 中断
        play(g, 0, 1, false);
        if (visible_levels(s) != unlocked) fail("an unlocked level did not last through an abort and a game");
        g.close();
        Stage& again = g.open(0);
        if (visible_levels(again) != f.shown_at_open) fail("an unlocked level outlasted closing the window");
        g.close();
    }

    // The score right after a hit in the first round.
    {
        Stage& s = g.open(0);
        s.Command_Level_Click(0);
        while (!(s.Image_P1[0].visible && g.rec().Stage_State == 3))
            if (!g.timer.step()) fail("no haniwa came up");
        s.Image_P1_Click(0);
        f.words["score_first_hit"] = s.Label_Score.text;
        s.Command_End_Click(0);
        g.close();
    }
    f.words["perfect"] = Stage::kPerfectText;
    return f;
}

std::string cell(const std::string& s, bool head = false) { return head ? "<th>" + s + "</th>" : "<td>" + s + "</td>"; }

std::string levels_table(const Facts& f) {
    std::ostringstream o;
    o << "<table class=\"numbers\">\n<thead><tr>" << cell("レベル", true) << cell("回数", true)
      << cell("もとになる時間", true) << cell("「Ready...」と「Go!!」", true) << cell("遊べるようになるには", true)
      << "</tr></thead>\n<tbody>\n";
    for (int l = 0; l < kLevels; ++l) {
        const bool at_open = std::find(f.shown_at_open.begin(), f.shown_at_open.end(), f.level_names[l]) !=
                             f.shown_at_open.end();
        std::string how = "はじめから";
        if (!at_open) {
            how = "なし";
            for (int k = 0; k < kLevels; ++k) {
                const std::vector<std::string>& a = f.unlock_after[k];
                if (std::find(a.begin(), a.end(), f.level_names[l]) != a.end()) how = f.level_names[k] + "で" + Stage::kPerfectText;
            }
        }
        o << "<tr>" << cell(f.level_names[l], true) << cell(std::to_string(f.rounds[l]) + "回")
          << cell(seconds(f.base_ms[l])) << cell("それぞれ" + seconds(f.ready_ms[l]))
          << cell(how) << "</tr>\n";
        if (f.go_ms[l] != f.ready_ms[l]) fail("Ready... and Go!! last different times");
    }
    o << "</tbody>\n</table>\n";
    return o.str();
}

std::string targets_table(const Facts& f) {
    static const char* what[kPractices] = {"はにわが出ている時間", "魚が出ている時間", "ぬいぐるみが出ている時間",
                                           "旗の指示が出ている時間"};
    std::ostringstream o;
    o << "<table class=\"numbers\">\n<thead><tr>" << cell("練習", true);
    for (int l = 0; l < kLevels; ++l) o << cell(f.level_names[l], true);
    o << "</tr></thead>\n<tbody>\n";
    for (int p = 0; p < kPractices; ++p) {
        o << "<tr>" << cell(f.practice_names[p] + "<br><small>" + what[p] + "</small>", true);
        for (int l = 0; l < kLevels; ++l) o << cell(seconds(f.target_ms[p][l]));
        o << "</tr>\n";
    }
    o << "</tbody>\n</table>\n";
    return o.str();
}

std::string game_length_table(const Facts& f) {
    std::ostringstream o;
    o << "<table class=\"numbers\">\n<thead><tr>" << cell("練習", true);
    for (int l = 0; l < kLevels; ++l) o << cell(f.level_names[l], true);
    o << "</tr></thead>\n<tbody>\n";
    for (int p = 0; p < kPractices; ++p) {
        o << "<tr>" << cell(f.practice_names[p], true);
        for (int l = 0; l < kLevels; ++l) o << cell(minutes(f.whole_ms[p][l]));
        o << "</tr>\n";
    }
    o << "</tbody>\n</table>\n";
    return o.str();
}

std::string unlock_table(const Facts& f) {
    std::ostringstream o;
    o << "<table class=\"numbers\">\n<thead><tr>" << cell(std::string(Stage::kPerfectText) + "をとったレベル", true)
      << cell("新しく出るボタン", true) << "</tr></thead>\n<tbody>\n";
    for (int l = 0; l < kLevels; ++l) {
        std::string added = f.unlock_after[l].empty() ? "なし" : "「" + join(f.unlock_after[l], "」「") + "」";
        if (!f.unlock_replaces[l].empty())
            added += "（「" + join(f.unlock_replaces[l], "」「") + "」のかわりに出ます）";
        o << "<tr>" << cell(f.level_names[l], true) << cell(added) << "</tr>\n";
    }
    o << "</tbody>\n</table>\n";
    return o.str();
}

std::map<std::string, std::string> replacements(const Facts& f) {
    std::map<std::string, std::string> m;
    m["table:levels"] = levels_table(f);
    m["table:targets"] = targets_table(f);
    m["table:game_length"] = game_length_table(f);
    m["table:unlock"] = unlock_table(f);
    for (const auto& [k, v] : f.words) m["word:" + k] = v;
    for (int p = 0; p < kPractices; ++p) {
        m["practice:" + std::to_string(p)] = f.practice_names[p];
        m["title:" + std::to_string(p)] = f.practice_titles[p];
    }
    for (int l = 0; l < kLevels; ++l) m["level:" + std::to_string(l)] = f.level_names[l];
    return m;
}

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) fail("cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
    if (!out) fail("cannot write " + p.string());
}

// The ids of the page bodies, for the links between them: {{href:teach#larger}} must find id="larger".
std::map<std::string, std::set<std::string>> g_ids;
bool g_single = false;

std::string link(const std::string& target, const fs::path& from) {
    const std::size_t hash = target.find('#');
    const std::string page = target.substr(0, hash);
    const std::string anchor = hash == std::string::npos ? "" : target.substr(hash + 1);
    const auto ids = g_ids.find(page);
    if (ids == g_ids.end()) fail(from.string() + ": a link to the unknown page " + page);
    if (!anchor.empty() && !ids->second.count(anchor)) fail(from.string() + ": " + page + " has no id " + anchor);
    if (g_single) return "#" + (anchor.empty() ? page : anchor);
    return page + ".html" + (anchor.empty() ? "" : "#" + anchor);
}

// Replaces every {{key}} by its value; an unknown key stops the build rather than ship a hole.
std::string fill(const std::string& text, const std::map<std::string, std::string>& values, const fs::path& from) {
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t open = text.find("{{", pos);
        if (open == std::string::npos) break;
        const std::size_t close = text.find("}}", open);
        if (close == std::string::npos) fail(from.string() + ": {{ without }}");
        out += text.substr(pos, open - pos);
        const std::string key = text.substr(open + 2, close - open - 2);
        if (key.rfind("href:", 0) == 0) {
            out += link(key.substr(5), from);
            pos = close + 2;
            continue;
        }
        const auto it = values.find(key);
        if (it == values.end()) fail(from.string() + ": unknown {{" + key + "}}");
        out += it->second;
        pos = close + 2;
    }
    return out + text.substr(pos);
}

std::string base64(const std::string& bytes) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += {abc[v >> 18], abc[(v >> 12) & 63], abc[(v >> 6) & 63], abc[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += {abc[v >> 18], abc[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += {abc[v >> 18], abc[(v >> 12) & 63], abc[(v >> 6) & 63], '='};
    }
    return out;
}

// Every src="img/NAME.png" becomes the picture itself.
std::string inline_pictures(const std::string& html, const fs::path& img_dir) {
    static const std::string mark = "src=\"img/";
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t at = html.find(mark, pos);
        if (at == std::string::npos) break;
        const std::size_t end = html.find('"', at + mark.size());
        const std::string name = html.substr(at + mark.size(), end - at - mark.size());
        out += html.substr(pos, at - pos) + "src=\"data:image/png;base64," + base64(read(img_dir / name)) + "\"";
        pos = end + 1;
    }
    return out + html.substr(pos);
}

std::set<std::string> pictures_named(const std::string& html) {
    static const std::string mark = "src=\"img/";
    std::set<std::string> names;
    for (std::size_t at = html.find(mark); at != std::string::npos; at = html.find(mark, at + 1)) {
        const std::size_t end = html.find('"', at + mark.size());
        names.insert(html.substr(at + mark.size(), end - at - mark.size()));
    }
    return names;
}

constexpr const char* kIcon = "icon_mouse_face.svg";

struct PageInfo {
    const char* name;   // play, teach
    const char* title;
};
constexpr PageInfo kPages[] = {
    {"play", "ポルカミの遊び方"},
    {"teach", "先生・指導者向けの手引き"},
};

void build(const fs::path& templates, const fs::path& out_dir, const fs::path& single, const std::string& version) {
    const Facts facts = gather();
    std::map<std::string, std::string> values = replacements(facts);
    values["version"] = version;
    const std::string frame = read(templates / "page.html.in");
    const std::string css = read(templates / "guide.css");
    const fs::path img = templates / "img";
    // The game's own icon, from the drawings beside the guides' folder (docs/guide → pictures/), so that the
    // browser does not ask the server's root for one.
    const fs::path icon = (templates / ".." / ".." / "pictures" / kIcon).lexically_normal();

    for (const PageInfo& page : kPages) {
        std::set<std::string>& ids = g_ids[page.name];
        ids.insert(page.name);
        const std::string body = read(templates / (std::string(page.name) + ".html.in"));
        static const std::string mark = " id=\"";
        for (std::size_t at = body.find(mark); at != std::string::npos; at = body.find(mark, at + 1)) {
            const std::size_t end = body.find('"', at + mark.size());
            if (!ids.insert(body.substr(at + mark.size(), end - at - mark.size())).second)
                fail(std::string(page.name) + ": id " + body.substr(at + mark.size(), end - at - mark.size()) + " twice");
        }
    }
    for (const auto& [page, ids] : g_ids)
        for (const auto& [other, other_ids] : g_ids)
            for (const std::string& id : ids)
                if (page < other && other_ids.count(id)) fail("the id " + id + " is on both pages");

    // The web edition's pages: one file each, linking each other, their style and their pictures.
    std::set<std::string> used;
    std::string single_body;
    for (const PageInfo& page : kPages) {
        const fs::path body_path = templates / (std::string(page.name) + ".html.in");
        const std::string body_text = read(body_path);
        g_single = false;
        const std::string web_body = fill(body_text, values, body_path);
        g_single = true;
        const std::string one_body = fill(body_text, values, body_path);
        g_single = false;
        for (const std::string& n : pictures_named(web_body)) used.insert(n);

        std::map<std::string, std::string> page_values = values;
        page_values["page_title"] = page.title;
        page_values["style"] = "<link rel=\"stylesheet\" href=\"guide.css\">";
        // The site's own policy: its files only, no script at all.
        page_values["csp"] = "default-src 'self'; script-src 'none'; style-src 'self'";
        page_values["body"] = "<main id=\"" + std::string(page.name) + "\">\n" + web_body + "</main>";
        page_values["game_link"] = "../index.html";
        page_values["icon"] = "../pictures/" + std::string(kIcon);
        write(out_dir / (std::string(page.name) + ".html"), fill(frame, page_values, templates / "page.html.in"));

        single_body += "<main id=\"" + std::string(page.name) + "\">\n" + one_body + "</main>\n";
    }
    write(out_dir / "guide.css", css);
    fs::create_directories(out_dir / "img");
    for (const std::string& n : used) fs::copy_file(img / n, out_dir / "img" / n, fs::copy_options::overwrite_existing);

    // The single file: both pages one after the other, the style and the pictures inside.
    g_single = true;
    std::map<std::string, std::string> one = values;
    one["page_title"] = "ポルカミの遊び方と先生・指導者向けの手引き";
    one["style"] = "<style>\n" + css + "</style>";
    // Nothing is fetched: the pictures and the style are inside the file.
    one["csp"] = "default-src 'none'; img-src data:; style-src 'unsafe-inline'";
    one["body"] = single_body;
    one["game_link"] = "porukami-" + version + ".html";
    one["icon"] = "data:image/svg+xml;base64," + base64(read(icon));
    write(single, inline_pictures(fill(frame, one, templates / "page.html.in"), img));
}

void print_tables() {
    const Facts f = gather();
    for (const auto& [k, v] : replacements(f)) std::cout << "== " << k << "\n" << v << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 2 && std::string(argv[1]) == "--tables") {
            print_tables();
            return 0;
        }
        if (argc != 5) {
            std::cerr << "usage: guide_pages --tables\n       guide_pages TEMPLATES OUT_DIR SINGLE_FILE VERSION\n";
            return 2;
        }
        build(argv[1], argv[2], argv[3], argv[4]);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "guide_pages: " << e.what() << "\n";
        return 1;
    }
}
