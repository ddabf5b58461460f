#!/usr/bin/env python3
"""Lays out level scenes from short recipes: the route as turtle moves, the stations and crossings at
route waypoints, the district's ground, road colours and scenery. Every shipped level is made here.

    tools/levelgen/levelgen.py                  # writes every level in LEVELS to content/Scenes
    tools/levelgen/levelgen.py 7 8              # only levels 7 and 8
    tools/levelgen/levelgen.py --out /tmp/s 11  # writes /tmp/s/Level11.json instead
    tools/levelgen/levelgen.py --pictures docs/levels   # also the route pictures, LevelN.png
    tools/levelgen/levelgen.py --check          # exit 1 when a shipped scene is not what its recipe makes

The recipes are in levels.py beside this file; docs/levels.md explains every value. The shipped
scenes are this script's output, byte for byte (a test runs --check), so a change to a level is a
change to its recipe. After one, check the level with build/release/tools/levelcheck and
build/release/tools/autoplay --level N, and record its winning script.
"""

import json
import math
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from levels import CRAWL, LEVELS, SCENERY  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
ROAD_WIDTH = 3.4
ROAD_HALF = ROAD_WIDTH / 2
ROUTE_VOLUME_MEETS = 65533  # a volume on the route (the finish) meets everything but traffic (layer 2)
# The build list says which levels ship: the last one leads back to level 1.
LAST_LEVEL = len(json.loads((ROOT / "content" / "build.json").read_text())["scenes"]) - 1


def kit_camera():
    """The camera fields every level starts from, in Templates/LevelKit."""
    kit = json.loads((ROOT / "content" / "Templates" / "LevelKit.json").read_text())
    camera = next(o for o in kit["objects"] if o["id"] == "camera")
    return next(c for c in camera["components"] if c["type"] == "Camera")["fields"]


# ---------------------------------------------------------------- geometry

def add(a, b):
    return (a[0] + b[0], a[1] + b[1])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def mul(a, s):
    return (a[0] * s, a[1] * s)


def length(a):
    return math.hypot(a[0], a[1])


def norm(a):
    n = length(a)
    return (a[0] / n, a[1] / n) if n else (0.0, 1.0)


def rotate(v, degrees):
    r = math.radians(degrees)
    c, s = math.cos(r), math.sin(r)
    return (v[0] * c - v[1] * s, v[0] * s + v[1] * c)


def facing(direction):
    """The rotation in degrees that turns +y (the way vehicles face) onto a direction."""
    return math.degrees(math.atan2(-direction[0], direction[1]))


def r3(v):
    return round(v, 3)


def turtle(moves, start=(0.0, 0.0), heading=0.0):
    """Waypoints from (turn degrees left, metres) moves, starting at start facing +y."""
    points = [start]
    at, h = start, heading
    for turn, metres in moves:
        h += turn
        at = add(at, mul(rotate((0.0, 1.0), h), metres))
        points.append((r3(at[0]), r3(at[1])))
    return points


def directions(points):
    """The direction the road leaves each waypoint in, as the engine's paths make it."""
    out = []
    n = len(points)
    for i in range(n):
        if i == 0:
            out.append(norm(sub(points[1], points[0])))
        elif i == n - 1:
            out.append(norm(sub(points[-1], points[-2])))
        else:
            out.append(norm(sub(points[i + 1], points[i - 1])))
    return out


def sample_curve(points, per_segment=16):
    """The road's centre line, sampled like the engine's Bézier paths (handles along the waypoints'
    directions)."""
    dirs = directions(points)
    out = [points[0]]
    for s in range(len(points) - 1):
        a, b = points[s], points[s + 1]
        chord = sub(b, a)
        L = length(chord)

        def handle(d):
            cosine = max(0.0, min(1.0, (d[0] * chord[0] + d[1] * chord[1]) / L))
            return L * 2 / (3 * (1 + cosine))

        c1 = add(a, mul(dirs[s], handle(dirs[s])))
        c2 = sub(b, mul(dirs[s + 1], handle(dirs[s + 1])))
        for k in range(1, per_segment + 1):
            t = k / per_segment
            u = 1 - t
            p = add(add(mul(a, u * u * u), mul(c1, 3 * u * u * t)), add(mul(c2, 3 * u * t * t), mul(b, t * t * t)))
            out.append(p)
    return out


