#!/usr/bin/python3
# The outside reader of kstnview's animated picture: Pillow (Debian
# python3-pil) opens it as an APNG, checking its chunks' checksums and the
# order of its frames, and writes each frame, as a viewer shows it, to
# PREFIX-N.png in RGB. Prints "frames N loop L", then one line a frame:
# "frame N duration MS disposal D blend B".
# Usage: apng_frames.py PICTURE PREFIX
import sys

from PIL import Image

picture = Image.open(sys.argv[1])
if picture.format != "PNG":
    sys.exit("not a PNG picture: " + str(picture.format))
frames = getattr(picture, "n_frames", 1)
print("frames", frames, "loop", picture.info.get("loop", "none"))
for number in range(frames):
    picture.seek(number)
    info = picture.info
    print("frame", number, "duration", int(info.get("duration", -1)),
          "disposal", info.get("disposal", "none"), "blend", info.get("blend", "none"))
    picture.convert("RGB").save("%s-%d.png" % (sys.argv[2], number))
