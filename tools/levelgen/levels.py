"""The recipes of the levels that levelgen.py lays out (docs/levels.md explains every value).

route      turtle moves from (0, 0) facing up: (turn left in degrees, metres); each move ends at a
           waypoint, numbered from 1 (0 is the start). Turns of 45 degrees or less per waypoint keep
           the road smooth.
stations   (waypoint, fare) for each station in route order; the last one has no waiting passenger
           (its fare is unused): the last rider gets off there.
crossings  roads across the route: at a waypoint, at an angle to the route (90: square across),
           "before"/"after" metres of road on either side, the car templates its spawner copies and
           the delay before its first car ("first", seconds).
finish     the waypoint of the finish line; the route should run on past it.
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
}

# Cross traffic, from calm to quick.
CALM = ["Templates/Traffic/Hatchback", "Templates/Traffic/Sedan"]
MIXED = ["Templates/Traffic/Hatchback", "Templates/Traffic/Sedan", "Templates/Traffic/Van"]
QUICK = ["Templates/Traffic/Sedan", "Templates/Traffic/Sports"]

S = 12  # a usual stretch between waypoints, metres

LEVELS = {
    3: {
        "district": "SUBURBS", "ground": "#8AD26E",
        "route": [(0, 14), (0, S), (30, S), (30, S), (0, S), (-30, S), (-30, S), (0, S), (0, S), (-35, S),
                  (-35, S), (0, S), (35, S), (35, S), (0, S), (0, S), (0, 14), (0, 14)],
        "stations": [(1, 30), (6, 25), (11, 40), (16, 0)],
        "crossings": [{"at": 4, "cars": CALM, "first": 1.0}, {"at": 9, "cars": CALM, "first": 2.0},
                      {"at": 14, "cars": CALM, "first": 0.5}],
        "finish": 17,
        "scenery": ["house", "tree", "bush", "building3"], "weights": [5, 4, 3, 1],
    },
    4: {
        "district": "OLD TOWN", "ground": "#A9C77C",
        "roadColours": {"asphaltColor": "#6A5F5A", "kerbColor": "#D8C7A8", "markingColor": "#F4E6C0"},
        "route": [(0, 14), (0, S), (40, 10), (40, 10), (0, 10), (-40, 10), (-40, 10), (-40, 10), (0, 10),
                  (40, 10), (40, 10), (0, 8), (0, 8), (0, 10), (-30, 10), (-30, 10), (30, 10), (30, 10),
                  (0, S), (0, 14), (0, 14)],
        "stations": [(1, 30), (5, 35), (11, 30), (15, 45), (19, 0)],
        "crossings": [{"at": 3, "cars": CALM, "first": 1.0}, {"at": 7, "cars": CALM, "first": 0.0},
                      {"at": 12, "cars": MIXED, "first": 1.5}],
        "finish": 20,
        "scenery": ["oldHouse", "tree", "bush", "building1"], "weights": [6, 3, 2, 1],
    },
}