def distance_to_polyline(p, line):
    best = 1e9
    for a, b in zip(line, line[1:]):
        ab = sub(b, a)
        L2 = ab[0] * ab[0] + ab[1] * ab[1]
        t = 0.0 if L2 == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * ab[0] + (p[1] - a[1]) * ab[1]) / L2))
        best = min(best, length(sub(p, add(a, mul(ab, t)))))
    return best


# ---------------------------------------------------------------- scene pieces

def sprite(sprite_path, order, size=None):
    fields = {"sprite": sprite_path, "sortingOrder": order}
    if size:
        fields["size"] = [r3(size[0]), r3(size[1])]
    return {"type": "SpriteRenderer", "fields": fields}


def road(path_id, colours, order=None, lanes=2):
    fields = {"path": path_id, "width": ROAD_WIDTH, "lanes": lanes}
    if order is not None:
        fields["sortingOrder"] = order
    fields.update(colours)
    return {"type": "RoadRenderer", "fields": fields}


class Level:
    def __init__(self, number, recipe):
        self.n = number
        self.r = recipe
        self.read_route(recipe["route"])
        self.dirs = directions(self.points)
        self.curve = sample_curve(self.points)
        self.objects = []
        self.roads = [self.curve]  # centre lines that scenery keeps clear of
        self.warnings = []
        self.crossing_lines = []
        self.keepouts = []  # (centre line, half width): water and the like, where nothing is built
        self.rng = random.Random(number * 1009)

    def read_route(self, route):
        """Moves and markers: a marker names what stands at the waypoint the last move reached."""
        moves, self.stations, self.crossings, self.finish, self.pins = [], [], [], None, []
        self.rivers = []
        for item in route:
            if isinstance(item, tuple):
                moves.append(item)
            elif "station" in item:
                self.stations.append((len(moves), item["station"]))
            elif "cross" in item:
                self.crossings.append(dict(item["cross"], at=len(moves)))
            elif "finish" in item:
                self.finish = len(moves)
            elif "pin" in item:
                self.pins.append((len(moves), item["pin"]))
            elif "river" in item:
                self.rivers.append((len(moves), item["river"]))
        self.points = turtle(moves)

    def view(self):
        """The camera's view: width and height in world units at 360 x 640, and where the taxi sits
        in it from the top."""
        camera = kit_camera() | self.r.get("camera", {})
        height = 2 * camera["orthographicSize"]
        return height * 9 / 16, height, camera["focus"][1]

    @staticmethod
    def template_speed(template):
        """The speed a traffic template's path follower drives at."""
        for o in json.loads((ROOT / "content" / f"{template}.json").read_text())["objects"]:
            for c in o.get("components", []):
                if c["type"] == "PathFollower":
                    return c.get("fields", {}).get("speed", 5)
        return 5

    def at(self, waypoint):
        return self.points[waypoint], self.dirs[waypoint]

    def build(self):
        r = self.r
        colours = r.get("roadColours", {})
        next_level = 1 if self.n == LAST_LEVEL else self.n + 1
        camera = {"background": r["ground"]} | r.get("camera", {})
        overrides = [
            {"object": "", "type": "GameManager", "fields": {"currentLevel": self.n, "nextLevel": next_level}},
            {"object": "cityName", "type": "Label", "fields": {"text": r["district"]}},
            {"object": "camera", "type": "Camera", "fields": camera},
        ]
        overrides.append({"object": "taxi", "type": "PlayerController", "fields": {"minSpeed": r.get("crawl", CRAWL)}})
        self.objects.append({"id": "kit", "template": "Templates/LevelKit", "overrides": overrides})
        self.objects.append({
            "id": "mainRoad", "name": "Main Road", "tag": "Main Road",
            "components": [{"type": "BezierPath", "fields": {"points": [list(p) for p in self.points]}},
                           road("mainRoad", colours)]})
        approach = {"points": [[0, -30, 0], [0, 0.5, 0]], "width": ROAD_WIDTH, "lanes": 2}
        approach.update(colours)
        self.objects.append({"id": "approach", "name": "Approach road",
                             "components": [{"type": "RoadRenderer", "fields": approach}]})
        self.roads.append([(0, -30), (0, 0)])
        self.build_areas()
        self.build_rivers()
        self.build_stations()
        self.build_crossings(colours)
        self.check_stations()
        self.build_pins()
        self.build_finish()
        self.build_props()
        self.build_scenery()
        return {"objects": self.objects}

    # Stations at waypoints; every one but the last has a waiting passenger riding to the next.
    def build_stations(self):
        stops = self.stations
        for k, (waypoint, fare) in enumerate(stops, start=1):
            p, d = self.at(waypoint)
            rot = facing(d)
            station = {"id": f"station{k}", "template": "Templates/Station",
                       "position": [r3(p[0]), r3(p[1])], "rotation": r3(rot)}
            if k < len(stops):
                station["overrides"] = [{"object": "", "type": "Station",
                                         "fields": {"nextStation": f"station{k + 1}", "pasanger": f"passenger{k}"}}]
                wait = add(p, rotate((1.5, -1.55), rot))
                self.objects.append(station)
                self.objects.append({
                    "id": f"passenger{k}", "template": "Templates/Passenger",
                    "position": [r3(wait[0]), r3(wait[1])],
                    "overrides": [{"object": "", "type": "Pasanger",
                                   "fields": {"money": fare, "movePoint": f"station{k}/waitSpot"}}]})
            else:
                self.objects.append(station)
            # The shelter and the spawn point stand beside the road: keep scenery off them.
            self.roads.append([add(p, rotate((3.2, -1.6), rot)), add(p, rotate((3.4, 0.4), rot))])

    # A crossing road through a waypoint of the route: the road drawn across, a lane of traffic on
    # its right-hand side (two, one each way, when "both"), a spawner at each lane's start, a
    # clean-up volume at its end, and the junction's markings.
    def build_crossings(self, colours):
        lane_offset = 0.85
        for k, c in enumerate(self.crossings, start=1):
            p, d = self.at(c["at"])
            across = norm(rotate(d, c.get("angle", 90)))
            start = add(p, mul(across, -c.get("before", 24)))
            end = add(p, mul(across, c.get("after", 24)))
            line = [start, p, end]
            self.crossing_lines.append(line)
            self.check_crossing(k, c["at"], line)
            self.roads.append(line)
            road_fields = {"points": [[r3(x), r3(y), 0] for x, y in (start, end)], "width": ROAD_WIDTH, "lanes": 2}
            road_fields.update(colours)
            self.objects.append({"id": f"crossRoad{k}", "name": f"Cross road {k}",
                                 "components": [{"type": "RoadRenderer", "fields": road_fields}]})
            lanes = [(start, end)] + ([(end, start)] if c.get("both") else [])
            for j, (a, b) in enumerate(lanes, start=1):
                way = norm(sub(b, a))
                right = (way[1] * lane_offset, -way[0] * lane_offset)
                a, b = add(a, right), add(b, right)
                name = f"{k}" if len(lanes) == 1 else f"{k}{'ab'[j - 1]}"
                self.objects.append({"id": f"lane{name}", "name": f"Traffic lane {name}",
                                     "components": [{"type": "BezierPath", "fields": {
                                         "points": [[r3(a[0]), r3(a[1])], [r3(b[0]), r3(b[1])]]}}]})
                first = c.get("first", 0)
                if c.get("quiet") is not None:
                    # The first car reaches the route no sooner than `quiet` seconds in.
                    fastest = max(self.template_speed(t) for t in c["cars"])
                    first = r3(max(0.0, c["quiet"] - length(sub(p, a)) / fastest))
                first += 0.7 * (j - 1)
                self.objects.append({"id": f"spawner{name}", "name": f"Spawner {name}",
                                     "position": [r3(a[0]), r3(a[1])],
                                     "components": [{"type": "CarSpawner", "fields": {
                                         "spawnRate": first, "carTemplates": c["cars"], "path": f"lane{name}"}}]})
                self.objects.append({"id": f"cleanUp{name}", "template": "Templates/Traffic/CleanUp",
                                     "position": [r3(b[0]), r3(b[1])], "rotation": r3(facing(way))})
            self.objects.append({"id": f"junction{k}", "template": "Templates/Traffic/Junction",
                                 "position": [r3(p[0]), r3(p[1])], "rotation": r3(facing(across))})

    def check_crossing(self, k, waypoint, line):
        # Two cross roads that meet would crash their cars into each other, and the wrecks into the
        # route. Two side by side with a strip of ground between (a pair) keep their cars apart.
        for j, other in enumerate(self.crossing_lines[:-1], start=1):
            for q in sample_curve(line, 24):
                if distance_to_polyline(q, other) < ROAD_WIDTH + 0.6:
                    self.warnings.append(f"cross roads {j} and {k} meet near ({q[0]:.0f}, {q[1]:.0f})")
                    break
        p = self.points[waypoint]
        for q in sample_curve(line, 24):
            if length(sub(q, p)) < 8:
                continue
            if distance_to_polyline(q, self.curve) < ROAD_WIDTH + 1:
                self.warnings.append(f"cross road {k} runs into the route again near ({q[0]:.0f}, {q[1]:.0f})")
                return

    def check_stations(self):
        """A taxi stopped at a station must stand clear of every crossing's cars."""
        for k, (waypoint, _) in enumerate(self.stations, start=1):
            p = self.points[waypoint]
            for j, line in enumerate(self.roads[2:], start=1):
                if line in self.crossing_lines and distance_to_polyline(p, line) < ROAD_HALF + 3.5:
                    self.warnings.append(f"station {k} stands in the way of cross road "
                                         f"{self.crossing_lines.index(line) + 1}")

    # Cones and flags on the route that the taxi knocks as it passes (they never stop it).
    def build_pins(self):
        for k, (waypoint, (template, side)) in enumerate(self.pins, start=1):
            p, d = self.at(waypoint)
            q = add(p, mul((d[1], -d[0]), side))
            self.objects.append({"id": f"pin{k}", "template": template, "position": [r3(q[0]), r3(q[1])]})

    def build_finish(self):
        p, d = self.at(self.finish)
        self.objects.append({
            "id": "finish", "name": "Finish", "tag": "Finish", "position": [r3(p[0]), r3(p[1])],
            "rotation": r3(facing(d)),
            "components": [sprite("Sprites/finish_line.svg", -30, (ROAD_WIDTH, 0.5)),
                           {"type": "BoxCollider", "fields": {"size": [ROAD_WIDTH, 0.6], "isTrigger": True,
                                                              "collidesWith": ROUTE_VOLUME_MEETS}},
                           {"type": "AudioSource", "fields": {"clip": "Sounds/finish_jingle.ogg", "volume": 0.9}}]})

    # Large ground pieces (water, sand, plazas) under the roads.
    def build_areas(self):
        for k, a in enumerate(self.r.get("areas", []), start=1):
            self.objects.append({"id": f"area{k}", "position": [a["at"][0], a["at"][1]], "rotation": a.get("rotation", 0),
                                 "components": [sprite(a["sprite"], a.get("order", -120), a["size"])]})

    # A river across the route at a waypoint: a band of water under the road, railings along the
    # road where it bridges the water, and a boat or two moored on it.
    def build_rivers(self):
        per = 16
        for k, (waypoint, width) in enumerate(self.rivers, start=1):
            p, d = self.at(waypoint)
            across = (d[1], -d[0])
            self.objects.append({"id": f"river{k}", "position": [r3(p[0]), r3(p[1])], "rotation": r3(facing(d)),
                                 "components": [sprite("Sprites/water.svg", -130, (90, width))]})
            self.keepouts.append(([add(p, mul(across, -45)), add(p, mul(across, 45))], width / 2))
            i0 = waypoint * per
            for i in range(max(0, i0 - per), min(len(self.curve), i0 + per + 1)):
                q = self.curve[i]
                if abs((q[0] - p[0]) * d[0] + (q[1] - p[1]) * d[1]) > width / 2 - 0.6 or i % 3:
                    continue
                e = norm(sub(self.curve[min(i + 1, len(self.curve) - 1)], self.curve[max(i - 1, 0)]))
                for side in (-1, 1):
                    off = add(q, mul((e[1] * side, -e[0] * side), ROAD_HALF + 0.35))
                    self.objects.append({"id": f"railing{k}_{i}{'l' if side < 0 else 'r'}",
                                         "position": [r3(off[0]), r3(off[1])], "rotation": r3(facing(e) + 90),
                                         "components": [sprite("Sprites/barrier.svg", 2)]})
            for j, offset in enumerate((-14, 11, 23)):
                b = add(add(p, mul(across, offset)), mul(d, width * 0.18 * (1 if j % 2 else -1)))
                self.objects.append({"id": f"boat{k}_{j}", "position": [r3(b[0]), r3(b[1])],
                                     "rotation": r3(facing(across) + (180 if j % 2 else 0)),
                                     "components": [sprite("Sprites/boat.svg", 2)]})

    # Rows of pieces on both sides of the road between two waypoints: railings along a bridge, lamps.
    def build_props(self):
        per = 16  # curve samples per waypoint segment
        for k, prop in enumerate(self.r.get("props", []), start=1):
            a, b = prop["along"]
            for i in range(a * per, b * per + 1, prop.get("every", 2)):
                q = self.curve[i]
                d = norm(sub(self.curve[min(i + 1, len(self.curve) - 1)], self.curve[max(i - 1, 0)]))
                for side in (-1, 1):
                    off = add(q, mul((d[1] * side, -d[0] * side), ROAD_HALF + prop.get("gap", 0.45)))
                    self.objects.append({"id": f"prop{k}_{i}{'l' if side < 0 else 'r'}",
                                         "position": [r3(off[0]), r3(off[1])], "rotation": r3(facing(d)),
                                         "components": [sprite(prop["sprite"], prop.get("order", 2))]})
            self.roads.append(self.curve[a * per:b * per + 1])

    # Buildings, trees and the district's own pieces, scattered where they keep clear of every road.
    def build_scenery(self):
        kinds = [SCENERY[name] | {"name": name} for name in self.r["scenery"]]
        weights = self.r.get("weights", [1] * len(kinds))
        xs = [p[0] for p in self.curve]
        ys = [p[1] for p in self.curve]
        placed = []
        step = self.r.get("spacing", 4.0)
        count = 0
        y = min(ys) - 12
        while y < max(ys) + 14:
            x = min(xs) - 14
            while x < max(xs) + 14:
                q = (x + self.rng.uniform(-1.8, 1.8), y + self.rng.uniform(-1.8, 1.8))
                kind = self.rng.choices(kinds, weights)[0]
                clear = min(distance_to_polyline(q, line) for line in self.roads)
                radius = kind["radius"]
                dry = all(distance_to_polyline(q, line) - half >= radius for line, half in self.keepouts)
                if dry and ROAD_HALF + 0.6 + radius <= clear <= 12 and all(
                        length(sub(q, o)) >= radius + r - kind.get("overlap", 0) for o, r in placed):
                    placed.append((q, radius))
                    count += 1
                    scale = self.rng.uniform(*kind.get("scale", (1, 1)))
                    rot = self.rng.choice([0, 90, 180, -90]) if kind.get("square", True) else self.rng.randrange(360)
                    obj = {"id": f"{kind['name']}{count}", "position": [r3(q[0]), r3(q[1])], "rotation": rot,
                           "components": [sprite(kind["sprite"], kind["order"])]}
                    if scale != 1:
                        obj["scale"] = [r3(scale), r3(scale)]
                    self.objects.append(obj)
                x += step
            y += step


