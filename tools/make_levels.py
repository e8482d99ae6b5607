#!/usr/bin/env python3
"""Writes the level records "Level 25" and up from the compact descriptions below.

Each level is a list of blocks, walls, stars and zones made by the helpers; the
order of LEVELS is the teaching order (what each teaches is in its `teaches`,
which tools/solve_levels.py copies into docs/levels.md). The records carry no
jump thresholds (`jumps2Star`, `jumps1Star`): the game shows nothing made of
them, so the shipped levels leave them out.

    python3 tools/make_levels.py            # writes resources/GameLevels/Level 25.json ...
"""
import json
import os
import sys

FIRST = 25
COLOURS = 6  # the first colour scheme's size; colorIdx is clamped into it anyway


def v(x, y):
    return {"x": x, "y": y}


def box(x, y, w=3, h=1, **kw):
    return dict(kw, shape=0, position=v(x, y), boxSize=v(w, h))


def circle(x, y, r=1.2, **kw):
    return dict(kw, shape=1, position=v(x, y), circleRadius=r)


def poly(x, y, pts, **kw):
    return dict(kw, shape=2, position=v(x, y), polygonPoints=[v(a, b) for a, b in pts])


def turned(deg):
    import math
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


OPTIONAL = {"mustBeListToWin": False}


def hint(text, image=0):
    return {"showTutorialtext": True, "tutorialText": text, "tutorialImage": image,
            "tutorialTextOffset": v(0, 2.2), "tutorialTextPivot": v(0.5, 0)}


def wall(x, y, w=2, h=0.6, vanish=False):
    return {"position": v(x, y), "size": v(w, h), "disableOnJump": vanish}


def with_(block, *extras):
    out = dict(block)
    for e in extras:
        out.update(e)
    return out


def level(teaches, blocks, start=(0, 3), walls=(), stars=(), zones=()):
    return {"teaches": teaches, "blocks": blocks, "start": start, "walls": list(walls), "stars": list(stars),
            "zones": list(zones)}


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
    out["stars"] = [(-x, y) for x, y in plan["stars"]]
    out["start"] = (-plan["start"][0], plan["start"][1])
    return out


START = box(0, 0, 4)

