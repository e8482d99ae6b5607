#!/usr/bin/env python3
"""Writes every level record of the catalogue, in play order, from the chapter
plan below.

The game has eight chapters of fifteen levels. Each chapter teaches one family
of elements (the hint sits on the block where the element first appears),
mixes it with what came before, rests now and then, and ends in an exam that
asks more than any level before it. A chapter entry is a level's `uid`: either
a hand-made record kept as it is (its file is found by uid, whatever its number
today) or a short description in PLANS, written out here. Levels are known by
uid (saves are mapped by it), so a level keeps its uid when it moves; its file
is "Level N.json" for its place N in play order, and its tap scripts in
tests/taps/ move with it while its play is unchanged (a changed level loses
them, and tools/solve_levels.py solves it again).

The records carry no jump thresholds (`jumps2Star`, `jumps1Star`): the game
shows nothing made of them, so the shipped levels leave them out.

    python3 tools/make_levels.py      # writes resources/GameLevels/*.json, moves tests/taps/*
"""
import json
import math
import os
import re
import sys

COLOURS = 6  # the first colour scheme's size; colorIdx is clamped into it anyway
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
LEVELS_DIR = os.path.join(ROOT, "resources", "GameLevels")
TAPS_DIR = os.path.join(ROOT, "tests", "taps")


def v(x, y):
    return {"x": x, "y": y}


def box(x, y, w=3, h=1, **kw):
    return dict(kw, shape=0, position=v(x, y), boxSize=v(w, h))


def circle(x, y, r=1.2, **kw):
    return dict(kw, shape=1, position=v(x, y), circleRadius=r)


def poly(x, y, pts, **kw):
    return dict(kw, shape=2, position=v(x, y), polygonPoints=[v(a, b) for a, b in pts])


# A few outlines, counter-clockwise.
SLAB = [(-1.8, -0.7), (1.8, -0.7), (1.2, 0.7), (-1.2, 0.7)]      # a trapezoid, flat on top
WEDGE = [(-1.5, -0.8), (1.5, -0.8), (1.5, 0.2), (-1.5, 0.8)]      # a sloping top
HEX = [(-1.4, 0), (-0.7, -1.1), (0.7, -1.1), (1.4, 0), (0.7, 1.1), (-0.7, 1.1)]


def turned(deg):
    return {"rotation": {"x": 0, "y": 0, "z": math.sin(math.radians(deg) / 2), "w": math.cos(math.radians(deg) / 2)}}


def moving(dx, dy):
    return {"useMove": True, "direction": v(dx, dy), "isKinematic": True}


def spinning(speed):
    return {"useRotation": True, "rotateSpeed": speed, "isKinematic": True}


def orbiting(px, py, speed):
    return {"usePivotRotation": True, "pivotPos": {"x": px, "y": py, "z": 0}, "pivotRotateSpeed": speed,
            "isKinematic": True}


def spikes(*sides, lo=0, hi=1):
    return {f"{s}Spikes": {"useSpikes": True, "minRange": lo, "maxRange": hi} for s in sides}


def field(radius, power):
    return {"useEffector": True, "effectorRadius": radius, "effectorPower": power, "isKinematic": True}


def bursting(*pts):
    return {"useExplode": True, "explodePoints": [v(a, b) for a, b in pts]}


QUARTERS = ((0.8, 0.4), (0.8, -0.4), (-0.8, -0.4), (-0.8, 0.4))
OPTIONAL = {"mustBeListToWin": False}


def hint(text, image=0):
    return {"showTutorialtext": True, "tutorialText": text, "tutorialImage": image,
            "tutorialTextOffset": v(0, 2.2), "tutorialTextPivot": v(0.5, 0)}


def wall(x, y, w=2, h=0.6, vanish=False):
    return {"position": v(x, y), "size": v(w, h), "disableOnJump": vanish}


def hole(x, y, r=1, orbit=None, speed=0):
    """A black hole; `orbit` is the centre it circles, relative to (x, y)."""
    out = {"position": v(x, y), "radius": r}
    if orbit:
        out["pivotPos"] = v(*orbit)
        out["pivotRotateSpeed"] = speed
    return out


def circling(cx, cy, radius, speed, r=0.8):
    """A black hole that circles the point (cx, cy), starting above it."""
    return hole(cx, cy + radius, r, orbit=(0, -radius), speed=speed)


def pit(x0, x1, top, safe_spot=None, name=None):
    """A revive zone under a stretch of the level: safe (revives at `safe_spot`) or, without one, no revive."""
    zone = {"name": name or ("SafePit" if safe_spot else "DeepPit"),
            "positions": [v(x0, top), v(x1, top), v(x1, top - 40), v(x0, top - 40)],
            "mode": 0 if safe_spot else 1, "safeSpotPosition": v(*(safe_spot or (0, 0)))}
    return zone


def with_(block, *extras):
    out = dict(block)
    for e in extras:
        out.update(e)
    return out


def level(teaches, blocks, start=(0, 3), walls=(), stars=(), zones=(), holes=()):
    return {"teaches": teaches, "blocks": blocks, "start": start, "walls": list(walls), "stars": list(stars),
            "zones": list(zones), "holes": list(holes)}


def exam(teaches, steps, extras, more=(), skip=(), width=3, **kw):
    """A tall climb, as exams are: from the start block, each step (kind, dx) a
    double jump "D" up 9 or a single jump "S" up 3.5; `extras` adds motion,
    spikes or a burst to the block of that step (counted from 0); steps in
    `skip` get no block (a wall of the level stands there instead)."""
    blocks, x, y = [START], 0, 0
    for i, (kind, dx) in enumerate(steps):
        x, y = x + dx, y + (9 if kind == "D" else 3.5)
        if i not in skip:
            blocks.append(with_(box(x, y, width), extras.get(i, {})))
    return level(teaches, blocks + list(more), **kw)


