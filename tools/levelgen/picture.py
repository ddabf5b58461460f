"""A level's whole route at a glance, as a PNG: the roads, the stations in route order, each
crossing's lanes with their spawners and the way their cars drive, the pins, the finish, and the
camera's view at the start for scale. Written with the standard library only (zlib for the PNG).

    draw(level, "docs/levels/Level1.png")   # level: a built levelgen.Level
"""

import math
import struct
import zlib

PX = 4  # pixels a metre
MARGIN = 10  # metres of ground around the roads

ASPHALT = (74, 78, 105)
CROSS_ASPHALT = (104, 108, 132)
LANE = (230, 232, 240)
STATION = (58, 134, 255)
SPAWNER = (235, 40, 52)
CLEANUP = (40, 40, 48)
PIN = (255, 140, 26)
FINISH = (255, 255, 255)
START = (32, 200, 90)
VIEW = (255, 255, 255)
INK = (20, 20, 28)
PAPER = (255, 255, 255)

# A 3x5 font: each glyph is five rows of three bits, the top row first.
FONT = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001010010010",
    "8": "111101111101111", "9": "111101111001111", "A": "010101111101101", "B": "110101110101110",
    "C": "011100100100011", "D": "110101101101110", "E": "111100110100111", "F": "111100110100100",
    "G": "011100101101011", "H": "101101111101101", "I": "111010010010111", "J": "001001001101010",
    "K": "101101110101101", "L": "100100100100111", "M": "101111111101101", "N": "110101101101101",
    "O": "010101101101010", "P": "110101110100100", "Q": "010101101110011", "R": "110101110101101",
    "S": "011100010001110", "T": "111010010010010", "U": "101101101101111", "V": "101101101101010",
    "W": "101101111111101", "X": "101101010101101", "Y": "101101010010010", "Z": "111001010100111",
    " ": "000000000000000", "-": "000000111000000", ".": "000000000000010", ":": "000010000010000",
    "/": "001001010100100", "(": "010100100100010", ")": "010001001001010", ",": "000000000010100",
}


