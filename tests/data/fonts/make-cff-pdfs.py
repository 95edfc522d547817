#!/usr/bin/env python3
"""Writes the small PDFs of this folder: text in embedded CFF fonts that carry no ToUnicode map
and no /Encoding, so only the font program can tell the text.

  named-glyphs.pdf    glyphs named after their letters (H, e, l, o): the text can be recovered
  counted-glyphs.pdf  glyphs named G1, G2, ...: nothing tells the text
  tex-math-glyphs.pdf glyphs named as TeX's math fonts name them (D, prime, epsilon1), names
                      the Adobe Glyph List lacks

Needs python3-fonttools. Run it again only to change the fixtures; the tests read the PDFs.
"""
import io
import os
import zlib

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen

HERE = os.path.dirname(os.path.abspath(__file__))


def box_glyph(width):
    pen = T2CharStringPen(width, None)
    pen.moveTo((50, 0))
    pen.lineTo((width - 50, 0))
    pen.lineTo((width - 50, 700))
    pen.lineTo((50, 700))
    pen.closePath()
    return pen.getCharString()


def cff_font(names):
    """A bare CFF font whose built-in encoding gives the glyphs codes 1, 2, 3, ..."""
    order = [".notdef"] + names
    fb = FontBuilder(1000, isTTF=False)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({})
    strings = {name: box_glyph(600) for name in order}
    fb.setupCFF("QuillmarkFixture", {"FullName": "QuillmarkFixture"}, strings, {})
    cff = fb.font["CFF "].cff
    top = cff.topDictIndex[0]
    top.Encoding = [".notdef"] * 256
    for code, name in enumerate(names, start=1):
        top.Encoding[code] = name
    out = io.BytesIO()
    cff.compile(out, fb.font)
    return out.getvalue()


def pdf(font, codes):
    text = "".join("\\%03o" % c for c in codes)
    content = ("BT /F1 24 Tf 72 700 Td (%s) Tj ET" % text).encode()
    stream = zlib.compress(font)
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        b"/Resources << /Font << /F1 5 0 R >> >> >>",
        b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+QuillmarkFixture /FirstChar 1 "
        b"/LastChar %d /Widths [%s] /FontDescriptor 6 0 R >>"
        % (max(codes), b" ".join(b"600" for _ in range(max(codes)))),
        b"<< /Type /FontDescriptor /FontName /ABCDEF+QuillmarkFixture /Flags 4 "
        b"/FontBBox [0 0 600 700] /ItalicAngle 0 /Ascent 700 /Descent 0 /CapHeight 700 "
        b"/StemV 80 /FontFile3 7 0 R >>",
        b"<< /Subtype /Type1C /Filter /FlateDecode /Length %d >>\nstream\n" % len(stream)
        + stream + b"\nendstream",
    ]
    out = b"%PDF-1.4\n"
    offsets = []
    for i, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return out


def main():
    word = [1, 2, 3, 3, 4]  # "Hello" in the named font's codes
    with open(os.path.join(HERE, "named-glyphs.pdf"), "wb") as f:
        f.write(pdf(cff_font(["H", "e", "l", "o"]), word))
    with open(os.path.join(HERE, "counted-glyphs.pdf"), "wb") as f:
        f.write(pdf(cff_font(["G1", "G2", "G3", "G4"]), word))
    with open(os.path.join(HERE, "tex-math-glyphs.pdf"), "wb") as f:
        f.write(pdf(cff_font(["D", "prime", "epsilon1"]), [1, 2, 3]))


if __name__ == "__main__":
    main()