def mirrored(plan):
    """The same level the other way round: x flipped, motions and turns too."""
    def flip(item):
        item = json.loads(json.dumps(item))
        item["position"]["x"] = -item["position"]["x"]
        if "direction" in item:
            item["direction"]["x"] = -item["direction"]["x"]
        for key in ("rotateSpeed", "pivotRotateSpeed"):
            if key in item:
                item[key] = -item[key]
        if "pivotPos" in item:
            item["pivotPos"]["x"] = -item["pivotPos"]["x"]
        for key in ("polygonPoints", "explodePoints"):
            if key in item:
                # Flipping turns the winding round; reverse to keep it.
                item[key] = [v(-p["x"], p["y"]) for p in reversed(item[key])]
        if "rotation" in item:
            item["rotation"]["z"] = -item["rotation"]["z"]
        for a, b in (("leftSpikes", "rightSpikes"),):
            item[a], item[b] = item.get(b), item.get(a)
            if item[a] is None:
                del item[a]
            if item[b] is None:
                del item[b]
        return item
    out = dict(plan)
    out["blocks"] = [flip(b) for b in plan["blocks"]]
    out["walls"] = [flip(w) for w in plan["walls"]]
    out["holes"] = [flip(h) for h in plan["holes"]]
    out["stars"] = [(-x, y) for x, y in plan["stars"]]
    out["start"] = (-plan["start"][0], plan["start"][1])
    return out


START = box(0, 0, 4)