def make(number):
    """The level's scene as the text of its file, and the built level (for its report and picture)."""
    level = Level(number, LEVELS[number])
    scene = level.build()
    return json.dumps(scene, indent=1) + "\n", level


def report(number, level, where):
    length_m = sum(length(sub(b, a)) for a, b in zip(level.curve, level.curve[1:]))
    print(f"Level{number}: {LEVELS[number]['district']}, route {length_m:.0f} m, "
          f"{len(level.stations)} stations, {len(level.crossings)} crossings, "
          f"{len(level.objects)} objects -> {where}")
    for w in level.warnings:
        print(f"  warning: {w}")


def check(numbers, scenes):
    """Compares what the recipes make with the scene files; returns the levels that differ."""
    differ = []
    for n in numbers:
        text, _ = make(n)
        path = scenes / f"Level{n}.json"
        shipped = path.read_text() if path.exists() else None
        if shipped == text:
            continue
        differ.append(n)
        if shipped is None:
            print(f"{path}: missing; its recipe makes it")
            continue
        for line_no, (a, b) in enumerate(zip(shipped.splitlines(), text.splitlines()), start=1):
            if a != b:
                print(f"{path}:{line_no}: the file has {a.strip()!r}, the recipe makes {b.strip()!r}")
                break
        else:
            print(f"{path}: {len(shipped.splitlines())} lines, the recipe makes {len(text.splitlines())}")
    if differ:
        print("levelgen: the scenes above are not what tools/levelgen/levels.py makes: change the recipe "
              "(not the scene) and run tools/levelgen/levelgen.py")
    return differ


