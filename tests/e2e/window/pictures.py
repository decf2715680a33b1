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

    def picture(self):
        rgb = bytearray()
        for y in range(self.height):
            for x in range(self.width):
                rgb.extend(self.at(x, y))
        return Picture(self.width, self.height, bytes(rgb))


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


def fit(width, height, lines=400):
    """Where the window puts its picture: 4:3, a whole multiple of the lines where one fits."""
    times = min(height // lines, width * 3 // (4 * lines))
    h = times * lines if times >= 1 else min(height, width * 3 // 4)
    w = (h * 4 + 1) // 3
    if w > width:
        w = width
        h = min(height, w * 3 // 4)
    return (width - w) // 2, (height - h) // 2, w, h


def differences(window, png, any_palette=False):
    """Pixels of png whose place in the window (the centre of the area it is scaled to) shows
    another colour, and whether the bars around the picture are black. any_palette: each of
    png's colours may show as another one, the same everywhere (a picture whose palette moves
    on with time), and a pixel differs when it does not show as its colour's most common one."""
    x0, y0, w, h = fit(window.width, window.height)
    pairs = {}
    for y in range(png.height):
        wy = y0 + int((y + 0.5) * h / png.height)
        for x in range(png.width):
            wx = x0 + int((x + 0.5) * w / png.width)
            pairs.setdefault((png.at(x, y), window.at(wx, wy)), []).append((x, y))
    shown_as = {}
    if any_palette:
        for (colour, shown), places in pairs.items():
            best = shown_as.get(colour)
            if best is None or len(places) > len(pairs[(colour, best)]):
                shown_as[colour] = shown
    wrong = sorted(p for (colour, shown), places in pairs.items()
                   if shown != shown_as.get(colour, colour) for p in places)
    bars_black = all(window.at(x, y) == (0, 0, 0)
                     for x, y in [(0, 0), (window.width - 1, window.height - 1)]
                     if not (x0 <= x < x0 + w and y0 <= y < y0 + h))
    return wrong, bars_black