# ---------------------------------------------------------------- the levels of the last rework, by uid
OLD = {
    # ---- blocks that move: alone, then up, then against each other
    "lm-025": level("A block that moves: it starts to slide once the ball lands, and carries the ball along",
          [with_(START, hint("Moving blocks start when you land")), with_(box(7, 1), moving(1.5, 0)), box(18, 3)],
          stars=[(12, 5), (7, 8), (18, 7)]),
    "lm-026": level("A lift: a block that moves up carries the ball to a ledge out of reach",
          [START, with_(box(7, 0), moving(0, 2)), box(13, 10, 4)],
          stars=[(3.5, 5.5), (10, 13), (13, 13.5)]),
    "lm-027": mirrored(level("Two blocks sliding towards each other: jump across while they pass",
          [START, with_(box(7, 2), moving(-1, 0)), with_(box(14, 4), moving(1, 0)), box(22, 6)],
          stars=[(3, 7), (11, 8), (22, 10)])),
    "lm-028": level("Rest: a slow ferry between two walls",
          [START, with_(box(6, -1, 3), moving(1.2, 0)), box(19, 0, 4)],
          walls=[wall(12, 4, 2)], stars=[(9, 4), (12, 7), (19, 4)]),
    "lm-029": level("A block sliding back towards the start: leave it before it takes you home",
          [START, box(8, 3), with_(box(15, 5), moving(-2, 0)), box(8, 10)],
          stars=[(12, 8), (15, 10), (4, 12)]),
    # ---- blocks that spin
    "lm-030": level("A spinning bar: it turns once the ball lands; jump before it tips you off",
          [with_(START, hint("Spinning blocks turn once touched")), with_(box(6, 3, 5, 0.6), spinning(45)), box(0, 8)],
          stars=[(6, 7), (3, 10), (0, 12)]),
    "lm-031": mirrored(level("Spinning shapes: a turning triangle and a turning wheel",
          [START, with_(poly(8, 1, [(-1.5, -1), (1.5, -1), (0, 1.5)]), spinning(-60)),
           with_(circle(15, 3, 1.3), spinning(90)), box(22, 4)],
          stars=[(8, 6), (15, 8), (22, 8)])),
    "lm-032": level("A fast spinner: the moment you jump decides where you go",
          [START, with_(box(7, 2, 4, 0.6), spinning(120)), box(2, 9), box(13, 8)],
          stars=[(7, 7), (2, 13), (13, 12)]),
    "lm-033": level("Rest: a stairway of wheels with one turning step",
          [START, circle(6, 2, 1), with_(circle(11, 4, 1), spinning(60)), circle(16, 6, 1), box(21, 8)],
          stars=[(6, 6), (11, 9), (21, 12)]),
    # ---- walls that vanish
    "lm-034": level("Walls that vanish: a stepping stone that is gone once you jump off it",
          [with_(START, hint("Grey walls vanish when you jump off")), box(12, 8)],
          walls=[wall(6, 3, 2, 0.6, True)], stars=[(6, 6), (9, 10), (12, 12)]),
    "lm-035": level("A ladder of vanishing walls up to the top",
          [START, box(0, 14)],
          walls=[wall(5, 3, 2, 0.6, True), wall(1, 7, 2, 0.6, True), wall(5, 11, 2, 0.6, True)],
          stars=[(5, 6), (1, 10), (3, 17)]),
    "lm-036": level("Walls in the way: a wall beside you stops a jump towards it",
          [START, box(7, 2), box(7, 9), box(15, 5)],
          walls=[wall(9.5, 5, 0.6, 4), wall(3, 6, 2, 0.6, True)],
          stars=[(3, 9), (7, 13), (15, 9)]),
    # ---- blocks that need not be lit
    "lm-037": level("Dim stones: blocks that need not be lit, handy stepping stones",
          [with_(START, hint("Dim blocks need not be lit")), with_(box(-6, 3, 2), OPTIONAL), box(-12, 6),
           with_(box(-6, 9, 2), OPTIONAL), box(-12, 12)],
          stars=[(-3, 6), (-9, 10), (-12, 16)]),
    # ---- fields that push
    "lm-039": mirrored(level("A field that pushes: blue fields throw the ball away",
          [with_(START, hint("This field pushes the ball away")), with_(circle(8, 3, 1.2), field(4, 8)), box(15, 1)],
          stars=[(8, 8), (12, 5), (15, 5)])),
    "lm-040": level("Pull and push: one field draws you in, the next throws you on",
          [START, with_(circle(7, 3, 1), field(3.5, -6)), with_(circle(14, 3, 1), field(3.5, 8)), box(21, 2)],
          stars=[(7, 7), (14, 8), (21, 6)]),
    # ---- spikes again, on moving and spinning blocks
    "lm-041": level("Spikes on the sides: land on the top, never the edges",
          [START, with_(box(6, 3), spikes("left", "right")), with_(box(0, 7), spikes("right", "bot")), box(6, 11)],
          stars=[(3, 7), (0, 11), (6, 15)]),
    "lm-042": mirrored(level("A spiked ferry: ride it, but mind its spiked nose",
          [START, with_(box(7, 1), moving(1.5, 0), spikes("right")), box(19, 4)],
          stars=[(7, 5), (13, 7), (19, 8)])),
    "lm-043": level("A spiked spinner: its spikes come round",
          [START, with_(box(8, 2, 5, 0.6), spinning(40), spikes("bot")), box(16, 4)],
          stars=[(8, 6), (12, 9), (16, 8)]),
    "lm-044": level("Rest: a calm zigzag climb",
          [START, box(-6, 3), box(0, 6), box(-6, 9), box(0, 12)],
          stars=[(-3, 6), (-3, 10), (0, 16)]),
    # ---- orbits and bursts again, with company
    "lm-046": level("An orbit with spikes underneath",
          [START, with_(box(-7, 2), orbiting(0, 3, -45), spikes("bot")), box(-14, 6)],
          stars=[(-7, 7), (-11, 10), (-14, 10)]),
    "lm-047": mirrored(level("A block that bursts: its pieces fly out lit",
          [START, with_(box(8, 2, 4, 2), bursting((1, 0.5), (1, -0.5), (-1, -0.5), (-1, 0.5))), box(15, 4)],
          stars=[(8, 6), (12, 8), (15, 8)])),
    "lm-048": level("A burst beside a pushing field",
          [START, with_(box(7, 1, 4, 2), bursting((1, 0.5), (0.5, -0.5), (-1, -0.5), (-0.5, 0.5))),
           with_(circle(14, 4, 1), field(3.5, 7)), box(20, 2)],
          stars=[(7, 5), (14, 8), (20, 6)]),
    "lm-049": level("A burst on the way up",
          [START, with_(box(6, 3, 3, 1.5), bursting((0.8, 0.4), (0.8, -0.4), (-0.8, -0.4), (-0.8, 0.4))), box(1, 8), box(9, 11)],
          stars=[(6, 7), (1, 12), (9, 15)]),
    "lm-050": level("Rest: a tower of stones and wheels",
          [START, circle(6, 3, 1), box(0, 7), circle(-6, 10, 1), box(0, 14)],
          stars=[(6, 7), (-6, 14), (0, 18)]),
    # ---- combinations
    "lm-051": level("A ferry and a vanishing wall: time the crossing",
          [START, with_(box(6, 0), moving(1.5, 0)), box(20, 6)],
          walls=[wall(13, 4, 2, 0.6, True)], stars=[(6, 4), (13, 8), (20, 10)]),
    "lm-053": level("A corridor of spikes and walls",
          [START, with_(box(7, 2), spikes("left")), with_(box(14, 4), spikes("right")), box(21, 3)],
          walls=[wall(10.5, 7, 3, 0.6)], stars=[(4, 7.5), (10.5, 10.5), (17.5, 9.5)]),
    "lm-054": level("A lift inside a pulling field",
          [START, with_(box(7, 0), moving(0, 1.5)), with_(circle(13, 8, 1), field(3, -5)), box(19, 10)],
          stars=[(7, 5), (13, 12), (19, 14)]),
    "lm-056": mirrored(level("Dim stones on a spinner",
          [START, with_(box(7, 2, 4, 0.6), spinning(40), OPTIONAL), box(13, 6), with_(box(19, 4, 2), OPTIONAL), box(24, 7)],
          stars=[(7, 6), (13, 10), (24, 11)])),
    "lm-057": level("Everything at once: ferry, spikes, wheel and wall",
          [START, with_(box(7, 1), moving(1.2, 0)), with_(box(15, 4), spikes("bot")), with_(circle(21, 6, 1.2), spinning(60)),
           box(27, 8)],
          walls=[wall(11, 8, 2, 0.6, True)], stars=[(11, 11), (21, 10), (27, 12)]),
    "lm-059": level("Orbit, burst and field on the way up",
          [START, with_(box(-6, 3), orbiting(0, 2.5, 45)),
           with_(box(0, 7, 3, 1.5), bursting((0.8, 0.4), (0.8, -0.4), (-0.8, -0.4), (-0.8, 0.4))),
           with_(circle(-6, 10, 1), field(3.5, -6)), box(0, 14)],
          stars=[(-6, 7), (0, 11), (0, 18)]),
    "lm-060": level("The finale: every element one last time",
          [START, with_(box(7, 1), moving(1, 0)), with_(box(13, 4, 4, 0.6), spinning(45)), with_(box(19, 7), spikes("left", "right")),
           with_(box(25, 5, 3, 1.5), bursting((0.8, 0.4), (0.8, -0.4), (-0.8, -0.4), (-0.8, 0.4))),
           with_(circle(31, 7, 1), field(3, -5)), box(37, 9)],
          walls=[wall(16, 11, 2, 0.6, True)], stars=[(10, 9), (22, 13.5), (34, 13)]),}