def main(args):
    import argparse
    parser = argparse.ArgumentParser(description="Lays out level scenes from the recipes in levels.py.")
    parser.add_argument("levels", nargs="*", type=int, help="level numbers (default: every recipe)")
    parser.add_argument("--out", type=Path, default=ROOT / "content" / "Scenes",
                        help="the folder the scenes go to (default: content/Scenes)")
    parser.add_argument("--pictures", type=Path, help="also draw each level's route as DIR/LevelN.png")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; exit 1 when a scene in --out is not what its recipe makes")
    a = parser.parse_args(args)
    numbers = a.levels or sorted(LEVELS)
    unlisted = [n for n in numbers if n > LAST_LEVEL]
    if unlisted and not a.check:
        print(f"levelgen: warning: level {', '.join(map(str, unlisted))} is not in content/build.json; "
              f"level {LAST_LEVEL} still leads back to level 1")
    unknown = [n for n in numbers if n not in LEVELS]
    if unknown:
        parser.error(f"no recipe for level {', '.join(map(str, unknown))}; the recipes are "
                     f"{', '.join(map(str, sorted(LEVELS)))} (tools/levelgen/levels.py)")
    if a.check:
        return 1 if check(numbers, a.out) else 0
    a.out.mkdir(parents=True, exist_ok=True)
    for n in numbers:
        text, level = make(n)
        path = a.out / f"Level{n}.json"
        path.write_text(text)
        report(n, level, path)
        if a.pictures:
            import picture
            a.pictures.mkdir(parents=True, exist_ok=True)
            picture.draw(level, a.pictures / f"Level{n}.png", level.view())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
