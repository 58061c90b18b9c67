"""How far two pictures of the same screen differ, in two figures that tell a real fault from
the small differences of two renderers (text smoothing, an edge a pixel over):
- changed: the share of pixels whose colour moved by more than NOTICEABLE in some channel;
- worst_block: the largest mean colour difference over one BLOCK x BLOCK square, so a missing
  button or a wrong colour in one place shows even where the rest of the screen agrees."""
import io
import sys

from PIL import Image, ImageChops, ImageFilter, ImageStat

NOTICEABLE = 48
BLOCK = 32


def load(picture):
    """A path or PNG bytes as an RGB image."""
    data = io.BytesIO(picture) if isinstance(picture, (bytes, bytearray)) else picture
    with Image.open(data) as im:
        return im.convert("RGB")


def difference(a, b):
    a, b = load(a), load(b)
    if a.size != b.size:
        raise ValueError(f"pictures of different sizes: {a.size} and {b.size}")
    diff = ImageChops.difference(a, b)
    # The largest channel difference of each pixel.
    r, g, bl = diff.split()
    most = ImageChops.lighter(ImageChops.lighter(r, g), bl)
    histogram = most.histogram()
    total = a.size[0] * a.size[1]
    changed = sum(histogram[NOTICEABLE + 1:]) / total
    # Mean difference per block: a box-blurred copy sampled at each block's centre is the same as
    # averaging the block, and keeps this to library calls.
    small = most.resize((max(1, a.size[0] // BLOCK), max(1, a.size[1] // BLOCK)), Image.BOX)
    worst_block = max(small.getdata())
    return {"changed": changed, "worst_block": worst_block, "mean": ImageStat.Stat(most).mean[0]}


def side_by_side(a, b, path):
    """The two pictures and their difference in one file, for a person to look at after a failure."""
    a, b = load(a), load(b)
    diff = ImageChops.difference(a, b).filter(ImageFilter.MaxFilter(3))
    out = Image.new("RGB", (a.size[0] * 3, a.size[1]))
    for i, im in enumerate((a, b, diff)):
        out.paste(im, (i * a.size[0], 0))
    out.save(path)


if __name__ == "__main__":
    print(difference(sys.argv[1], sys.argv[2]))