# ---------------------------------------------------------------- new levels and redesigns
NEW = {
    # ---- First Light: jumps, round and pointed blocks, walls, stars
    "lm-008": level("Stars: three to collect, each a little off the path",
          [START, box(7, 4), box(0, 8), box(-7, 12)],
          stars=[(3.5, 9.5), (-4, 4), (-3.5, 16)]),
    "lm-061": level("Round and pointed steps up a tall climb",
          [START, circle(-6, 3, 1.3), poly(0, 7, SLAB), circle(6, 10, 1.3), poly(0, 14, HEX)],
          stars=[(-3, 8), (3, 12.5), (6, 15)]),
    "lm-062": level("A wall overhead: go round it, not through it",
          [START, box(7, 3), box(0, 9), box(-7, 12), box(0, 16)],
          walls=[wall(0, 5.5, 5), wall(-3.5, 14.5, 0.6, 3)], stars=[(2.9, 4.6), (0.5, 11.3), (-3.7, 21.8)]),
    "lm-063": level("Double jumps up a tall climb, with a wall to stand on half way",
          [START, box(-7, 9), box(0, 17), box(-6, 21), box(1, 30, 4)],
          walls=[wall(-12, 25, 3)], stars=[(-4, 13), (-3, 24), (-10, 28)]),
    "lm-121": level("Rest: a wide wheel, a slab and a last step",
          [START, circle(-7, 3, 1.5), poly(-1, 7, SLAB), box(-8, 10)],
          stars=[(-2.9, 5.1), (-3.3, 9.9), (-7.2, 13.8)]),
    "lm-124": level("A vanishing wall below a high ledge: once you step up, the way back is gone",
          [START, box(-8, 10), box(0, 14)],
          walls=[wall(-4, 4, 3, 0.6, True)], stars=[(-2.4, 5.3), (-4.1, 8.7), (0.8, 15.7)]),
    "lm-122": level("Vanishing walls on both sides: each holds you once on the way up",
          [START, box(9, 7), box(-2, 14)],
          walls=[wall(5, 3, 2, 0.6, True), wall(-5, 9, 2, 0.6, True)], stars=[(7, 4), (2, 10.5), (-5, 13)]),
    "lm-123": level("A vanishing wall as the only bridge across",
          [START, box(14, 3), box(6, 9)],
          walls=[wall(7, 2, 2, 0.6, True)], stars=[(2.8, 6.2), (6.2, 11.7), (9.6, 14.9)]),
    # ---- Thorns: spikes, dim stones, revive zones
    "lm-038": level("Dim stones over a spiked floor",
          [START, with_(box(11, -3, 16, 1), spikes("top"), OPTIONAL), with_(box(6, 2, 2), OPTIONAL),
           with_(box(12, 4, 2), OPTIONAL), box(18, 6), box(11, 10)],
          stars=[(1.9, 4.3), (5.4, 3.9), (14.8, 15.8)]),
    "lm-055": level("A tower of spiked stones: only the tops are safe",
          [START, with_(box(-5, 4), spikes("left", "bot")), with_(box(2, 9), spikes("right", "bot")),
           with_(box(-4, 13), spikes("left", "right")), box(3, 17, 4)],
          stars=[(-2, 7.5), (-1, 11.5), (-4, 17)]),
    "lm-064": level("Half-spiked ledges: land on the safe end",
          [START, with_(box(7, 3, 4), spikes("top", hi=0.5)), with_(box(0, 7, 4), spikes("top", lo=0.5)),
           with_(box(7, 11, 4), spikes("top", hi=0.5)), box(-1, 15, 4)],
          stars=[(5.2, 7.8), (7.7, 5), (-1, 16.6)]),
    "lm-065": level("A safe pit under a long climb: a fall costs time, not the level",
          [START, box(8, 3), box(1, 7), box(9, 11), box(2, 15), box(10, 19)],
          zones=[pit(-10, 20, -3, safe_spot=(8, 3.5))], stars=[(4.8, 4.5), (4.6, 10.2), (10.8, 20.8)]),
    "lm-066": level("Dim stones across a pit with no revive",
          [START, with_(box(7, 1, 2), OPTIONAL), with_(box(13, 3, 2), OPTIONAL), box(19, 5),
           with_(box(13, 8, 2), OPTIONAL), box(7, 11)],
          zones=[pit(-6, 24, -3)], stars=[(10, 5.5), (16, 10), (4, 13)]),
    "lm-067": level("Spikes under a ledge: reach its top from the side, never from below",
          [START, box(7, 3), box(14, 6), with_(box(7, 10, 4), spikes("bot")), box(0, 14)],
          stars=[(3.5, 7), (7, 10), (3.5, 14)]),
    "lm-068": level("A chimney of spiked stones and one wall",
          [START, with_(box(6, 4), spikes("right")), with_(box(-1, 8), spikes("left")),
           with_(box(6, 12), spikes("right")), box(0, 16)],
          walls=[wall(2.5, 10, 0.6, 4)], stars=[(3, 6.5), (3, 14.5), (-3, 18)]),
    "lm-069": level("Thorns exam: spiked stones up a tall climb of double jumps, over a pit with no revive",
          [START, with_(box(-7, 9), spikes("left")), with_(box(0, 17), spikes("right", "bot")),
           with_(box(-6, 21), spikes("left", "bot")), with_(box(1, 30, 4), spikes("top", lo=0.7)), box(8, 33)],
          zones=[pit(-16, 16, -3)], stars=[(0.1, 11.8), (-4.4, 14.2), (7.7, 34.8)]),
    # ---- Drift: moving blocks and vanishing walls
    "lm-070": level("A lift beside a vanishing wall",
          [START, with_(box(7, 0), moving(0, 2)), box(0, 10), box(8, 17)],
          walls=[wall(-6, 14, 2, 0.6, True)], stars=[(2, 4.5), (5.6, 3.5), (2.6, 10.8)]),
    "lm-071": level("Vanishing walls: each holds you once, so take them in the right order",
          [START, box(8, 8), box(-4, 14)],
          walls=[wall(4, 3.5, 3, 0.6, True), wall(-3, 6, 3, 0.6, True), wall(2, 11, 3, 0.6, True)],
          stars=[(1, 7), (5, 12), (-1, 16)]),
    "lm-072": exam("Drift exam: a tall climb of double jumps where two steps are vanishing walls",
          [("S", 7), ("D", -7), ("S", 6), ("D", -7), ("D", 6), ("S", -7), ("D", 7)], {},
          walls=[wall(-1, 25, 5, 0.6, True), wall(-2, 37.5, 5, 0.6, True)], skip=(3, 5), width=5,
          stars=[(3.7, 6.9), (3.7, 17), (2, 24.9)]),
    # ---- Spin: spinning and orbiting blocks
    "lm-045": level("An orbiting block carries you up towards the next step",
          [START, with_(box(7, 2), orbiting(-3, 3, 50)), box(0, 10), box(7, 13)],
          stars=[(0, 1.9), (-1.9, 4.3), (2.5, 8.3)]),
    "lm-052": level("An orbit lifts you over a wall",
          [START, with_(box(6, 2), orbiting(0, 2.5, 60)), box(12, 8)],
          walls=[wall(9, 4, 0.6, 3)], stars=[(2, 4.5), (5.5, 3.7), (11.8, 9.8)]),
    "lm-073": level("A turning wheel between two steps",
          [START, with_(circle(7, 3, 1.3), spinning(70)), box(14, 6)],
          stars=[(3, 6.3), (7.3, 6.5), (11.9, 11.5)]),
    "lm-074": level("An orbit that swings you back towards the start",
          [START, with_(box(-7, 3), orbiting(0, 2.5, -55)), box(-1, 8)],
          stars=[(-3.5, 6), (-4, 10), (-1, 11)]),
    "lm-075": level("A spinning bar high above the start",
          [START, box(7, 4), with_(box(0, 8, 4, 0.5), spinning(-40))],
          stars=[(1.6, 3.9), (4.6, 4.8), (-0.1, 9.8)]),
    "lm-076": level("Rest: a slow wheel below a high step",
          [START, with_(circle(6, 3, 1.3), spinning(30)), box(0, 8)],
          stars=[(1.6, 3.9), (4.6, 4.8), (-0.6, 9.6)]),
    # ---- Fields: pulling and pushing, and walls inside them
    "lm-077": level("A pulling field bends the jump round a corner",
          [START, with_(circle(7, 6, 1), field(3.5, -6)), box(12, 3), box(4, 11)],
          stars=[(4, 6), (10, 9), (1, 13.5)]),
    "lm-078": level("A pushing field under a ledge throws you up to it",
          [START, with_(circle(7, 0, 1), field(3.5, 9)), box(7, 9), box(0, 13)],
          stars=[(6.6, 3.8), (3.8, 5.4), (0.6, 14.8)]),
    "lm-079": level("Fields and walls: a wall across a pulling field",
          [START, with_(circle(7, 5, 1), field(4, -6)), box(14, 3), box(7, 11)],
          walls=[wall(7, 7.5, 3)], stars=[(4, 8), (11, 6.5), (7, 14.5)]),
    "lm-080": level("Rest: a small pull on the way",
          [START, with_(circle(6, 3, 1), field(2.5, -5)), box(12, 5), box(6, 9)],
          stars=[(3.1, 5.2), (10.4, 11.1), (6.7, 14.6)]),
    "lm-081": level("Push off a field across a spiked floor",
          [START, with_(box(9, -3, 10, 1), spikes("top"), OPTIONAL), with_(circle(6, 2, 1), field(3.5, 8)),
           box(13, 4), box(6, 9)],
          stars=[(3.8, 5.1), (7.4, 7.1), (5.7, 10.8)]),
    "lm-082": level("A pulling field beside a spinner",
          [START, with_(box(7, 3, 4, 0.6), spinning(45)), with_(circle(13, 6, 1), field(3.5, -6))],
          stars=[(2.3, 4.8), (7, 6.7), (10.9, 10.5)]),
    "lm-083": level("A pushing field throws you up the stair",
          [START, with_(circle(6, 4, 1), field(3.5, 7)), box(0, 8), box(7, 11)],
          stars=[(2.2, 4.6), (2.8, 8), (7.8, 12.6)]),
    "lm-084": level("A field that rides a ferry",
          [START, with_(circle(7, 2, 1), field(3, -5), moving(1, 0)), box(14, 6)],
          stars=[(4, 5), (11, 7), (14, 9)]),
    "lm-085": level("A pushing field under a wall",
          [START, with_(circle(6, 1, 1), field(3.5, 9)), box(6, 8), box(-1, 12)],
          walls=[wall(3, 14.5, 3)], stars=[(3, 5.1), (7.2, 4.4), (1.8, 19.7)]),
    "lm-086": exam("Fields exam: a tall climb of double jumps past a pulling and a pushing field",
          [("D", 7), ("D", -7), ("S", 6), ("D", -7), ("D", 7), ("S", -6), ("D", 7), ("D", -7)], {},
          more=[with_(circle(11, 14, 0.8), field(3, -5), OPTIONAL), with_(circle(-5, 35, 0.8), field(3, 6), OPTIONAL)],
          stars=[(3.1, 12.2), (5.6, 23.8), (4.2, 35.8)]),
    # ---- Burst: blocks that burst into lit pieces
    "lm-087": level("A burst at the top of a stair",
          [START, box(7, 3), with_(box(1, 7, 3, 1.5), bursting(*QUARTERS))],
          stars=[(1.4, 3.7), (4.4, 4.8), (-3.9, 12)]),
    "lm-088": level("A burst beyond a round step",
          [START, circle(-7, 3, 1.3), with_(box(-1, 7, 3, 1.5), bursting(*QUARTERS))],
          stars=[(-1.3, 3.6), (-4.1, 5), (4, 11.8)]),
    "lm-089": level("A burst beside a spinner",
          [START, with_(box(7, 3, 3, 1.5), bursting(*QUARTERS)), with_(box(13, 6, 4, 0.6), spinning(50))],
          stars=[(6, 5.6), (7.9, 8.1), (1.4, 7.6)]),
    "lm-090": level("Rest: one burst, one step",
          [START, with_(box(-7, 3, 3, 1.5), bursting(*QUARTERS)), box(-13, 6)],
          stars=[(-2.4, 4.8), (-6.9, 7.2), (-10.6, 10.8)]),
    "lm-091": level("A burst over spikes: its pieces light what you cannot land on",
          [START, with_(box(7, -3, 6), spikes("top", lo=0.1, hi=0.9)), with_(box(7, 3, 3, 1.5), bursting(*QUARTERS))],
          stars=[(3.5, 5.5), (7, 7), (10, 5)]),
    "lm-092": level("A burst beyond a pulling field",
          [START, with_(circle(6, 3, 1), field(3, -5)), with_(box(12, 5, 3, 1.5), bursting(*QUARTERS))],
          stars=[(5.5, 5.2), (8.4, 8.1), (1.4, 7.6)]),
    "lm-093": level("A ferry to a burst",
          [START, with_(box(6, 1), moving(1.2, 0)), with_(box(15, 5, 3, 1.5), bursting(*QUARTERS))],
          stars=[(2.8, 5), (8.3, 4.2), (12.6, 8.8)]),
    "lm-094": level("Two bursts, one on each side of the start",
          [START, with_(box(6, 3, 3, 1.5), bursting(*QUARTERS)), with_(box(-6, 5, 3, 1.5), bursting(*QUARTERS)), box(0, 9)],
          stars=[(-3.1, 5.2), (-0.6, 11.3), (2.9, 14.4)]),
    # ---- Eclipse: black holes put out the blocks they touch
    "lm-095": level("A black hole puts out the light of a block it touches: light that block last",
          [with_(START, hint("Black holes put out the light of blocks they touch")), box(7, 3), box(14, 6)],
          holes=[circling(14, 6.5, 2, 90)], stars=[(3.5, 6), (10.5, 9), (17, 9)]),
    "lm-096": level("A hole sweeps the middle step: cross it quickly",
          [START, box(7, 3), box(14, 6), box(7, 10)],
          holes=[circling(7, 3, 2.2, 80)], stars=[(4, 6.5), (11, 9.5), (4, 12.5)]),
    "lm-097": level("A ferry runs into a black hole: be gone before it goes dark",
          [START, box(-6, 4), with_(box(7, 2), moving(1.5, 0)), box(18, 5)],
          holes=[hole(15, 2, 1)], stars=[(-3, 7), (4, 5), (14, 8)]),
    "lm-098": level("Rest: a hole circling the top of the stair",
          [START, box(-6, 3), box(0, 7), box(-6, 11), box(0, 15)],
          holes=[circling(3, 17, 3, 60)], stars=[(-3, 6.5), (-3, 14.5), (-4, 17)]),
    "lm-099": level("A lift rises into a black hole: jump off in time",
          [START, with_(box(6, 0), moving(0, 2)), box(0, 10), box(7, 14)],
          holes=[hole(6, 17, 1)], stars=[(3, 4.5), (-3, 12.5), (4, 16.5)]),
    "lm-100": level("Two holes circling opposite ways",
          [START, box(7, 3), box(0, 7), box(7, 11), box(0, 15)],
          holes=[circling(3.5, 5, 2, 70), circling(3.5, 13, 2, -70)], stars=[(5, 8), (2, 10.5), (3, 17.5)]),
    "lm-101": level("An orbiting block passes through a black hole at the top of its circle",
          [START, with_(box(7, 3), orbiting(0, 3, 50)), box(0, 9), box(8, 13)],
          holes=[hole(7, 9, 0.8)], stars=[(4, 7), (-3, 12), (4, 15.5)]),
    "lm-102": level("Two ferries, each heading for a hole",
          [START, with_(box(6, 2), moving(1.2, 0)), box(17, 5), with_(box(11, 9), moving(-1.2, 0)), box(2, 12)],
          holes=[hole(13, 2, 0.9), hole(5, 9, 0.9)], stars=[(11, 5.5), (14, 10), (5, 14.5)]),
    "lm-103": level("A hole grazing a turning wheel",
          [START, with_(circle(7, 3, 1.3), spinning(60)), box(13, 7), box(6, 11)],
          holes=[circling(10, 3, 2, 60, r=0.7)], stars=[(4, 5.5), (10, 10), (3, 13.5)]),
    "lm-104": level("A hole sweeps the start: come back down to light it again",
          [START, box(7, 4), box(0, 8), box(7, 12)],
          holes=[circling(0, 0, 2.6, 80)], stars=[(4, 7.5), (3, 11), (4, 15)]),
    "lm-105": level("Rest: dim stones under a sweeping hole; dark, they do no harm",
          [START, with_(box(6, 3, 2), OPTIONAL), box(12, 6), with_(box(6, 9, 2), OPTIONAL), box(0, 12)],
          holes=[circling(6, 6, 2.2, 70)], stars=[(3, 5.5), (9, 9), (3, 14.5)]),
    "lm-106": level("A spinning bar dips into a hole below it",
          [START, with_(box(7, 3, 5, 0.6), spinning(40)), box(14, 6), box(7, 10)],
          holes=[hole(7, 0, 0.8)], stars=[(4, 6), (11, 9), (4, 12.5)]),
    "lm-107": level("A burst beside a hole: some pieces fly into the dark",
          [START, with_(box(7, 4, 3, 1.5), bursting(*QUARTERS)), box(13, 7), box(7, 10)],
          holes=[hole(3.5, 1.5, 0.8)], stars=[(4, 6.5), (10, 9.5), (4, 12.5)]),
    "lm-108": level("A pushing field throws you past a circling hole",
          [START, with_(circle(7, 2, 1), field(3.5, 8)), box(7, 9), box(0, 13)],
          holes=[circling(7, 9, 2.3, 60)], stars=[(4, 5), (10, 12), (-3, 16)]),
    "lm-109": level("Eclipse exam: holes sweep a long climb past ferries, spinners and bursts",
          [START, box(7, 3), with_(box(1, 7), moving(-1, 0)), box(-7, 10), with_(box(0, 14, 4, 0.6), spinning(45)),
           box(7, 17), with_(box(1, 21, 3, 1.5), bursting(*QUARTERS)), box(-6, 24), box(1, 28), box(8, 31)],
          holes=[circling(7, 5, 2.2, 70), circling(-4, 12, 2.2, -60), circling(4, 26, 2.5, 80)],
          stars=[(4, 8), (4, 20), (4, 33)]),
    # ---- Afterglow: everything together
    "lm-058": level("Rest: a walk down a spiral of wheels and slabs",
          [START, circle(-6, -3, 1.3), poly(-11, -7, SLAB), circle(-5, -10, 1.3), box(1, -13, 4)],
          stars=[(-7.8, 2.1), (-7.7, -1.1), (2.5, -8.2)]),
    "lm-111": level("A spinner and a vanishing wall",
          [START, with_(box(7, 3, 4, 0.6), spinning(45)), box(13, 7), box(3, 13)],
          walls=[wall(8, 10.5, 2, 0.6, True)], stars=[(4, 6), (10, 10), (5, 15.5)]),
    "lm-112": level("Rest: dim stones, wheels and a safe pit",
          [START, circle(6, 3, 1.2), with_(box(0, 6, 2), OPTIONAL), circle(-6, 9, 1.2), with_(box(0, 12, 2), OPTIONAL),
           box(6, 15)],
          zones=[pit(-12, 12, -3, safe_spot=(6, 3.5))], stars=[(2.9, 5.1), (2.6, 8.8), (-1.3, 22)]),
    "lm-113": level("An orbit past a spiked stone",
          [START, with_(box(7, 3), orbiting(0, 3, 45)), with_(box(1, 9), spikes("left", "bot"))],
          stars=[(4, 7), (4, 11), (1, 12.5)]),
    "lm-114": level("A lift beside a pushing field",
          [START, with_(box(6, 0), moving(0, 1.5)), with_(circle(0, 8, 1), field(3, 7))],
          stars=[(2.6, 5), (3, 9.2), (6.2, 2.2)]),
    "lm-116": level("A safe pit under a spinner and an orbit",
          [START, with_(box(7, 3, 4, 0.6), spinning(50)), with_(box(1, 8), orbiting(0, 3, 45))],
          zones=[pit(-10, 18, -3, safe_spot=(7, 3.5))], stars=[(3.5, 6), (4, 10), (1, 12)]),
    "lm-117": level("Vanishing walls over a pulling field",
          [START, with_(circle(7, 5, 1), field(4, -6)), box(13, 8), box(2, 14)],
          walls=[wall(7, 10, 2, 0.6, True), wall(-3, 10, 2, 0.6, True)], stars=[(4.9, 8.5), (8.8, 7.6), (12.8, 13.2)]),
    "lm-120": exam("The last climb: spiked stones, dim stones, fields and vanishing walls over a pit with no revive",
          [("D", 7), ("D", -7), ("S", 7), ("D", -6), ("D", 7), ("S", -7), ("D", 6), ("D", -7), ("S", 6)],
          {0: spikes("left"), 2: spikes("right", "bot"), 5: spikes("left", "bot"), 8: spikes("top", lo=0.7)},
          more=[with_(circle(12, 27, 0.8), field(3, -5), OPTIONAL), with_(circle(-6, 50, 0.8), field(3, 6), OPTIONAL)],
          walls=[wall(-7, 34, 2, 0.6, True)], zones=[pit(-20, 20, -3)],
          stars=[(7.7, 24.6), (3, 46.7), (3, 64.3)]),
}

