"""The recipes of the levels that levelgen.py lays out (docs/levels.md explains every value).

route      turtle moves from (0, 0) facing up: (turn left in degrees, metres); each move ends at a
           waypoint, numbered from 1 (0 is the start). Turns of 45 degrees or less per waypoint keep
           the road smooth.
stations   (waypoint, fare) for each station in route order; the last one has no waiting passenger
           (its fare is unused): the last rider gets off there.
crossings  roads across the route: at a waypoint, at an angle to the route (90: square across),
           "before"/"after" metres of road on either side, the car templates its spawner copies and
           the delay before its first car ("first", seconds), or "quiet": the seconds after the level
           opens before its first car reaches the route.
finish     the waypoint of the finish line; the route should run on past it.
crawl      the taxi's speed when let go (PlayerController minSpeed); CRAWL unless the recipe says.
           None of the ten sets one.
camera     Camera fields over the level kit's (orthographicSize, focus); none of the ten sets any.
ground     the district's ground colour; roadColours any RoadRenderer colour fields.
scenery    kinds from SCENERY scattered beside the roads, with weights; areas and props as in levelgen.
"""

# name: sprite, sorting order, radius it keeps clear (metres), scale range, square (turns by 90 only)
SCENERY = {
    "building1": {"sprite": "Sprites/building_1.svg", "order": 3, "radius": 2.6},
    "building2": {"sprite": "Sprites/building_2.svg", "order": 3, "radius": 2.9},
    "building3": {"sprite": "Sprites/building_3.svg", "order": 3, "radius": 2.1},
    "building4": {"sprite": "Sprites/building_4.svg", "order": 3, "radius": 3.5},
    "tree": {"sprite": "Sprites/tree.svg", "order": 5, "radius": 0.9, "scale": (0.85, 1.25), "square": False,
             "overlap": 0.4},
    "bush": {"sprite": "Sprites/bush.svg", "order": 4, "radius": 0.5, "scale": (0.85, 1.2), "square": False},
    "house": {"sprite": "Sprites/house.svg", "order": 3, "radius": 2.4},
    "oldHouse": {"sprite": "Sprites/house_old.svg", "order": 3, "radius": 2.2},
    "factory": {"sprite": "Sprites/factory.svg", "order": 3, "radius": 3.7},
    "tank": {"sprite": "Sprites/tank.svg", "order": 3, "radius": 1.7, "square": False},
    "container": {"sprite": "Sprites/container.svg", "order": 3, "radius": 1.4},
    "palm": {"sprite": "Sprites/palm.svg", "order": 5, "radius": 1.0, "scale": (0.9, 1.2), "square": False,
             "overlap": 0.3},
    "umbrella": {"sprite": "Sprites/umbrella.svg", "order": 5, "radius": 0.9, "square": False},
    "flowers": {"sprite": "Sprites/flowers.svg", "order": 2, "radius": 1.2},
    "hangar": {"sprite": "Sprites/hangar.svg", "order": 3, "radius": 4.4},
    "plane": {"sprite": "Sprites/plane.svg", "order": 4, "radius": 3.6, "square": False},
    "tower": {"sprite": "Sprites/tower_night.svg", "order": 3, "radius": 2.8},
    "lamp": {"sprite": "Sprites/lamp.svg", "order": 6, "radius": 0.7, "square": False},
    "boat": {"sprite": "Sprites/boat.svg", "order": 2, "radius": 2.0},
}

# Cross traffic, from calm to heavy: small cars, then vans, then buses and trucks (long, so the gaps
# between them are shorter).
CALM = ["Templates/Traffic/SmallCarBlue", "Templates/Traffic/SmallCarGreen", "Templates/Traffic/SmallCarPurple"]
MIXED = CALM + ["Templates/Traffic/VanRed", "Templates/Traffic/VanWhite"]
VANS = ["Templates/Traffic/SmallCarBlue", "Templates/Traffic/VanRed", "Templates/Traffic/VanWhite"]
HEAVY = VANS + ["Templates/Traffic/Bus", "Templates/Traffic/Truck"]
FAST = VANS + ["Templates/Traffic/SportsCar"]  # sports cars drive at 8.5 m/s, the rest at 6