LEVELS = [
    # ---- blocks that move: alone, then up, then against each other
    level("A block that moves: it starts to slide once the ball lands, and carries the ball along",
          [with_(START, hint("Moving blocks start when you land")), with_(box(7, 1), moving(1.5, 0)), box(18, 3)],
          stars=[(12, 5), (7, 8), (18, 7)]),
    level("A lift: a block that moves up carries the ball to a ledge out of reach",
          [START, with_(box(7, 0), moving(0, 2)), box(13, 10, 4)],
          stars=[(3.5, 5.5), (10, 13), (13, 13.5)]),
    mirrored(level("Two blocks sliding towards each other: jump across while they pass",
          [START, with_(box(7, 2), moving(-1, 0)), with_(box(14, 4), moving(1, 0)), box(22, 6)],
          stars=[(3, 7), (11, 8), (22, 10)])),
    level("Rest: a slow ferry between two walls",
          [START, with_(box(6, -1, 3), moving(1.2, 0)), box(19, 0, 4)],
          walls=[wall(12, 4, 2)], stars=[(9, 4), (12, 7), (19, 4)]),
    level("A block sliding back towards the start: leave it before it takes you home",
          [START, box(8, 3), with_(box(15, 5), moving(-2, 0)), box(8, 10)],
          stars=[(12, 8), (15, 10), (4, 12)]),
    # ---- blocks that spin
    level("A spinning bar: it turns once the ball lands; jump before it tips you off",
          [with_(START, hint("Spinning blocks turn once touched")), with_(box(6, 3, 5, 0.6), spinning(45)), box(0, 8)],
          stars=[(6, 7), (3, 10), (0, 12)]),
    mirrored(level("Spinning shapes: a turning triangle and a turning wheel",
          [START, with_(poly(8, 1, [(-1.5, -1), (1.5, -1), (0, 1.5)]), spinning(-60)),
           with_(circle(15, 3, 1.3), spinning(90)), box(22, 4)],
          stars=[(8, 6), (15, 8), (22, 8)])),
    level("A fast spinner: the moment you jump decides where you go",
          [START, with_(box(7, 2, 4, 0.6), spinning(120)), box(2, 9), box(13, 8)],
          stars=[(7, 7), (2, 13), (13, 12)]),
    level("Rest: a stairway of wheels with one turning step",
          [START, circle(6, 2, 1), with_(circle(11, 4, 1), spinning(60)), circle(16, 6, 1), box(21, 8)],
          stars=[(6, 6), (11, 9), (21, 12)]),
    # ---- walls that vanish
    level("Walls that vanish: a stepping stone that is gone once you jump off it",
          [with_(START, hint("Grey walls vanish when you jump off")), box(12, 8)],
          walls=[wall(6, 3, 2, 0.6, True)], stars=[(6, 6), (9, 10), (12, 12)]),
    level("A ladder of vanishing walls up to the top",
          [START, box(0, 14)],
          walls=[wall(5, 3, 2, 0.6, True), wall(1, 7, 2, 0.6, True), wall(5, 11, 2, 0.6, True)],
          stars=[(5, 6), (1, 10), (3, 17)]),
    level("Walls in the way: a wall beside you stops a jump towards it",
          [START, box(7, 2), box(7, 9), box(15, 5)],
          walls=[wall(9.5, 5, 0.6, 4), wall(3, 6, 2, 0.6, True)],
          stars=[(3, 9), (7, 13), (15, 9)]),
    # ---- blocks that need not be lit
    level("Dim stones: blocks that need not be lit, handy stepping stones",
          [with_(START, hint("Dim blocks need not be lit")), with_(box(-6, 3, 2), OPTIONAL), box(-12, 6),
           with_(box(-6, 9, 2), OPTIONAL), box(-12, 12)],
          stars=[(-3, 6), (-9, 10), (-12, 16)]),
    level("Dim stones around a pulling field",
          [START, with_(circle(8, 2, 1.2), field(3.5, -6)), with_(box(14, 5, 2), OPTIONAL), box(20, 3)],
          stars=[(8, 7), (14, 9), (20, 7)]),
    # ---- fields that push
    mirrored(level("A field that pushes: blue fields throw the ball away",
          [with_(START, hint("This field pushes the ball away")), with_(circle(8, 3, 1.2), field(4, 8)), box(15, 1)],
          stars=[(8, 8), (12, 5), (15, 5)])),
    level("Pull and push: one field draws you in, the next throws you on",
          [START, with_(circle(7, 3, 1), field(3.5, -6)), with_(circle(14, 3, 1), field(3.5, 8)), box(21, 2)],
          stars=[(7, 7), (14, 8), (21, 6)]),
    # ---- spikes again, on moving and spinning blocks
    level("Spikes on the sides: land on the top, never the edges",
          [START, with_(box(6, 3), spikes("left", "right")), with_(box(0, 7), spikes("right", "bot")), box(6, 11)],
          stars=[(3, 7), (0, 11), (6, 15)]),
    mirrored(level("A spiked ferry: ride it, but mind its spiked nose",
          [START, with_(box(7, 1), moving(1.5, 0), spikes("right")), box(19, 4)],
          stars=[(7, 5), (13, 7), (19, 8)])),
    level("A spiked spinner: its spikes come round",
          [START, with_(box(8, 2, 5, 0.6), spinning(40), spikes("bot")), box(16, 4)],
          stars=[(8, 6), (12, 9), (16, 8)]),
    level("Rest: a calm zigzag climb",
          [START, box(-6, 3), box(0, 6), box(-6, 9), box(0, 12)],
          stars=[(-3, 6), (-3, 10), (0, 16)]),
    # ---- orbits and bursts again, with company
    level("An orbiting block: it circles its pivot once touched",
          [START, with_(box(6, 3), orbiting(0, 2.5, 50)), box(0, 8)],
          stars=[(6, 8), (3, 10), (0, 12)]),
    level("An orbit with spikes underneath",
          [START, with_(box(-7, 2), orbiting(0, 3, -45), spikes("bot")), box(-14, 6)],
          stars=[(-7, 7), (-11, 10), (-14, 10)]),
    mirrored(level("A block that bursts: its pieces fly out lit",
          [START, with_(box(8, 2, 4, 2), bursting((1, 0.5), (1, -0.5), (-1, -0.5), (-1, 0.5))), box(15, 4)],
          stars=[(8, 6), (12, 8), (15, 8)])),
    level("A burst beside a pushing field",
          [START, with_(box(7, 1, 4, 2), bursting((1, 0.5), (0.5, -0.5), (-1, -0.5), (-0.5, 0.5))),
           with_(circle(14, 4, 1), field(3.5, 7)), box(20, 2)],
          stars=[(7, 5), (14, 8), (20, 6)]),
    level("A burst on the way up",
          [START, with_(box(6, 3, 3, 1.5), bursting((0.8, 0.4), (0.8, -0.4), (-0.8, -0.4), (-0.8, 0.4))), box(1, 8), box(9, 11)],
          stars=[(6, 7), (1, 12), (9, 15)]),
    level("Rest: a tower of stones and wheels",
          [START, circle(6, 3, 1), box(0, 7), circle(-6, 10, 1), box(0, 14)],
          stars=[(6, 7), (-6, 14), (0, 18)]),
    # ---- combinations
    level("A ferry and a vanishing wall: time the crossing",
          [START, with_(box(6, 0), moving(1.5, 0)), box(20, 6)],
          walls=[wall(13, 4, 2, 0.6, True)], stars=[(6, 4), (13, 8), (20, 10)]),
    level("A spinner below an orbit",
          [START, with_(box(6, 3, 4, 0.6), spinning(50)), with_(box(0, 7), orbiting(0, 2.5, -40)), box(6, 11)],
          stars=[(6, 7), (0, 11), (6, 15)]),
    level("A corridor of spikes and walls",
          [START, with_(box(7, 2), spikes("left")), with_(box(14, 4), spikes("right")), box(21, 3)],
          walls=[wall(10.5, 7, 3, 0.6)], stars=[(4, 7.5), (10.5, 10.5), (17.5, 9.5)]),
    level("A lift inside a pulling field",
          [START, with_(box(7, 0), moving(0, 1.5)), with_(circle(13, 8, 1), field(3, -5)), box(19, 10)],
          stars=[(7, 5), (13, 12), (19, 14)]),
    level("A burst at the top of spiked stones",
          [START, with_(box(6, 3), spikes("left", "right")), with_(box(0, 7), spikes("left")),
           with_(box(6, 10, 3, 1.5), bursting((0.8, 0.4), (0.8, -0.4), (-0.8, -0.4), (-0.8, 0.4)))],
          stars=[(3, 8), (0, 11), (6, 14)]),
    mirrored(level("Dim stones on a spinner",
          [START, with_(box(7, 2, 4, 0.6), spinning(40), OPTIONAL), box(13, 6), with_(box(19, 4, 2), OPTIONAL), box(24, 7)],
          stars=[(7, 6), (13, 10), (24, 11)])),
    level("Everything at once: ferry, spikes, wheel and wall",
          [START, with_(box(7, 1), moving(1.2, 0)), with_(box(15, 4), spikes("bot")), with_(circle(21, 6, 1.2), spinning(60)),
           box(27, 8)],
          walls=[wall(11, 8, 2, 0.6, True)], stars=[(11, 11), (21, 10), (27, 12)]),
    level("Rest: an easy walk downhill",
          [START, box(-6, -3), box(-12, -6), box(-6, -9), box(-12, -12)],
          stars=[(-6, 1), (-9, -4), (-12, -8)]),
    level("Orbit, burst and field on the way up",
          [START, with_(box(-6, 3), orbiting(0, 2.5, 45)),
           with_(box(0, 7, 3, 1.5), bursting((0.8, 0.4), (0.8, -0.4), (-0.8, -0.4), (-0.8, 0.4))),
           with_(circle(-6, 10, 1), field(3.5, -6)), box(0, 14)],
          stars=[(-6, 7), (0, 11), (0, 18)]),
    level("The finale: every element one last time",
          [START, with_(box(7, 1), moving(1, 0)), with_(box(13, 4, 4, 0.6), spinning(45)), with_(box(19, 7), spikes("left", "right")),
           with_(box(25, 5, 3, 1.5), bursting((0.8, 0.4), (0.8, -0.4), (-0.8, -0.4), (-0.8, 0.4))),
           with_(circle(31, 7, 1), field(3, -5)), box(37, 9)],
          walls=[wall(16, 11, 2, 0.6, True)], stars=[(10, 9), (22, 13.5), (34, 13)]),
]


def record(index, plan, old):
    blocks = []
    for i, b in enumerate(plan["blocks"]):
        b = dict(b)
        b.setdefault("colorIdx", (index + i) % COLOURS)
        blocks.append(b)
    return {
        "uid": f"lm-{index:03d}",
        "version": 1,
        "player": v(*plan["start"]),
        "blockData": blocks,
        "wallData": plan["walls"],
        "starData": [v(x, y) for x, y in plan["stars"]],
        "noReviveZonesData": plan["zones"],
    }


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    for n, plan in enumerate(LEVELS, FIRST):
        path = os.path.join(root, "resources", "GameLevels", f"Level {n}.json")
        old = {}
        if os.path.exists(path):
            with open(path) as f:
                old = json.load(f)
        with open(path, "w") as f:
            json.dump(record(n, plan, old), f, indent=2)
            f.write("\n")
    print(f"wrote Level {FIRST} to Level {FIRST + len(LEVELS) - 1}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