# What the hand-made levels teach (their records are kept as they are).
KEPT = {
    "lm-001": "Tap right to jump; landing lights a block",
    "lm-002": "Both sides: tap left and right",
    "lm-003": "The second jump, in the air",
    "lm-004": "Round blocks",
    "lm-005": "Blocks of any outline",
    "lm-006": "Walls to stand on",
    "lm-007": "A longer climb with every kind of jump",
    "lm-009": "A field that pulls the ball in",
    "lm-010": "Fields and kinematic blocks",
    "lm-011": "Mixed shapes and a wall",
    "lm-012": "First Light exam: every shape and a wall on one long climb",
    "lm-013": "Spikes: land beside them, never on them",
    "lm-014": "Jump over a spiked pillar: two taps to clear it",
    "lm-015": "Ride a moving block across a gap",
    "lm-016": "A spinning bar lights what it touches",
    "lm-017": "A block that swings round its pivot",
    "lm-018": "A block that bursts: move on before it goes",
    "lm-019": "Burst pieces light the blocks they hit",
    "lm-020": "A safe pit: a fall there revives you above the next block",
    "lm-021": "A pit with no revive, between spiked blocks",
    "lm-022": "A moving block past a spiked pillar",
    "lm-023": "A swinging block that sets off a burst",
    "lm-024": "Spinner, half-spiked ledge, burst and spiked climb together",
}

