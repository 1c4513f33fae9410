#!/usr/bin/env python3
"""Writes the "hangar" sprite collection of content/sprites.json: one picture per aircraft of
content/aircraft.json (a top view, nose to the right, in the aircraft's colours, with its name),
drawn from the catalogue's dimensions, and the badges of the hangar's selection buttons.
Run it again after changing the catalogue."""
import json
import pathlib

root = pathlib.Path(__file__).resolve().parent.parent
aircraft = json.load(open(root / "content/aircraft.json"))["aircraft"]
sprites_path = root / "content/sprites.json"
sprites = json.load(open(sprites_path))

W, H = 160, 110


def hexc(c, a=1.0):
    return "#%02x%02x%02x%02x" % tuple(int(round(v * 255)) for v in (*c, a))


def picture(a):
    s, st = a["shape"], a["style"]
    col = st["colors"]
    span = max(s["bodyLength"], s["wingSpan"] * 0.95)
    k = min(120.0 / s["bodyLength"], 80.0 / s["wingSpan"])  # pixels per unit
    cx, cy = 80.0, 66.0  # the centre of the aircraft in the picture

    def pt(z, x):  # aircraft z (forward) to the right, x (right wing) downward
        return [round(cx + z * k, 1), round(cy - x * k, 1)]

    def rect(z0, z1, x0, x1, color, sweep=0.0):
        return {"type": "polygon", "color": color,
                "points": [pt(z0, x0), pt(z1, x0 + 0.0), pt(z1 - sweep, x1), pt(z0 - sweep, x1)]}

    L, Wb = s["bodyLength"], s["bodyWidth"]
    shapes = [{"type": "roundRect", "radius": 12, "color": "#16324fe8"},
              {"type": "roundRect", "radius": 12, "outline": 2, "color": "#ffffff70"}]
    jet = st["engines"] in ("jet", "twinJet")
    sweep = s["wingChord"] * (0.9 if jet else 0.0)
    wz = s["wingZ"]
    half = s["wingSpan"] / 2
    wing = hexc(col["wing"])
    # Wings: a trapezoid per side, swept for jets.
    for side in (1, -1):
        shapes.append({"type": "polygon", "color": wing, "points": [
            pt(wz + s["wingChord"] / 2, 0), pt(wz - s["wingChord"] / 2, 0),
            pt(wz - s["wingChord"] / 2 - sweep, side * half), pt(wz + s["wingChord"] * 0.1 - sweep, side * half)]})
    tz, th = s["tailZ"], s["tailSpan"] / 2
    for side in (1, -1):
        shapes.append({"type": "polygon", "color": wing, "points": [
            pt(tz + s["tailChord"] / 2, 0), pt(tz - s["tailChord"] / 2, 0),
            pt(tz - s["tailChord"] / 2 - sweep * 0.4, side * th), pt(tz + s["tailChord"] * 0.1 - sweep * 0.4, side * th)]})
    # Engines on the wings.
    eng = {"twin": [0.3], "twinJet": [0.28], "quad": [0.22, 0.42]}.get(st["engines"], [])
    for f in eng:
        for side in (1, -1):
            x = side * f * s["wingSpan"]
            shapes.append({"type": "roundRect", "color": hexc(col["trim"]),
                           "rect": [pt(wz + 1.2, x)[0] - 0.0 - 2.4 * k, pt(wz, x)[1] - 0.35 * k * 2, 2.4 * k, 0.7 * k * 2],
                           "radius": 2})
    # Fuselage: a rounded bar with a pointed nose.
    shapes.append({"type": "polygon", "color": hexc(col["body"]), "points": [
        pt(L / 2, 0), pt(L / 2 - Wb, Wb / 2), pt(-L / 2, Wb * 0.25), pt(-L / 2, -Wb * 0.25), pt(L / 2 - Wb, -Wb / 2)]})
    # A trim stripe and the canopy.
    shapes.append({"type": "line", "color": hexc(col["trim"]), "from": pt(L * 0.3, 0), "to": pt(-L * 0.45, 0),
                   "width": max(2.0, Wb * k * 0.25)})
    shapes.append({"type": "circle", "color": "#7fc4ffff", "center": pt(L * 0.32, 0), "radius": max(2.0, Wb * k * 0.3)})
    if st["engines"] == "nose":
        shapes.append({"type": "line", "color": "#202020ff", "from": pt(L / 2 + 0.1, 0.9 * st.get("propRadius", 1)),
                       "to": pt(L / 2 + 0.1, -0.9 * st.get("propRadius", 1)), "width": 3})
    shapes.append({"type": "text", "text": a["name"].upper(), "size": 14, "position": [80, 13], "bold": True})
    return {"id": a["shop"]["spriteID"], "name": a["itemID"], "size": [W, H], "shapes": shapes}


pictures = [picture(a) for a in aircraft]
pictures += [
    {"id": 1, "name": "ownedBadge", "size": [40, 40], "shapes": [
        {"type": "circle", "radius": 18, "color": "#2fbf4fff"}, {"type": "ring", "radius": 18, "width": 2.5, "color": "#ffffffff"},
        {"type": "line", "from": [11, 21], "to": [17, 14], "width": 4.5}, {"type": "line", "from": [17, 14], "to": [29, 27], "width": 4.5}]},
    {"id": 2, "name": "recommendedBadge", "size": [40, 40], "shapes": [
        {"type": "star", "radius": 18, "innerRadius": 8, "color": "#ffd23fff"},
        {"type": "star", "radius": 18, "innerRadius": 8, "outline": 2, "color": "#b07a00ff"}]},
    {"id": 3, "name": "selection", "size": [64, 64], "slice": [20, 20, 20, 20], "shapes": [
        {"type": "roundRect", "radius": 16, "color": "#ffd23f60"}, {"type": "roundRect", "radius": 16, "outline": 5, "color": "#ffd23fff"}]},
    {"id": 4, "name": "locked", "size": [40, 40], "shapes": [
        {"type": "roundRect", "rect": [8, 4, 24, 20], "radius": 4, "color": "#e9eef5ff"},
        {"type": "ringSegment", "center": [20, 24], "radius": 10, "width": 4, "from": 0, "to": 180, "color": "#e9eef5ff"},
        {"type": "circle", "center": [20, 14], "radius": 3, "color": "#16324fff"}]},
]
for pid, name, dark, light in ((5, "flyButton", "#1e7d3a", "#35b95a"), (6, "buyButton", "#b35f0c", "#f29a2e"),
                               (7, "luckyButton", "#5b2a8c", "#9a5fd6")):
    pictures.append({"id": pid, "name": name, "size": [96, 48], "slice": [18, 18, 18, 18], "shapes": [
        {"type": "roundRect", "radius": 16, "color": dark}, {"type": "roundRect", "rect": [3, 3, 90, 42], "radius": 13, "color": light},
        {"type": "roundRect", "radius": 16, "outline": 3, "color": "#ffffffd9"}]})
# Written as a block of its own lines at the head of the collections, leaving the rest of the
# file as it is.
lines = ['    "hangar": {', '      "padding": 2,', '      "pictures": [']
lines += ["        " + json.dumps(p, separators=(", ", ": ")) + ("," if i + 1 < len(pictures) else "")
          for i, p in enumerate(pictures)]
lines += ["      ]", "    },"]
text = sprites_path.read_text().split("\n")
start = text.index('  "collections": {') + 1
if text[start] == '    "hangar": {':
    end = text.index("    },", start)
    del text[start:end + 1]
text[start:start] = lines
sprites_path.write_text("\n".join(text))
