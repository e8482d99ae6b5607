"""Every text a player meets fits its box, and speaks one language.

Walks the screens of tools/screens.script, tools/skin-screens.script,
tools/booster-screens.script, tools/editor-screens.script and
tools/mylevels-screens.script (on a copy of
tools/mylevels-seed, its level names in the language walked), opens every
panel and popup by name, and plays
Level 3 to its double-jump hint and Levels 4 and 17 to their hints, takes
each reward of a rewarded video (a skin, a revive, a shop bundle, the level
end's offer), in English and in Chinese at one screen size
(given on the command line), dumping the interface wherever a screenshot would
be taken. Each dump's texts are checked against their measured extent:

- a text's drawn picture lies inside its own rectangle (a single line may
  overhang by the font's line gap, an eighth of the height at each side) and
  inside the nearest drawn box around it (button, card, backdrop) when it is
  laid out in that box;
- a level hint in the world lies inside the screen;
- with "zh" no text shows a Latin letter except the game's name and a shared
  level's code and link (data, not words); with "en" none shows a CJK character.

  python3 tests/tools/test_screen_texts.py build/test/lumora 390x844
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOLS = os.path.join(ROOT, "tools")
GAME = None
SIZE = "1080x1920"

POPUPS = ["Settings", "Quit", "RateUs", "Level10Info", "PreLevelPopup", "BoosterUnlocked", "BoosterShop"]
PANELS = ["Levels", "Skins"]
LATIN = re.compile(r"[A-Za-z]")
CJK = re.compile(r"[\u3000-\u303f\u3400-\u9fff\uff00-\uffef]")


LEVEL_END_WITHOUT_SKIN = """100 press PlayButton
130 press StartButton
160 R
264 R
320 R
641 press NextButton
740 R
785 L
836 R
882 R
1200 dump level-end-no-skin.json
"""


# Level 1 won from the menu, then Level 2 lost to its revive offer (as tools/screens.script).
LEVEL_2_REVIVE_OFFER = """100 press PlayButton
130 press StartButton
160 R
264 R
320 R
641 press NextButton
740 L
788 R
"""
REWARD_RUNS = [
    ("2 press SkinsButton\n51 press frost\n90 press UnlockButton\n100 dump reward-skin.json\n", []),
    (LEVEL_2_REVIVE_OFFER + "1040 press ReviveButton\n1050 dump reward-revive.json\n", []),
    ("2 press LevelsButton\n41 press LevelButton_1\n80 press ShopButton\n121 press BundleButton2\n"
     "131 dump reward-bundle.json\n", ["--boosters", "on"]),
]


# After tools/editor-screens.script: a mover's rows, the level's own rows
# once it is deleted, the check's progress, and the list after Done.
EDITOR_MORE = """300 press AddMover
303 press Prop.mustBeListToWin
306 dump editor-block.json
309 press EditorDelete
312 dump editor-level.json
315 press EditorCheck
318 dump editor-checking.json
321 press EditorDone
330 dump editor-after-done.json
"""


def as_dumps(script_text, prefix):
    """The script with each screenshot turned into a dump."""
    out = []
    for line in script_text.splitlines():
        m = re.match(r"^(\d+) shot (\S+)\.png$", line.strip())
        out.append(f"{m.group(1)} dump {prefix}{m.group(2)}.json" if m else line)
    return "\n".join(out) + "\n"


# The seeded levels' names as a player of each language might give them.
SEED_NAMES = {"en": None, "zh": ["初光", "远跳", "阶梯"]}
# Texts that are a level code or link: the same letters in every language.
CODE_PATHS = re.compile(r"/(Proven/Code|Proven/Link|CodeField(/Text)?)$")


def run(workdir, lang, script, *args, seed=None):
    data = os.path.join(workdir, "data-" + lang + "-" + str(len(os.listdir(workdir))))
    if seed:
        shutil.copytree(seed, data)
        names = SEED_NAMES[lang]
        if names:
            index_path = os.path.join(data, "MyLevels", "index.json")
            with open(index_path) as f:
                index = json.load(f)
            for entry, name in zip(index["levels"], names):
                entry["name"] = name
            with open(index_path, "w") as f:
                json.dump(index, f)
    else:
        os.makedirs(data)
    with open(os.path.join(data, "prefs.json"), "w") as f:
        json.dump({"lang": lang, "music": 1}, f)
    path = os.path.join(workdir, "walk.script")
    with open(path, "w") as f:
        f.write(script)
    subprocess.run([GAME, "--headless", "--quiet", "--size", SIZE, "--data-dir", data, "--script", path, *args],
                   cwd=workdir, check=True, stdout=subprocess.DEVNULL)


def walk(lang):
    """Every dump of a walk through the game in `lang`: {name: dump}."""
    with tempfile.TemporaryDirectory() as work:
        for name in ("screens", "skin-screens"):
            with open(os.path.join(TOOLS, name + ".script")) as f:
                run(work, lang, as_dumps(f.read(), name + "-"))
        with open(os.path.join(TOOLS, "booster-screens.script")) as f:
            run(work, lang, as_dumps(f.read(), "boosters-"), "--boosters", "on")
        with open(os.path.join(TOOLS, "mylevels-screens.script")) as f:
            run(work, lang, as_dumps(f.read(), "mylevels-"), seed=os.path.join(TOOLS, "mylevels-seed"))
        # The editor, with a level built through it.
        with open(os.path.join(TOOLS, "editor-screens.script")) as f:
            run(work, lang, as_dumps(f.read(), "editor-") + EDITOR_MORE)
        opened = []
        frame = 2
        for name in PANELS + POPUPS:
            opened += [f"{frame} open {name}", f"{frame + 40} dump open-{name}.json"]
            frame += 50
        run(work, lang, "\n".join(opened) + "\n", "--boosters", "on")
        # Level 3: landing on its second block teaches the double jump on the way down.
        run(work, lang, "10 R\n55 R\n90 dump level3-hint.json\n120 dump level3-hint-later.json\n",
            "--level", "3", "--seconds", "3")
        # A win that unlocks no skin: Level 1 (which unlocks one), then Level 2.
        run(work, lang, LEVEL_END_WITHOUT_SKIN)
        # Each reward of a rewarded video, which the desktop grants at once.
        for script, args in REWARD_RUNS:
            run(work, lang, script, *args)
        with open(os.path.join(TOOLS, "booster-screens.script")) as f:
            run(work, lang, as_dumps(f.read(), "offer-") + "1481 press OfferWatchButton\n1490 dump reward-offer.json\n",
                "--boosters", "on")
        # The hints of the two rules nobody would guess: hitting a block from
        # below (Level 4, resting on the start) and waiting for a lit moving
        # block (Level 17, resting on the last block while the swing comes round).
        run(work, lang, "10 R\n80 dump level4-hint.json\n", "--level", "4", "--seconds", "2")
        run(work, lang, "10 R\n55 R\n109 R\n151 R\n245 dump level17-hint.json\n", "--level", "17", "--seconds", "5")
        dumps = {}
        for f in sorted(os.listdir(work)):
            if f.endswith(".json"):
                with open(os.path.join(work, f)) as d:
                    dumps[f] = json.load(d)
        return dumps


def inside(a, b, tx, ty):
    return (a[0] >= b[0] - tx and a[1] >= b[1] - ty and a[0] + a[2] <= b[0] + b[2] + tx
            and a[1] + a[3] <= b[1] + b[3] + ty)


def fit_faults(dumps):
    w, h = (int(v) for v in SIZE.split("x"))
    faults = []
    for name, d in dumps.items():
        for e in d["elements"]:
            if "text" not in e:
                continue
            t, r = e["text"], e["rect"]
            if not inside(t, r, 1, r[3] / 8 + 1):
                faults.append(f"{name}: {e['path']} {e['label']!r} drawn {t} outside its rect {r}")
            # A caption set beside its box (a name under a tile) is not in it.
            box = e.get("box")
            if box and inside([r[0] + r[2] / 2, r[1] + r[3] / 2, 0, 0], box, 0, 0) and \
                    not inside(t, box, 1, r[3] / 8 + 1):
                faults.append(f"{name}: {e['path']} {e['label']!r} drawn {t} outside its box {box}")
        for hint in d.get("hints", []):
            if not inside(hint["rect"], [0, 0, w, h], 0, 0):
                faults.append(f"{name}: hint {hint['label']!r} at {hint['rect']} leaves the {SIZE} screen")
    return faults


def level_end_parts(dump):
    """The level end's stacked parts, top to bottom, as [x, y, w, h]."""
    card = "Canvas/Popups/GameEnded/Card/Face/"
    by_path = {e["path"][len(card):]: e for e in dump["elements"] if e["path"].startswith(card)}
    parts = [by_path["Detail"]["rect"]]
    if "NewSkinsButton" in by_path:
        parts.append(by_path["NewSkinsButton"]["rect"])
    if "BoosterOfferButton/Name" in by_path:
        parts.append(by_path["BoosterOfferButton/Name"]["box"])
    big = by_path.get("AnyLevelWinPanel/NextButton") or by_path.get("AnyLevelWinPanel/RetryButton")
    parts += [big["rect"], by_path["MenuButton"]["rect"]]
    return parts