S = 12  # a usual stretch between waypoints, metres

# The taxi's crawl when the player lets go (PlayerController minSpeed, metres a second): slow enough
# that a player who waits before a crossing stands there, instead of creeping onto the zebra and into
# the cars. Every level keeps it: the later levels are harder by their traffic and layout (live
# roads, long vehicles, two-way roads, sports cars, skewed crossings, pairs of roads), never by a
# taxi that cannot wait. A recipe's "crawl" may set another, up to 0.3.
CRAWL = 0.1

# A road that stays quiet for the whole of a usual run: its cars come only to a player who dawdles.
QUIET = 150


def straight(n=1, metres=S):
    return [(0, metres)] * n


def bend(degrees, steps=0, metres=S):
    """A turn to the left (negative: right) spread over waypoints of at most 30 degrees each."""
    steps = steps or max(1, -(-abs(degrees) // 30))
    return [(degrees / steps, metres)] * steps


def station(fare=0):
    return {"station": fare}


def cross(cars, first=0.0, angle=90, before=24, after=24, both=False, quiet=None):
    """A road across the route; both: traffic each way, one lane each. quiet: the road carries no car
    across the route until this many seconds after the level opens (its spawner's first car is held
    back to match), else the first car leaves its spawner after `first` seconds."""
    return {"cross": {"cars": cars, "first": first, "angle": angle, "before": before, "after": after,
                      "both": both, "quiet": quiet}}


def pair(cars, other, first=0.0, apart=4.6, both=False, angle=90, same_way=False):
    """Two roads across the route close together (apart metres between their middles, on a straight).
    The second one's cars drive the other way, so that its lane lies on the near side: between the
    two lanes there is no room for the taxi (2.1 m long) to wait, and one gap must serve both. With
    same_way the lanes lie 4.6 m apart and a careful player can wait between them."""
    return [cross(cars, first, angle, both=both), *straight(1, apart),
            cross(other, first + 0.4, angle if same_way else angle - 180, both=both)]


def river(width=10):
    """Water across the route here, bridged by the road."""
    return {"river": width}


def pin(template="Templates/Traffic/Cone", side=0.3):
    """A cone (or flag) on the route, side metres right of its centre line."""
    return {"pin": (template, side)}


FINISH = {"finish": True}

LEVELS = {
    1: {
        "district": "DOWNTOWN", "ground": "#7CCB62",
        "route": [*straight(1, 14), station(20), *straight(1, 14), pin(), *bend(60, 2, 10), *straight(1, 10),
                  *bend(-60, 2, 10), *straight(1), station(30), *straight(1, 8), cross(CALM, quiet=40), pin(),
                  *straight(1, 10), *bend(-60, 2, 10), *straight(1, 10), *bend(60, 2, 10), *straight(1),
                  station(25), *straight(1, 14), pin("Templates/Traffic/Flag", -0.3), *bend(-45, 2, 10),
                  *bend(45, 2, 10), *straight(1), station(), *straight(1), FINISH, *straight(1)],
        "scenery": ["building1", "building2", "building3", "building4", "tree", "bush"],
        "weights": [1, 1, 1, 1, 4, 3],
    },
    2: {
        "district": "HARBOUR", "ground": "#7CCB62",
        "route": [*straight(1, 12), station(25), *straight(1, 12), pin(), *bend(60, 2, 10), *straight(1),
                  station(20), *straight(1), *bend(-60, 2, 10), *straight(1, 8), cross(HEAVY, quiet=40),
                  pin("Templates/Traffic/Flag", -0.3), *straight(1), station(35), *straight(1), *bend(-60, 2),
                  cross(HEAVY, angle=70, quiet=50), *bend(60, 2), *straight(1, 8), station(30), *straight(1, 8),
                  cross(HEAVY, quiet=60), *straight(1, 8), pin(), *bend(45, 2, 10), *bend(-45, 2, 10), station(),
                  *straight(1), FINISH, *straight(1)],
        "scenery": ["building1", "building2", "container", "tank", "tree", "bush"],
        "weights": [1, 1, 3, 1, 3, 2],
    },
    3: {
        "district": "SUBURBS", "ground": "#8AD26E",
        "route": [*straight(1, 14), station(30), *straight(1), *bend(60), cross(CALM, quiet=35), *bend(-60),
                  *straight(1), station(25), *straight(2), *bend(-70), cross(CALM, quiet=50), *bend(70),
                  *straight(1), station(40), *straight(1), *bend(60), cross(CALM, quiet=65), *bend(-60),
                  *straight(1), station(), *straight(1), FINISH, *straight(1)],
        "scenery": ["house", "tree", "bush", "building3"], "weights": [5, 4, 3, 1],
    },
    4: {
        "district": "OLD TOWN", "ground": "#A9C77C",
        "roadColours": {"asphaltColor": "#6A5F5A", "kerbColor": "#D8C7A8", "markingColor": "#F4E6C0"},
        "route": [*straight(1, 14), station(30), *straight(1), *bend(80, 2, 10), cross(CALM, quiet=QUIET),
                  *bend(-80, 2, 10), *straight(1, 10), station(35), *straight(1, 10), *bend(-80, 2, 10),
                  cross(MIXED, 0.0), *bend(80, 2, 10), *straight(1, 10), station(30), *straight(1, 10),
                  *bend(60, 2, 10), *bend(-60, 2, 10), cross(CALM, 1.5), *straight(1, 10), station(45),
                  *straight(1, 10), *bend(-45, 2, 10), *bend(45, 2, 10), *straight(1), station(),
                  *straight(1), FINISH, *straight(1)],
        "scenery": ["oldHouse", "tree", "bush", "building1"], "weights": [6, 3, 2, 1],
    },
    5: {
        "district": "INDUSTRIAL", "ground": "#A7AEB8",
        "roadColours": {"kerbColor": "#E0B33A"},
        "route": [*straight(1, 14), station(35), *straight(2), cross(MIXED, quiet=QUIET), *straight(1), *bend(-90, 3),
                  *straight(1), station(40), *straight(1, 8), cross(MIXED, 1.0), *straight(2), *bend(90, 3),
                  *straight(1), station(35), *straight(1), *bend(90, 3), cross(CALM, 2.0), *straight(2),
                  *bend(-90, 3), *straight(1), station(50), *straight(1, 8), cross(MIXED, 0.0), *straight(2),
                  station(), *straight(1), FINISH, *straight(1)],
        "scenery": ["factory", "tank", "container", "building3", "bush"], "weights": [3, 2, 4, 1, 1],
    },
    6: {
        "district": "BEACH", "ground": "#F2DCA6",
        "roadColours": {"kerbColor": "#FFFFFF"},
        "route": [*straight(1, 14), station(40), *straight(1), *bend(40, 2), cross(MIXED, quiet=QUIET), *bend(-80, 3),
                  *straight(1), station(45), *straight(1, 8), cross(HEAVY, 0.5), *straight(1), *bend(80, 3),
                  *straight(1), station(40), *straight(1), *bend(-60, 2), cross(HEAVY, 0.0), *bend(60, 2),
                  *straight(1), station(55), *straight(1, 8), cross(HEAVY, 1.5), *straight(1), *bend(40, 2),
                  *bend(-40, 2), station(), *straight(1), FINISH, *straight(1)],
        "areas": [{"sprite": "Sprites/water.svg", "at": [44, 140], "size": [40, 340], "order": -130}],
        "scenery": ["palm", "umbrella", "bush", "house"], "weights": [5, 4, 1, 1],
    },
    7: {
        "district": "PARK", "ground": "#72C258",
        "roadColours": {"kerbColor": "#D8E8C8"},
        "route": [*straight(1, 14), station(40), *straight(1), *bend(90, 3), cross(MIXED, quiet=QUIET), *straight(1),
                  *bend(-90, 3), *straight(1), station(45), *straight(1, 8), cross(VANS, 1.0, both=True), *straight(1),
                  *bend(-90, 3), cross(MIXED, 2.0, both=True), *straight(1), *bend(90, 3), *straight(1), station(50),
                  *straight(1, 8), cross(HEAVY, 0.0), *straight(1), *bend(60, 2), *bend(-60, 2), cross(MIXED, 1.0),
                  *straight(1), station(55), *straight(2), station(), *straight(1), FINISH, *straight(1)],
        "areas": [{"sprite": "Sprites/water.svg", "at": [-30, 120], "size": [16, 24], "order": -130}],
        "scenery": ["tree", "bush", "flowers", "tree"], "weights": [5, 3, 2, 2],
    },
    8: {
        "district": "BRIDGES", "ground": "#7CC468",
        "route": [*straight(1, 14), station(45), *straight(1), river(12), *straight(1), *bend(45, 2), cross(VANS, quiet=QUIET), *bend(-45, 2),
                  *straight(2), station(50), *straight(1, 8), cross(MIXED, 1.0, both=True), *straight(1), *bend(-60, 2),
                  cross(VANS, 0.0), *bend(60, 2), *straight(1), station(45), *straight(1, 8), cross(FAST, 1.5, angle=65),
                  *straight(1), river(10), *straight(1), *bend(45, 2), *bend(-45, 2), *pair(CALM, VANS, 0.5, same_way=True), *straight(1), station(60),
                  *straight(1), river(14), *straight(1), station(50), *straight(2), station(), *straight(1), FINISH, *straight(1)],
        "scenery": ["building2", "building4", "tree", "bush"], "weights": [3, 3, 3, 1],
    },
    9: {
        "district": "AIRPORT", "ground": "#9CC27E",
        "roadColours": {"kerbColor": "#F6F8FC"},
        "route": [*straight(1, 14), station(50), *straight(1, 8), cross(MIXED, quiet=QUIET), *straight(1), *bend(90, 3),
                  *straight(1), station(55), *straight(1, 8), *pair(HEAVY, FAST, 1.0), *straight(2), *bend(-90, 3),
                  cross(FAST, 0.0, angle=65), *straight(1), station(50), *straight(1, 8), *pair(MIXED, VANS, 1.5, same_way=True), *straight(1),
                  *bend(-90, 3), *straight(1), station(60), *straight(1, 8), *pair(FAST, HEAVY, 0.5), *straight(1),
                  *bend(90, 3), cross(FAST, 1.0, angle=65), *straight(1), station(65), *straight(2), station(),
                  *straight(1), FINISH, *straight(1)],
        "scenery": ["hangar", "plane", "container", "bush"], "weights": [4, 4, 1, 2], "spacing": 3.0,
    },
    10: {
        "district": "NIGHT CITY", "ground": "#2E3A4E",
        "roadColours": {"asphaltColor": "#262A3E", "kerbColor": "#596180", "edgeLineColor": "#C9D1DC"},
        "route": [*straight(1, 14), station(60), *straight(1, 8), *pair(FAST, HEAVY, 0.5), *straight(1), *bend(60, 2),
                  *straight(1, 10), *pair(HEAVY, FAST, 1.0, same_way=True), *straight(1, 10), *bend(-60, 2), *straight(1),
                  station(65), *straight(1, 8), *pair(VANS, MIXED, 0.0, both=True), *straight(1), *bend(-90, 3),
                  *straight(1, 10), *pair(MIXED, FAST, 1.5), *straight(1, 10), *bend(90, 3), *straight(1), station(70),
                  *straight(1, 8), *pair(FAST, MIXED, 0.5), *straight(1), *bend(75, 3), *straight(1, 10),
                  *pair(HEAVY, VANS, 1.0, same_way=True), *straight(1, 10), *bend(-75, 3), *straight(1), station(75),
                  *straight(1, 8), *pair(VANS, MIXED, 0.0), *straight(1), station(90), *straight(1, 8),
                  *pair(FAST, HEAVY, 1.0), *straight(1), station(), *straight(1), FINISH, *straight(1)],
        "scenery": ["tower", "lamp", "building3", "tower"], "weights": [3, 3, 1, 1],
    },
}
