"""Pictures for the window tests: X window dumps (xwd) and PNG files read into RGB rows, PNG
written, and a window's picture compared with a PNG of the same screen."""
import struct
import zlib


class Picture:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb  # rgb: bytes, 3 a pixel

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])


class XwdPicture:
    """A ZPixmap dump of a 24- or 32-bit TrueColor window, as xwd writes it; pixels are
    decoded when asked for, as a comparison needs only some of them."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        fields = struct.unpack(">25I", self.data[:100])
        header_size, _, pixmap_format, _, self.width, self.height = fields[:6]
        bits_per_pixel, self.stride = fields[11], fields[12]
        if pixmap_format != 2 or bits_per_pixel not in (24, 32):
            raise ValueError(f"{path}: not a 24/32-bit ZPixmap dump")
        self.order = "little" if fields[7] == 0 else "big"
        self.start = header_size + fields[19] * 12
        self.step = bits_per_pixel // 8
        self.masks = [(m, (m & -m).bit_length() - 1) for m in fields[14:17]]

    def at(self, x, y):
        i = self.start + y * self.stride + x * self.step
        v = int.from_bytes(self.data[i:i + self.step], self.order)
        return tuple((v & m) >> s for m, s in self.masks)

    def row(self, y, x0, w):
        """w pixels of row y from x0 as RGB bytes."""
        i = self.start + y * self.stride + x0 * self.step
        channels = [(m, s) for m, s in self.masks]
        if self.step == 4 and self.order == "little" and [s for _, s in channels] == [16, 8, 0]:
            raw = self.data[i:i + 4 * w]
            rgb = bytearray(3 * w)
            rgb[0::3], rgb[1::3], rgb[2::3] = raw[2::4], raw[1::4], raw[0::4]
            return bytes(rgb)
        return b"".join(bytes(self.at(x, y)) for x in range(x0, x0 + w))

    def picture(self):
        return Picture(self.width, self.height,
                       b"".join(self.row(y, 0, self.width) for y in range(self.height)))


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def read_png(path):
    """An 8-bit RGB PNG without interlacing, as the programs write them."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, bits, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if bits != 8 or colour != 2 or interlace:
                raise ValueError(f"{path}: not an 8-bit RGB PNG")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    out = bytearray(stride * height)
    prev = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = prev[i]
            c = prev[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                line[i] = (line[i] + _paeth(a, b, c)) & 255
        out[y * stride:(y + 1) * stride] = line
        prev = line
    return Picture(width, height, bytes(out))


def write_png(path, picture):
    raw = b"".join(b"\0" + picture.rgb[y * picture.width * 3:(y + 1) * picture.width * 3]
                   for y in range(picture.height))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", picture.width, picture.height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def fit(width, height, scaling="sharp", lines=400):
    """Where the window puts a 4:3 picture of `lines` scan lines: the largest 4:3 that fits, or
    with "pixels" as tall as a whole multiple of the lines where one fits."""
    def width_for(h):
        return (2 * h * 4 + 3) // 6

    h = 0
    if scaling == "pixels":
        for times in range(height // lines, 0, -1):
            if width_for(times * lines) <= width:
                h = times * lines
                break
    if h:
        w = width_for(h)
    else:
        h = min(height, width * 3 // 4)
        w = min(width, width_for(h))
    return (width - w) // 2, (height - h) // 2, w, h


def axis_map(n, m, scaling="sharp"):
    """For each of m window pixels: the picture pixel it shows, the one mixed in, and that one's
    weight in 256ths, as the window display works them out."""
    out = []
    k = max(1, (m + n - 1) // n) if scaling == "sharp" else 1
    wide = k * n
    for i in range(m):
        if scaling == "pixels":
            a = (2 * i + 1) * n // (2 * m)
            out.append((a, a, 0))
            continue
        u = min(max((2 * i + 1) * wide * 256 // (2 * m) - 128, 0), (wide - 1) * 256)
        j = u >> 8
        p, q = j // k, min(j + 1, wide - 1) // k
        out.append((p, q, u & 255) if q != p and u & 255 else (p, p, 0))
    return out


def _mix(a, b, w):
    return (a * (256 - w) + b * w + 128) >> 8


_scaled = {}


def scaled(png, w, h, scaling="sharp"):
    """The picture as the window shows it at w x h (its own place in the window)."""
    key = (id(png), w, h, scaling)
    if key in _scaled:
        return _scaled[key][1]
    xs, ys = axis_map(png.width, w, scaling), axis_map(png.height, h, scaling)
    across = {}

    def row_across(y):
        if y not in across:
            src = png.rgb[y * png.width * 3:(y + 1) * png.width * 3]
            across[y] = b"".join(
                src[3 * a:3 * a + 3] if wt == 0 else
                bytes(_mix(src[3 * a + c], src[3 * b + c], wt) for c in range(3))
                for a, b, wt in xs)
        return across[y]

    rows = []
    for a, b, wt in ys:
        top = row_across(a)
        if wt == 0:
            rows.append(top)
        else:
            bottom = row_across(b)
            rows.append(bytes(_mix(t, u, wt) for t, u in zip(top, bottom)))
    picture = Picture(w, h, b"".join(rows))
    _scaled[key] = (png, picture)  # png kept, so that its id stays its own
    return picture


def differences(window, png, any_palette=False, scaling="sharp"):
    """Pixels of the window's picture place that show other colours than png scaled there, and
    whether the bars around the picture are black. any_palette: each of png's colours may show
    as another one, the same everywhere (a picture whose palette moves on with time); then only
    the window pixels that show one picture pixel alone are compared, each with its colour's
    most common form."""
    x0, y0, w, h = fit(window.width, window.height, scaling)
    wrong = []
    if any_palette:
        xs, ys = axis_map(png.width, w, scaling), axis_map(png.height, h, scaling)
        alone_x = {a: i for i, (a, _, wt) in reversed(list(enumerate(xs))) if wt == 0}
        alone_y = {a: i for i, (a, _, wt) in reversed(list(enumerate(ys))) if wt == 0}
        pairs = {}
        for y, wy in alone_y.items():
            for x, wx in alone_x.items():
                pairs.setdefault((png.at(x, y), window.at(x0 + wx, y0 + wy)), []).append((wx, wy))
        shown_as = {}
        for (colour, shown), places in pairs.items():
            best = shown_as.get(colour)
            if best is None or len(places) > len(pairs[(colour, best)]):
                shown_as[colour] = shown
        wrong = sorted(p for (colour, shown), places in pairs.items()
                       if shown != shown_as[colour] for p in places)
    else:
        expected = scaled(png, w, h, scaling)
        for y in range(h):
            got = window.row(y0 + y, x0, w)
            want = expected.rgb[y * w * 3:(y + 1) * w * 3]
            if got != want:
                wrong.extend((x, y) for x in range(w) if got[3 * x:3 * x + 3] != want[3 * x:3 * x + 3])
    bars_black = all(window.at(x, y) == (0, 0, 0)
                     for x, y in [(0, 0), (window.width - 1, window.height - 1)]
                     if not (x0 <= x < x0 + w and y0 <= y < y0 + h))
    return wrong, bars_black, (x0, y0, w, h)