# Small changes to kept records: a hint where the element, or a rule the
# player cannot guess, is first met (block index, text, height of the text).
HINTS = {
    "lm-004": (0, "Hit a block from below to light it", 3.3),
    "lm-009": (0, "This field pulls you in", 2.2),
    "lm-022": (1, "Wait: lit blocks that move light what they hit", 2.2),
}

# The chapters in play order: a name and fifteen uids each, the exam last.
CHAPTERS = [
    ("First Light", ["lm-001", "lm-002", "lm-003", "lm-004", "lm-006", "lm-005", "lm-007", "lm-008", "lm-011",
                     "lm-044", "lm-061", "lm-050", "lm-121", "lm-062", "lm-063"]),
    ("Drift", ["lm-025", "lm-015", "lm-026", "lm-028", "lm-027", "lm-029", "lm-034", "lm-123", "lm-035", "lm-124",
               "lm-122", "lm-036", "lm-051", "lm-070", "lm-072"]),
    ("Thorns", ["lm-013", "lm-041", "lm-037", "lm-038", "lm-053", "lm-064", "lm-055", "lm-067", "lm-068", "lm-022",
                "lm-014", "lm-020", "lm-021", "lm-042", "lm-069"]),
    ("Spin", ["lm-030", "lm-016", "lm-075", "lm-031", "lm-073", "lm-033", "lm-043", "lm-017", "lm-074", "lm-052",
              "lm-046", "lm-032", "lm-076", "lm-056", "lm-045"]),
    ("Fields", ["lm-009", "lm-039", "lm-010", "lm-084", "lm-083", "lm-080", "lm-081", "lm-077", "lm-079", "lm-082",
                "lm-085", "lm-054", "lm-040", "lm-078", "lm-086"]),
    ("Burst", ["lm-018", "lm-019", "lm-087", "lm-088", "lm-090", "lm-089", "lm-023", "lm-092", "lm-093", "lm-091",
               "lm-094", "lm-049", "lm-047", "lm-048", "lm-059"]),
    ("Afterglow", ["lm-116", "lm-071", "lm-113", "lm-114", "lm-057", "lm-065", "lm-066", "lm-111", "lm-112",
                   "lm-058", "lm-117", "lm-024", "lm-060", "lm-012", "lm-120"]),
]