def level_end_spacing_faults(dump):
    parts = level_end_parts(dump)
    gaps = [b[1] - (a[1] + a[3]) for a, b in zip(parts, parts[1:])]
    # The gap between the big button and the row sets the measure.
    unit = gaps[-1]
    return [f"gap {i} is {g} px against {unit} px under the big button" for i, g in enumerate(gaps)
            if not 0.6 * unit <= g <= 1.5 * unit]


def shown_texts(dumps):
    """What a player reads: the testers' button of a development build (the
    sanitizer build is one) is left out."""
    for name, d in dumps.items():
        for e in d["elements"]:
            if e["label"] and not e["path"].startswith("DebugCanvas/") and not CODE_PATHS.search(e["path"]):
                yield name, e["path"], e["label"]
        for hint in d.get("hints", []):
            yield name, "hint", hint["label"]


class ScreenTexts(unittest.TestCase):
    walks = {}

    @classmethod
    def setUpClass(cls):
        for lang in ("en", "zh"):
            cls.walks[lang] = walk(lang)

    def test_the_walk_reaches_every_screen(self):
        for lang, dumps in self.walks.items():
            seen = {d["popup"] for d in dumps.values()} | {d["panel"] for d in dumps.values()}
            for want in POPUPS + PANELS + ["Menu", "Game", "GameEnded", "ReviveOffer", "Pause"]:
                self.assertIn(want, seen, f"{lang}: no dump shows {want}")
            for hinted in ("level3-hint.json", "level4-hint.json", "level17-hint.json"):
                self.assertTrue(dumps[hinted]["hints"], f"{lang}: {hinted} shows no hint")
            shown = {e["path"].split("/")[-1] for d in dumps.values() for e in d["elements"]}
            for want in ("MyLevel_1", "CopyLinkButton", "CheckButton", "ConfirmDeleteButton", "NameField",
                         "ConfirmImportButton"):
                self.assertIn(want, shown, f"{lang}: no dump shows My levels' {want}")

    def test_every_text_fits_its_box(self):
        for lang, dumps in self.walks.items():
            with self.subTest(lang=lang):
                faults = fit_faults(dumps)
                self.assertEqual(faults, [], "\n".join(faults))

    def test_the_level_ends_row_of_buttons_shares_one_text_size(self):
        for lang, dumps in self.walks.items():
            heights = {e["path"].split("/")[-2]: e["text"][3] for e in dumps["screens-level-end-lost.json"]["elements"]
                       if e["name"] == "Label" and "text" in e and
                       e["path"].split("/")[-2] in ("MenuButton", "SettingsButton", "LevelsButton")}
            self.assertEqual(len(heights), 3, f"{lang}: {heights}")
            self.assertEqual(len(set(heights.values())), 1, f"{lang}: captions drawn at different sizes: {heights}")

    def test_the_level_end_stacks_its_parts_evenly(self):
        # Result line, the skin badge or booster offer when there is one, the big
        # button, the row: no part touches the next and no slot is left empty.
        cases = {"screens-level-end.json": "a skin unlocked", "level-end-no-skin.json": "no skin unlocked",
                 "boosters-booster-offer.json": "a booster offered", "screens-level-end-lost.json": "lost, no offer",
                 "reward-offer.json": "the offer taken"}
        for lang, dumps in self.walks.items():
            for name, what in cases.items():
                with self.subTest(lang=lang, case=what):
                    self.assertEqual(dumps[name]["popup"], "GameEnded", name)
                    faults = level_end_spacing_faults(dumps[name])
                    self.assertEqual(faults, [], f"{name} ({what}): " + "; ".join(faults))
            middles = [len(level_end_parts(dumps[n])) for n in cases]
            self.assertEqual(middles, [4, 3, 4, 3, 3], f"{lang}: the cases show the badge and the offer where expected")

    def test_a_reward_granted_without_a_video_is_named(self):
        want = {"en": {"reward-skin.json": "the Frost skin", "reward-revive.json": "a revive",
                       "reward-bundle.json": "Magic Hat × 1, Spring Shoes × 1, Metal Boots × 1",
                       "reward-offer.json": "Magic Hat × 1"},
                "zh": {"reward-skin.json": "皮肤「霜晶」", "reward-revive.json": "一次复活",
                       "reward-bundle.json": "魔法帽 × 1、弹簧鞋 × 1、金属靴 × 1", "reward-offer.json": "魔法帽 × 1"}}
        for lang, dumps in self.walks.items():
            for name, reward in want[lang].items():
                with self.subTest(lang=lang, dump=name):
                    lines = [e["label"] for e in dumps[name]["elements"] if e["path"].startswith("Canvas/RewardNotice/")]
                    self.assertEqual(len(lines), 1, f"{name}: no line says what was granted")
                    self.assertIn(reward, lines[0])
            # Screens without a reward show no line.
            self.assertFalse([e for e in dumps["screens-menu.json"]["elements"] if "RewardNotice" in e["path"]])

    def test_chinese_shows_no_latin_letter_but_the_name(self):
        faults = [f"{n}: {p} {t!r}" for n, p, t in shown_texts(self.walks["zh"])
                  if LATIN.search(re.sub(r"LUMORA|Lumora", "", t))]
        self.assertEqual(faults, [], "\n".join(faults))

    def test_english_shows_no_cjk_character(self):
        faults = [f"{n}: {p} {t!r}" for n, p, t in shown_texts(self.walks["en"]) if CJK.search(t)]
        self.assertEqual(faults, [], "\n".join(faults))


