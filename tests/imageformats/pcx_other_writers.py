#!/usr/bin/python3
"""PCX pictures as other writers make them, each beside the picture it holds.

Run by pcx_test.cpp with one argument, an empty folder.  For every kind of picture, width
and content it writes <name>.png (the picture, written by Pillow) and <name>.pcx (the
same picture as Pillow, ImageMagick or Netpbm writes it as PCX), and prints one line a
file: "<name> <width> <height> <state>", the state "whole", or "cut" for a file that
its writer's own reader finds cut short (Pillow writes true colour one pixel wide so).
Kinds:
  mono     black and white                 Pillow, Netpbm
  ega      16 colours, 4 planes of 1 bit   Netpbm
  nibbles  16 colours, 4 bits a pixel      Netpbm
  palette  256 colours                     Pillow, ImageMagick
  grey     256 grey levels                 Pillow
  rgb      true colour                     Pillow, ImageMagick
Contents: "plain", the whole picture one colour (its lines are long runs of one byte),
and "mixed", colours at random with one plain line.
"""
import os
import random
import subprocess
import sys

from PIL import Image

folder = sys.argv[1]
HEIGHT = 3
WIDTHS = (1, 2, 63, 64, 65, 127, 128)
# The 16 colours of Netpbm's standard palette, which its 16-colour files here use.
EGA = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170), (170, 170, 0),
       (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255), (255, 85, 85),
       (255, 85, 255), (255, 255, 85), (255, 255, 255)]
WRITERS = {"mono": ("pillow", "netpbm"), "ega": ("netpbm",), "nibbles": ("netpbm",),
           "palette": ("pillow", "imagemagick"), "grey": ("pillow",), "rgb": ("pillow", "imagemagick")}
NETPBM_OPTIONS = {"mono": [], "ega": ["-planes=4", "-stdpalette"], "nibbles": ["-packed", "-stdpalette"]}
random.seed(7)


def pixels(width, content, choices):
    """The picture's pixels, line by line: the first choice everywhere, or choices at
    random with the first pixel the first choice and the middle line the last."""
    if content == "plain":
        return [choices[0]] * (width * HEIGHT)
    values = [random.choice(choices) for _ in range(width * HEIGHT)]
    values[0] = choices[0]
    values[width:2 * width] = [choices[-1]] * width
    return values


def picture(kind, width, content):
    size = (width, HEIGHT)
    if kind == "mono":
        # Black when plain: Netpbm writes a picture of one colour as bits 0 with that
        # colour first in its palette, and readers that take the bit 0 for black
        # (Pillow's, this program's) show a white one black.
        image = Image.new("1", size)
        image.putdata(pixels(width, content, [0, 255]))
    elif kind in ("ega", "nibbles"):
        image = Image.new("RGB", size)
        image.putdata(pixels(width, content, EGA[1:] if content == "plain" else EGA))
    elif kind == "palette":
        image = Image.new("P", size)
        image.putpalette([random.randrange(256) for _ in range(256 * 3)])
        image.putdata(pixels(width, content, list(range(256))))
    elif kind == "grey":
        image = Image.new("L", size)
        image.putdata(pixels(width, content, [90] if content == "plain" else list(range(256))))
    else:
        colours = [(random.randrange(256), random.randrange(256), random.randrange(256)) for _ in range(64)]
        image = Image.new("RGB", size)
        image.putdata(pixels(width, content, [(90, 200, 30)] if content == "plain" else colours))
    return image


# ImageMagick converts many pictures in one run: "-write" each, then drop it.  It writes
# true colour only when told.  (Its black and white files are left out: it sets the bit
# of a black pixel, which Pillow and Netpbm read as white.)
magick = {"plain": [], "rgb": ["-type", "TrueColor"]}
for kind, writers in WRITERS.items():
    for width in WIDTHS:
        for content in ("plain", "mixed"):
            image = picture(kind, width, content)
            for writer in writers:
                name = os.path.join(folder, f"{kind}-{width}-{content}-{writer}")
                image.save(name + ".png")
                state = "whole"
                if writer == "pillow":
                    image.save(name + ".pcx")
                    try:
                        Image.open(name + ".pcx").load()
                    except OSError:
                        state = "cut"
                elif writer == "imagemagick":
                    magick["rgb" if kind == "rgb" else "plain"] += [name + ".png", "-write", name + ".pcx", "+delete"]
                else:
                    image.save(name + ".ppm")
                    with open(name + ".pcx", "wb") as out:
                        subprocess.run(["/usr/bin/ppmtopcx"] + NETPBM_OPTIONS[kind] + [name + ".ppm"], stdout=out,
                                       stderr=subprocess.DEVNULL, check=True)
                print(os.path.basename(name), width, HEIGHT, state)
for arguments in magick.values():
    # The last picture is kept for the output that every run needs, which writes nothing.
    subprocess.run(["/usr/bin/convert"] + arguments[:-1] + ["null:"], check=True)