# Each chapter's id, Chinese name and sky (the background's top and bottom
# colours), for resources/Chapters.json.
CHAPTER_LOOKS = {
    "First Light": ("first-light", "初光", "#1a2a66", "#05060e"),
    "Drift": ("drift", "漂流", "#123f4f", "#03090c"),
    "Thorns": ("thorns", "荆棘", "#3f2a16", "#0a0603"),
    "Spin": ("spin", "回旋", "#173f2e", "#030a07"),
    "Fields": ("fields", "力场", "#3a1a58", "#07040d"),
    "Burst": ("burst", "迸裂", "#4f2a12", "#0c0603"),
    "Eclipse": ("eclipse", "日蚀", "#16162a", "#020204"),
    "Afterglow": ("afterglow", "余晖", "#4a1f2a", "#0a0406"),
}

PLANS = dict(OLD)
PLANS.update(NEW)


def order():
    return [uid for _, uids in CHAPTERS for uid in uids]


def teaches(uid):
    return PLANS[uid]["teaches"] if uid in PLANS else KEPT.get(uid, "")


def record(uid, plan):
    number = int(uid.split("-")[1])
    blocks = []
    for i, b in enumerate(plan["blocks"]):
        b = dict(b)
        b.setdefault("colorIdx", (number + i) % COLOURS)
        blocks.append(b)
    out = {
        "uid": uid,
        "version": 1,
        "player": v(*plan["start"]),
        "blockData": blocks,
        "wallData": plan["walls"],
        "starData": [v(x, y) for x, y in plan["stars"]],
        "noReviveZonesData": plan["zones"],
    }
    if plan["holes"]:
        out["blackHoleData"] = plan["holes"]
    return out