class Canvas:
    def __init__(self, width, height, colour):
        self.w, self.h = width, height
        self.rows = [bytearray(bytes(colour) * width) for _ in range(height)]

    def dot(self, x, y, colour):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.rows[y][3 * x:3 * x + 3] = bytes(colour)

    def disc(self, cx, cy, r, colour):
        for y in range(int(cy - r), int(cy + r) + 2):
            for x in range(int(cx - r), int(cx + r) + 2):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.dot(x, y, colour)

    def thick_line(self, a, b, r, colour):
        n = max(1, int(math.hypot(b[0] - a[0], b[1] - a[1]) / max(1.0, r / 2)))
        for i in range(n + 1):
            t = i / n
            self.disc(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, r, colour)

    def polygon(self, points, colour):
        """A filled convex or concave polygon, by scanlines."""
        ys = [p[1] for p in points]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            yc = y + 0.5
            xs = []
            for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
                if (y0 <= yc < y1) or (y1 <= yc < y0):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for xa, xb in zip(xs[::2], xs[1::2]):
                for x in range(int(round(xa)), int(round(xb))):
                    self.dot(x, y, colour)

    def rect(self, x0, y0, x1, y1, colour, fill=False):
        for y in range(int(y0), int(y1) + 1):
            for x in range(int(x0), int(x1) + 1):
                if fill or y in (int(y0), int(y1)) or x in (int(x0), int(x1)):
                    self.dot(x, y, colour)

    def text(self, x, y, words, colour, scale=2, box=None):
        """Writes words with the top-left corner at (x, y); box: a background colour behind them."""
        width = len(words) * 4 * scale - scale
        if box:
            self.rect(x - scale, y - scale, x + width, y + 6 * scale - 1, box, fill=True)
        for i, ch in enumerate(words.upper()):
            glyph = FONT.get(ch, FONT[" "])
            for row in range(5):
                for col in range(3):
                    if glyph[row * 3 + col] == "1":
                        self.rect(x + (4 * i + col) * scale, y + row * scale,
                                  x + (4 * i + col) * scale + scale - 1, y + row * scale + scale - 1, colour,
                                  fill=True)
        return width

    def png(self):
        raw = b"".join(b"\0" + bytes(row) for row in self.rows)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def draw(level, path, view=(16.0, 28.444, 0.68)):
    """view: the camera's width, height (world units) and where the taxi sits in it, from the top."""
    pts = [p for line in level.roads for p in line]
    x0, x1 = min(p[0] for p in pts) - MARGIN, max(p[0] for p in pts) + MARGIN
    y0, y1 = min(p[1] for p in pts) - MARGIN, max(p[1] for p in pts) + MARGIN
    legend_h = 46
    w, h = int((x1 - x0) * PX) + 1, int((y1 - y0) * PX) + 1
    w = max(w, 520)
    ground = tuple(int(level.r["ground"][i:i + 2], 16) for i in (1, 3, 5))
    c = Canvas(w, h + legend_h, ground)

    def px(p):
        return ((p[0] - x0) * PX, (y1 - p[1]) * PX + legend_h)

    road_r = 1.7 * PX
    c.thick_line(px((0, -30)), px((0, 0)), road_r, ASPHALT)
    for line in level.crossing_lines:
        c.thick_line(px(line[0]), px(line[-1]), road_r, CROSS_ASPHALT)
    for a, b in zip(level.curve, level.curve[1:]):
        c.thick_line(px(a), px(b), road_r, ASPHALT)

    objects = {o["id"]: o for o in level.objects}
    # Lanes: a line down the lane, an arrow head every 8 m the way the cars drive.
    for o in level.objects:
        if not o["id"].startswith("lane"):
            continue
        a, b = [tuple(p) for p in o["components"][0]["fields"]["points"]]
        c.thick_line(px(a), px(b), 0.6, LANE)
        d = (b[0] - a[0], b[1] - a[1])
        L = math.hypot(*d)
        u = (d[0] / L, d[1] / L)
        for k in range(1, int(L // 8) + 1):
            tip = (a[0] + u[0] * 8 * k, a[1] + u[1] * 8 * k)
            back = (tip[0] - u[0] * 1.2, tip[1] - u[1] * 1.2)
            side = (-u[1] * 0.6, u[0] * 0.6)
            c.polygon([px(tip), px((back[0] + side[0], back[1] + side[1])),
                       px((back[0] - side[0], back[1] - side[1]))], LANE)
    for o in level.objects:
        oid = o["id"]
        if oid.startswith("spawner"):
            lane = objects["lane" + oid[len("spawner"):]]
            a, b = [tuple(p) for p in lane["components"][0]["fields"]["points"]]
            L = math.hypot(b[0] - a[0], b[1] - a[1])
            u = ((b[0] - a[0]) / L, (b[1] - a[1]) / L)
            tip = (a[0] + u[0] * 2.2, a[1] + u[1] * 2.2)
            side = (-u[1] * 1.5, u[0] * 1.5)
            c.polygon([px(tip), px((a[0] + side[0], a[1] + side[1])), px((a[0] - side[0], a[1] - side[1]))],
                      SPAWNER)
            fields = o["components"][0]["fields"]
            label = oid[len("spawner"):]
            speeds = sorted({level.template_speed(t) for t in fields["carTemplates"]})
            note = f"{label}: {'/'.join(f'{s:g}' for s in speeds)} M/S"
            # Beyond the lane's start, on the side away from the route.
            q = px((a[0] - u[0] * 2.5, a[1] - u[1] * 2.5))
            width = len(note) * 8 - 2
            tx = q[0] - width if u[0] > 0.3 else q[0] if u[0] < -0.3 else q[0] - width / 2
            ty = q[1] - 6 if abs(u[0]) > 0.3 else (q[1] - 16 if u[1] < 0 else q[1] + 4)
            c.text(int(min(max(tx, 3), w - width - 3)), int(ty), note, PAPER, scale=2, box=INK)
        elif oid.startswith("cleanUp"):
            q = px(o["position"])
            c.rect(q[0] - 3, q[1] - 3, q[0] + 3, q[1] + 3, CLEANUP, fill=True)
        elif oid.startswith("pin"):
            q = px(o["position"])
            c.disc(q[0], q[1], 3, PIN)
        elif oid == "finish":
            p = o["position"]
            r = math.radians(o.get("rotation", 0))
            across = (math.cos(r), math.sin(r))
            for k in range(-3, 4):
                q = px((p[0] + across[0] * k * 0.5, p[1] + across[1] * k * 0.5))
                c.rect(q[0] - 2, q[1] - 2, q[0] + 2, q[1] + 2, FINISH if k % 2 else INK, fill=True)
    for k, (waypoint, _) in enumerate(level.stations, start=1):
        q = px(level.points[waypoint])
        c.rect(q[0] - 7, q[1] - 7, q[0] + 7, q[1] + 7, STATION, fill=True)
        c.text(int(q[0]) - (4 * len(str(k)) - 1), int(q[1]) - 5, str(k), PAPER, scale=2)
    c.disc(*px((0, 0)), 5, START)
    # The camera's view with the taxi at the start, the frame every crossing is seen through.
    vw, vh, focus = view
    left, top = px((-vw / 2, vh * focus))
    right, bottom = px((vw / 2, -vh * (1 - focus)))
    c.rect(left, top, right, bottom, VIEW)

    title = f"LEVEL {level.n} {level.r['district']}"
    c.rect(0, 0, w - 1, legend_h - 1, INK, fill=True)
    c.text(6, 5, title, PAPER, scale=2)
    x = 6
    for colour, words in ((START, "START"), (STATION, "STATION"), (SPAWNER, "SPAWNER"), (PIN, "PIN"),
                          (FINISH, "FINISH"), (VIEW, "VIEW")):
        c.rect(x, 27, x + 9, 36, colour, fill=colour != VIEW)
        x += 13 + c.text(x + 13, 27, words, PAPER, scale=2) + 10
    with open(path, "wb") as out:
        out.write(c.png())