def single_run(lang, script):
    with tempfile.TemporaryDirectory() as work:
        run(work, lang, script)
        with open(os.path.join(work, "end.json")) as f:
            return json.load(f)


class MenuSwitches(unittest.TestCase):
    def test_the_language_switch_rewords_the_menu_at_once(self):
        end = single_run("en", "2 press SettingsButton\n40 press LanguageButton\n60 press DoneButton\n"
                               "110 dump end.json\n")
        self.assertEqual(end["popup"], None)
        labels = {e["name"]: e["label"] for e in end["elements"]}
        self.assertEqual(labels["Level"], "第 1 关")
        self.assertFalse(LATIN.search(labels["Version"]), labels["Version"])

    def test_leaving_rate_us_over_the_menu_brings_back_no_level_end(self):
        for button in ("RateButton", "LaterButton", "NeverButton"):
            end = single_run("en", f"2 open RateUs\n40 press {button}\n100 dump end.json\n")
            self.assertEqual((end["panel"], end["popup"]), ("Menu", None), button)


class TheCheckItself(unittest.TestCase):
    def test_a_text_past_its_box_and_a_hint_past_the_edge_are_faults(self):
        dumps = {"d": {"elements": [
            {"path": "a", "label": "ok", "rect": [0, 0, 100, 40], "text": [10, 0, 80, 44], "box": [0, 0, 100, 40]},
            {"path": "b", "label": "wide", "rect": [0, 0, 100, 40], "text": [-20, 0, 140, 40]},
            {"path": "c", "label": "boxed", "rect": [0, 0, 100, 40], "text": [0, 0, 100, 40], "box": [5, 0, 90, 40]},
        ], "hints": [{"label": "to jump t", "rect": [-40, 10, 200, 30]}]}}
        faults = fit_faults(dumps)
        self.assertEqual(len(faults), 3, faults)
        self.assertIn("'wide'", faults[0])
        self.assertIn("'boxed'", faults[1])
        self.assertIn("to jump t", faults[2])

    def test_a_part_touching_the_next_and_an_empty_slot_are_faults(self):
        def level_end(detail_bottom, offer, big_top):
            card = "Canvas/Popups/GameEnded/Card/Face/"
            elements = [{"path": card + "Detail", "rect": [0, detail_bottom - 90, 800, 90]},
                        {"path": card + "AnyLevelWinPanel/RetryButton", "rect": [0, big_top, 600, 170]},
                        {"path": card + "MenuButton", "rect": [0, big_top + 245, 250, 120]}]
            if offer:
                elements.append({"path": card + "BoosterOfferButton/Name", "rect": [0, 0, 1, 1], "box": offer})
            return {"elements": elements}
        self.assertEqual(level_end_spacing_faults(level_end(600, [0, 675, 820, 160], 910)), [])
        self.assertEqual(len(level_end_spacing_faults(level_end(600, [0, 603, 820, 160], 770))), 2)
        self.assertEqual(len(level_end_spacing_faults(level_end(600, None, 770))), 1)


if __name__ == "__main__":
    GAME = os.path.abspath(sys.argv[1])
    SIZE = sys.argv[2]
    unittest.main(argv=[sys.argv[0]], verbosity=2)