def play(rec):
    """What a tap script depends on: the record without its stars, names, colours and hints."""
    rec = json.loads(json.dumps(rec))
    for key in ("uid", "version", "starData"):
        rec.pop(key, None)
    for b in rec.get("blockData", []):
        for key in list(b):
            if key.startswith("tutorial") or key in ("showTutorialtext", "colorIdx", "name"):
                del b[key]
    return json.dumps(rec, sort_keys=True)


def level_number(name):
    m = re.match(r"Level (\d+)$", name)
    return int(m.group(1)) if m else None


def main():
    uids = order()
    if len(uids) != len(set(uids)):
        sys.exit("a uid is listed twice in CHAPTERS")
    # Everything on disk now, by uid, before any file is rewritten.
    found = {}
    for f in os.listdir(LEVELS_DIR):
        name = f[:-5] if f.endswith(".json") else ""
        if level_number(name) is None:
            continue
        with open(os.path.join(LEVELS_DIR, f)) as fh:
            rec = json.load(fh)
        scripts = {}
        for suffix in (".taps", ".stars.taps"):
            path = os.path.join(TAPS_DIR, name + suffix)
            if os.path.exists(path):
                with open(path) as fh:
                    scripts[suffix] = fh.read()
        found[rec["uid"]] = (name, rec, scripts)
    missing = [u for u in uids if u not in PLANS and u not in found]
    if missing:
        sys.exit("no plan and no record for " + ", ".join(missing))
    dropped = sorted(set(found) - set(uids))
    if dropped:
        sys.exit("records on disk that no chapter lists (a save may know them): " + ", ".join(dropped))

    out = []
    for n, uid in enumerate(uids, 1):
        name = f"Level {n}"
        if uid in PLANS:
            rec = record(uid, PLANS[uid])
        else:
            rec = json.loads(json.dumps(found[uid][1]))
        if uid in HINTS:
            index, text, height = HINTS[uid]
            shown = hint(text)
            shown["tutorialTextOffset"] = v(0, height)
            rec["blockData"][index].update(shown)
        scripts = {}
        if uid in found:
            old_name, old_rec, old_scripts = found[uid]
            if play(old_rec) == play(rec):
                for suffix, text in old_scripts.items():
                    if suffix == ".stars.taps" and old_rec.get("starData") != rec.get("starData"):
                        continue
                    scripts[suffix] = re.sub(rf"^# {re.escape(old_name)}\b", f"# {name}", text, count=1)
        out.append((name, rec, scripts))

    for name, _, _ in [(n, None, None) for n, _, _ in found.values()]:
        os.unlink(os.path.join(LEVELS_DIR, name + ".json"))
        for suffix in (".taps", ".stars.taps"):
            path = os.path.join(TAPS_DIR, name + suffix)
            if os.path.exists(path):
                os.unlink(path)
    # The chapter file the level list reads, where the game has one.
    chapters_path = os.path.join(ROOT, "resources", "Chapters.json")
    if os.path.exists(chapters_path):
        chapters = []
        for title, members in CHAPTERS:
            cid, zh, top, bottom = CHAPTER_LOOKS[title]
            chapters.append({"id": cid, "name": {"en": title, "zh": zh}, "sky": {"top": top, "bottom": bottom},
                             "levels": members})
        with open(chapters_path, "w") as f:
            json.dump({"chapters": chapters}, f, indent=2, ensure_ascii=False)
            f.write("\n")
    unsolved = []
    for name, rec, scripts in out:
        with open(os.path.join(LEVELS_DIR, name + ".json"), "w") as f:
            json.dump(rec, f, indent=2)
            f.write("\n")
        for suffix, text in scripts.items():
            with open(os.path.join(TAPS_DIR, name + suffix), "w") as f:
                f.write(text)
        if len(scripts) < 2:
            unsolved.append(name)
    print(f"wrote {len(out)} levels in {len(CHAPTERS)} chapters; to solve: {', '.join(unsolved) or 'none'}",
          file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
